// Rolling over a triangle mesh: shared edges between coplanar triangles must not throw the ball
// off the surface or sideways, so a grid of many triangles rolls like one face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace QuarnEngine::PhysicsTests {
namespace {

struct RollResult {
  int enters = 0;
  int exits = 0;
  float maxOffSurfaceSpeed = 0.0f;  // |velocity · surface normal|
  float drift = 0.0f;               // largest distance from the centre line
  float travelled = 0.0f;           // down the slope
};

class MeshEdgeTest : public PhysicsTest {
 protected:
  // A flat grid of `columns` × `rows` unit cells (two triangles each) in the local x/z plane,
  // facing up, centred on x = 0 and running from z = 0 to z = rows.
  static Ref<Mesh> Grid(int columns, int rows) {
    auto mesh = std::make_shared<Mesh>("Grid");
    std::vector<Vector3> vertices;
    for (int r = 0; r <= rows; ++r)
      for (int c = 0; c <= columns; ++c)
        vertices.emplace_back(static_cast<float>(c) - columns / 2.0f, 0.0f, static_cast<float>(r));
    std::vector<int32_t> triangles;
    const int stride = columns + 1;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        const int a = r * stride + c, b = a + 1, d = a + stride, e = d + 1;
        triangles.insert(triangles.end(), {a, d, e, a, e, b});  // clockwise seen from above
      }
    }
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    return Ref<Mesh>(mesh);
  }

  // Rolls a ball of radius 0.5 down a ramp tilted by `degrees` for two seconds, starting at rest
  // on the surface near the top, `x` from the ramp's centre line. `ramp` builds the ramp's
  // collider on the given object.
  template <class MakeRamp>
  RollResult Roll(float degrees, float x, MakeRamp ramp) {
    const Quaternion tilt = Quaternion::Euler(degrees, 0, 0);
    auto ground = CreateObject("Ramp");
    ground->transform()->SetRotation(tilt);
    ramp(*ground);

    const Vector3 normal = tilt * Vector3::up();
    const Vector3 downhill = tilt * Vector3::forward();
    auto ball = Ball("Ball", tilt * Vector3(x, 0, 2) + normal * 0.5f);
    auto log = ball->gameObject()->AddComponent<Recorder>();

    RollResult result;
    for (int i = 0; i < 100; ++i) {
      Steps(1);
      // The first steps settle the ball resting on the surface.
      const float off = std::fabs(Vector3::Dot(ball->velocity(), normal));
      if (i >= 5) result.maxOffSurfaceSpeed = std::max(result.maxOffSurfaceSpeed, off);
      result.drift = std::max(result.drift, std::fabs(ball->transform()->position().x - x));
    }
    result.enters = log->Count("CollisionEnter");
    result.exits = log->Count("CollisionExit");
    result.travelled = Vector3::Dot(ball->transform()->position(), downhill) - 2.0f;
    Object::DestroyImmediate(Ref<Object>(ball->gameObject()));
    Object::DestroyImmediate(Ref<Object>(ground));
    Steps(1);
    return result;
  }
};

TEST_F(MeshEdgeTest, BallRollsOverAGridRampAsSmoothlyAsOverOneFace) {
  struct Case {
    const char* name;
    int columns, rows;
    float x;
  };
  // Both ramps are 6 m wide and 20 m long. On the grid's centre line the ball runs along the
  // edges between cells and meets a vertex at every row; off it, it crosses the diagonals.
  for (const Case& c : {Case{"one quad", 1, 1, 0.0f}, Case{"20 x 6 grid, centre line", 6, 20, 0.0f},
                        Case{"20 x 6 grid, across diagonals", 6, 20, 0.37f}}) {
    SCOPED_TRACE(c.name);
    const float cell = c.columns == 1 ? 6.0f : 1.0f;
    RollResult r = Roll(15.0f, c.x, [&](GameObject& ground) {
      ground.transform()->SetLocalScale(Vector3(cell, 1, c.rows == 1 ? 20.0f : 1.0f));
      ground.AddComponent<MeshCollider>()->SetSharedMesh(Grid(c.columns, c.rows));
    });
    EXPECT_EQ(r.enters, 1);
    EXPECT_EQ(r.exits, 0);
    EXPECT_LE(r.maxOffSurfaceSpeed, 0.05f);
    EXPECT_LT(r.drift, 0.01f);
    EXPECT_GT(r.travelled, 3.0f) << "the ball rolls down the slope";
  }
}

}  // namespace
}  // namespace QuarnEngine::PhysicsTests
