// The generated primitive meshes: boxes of faces, and lathed shapes (sphere, capsule, cylinder)
// turned about the y axis; every triangle is wound clockwise seen from outside.
#include <cmath>
#include <utility>

#include "engine/graphics/Mesh.h"
#include "engine/math/Mathf.h"

namespace QuarnEngine {

namespace {

// Generates the primitive shapes as MeshData and turns them into meshes. Build picks the recipe:
// AddFace adds flat quads, Lathe turns a profile of rings about the y axis, and Cap closes a
// cylinder end. These helpers append vertices, number their indices from the vertex count they
// find, and write to the last sub-mesh, so Build adds an empty one first. CreatePrimitive hands
// the result to SetData, which checks it and computes the bounds. A full turn has 24 segments of
// 15 degrees.
constexpr int kSegments = 24;

// A quad face with outward normal n spanned by u and v (Cross(u, v) == -n keeps it clockwise).
void AddFace(MeshData& d, const Vector3& centre, const Vector3& u, const Vector3& v,
             const Vector3& n) {
  // Indices start at the vertices already present, so the second face of a cube uses 4 to 7.
  const auto base = static_cast<int32_t>(d.vertices.size());
  // u and v are half edges, so a face is twice as long as each. For the quad the corners run
  // (-0.5, -0.5), (-0.5, 0.5), (0.5, 0.5), (0.5, -0.5), the order the two triangles below rely on.
  const Vector3 corners[4] = {centre - u - v, centre - u + v, centre + u + v, centre + u - v};
  const Vector2 uvs[4] = {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)};
  for (int i = 0; i < 4; ++i) {
    d.vertices.push_back(corners[i]);
    d.normals.push_back(n);
    d.uv.push_back(uvs[i]);
  }
  auto& t = d.subMeshes.back();
  t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// One ring of the profile: height, radius, and the normal's (radial, vertical) parts.
struct Ring {
  float y;
  float r;
  float nr;
  float ny;
};

// Rings must run from bottom to top, or the triangles face inwards. At least two are needed,
// because the v coordinate divides by the ring count minus one.
void Lathe(MeshData& d, const std::vector<Ring>& rings) {
  const auto base = static_cast<int32_t>(d.vertices.size());
  const int columns = kSegments + 1;  // the seam is doubled for its texture coordinates
  for (size_t i = 0; i < rings.size(); ++i) {
    for (int j = 0; j < columns; ++j) {
      // Column 24 lands on the same place as column 0 but carries u = 1 instead of 0, so the
      // texture doesn't run backwards across the last segment.
      const float angle = 2.0f * Mathf::PI * static_cast<float>(j) / kSegments;
      const float c = std::cos(angle), s = std::sin(angle);
      d.vertices.emplace_back(rings[i].r * c, rings[i].y, rings[i].r * s);
      d.normals.push_back(Vector3(rings[i].nr * c, rings[i].ny, rings[i].nr * s).normalized());
      d.uv.emplace_back(static_cast<float>(j) / kSegments,
                        static_cast<float>(i) / static_cast<float>(rings.size() - 1));
    }
  }
  auto& t = d.subMeshes.back();
  for (size_t i = 0; i + 1 < rings.size(); ++i) {
    for (int j = 0; j < kSegments; ++j) {
      // a and e lie on ring i, b and c above them on ring i + 1. With 25 columns and base 0, the
      // first cell has a = 0, b = 25, c = 26, e = 1.
      const int32_t a = base + static_cast<int32_t>(i) * columns + j;
      const int32_t b = a + columns, c = b + 1, e = a + 1;
      if (rings[i + 1].r > 0.0f) t.insert(t.end(), {a, b, c});  // skip the degenerate pole half
      if (rings[i].r > 0.0f) t.insert(t.end(), {a, c, e});
    }
  }
}

// Adds its own centre and 25 rim vertices instead of sharing those of the side: the cap needs
// vertical normals, the side horizontal ones, and that keeps the edge sharp.
void Cap(MeshData& d, float y, float r, bool top) {
  const auto centre = static_cast<int32_t>(d.vertices.size());
  const Vector3 n(0, top ? 1.0f : -1.0f, 0);
  d.vertices.emplace_back(0.0f, y, 0.0f);
  d.normals.push_back(n);
  d.uv.emplace_back(0.5f, 0.5f);
  for (int j = 0; j <= kSegments; ++j) {
    const float angle = 2.0f * Mathf::PI * static_cast<float>(j) / kSegments;
    d.vertices.emplace_back(r * std::cos(angle), y, r * std::sin(angle));
    d.normals.push_back(n);
    d.uv.emplace_back(0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle));
  }
  auto& t = d.subMeshes.back();
  for (int j = 0; j < kSegments; ++j) {
    const int32_t a = centre + 1 + j, b = a + 1;
    // The rim runs the same way round for both caps, so the corner order is swapped to make the
    // top face up and the bottom face down.
    if (top)
      t.insert(t.end(), {centre, b, a});
    else
      t.insert(t.end(), {centre, a, b});
  }
}

// Half a sphere of radius r about height cy, from latitude `from` to `to` (radians).
void AddHemisphere(std::vector<Ring>& rings, float cy, float r, float from, float to, int steps,
                   bool skipFirst) {
  // With skipFirst the ring at `from` is left out.
  for (int k = skipFirst ? 1 : 0; k <= steps; ++k) {
    const float lat = from + (to - from) * static_cast<float>(k) / static_cast<float>(steps);
    const float c = std::cos(lat), s = std::sin(lat);
    // The cosine at a pole is rarely exactly 0 in floats; setting the radius to 0 lets the tests
    // in Lathe recognise the pole.
    rings.push_back({cy + r * s, std::abs(c) < 1e-6f ? 0.0f : r * c, c, s});
  }
}

MeshData Build(PrimitiveType type) {
  MeshData d;
  d.subMeshes.emplace_back();
  const float h = Mathf::PI / 2.0f;
  switch (type) {
    case PrimitiveType::Cube: {
      const Vector3 x(0.5f, 0, 0), y(0, 0.5f, 0), z(0, 0, 0.5f);
      // Each face brings its own four vertices, 24 in all, so corners keep a separate flat normal
      // per face.
      AddFace(d, x, z, y, Vector3::right());
      AddFace(d, -x, -z, y, Vector3::left());
      AddFace(d, y, x, z, Vector3::up());
      AddFace(d, -y, x, -z, Vector3::down());
      AddFace(d, z, -x, y, Vector3::forward());
      AddFace(d, -z, x, y, Vector3::back());
      break;
    }
    case PrimitiveType::Quad:
      AddFace(d, Vector3::zero(), Vector3(0.5f, 0, 0), Vector3(0, 0.5f, 0), Vector3::back());
      break;
    case PrimitiveType::Plane: {
      constexpr int cells = 10;
      for (int i = 0; i <= cells; ++i) {
        for (int j = 0; j <= cells; ++j) {
          d.vertices.emplace_back(-5.0f + static_cast<float>(j), 0.0f,
                                  -5.0f + static_cast<float>(i));
          d.normals.push_back(Vector3::up());
          d.uv.emplace_back(static_cast<float>(j) / cells, static_cast<float>(i) / cells);
        }
      }
      auto& t = d.subMeshes.back();
      for (int i = 0; i < cells; ++i) {
        for (int j = 0; j < cells; ++j) {
          // A row has 11 vertices for 10 cells: the first cell has a = 0, b = 11, c = 12, e = 1.
          // The whole plane is 121 vertices and 200 triangles.
          const int32_t a = i * (cells + 1) + j, b = a + cells + 1, c = b + 1, e = a + 1;
          t.insert(t.end(), {a, b, c, a, c, e});
        }
      }
      break;
    }
    case PrimitiveType::Sphere: {
      std::vector<Ring> rings;
      // 16 steps from pole to pole give 17 rings, 11.25 degrees apart.
      AddHemisphere(rings, 0.0f, 0.5f, -h, h, 16, false);
      Lathe(d, rings);
      break;
    }
    case PrimitiveType::Capsule: {
      std::vector<Ring> rings;
      AddHemisphere(rings, -0.5f, 0.5f, -h, 0.0f, 8, false);
      // The lower half ends at y = -0.5 and this one starts at y = 0.5 with the same radius, so
      // the band Lathe puts between those two rings is the straight side.
      AddHemisphere(rings, 0.5f, 0.5f, 0.0f, h, 8, false);
      Lathe(d, rings);
      break;
    }
    case PrimitiveType::Cylinder:
      Lathe(d, {{-1.0f, 0.5f, 1.0f, 0.0f}, {1.0f, 0.5f, 1.0f, 0.0f}});
      Cap(d, 1.0f, 0.5f, true);
      Cap(d, -1.0f, 0.5f, false);
      break;
  }
  return d;
}

}  // namespace

Ref<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
  // Indexed by the enum's number, so the order here must follow the values in PrimitiveType.
  static const char* const names[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};
  auto mesh = std::make_shared<Mesh>(names[static_cast<int>(type)]);
  mesh->SetData(Build(type));
  return Ref<Mesh>(std::move(mesh));
}

// The match is exact, including case; on false, `type` keeps its value.
bool Mesh::PrimitiveFromName(std::string_view name, PrimitiveType& type) {
  static const std::pair<const char*, PrimitiveType> table[] = {
      {"Sphere", PrimitiveType::Sphere},     {"Capsule", PrimitiveType::Capsule},
      {"Cylinder", PrimitiveType::Cylinder}, {"Cube", PrimitiveType::Cube},
      {"Plane", PrimitiveType::Plane},       {"Quad", PrimitiveType::Quad}};
  for (const auto& [n, t] : table) {
    if (name == n) {
      type = t;
      return true;
    }
  }
  return false;
}

}  // namespace QuarnEngine
