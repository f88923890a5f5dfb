// Graphics asset kinds: textures, sprites, sprite sheets, materials and meshes.
#include "engine/addressables/BuiltinKinds.h"

namespace QuarnEngine::Detail {

void RegisterGraphicsKinds() {}

}  // namespace QuarnEngine::Detail
