// The race track pieces: the start, the finish and the middle pieces the track is assembled from.
#include "ModesGen.h"

namespace ModesGen {

void AddRaces(Tools::GeneratedFiles& files) {
  (void)files;
}

}  // namespace ModesGen
