// ObjMeshReader: parsing through tinyobjloader, vertex sharing and sub-meshes by material.
#include "engine/graphics/ObjMeshReader.h"

#include <tiny_obj_loader.h>

#include <map>
#include <sstream>
#include <tuple>

namespace QuarnEngine {

bool ObjMeshReader::Read(std::string_view text, MeshData& out, std::string& error) {
  tinyobj::ObjReaderConfig config;
  config.triangulate = true;
  config.vertex_color = false;
  config.mtl_search_path = "";
  tinyobj::ObjReader reader;
  // Materials are names only here (the renderer's materials fill the slots): every name the
  // file uses is declared, so faces get their material's index without a material library.
  std::string library;
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string keyword, name;
    if (words >> keyword >> name && keyword == "usemtl") library += "newmtl " + name + "\n";
  }
  // The library is read where the file names one; name it first.
  const std::string source =
      library.empty() ? std::string(text) : "mtllib names.mtl\n" + std::string(text);
  if (!reader.ParseFromString(source, library, config)) {
    error = reader.Error().empty() ? "is no OBJ mesh" : reader.Error();
    return false;
  }
  const tinyobj::attrib_t& attrib = reader.GetAttrib();
  MeshData data;
  std::map<std::tuple<int, int, int>, int32_t> shared;
  std::map<int, size_t> subMeshOfMaterial;
  bool anyNormal = false, anyUV = false;
  for (const auto& shape : reader.GetShapes()) {
    const auto& mesh = shape.mesh;
    for (size_t f = 0; f < mesh.num_face_vertices.size(); ++f) {
      if (mesh.num_face_vertices[f] != 3) continue;  // triangulated; stray points or lines
      const int material = f < mesh.material_ids.size() ? mesh.material_ids[f] : -1;
      auto [slot, added] = subMeshOfMaterial.emplace(material, data.subMeshes.size());
      if (added) data.subMeshes.emplace_back();
      auto& triangles = data.subMeshes[slot->second];
      // Mirroring x turns the corner order over; reversing it keeps faces towards their normals.
      for (size_t k : {size_t{0}, size_t{2}, size_t{1}}) {
        const tinyobj::index_t& idx = mesh.indices[f * 3 + k];
        if (idx.vertex_index < 0 ||
            static_cast<size_t>(idx.vertex_index) * 3 + 2 >= attrib.vertices.size()) {
          error = "a face names a vertex that the file does not have";
          return false;
        }
        auto key = std::make_tuple(idx.vertex_index, idx.normal_index, idx.texcoord_index);
        auto [it, fresh] = shared.emplace(key, static_cast<int32_t>(data.vertices.size()));
        if (fresh) {
          const size_t v = static_cast<size_t>(idx.vertex_index) * 3;
          data.vertices.emplace_back(-attrib.vertices[v], attrib.vertices[v + 1],
                                     attrib.vertices[v + 2]);
          Vector3 normal = Vector3::zero();
          if (idx.normal_index >= 0 &&
              static_cast<size_t>(idx.normal_index) * 3 + 2 < attrib.normals.size()) {
            const size_t n = static_cast<size_t>(idx.normal_index) * 3;
            normal = Vector3(-attrib.normals[n], attrib.normals[n + 1], attrib.normals[n + 2]);
            anyNormal = true;
          }
          data.normals.push_back(normal);
          Vector2 uv = Vector2::zero();
          if (idx.texcoord_index >= 0 &&
              static_cast<size_t>(idx.texcoord_index) * 2 + 1 < attrib.texcoords.size()) {
            const size_t t = static_cast<size_t>(idx.texcoord_index) * 2;
            uv = Vector2(attrib.texcoords[t], attrib.texcoords[t + 1]);
            anyUV = true;
          }
          data.uv.push_back(uv);
        }
        triangles.push_back(it->second);
      }
    }
  }
  if (data.vertices.empty()) {
    error = "holds no faces";
    return false;
  }
  if (!anyNormal) data.normals.clear();
  if (!anyUV) data.uv.clear();
  out = std::move(data);
  return true;
}

}  // namespace QuarnEngine
