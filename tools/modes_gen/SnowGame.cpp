// The snowball race course.
#include "ModesGen.h"

namespace ModesGen {

void AddSnowGame(Tools::GeneratedFiles& files) {
  (void)files;
}

}  // namespace ModesGen
