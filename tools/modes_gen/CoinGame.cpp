// The coin-run pieces: the start, the end and the pieces in between.
#include "ModesGen.h"

namespace ModesGen {

void AddCoinGame(Tools::GeneratedFiles& files) {
  (void)files;
}

}  // namespace ModesGen
