// ObjMeshReader: Wavefront OBJ text to mesh data (positions, normals, texture coordinates; one
// sub-mesh per material named in the file).
#pragma once

#include <string>
#include <string_view>

#include "engine/graphics/Mesh.h"

namespace QuarnEngine {

// Thread-safe (touches no engine object). The file's right-handed space becomes the engine's
// left-handed one (x is mirrored and each face's corner order reversed, so faces stay wound
// clockwise towards their normals). Polygons are split into
// triangles; corners sharing position, normal and coordinate share a vertex. Sub-meshes follow
// the order in which the file first uses each material ("usemtl"); no material: one sub-mesh.
class ObjMeshReader {
 public:
  // False with the reason in `error` for text that holds no valid mesh.
  static bool Read(std::string_view text, MeshData& out, std::string& error);
};

}  // namespace QuarnEngine
