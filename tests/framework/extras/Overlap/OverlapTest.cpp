// Tests of the overlap detectors: enter before exit, the detection-number clamp, trigger
// colliders skipped, one hit per collider for area pairs, an unusable area dropping its hits
// silently, scaled radii, time-scale modes and the default masks of named colliding layers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/PrefabLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/testing/EngineFixture.h"
#include "framework/extras/Overlap/OverlapShapes.h"

using namespace TansyFrameWork;
using namespace TansyFrameWork::Overlap;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace {

// Places colliders around a detector, lets frames run and compares the detector's current results
// and its recorded events with what should overlap. Box2D builds the targets, and Record turns
// enter and exit callbacks into strings in the order they fire, so one vector comparison checks
// both content and order. Most checks step three frames of 0.05 s, which outlasts the 0.1 s
// detection period. The event list keeps growing within a test, so it is cleared before each new
// phase.
class OverlapTest : public QuarnEngine::Testing::EngineTest {
 protected:
  QuarnEngine::Ref<QuarnEngine::BoxCollider2D> Box2D(const std::string& name, Vector3 at,
                                                     bool trigger = false) {
    auto object = CreateObject(name);
    object->transform()->SetPosition(at);
    auto box = object->AddComponent<QuarnEngine::BoxCollider2D>();
    box->SetIsTrigger(trigger);
    return box;
  }
  // Works for any detector whose hits carry a collider, since the lambdas take the hit type
  // generically. Call it before the first detection of interest, because earlier events are not
  // replayed.
  template <class D>
  void Record(D& detector) {
    detector.onColliderEnter += [this](const auto& hit) {
      events.push_back("enter:" + hit.collider->gameObject()->name());
    };
    detector.onColliderExit +=
        [this](const auto& hit) { events.push_back("exit:" + hit.collider->gameObject()->name()); };
  }
  std::vector<std::string> events;
};

TEST_F(OverlapTest, EntersBeforeExitsAndTriggersAreSkipped) {
  auto a = Box2D("a", Vector3(0, 0, 0));
  Box2D("t", Vector3(0, 0, 0), true);
  auto circle = CreateWithComponent<OverlapCircle2D>("detector");
  Record(*circle);
  // Several detections run in this half second, but a collider that stays inside enters only once.
  StepFrames(10, 0.05f);  // more than one period of 0.1 s
  EXPECT_EQ(events, (std::vector<std::string>{"enter:a"}));
  ASSERT_EQ(circle->Results.size(), 1u);

  a->gameObject()->transform()->SetPosition(Vector3(10, 0, 0));
  // By the next detection a has left and b has arrived, so a single pass has to report both
  // changes, the enter first.
  Box2D("b", Vector3(0.2f, 0, 0));
  events.clear();
  StepFrames(3, 0.05f);
  EXPECT_EQ(events, (std::vector<std::string>{"enter:b", "exit:a"}));
}

TEST_F(OverlapTest, DetectionNumberClampAndTimeScaleModes) {
  auto detector = CreateWithComponent<OverlapPoint2D>("detector");
  // Out-of-range numbers are pulled to the nearest bound, 0.01 or 100, instead of being rejected.
  detector->SetDetectionNumber(0);
  EXPECT_FLOAT_EQ(detector->DetectionNumber(), 0.01f);
  detector->SetDetectionNumber(1000);
  EXPECT_FLOAT_EQ(detector->DetectionNumber(), 100.0f);
  detector->SetDetectionNumber(10);

  Box2D("a", Vector3(0, 0, 0));
  Record(*detector);
  auto unscaled = CreateWithComponent<OverlapPoint2D>("unscaled");
  unscaled->SetUpdateMode(OverlapUpdateMode::UnscaledTime);
  // With scaled time stopped, the 0.5 s of frames below reaches only the detector set to unscaled
  // time.
  QuarnEngine::Time::SetTimeScale(0);
  StepFrames(10, 0.05f);
  EXPECT_TRUE(detector->Results.empty());
  EXPECT_EQ(unscaled->Results.size(), 1u);
  QuarnEngine::Time::SetTimeScale(1);
}

TEST_F(OverlapTest, AreaPairsListACollidercOnceAndShortAreasEmptyTheResults) {
  Box2D("a", Vector3(0, 0, 0));
  auto area = CreateWithComponent<OverlapArea2D>("area");
  Record(*area);
  // The first two points span a square from -1 to 1 around the box at the origin. The third point
  // adds neither a second result nor a second enter event.
  area->Positions() = {Vector2(-1, -1), Vector2(1, 1), Vector2(-1, 1)};
  StepFrames(3, 0.05f);
  EXPECT_EQ(area->Results.size(), 1u);
  EXPECT_EQ(events, (std::vector<std::string>{"enter:a"}));
  // Fewer than two points: the hits are dropped without exit events...
  area->Positions().resize(1);
  // Dropped before stepping, so the empty list below shows that losing the hits raised no exit
  // event.
  events.clear();
  StepFrames(3, 0.05f);
  EXPECT_TRUE(area->Results.empty());
  EXPECT_TRUE(events.empty());
  // ...so a collider still inside once the area is usable again enters anew.
  area->Positions() = {Vector2(-1, -1), Vector2(1, 1)};
  StepFrames(3, 0.05f);
  EXPECT_EQ(area->Results.size(), 1u);
  EXPECT_EQ(events, (std::vector<std::string>{"enter:a"}));

  // The mode picks which list supplies the points. The two positions are still set but no longer
  // count, and a single transform is too few for an area.
  area->SetMode(OverlapAreaMode::Transform);
  area->Transforms() = {area->gameObject()->transform()};
  events.clear();
  StepFrames(3, 0.05f);
  EXPECT_TRUE(area->Results.empty());
  EXPECT_TRUE(events.empty());
}

TEST_F(OverlapTest, CircleRadiusFollowsTheLargerScale) {
  Box2D("far", Vector3(1.2f, 0, 0));  // box edge at 0.7
  auto circle = CreateWithComponent<OverlapCircle2D>("detector");
  StepFrames(3, 0.05f);
  EXPECT_TRUE(circle->Results.empty());
  // The factor is the larger absolute scale of x and y, here 3 from -3, so the radius grows from
  // 0.5 to 1.5 and passes the box edge at 0.7.
  circle->gameObject()->transform()->SetLocalScale(Vector3(2, -3, 1));  // radius 1.5
  StepFrames(3, 0.05f);
  EXPECT_EQ(circle->Results.size(), 1u);
}

TEST_F(OverlapTest, ThreeDimensionalHitsKeepXAndY) {
  auto object = CreateObject("cube");
  object->transform()->SetPosition(Vector3(0, 0, 3));
  object->AddComponent<QuarnEngine::BoxCollider>();
  auto sphere = CreateWithComponent<OverlapSphere3D>("detector");
  // The cube spans z from 2.5 to 3.5, out of reach of the unscaled radius of 0.5. The z scale of 8
  // counts for a sphere and brings the radius to 4.
  sphere->gameObject()->transform()->SetLocalScale(Vector3(1, 1, 8));  // radius 4
  StepFrames(3, 0.05f);
  ASSERT_EQ(sphere->Results.size(), 1u);
  EXPECT_FLOAT_EQ(sphere->Results[0].point.x, 0);
  EXPECT_FLOAT_EQ(sphere->Results[0].point.y, 0);
}

// A reset takes every named layer that the detector's own layer collides with: 2D detectors from
// the 2D matrix, 3D detectors from the 3D matrix; unnamed layers never.
TEST_F(OverlapTest, ResetTakesTheNamedLayersThatCollideWithTheOwnLayer) {
  // Naming layer 8 is what lets it into the masks; layer 3 stays unnamed and so appears in none.
  QuarnEngine::Layers::SetLayerName(8, "UI3D");
  QuarnEngine::Physics2D::IgnoreLayerCollision(0, 4, true);
  QuarnEngine::Physics::IgnoreLayerCollision(0, 2, true);
  QuarnEngine::Physics::IgnoreLayerCollision(3, 8, true);
  // The built-in names (0, 1, 2, 4, 5) and UI3D.
  const int32_t named = 1 << 0 | 1 << 1 | 1 << 2 | 1 << 4 | 1 << 5 | 1 << 8;
  struct Case {
    int layer;
    int32_t mask2D;
    int32_t mask3D;
  };
  // The named bits add up to 311. Layer 0 loses bit 4 in 2D, giving 295, and bit 2 in 3D, giving
  // 307. Layer 3 keeps all 311 in 2D and loses bit 8 in 3D, giving 55.
  for (const Case& c :
       {Case{0, named & ~(1 << 4), named & ~(1 << 2)}, Case{3, named, named & ~(1 << 8)}}) {
    auto circle = CreateWithComponent<OverlapCircle2D>("circle");
    auto box = CreateWithComponent<OverlapBox3D>("box");
    // The layer must be set before Reset, which works out the mask from the layer the object has
    // at that moment.
    circle->gameObject()->SetLayer(c.layer);
    box->gameObject()->SetLayer(c.layer);
    circle->Reset();
    box->Reset();
    EXPECT_EQ(circle->LayerMask(), c.mask2D) << c.layer;
    EXPECT_EQ(box->LayerMask(), c.mask3D) << c.layer;
  }
}

TEST_F(OverlapTest, PrefabFilesSetTheDetectorFields) {
  // Registration comes first so that the parser knows the detector type names used in the file.
  ASSERT_TRUE(RegisterOverlapFileTypes());
  QuarnEngine::Ref<QuarnEngine::GameObject> prefab = QuarnEngine::PrefabLoader::Parse(R"({
    "name": "Sensor",
    "components": [
      { "type": "OverlapCircle2D", "fields": { "radius": 2, "layerMask": 5,
        "detectionNumber": 500, "updateMode": 1, "runOnAwake": false } },
      { "type": "OverlapArea2D", "fields": { "mode": 0, "positions": [[-1, -1], [1, 1]] } },
      { "type": "OverlapBox3D", "fields": { "size": [1, 2, 3] } }
    ] })",
                                                                                      "sensor");
  ASSERT_TRUE(prefab);
  ExpectNoErrors();
  // The checks read an instance, not the prefab, so they also show that the fields survive
  // instantiation.
  auto sensor = QuarnEngine::Object::Instantiate(prefab);
  auto circle = sensor->GetComponent<OverlapCircle2D>();
  ASSERT_TRUE(circle);
  EXPECT_EQ(circle->Radius(), 2);
  EXPECT_EQ(circle->LayerMask(), 5);
  EXPECT_EQ(circle->DetectionNumber(), 100);  // clamped
  EXPECT_EQ(circle->UpdateMode(), OverlapUpdateMode::UnscaledTime);
  EXPECT_FALSE(circle->Running());
  ASSERT_TRUE(sensor->GetComponent<OverlapArea2D>());
  EXPECT_EQ(sensor->GetComponent<OverlapArea2D>()->Positions().size(), 2u);
  EXPECT_EQ(sensor->GetComponent<OverlapBox3D>()->Size().z, 3);
  // The prefab is an object apart from its instance and is destroyed on its own.
  QuarnEngine::Object::Destroy(prefab);
}

}  // namespace
