// Benchmark: one physics frame with nine balls rolling down a triangle-mesh course beside 200
// static boxes; one iteration is one frame of 0.02 s (one physics step). Measured three ways:
// the whole engine frame, the physics scene's step alone, and the same scene built directly on
// the physics library (the floor our layer adds to).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace QuarnEngine {
namespace {

// Builds one scene, a wavy sloping mesh with boxes beside it and balls on it, and steps it at
// three depths: through the engine, through the physics scene, and through Bullet directly. The
// geometry helpers feed both the component version and the Bullet version, so a change to them
// alters all three measurements alike. During a run, balls that leave the course are put back at
// their start every 25 frames, which keeps the load steady.
constexpr float kStep = 0.02f;
constexpr int kColumns = 12;  // across the course
constexpr int kRows = 160;    // along it
constexpr float kCell = 1.0f;

// Height of the course: a steady descent along z with gentle waves across it.
float CourseHeight(float x, float z) {
  // At x = 0, z = 0 this gives 0.1, and over the 160 units of length the first term alone drops
  // the surface by 24.
  return -0.15f * z + 0.25f * std::sin(0.7f * z) + 0.1f * std::cos(1.3f * x);
}

// Appends a grid of 161 by 13 vertices (2,093) and two triangles per cell, 160 * 12 * 2 = 3,840
// triangles. Both vectors are expected to be empty, since the indices count from zero.
void CourseMesh(std::vector<Vector3>& vertices, std::vector<int32_t>& triangles) {
  for (int r = 0; r <= kRows; ++r) {
    for (int c = 0; c <= kColumns; ++c) {
      // Centres the course on x = 0: columns 0 to 12 land on -6 to 6.
      float x = (c - kColumns / 2) * kCell, z = r * kCell;
      vertices.emplace_back(x, CourseHeight(x, z), z);
    }
  }
  // Vertices were pushed row by row, so a row holds kColumns + 1 entries; at(1, 0) is 13, the
  // vertex just after the first row.
  auto at = [](int r, int c) { return r * (kColumns + 1) + c; };
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      // Clockwise from above: faces point up.
      triangles.insert(triangles.end(), {at(r, c), at(r + 1, c), at(r + 1, c + 1)});
      // The other half of the cell shares the diagonal from (r, c) to (r + 1, c + 1) and keeps the
      // same winding.
      triangles.insert(triangles.end(), {at(r, c), at(r + 1, c + 1), at(r, c + 1)});
    }
  }
}

// Places boxes in pairs, even indices on the left and odd on the right, 1.5 apart along z. Box 0
// sits at x = -8, z = 2 and box 199 at x = 12, z = 150.5. With the course edge at 6 and a half
// width of 0.5, no box reaches onto the course.
Vector3 BoxPosition(int i) {
  float side = i % 2 == 0 ? -1.0f : 1.0f;
  float z = 2.0f + (i / 2) * 1.5f;
  return Vector3(side * (kColumns / 2 + 2.0f + (i % 5)), CourseHeight(0, z), z);
}

// Nine balls take x = -4 to 4 at z = 1, which are grid vertices, so the computed height is the
// mesh height there. The 0.6 lift exceeds the 0.4 radius, and a spacing of 1 leaves 0.2 between
// neighbours.
Vector3 BallStart(int i) {
  return Vector3(-4.0f + i, CourseHeight(-4.0f + i, 1.0f) + 0.6f, 1.0f);
}

// The scene through the engine's components.
struct EngineCourse {
  std::vector<Ref<Rigidbody>> balls;

  EngineCourse() {
    Engine::Initialize();
    auto mesh = std::make_shared<Mesh>("Course");
    std::vector<Vector3> v;
    std::vector<int32_t> t;
    CourseMesh(v, t);
    mesh->SetVertices(std::move(v));
    mesh->SetTriangles(std::move(t));
    GameObject::Create("Course")->AddComponent<MeshCollider>()->SetSharedMesh(Ref<Mesh>(mesh));
    for (int i = 0; i < 200; ++i) {
      auto box = GameObject::Create("Box");
      box->transform()->SetPosition(BoxPosition(i));
      box->AddComponent<BoxCollider>()->SetSize(Vector3(1, 1, 1));
    }
    for (int i = 0; i < 9; ++i) {
      auto ball = GameObject::Create("Ball");
      ball->transform()->SetPosition(BallStart(i));
      ball->AddComponent<SphereCollider>()->SetRadius(0.4f);
      auto rb = ball->AddComponent<Rigidbody>();
      rb->SetAngularDrag(0.05f);
      balls.push_back(rb);
    }
  }
  ~EngineCourse() { Engine::Shutdown(); }

  // Balls that reached the end of the course or fell off start again, so every frame keeps
  // nine balls rolling.
  int Recycle() {
    int rolling = 0;
    for (size_t i = 0; i < balls.size(); ++i) {
      Vector3 p = balls[i]->position();
      // The limits are z beyond 158, more than 2 below the surface at the ball's own x and z, or
      // more than 6 from the centre line.
      if (p.z > kRows * kCell - 2 || p.y < CourseHeight(p.x, p.z) - 2 ||
          std::fabs(p.x) > kColumns / 2) {
        balls[i]->SetPosition(BallStart(static_cast<int>(i)));
        balls[i]->SetVelocity(Vector3::zero());
      }
      rolling += balls[i]->velocity().magnitude() > 0.1f ? 1 : 0;
    }
    return rolling;
  }
};

void BM_PhysicsFrame_9Balls200Boxes(benchmark::State& state) {
  EngineCourse course;
  int frames = 0, rolling = 0;
  for (auto _ : state) {
    Engine::Step(kStep);
    // 25 frames of 0.02 s are half a simulated second. The counter therefore reports the last
    // sample, and stays 0 in a run shorter than 25 frames.
    if (++frames % 25 == 0) rolling = course.Recycle();
  }
  state.counters["balls_rolling"] = rolling;
  state.SetLabel("per frame: engine frame with one physics step");
}
BENCHMARK(BM_PhysicsFrame_9Balls200Boxes)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep_9Balls200Boxes(benchmark::State& state) {
  EngineCourse course;
  // Taken after the course is constructed, because that constructor initializes the engine.
  auto& scene = PhysicsInternal::PhysicsScene::Get();
  int frames = 0, rolling = 0;
  for (auto _ : state) {
    // Calling the scene directly leaves out the rest of Engine::Step, so message dispatch has to
    // be called explicitly to be part of the time.
    scene.Step(kStep);
    scene.DispatchMessages();
    if (++frames % 25 == 0) rolling = course.Recycle();
  }
  state.counters["balls_rolling"] = rolling;
  state.SetLabel("per frame: sync, simulation, write-back, contacts, messages");
}
BENCHMARK(BM_PhysicsStep_9Balls200Boxes)->Unit(benchmark::kMicrosecond);

// The same scene on the physics library alone.
void BM_LibraryStep_9Balls200Boxes(benchmark::State& state) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -9.81f, 0));

  std::vector<Vector3> v;
  std::vector<int32_t> t;
  CourseMesh(v, t);
  std::vector<float> vf;
  // Packs the positions into plain floats so the 12-byte vertex stride below holds whatever the
  // layout of Vector3 is.
  for (const auto& p : v) vf.insert(vf.end(), {p.x, p.y, p.z});
  std::vector<int> idx(t.begin(), t.end());
  // Bullet keeps these pointers instead of copying the data, so idx and vf must stay alive and
  // unresized while the shape is in use.
  btTriangleIndexVertexArray array(static_cast<int>(idx.size() / 3), idx.data(), 3 * sizeof(int),
                                   static_cast<int>(v.size()), vf.data(), 3 * sizeof(float));
  btBvhTriangleMeshShape courseShape(&array, true);
  btCollisionObject courseObject;
  courseObject.setCollisionShape(&courseShape);
  // The mask leaves out the static group, so the course and the boxes never form collision pairs
  // with one another, only with the balls.
  world.addCollisionObject(&courseObject, btBroadphaseProxy::StaticFilter,
                           btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);

  // Bullet takes half extents, so this is the same 1 x 1 x 1 box as in EngineCourse.
  btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
  std::vector<std::unique_ptr<btCollisionObject>> boxes;
  for (int i = 0; i < 200; ++i) {
    auto box = std::make_unique<btCollisionObject>();
    box->setCollisionShape(&boxShape);
    Vector3 p = BoxPosition(i);
    box->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    world.addCollisionObject(box.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    boxes.push_back(std::move(box));
  }
  btSphereShape ballShape(0.4f);
  btVector3 inertia;
  // For a solid sphere this is 0.4 * m * r * r, here 0.4 * 1 * 0.16 = 0.064 on each axis.
  ballShape.calculateLocalInertia(1.0f, inertia);
  std::vector<std::unique_ptr<btRigidBody>> balls;
  for (int i = 0; i < 9; ++i) {
    Vector3 p = BallStart(i);
    // With no motion state, the body takes its starting pose from m_startWorldTransform, set on
    // the next line.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &ballShape, inertia);
    info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
    auto ball = std::make_unique<btRigidBody>(info);
    world.addRigidBody(ball.get());
    balls.push_back(std::move(ball));
  }
  int frames = 0;
  for (auto _ : state) {
    // Zero substeps selects Bullet's variable step: one simulation step of exactly kStep per call,
    // with no time accumulated between calls.
    world.stepSimulation(kStep, 0, kStep);
    if (++frames % 25 == 0) {
      for (size_t i = 0; i < balls.size(); ++i) {
        btVector3 p = balls[i]->getWorldTransform().getOrigin();
        if (p.z() > kRows * kCell - 2 || p.y() < CourseHeight(p.x(), p.z()) - 2 ||
            std::fabs(p.x()) > kColumns / 2) {
          Vector3 s = BallStart(static_cast<int>(i));
          balls[i]->setWorldTransform(
              btTransform(btQuaternion::getIdentity(), btVector3(s.x, s.y, s.z)));
          balls[i]->setLinearVelocity(btVector3(0, 0, 0));
          // Moving a body does not wake it, and a sleeping ball would stay frozen at the start.
          balls[i]->activate(true);
        }
      }
    }
  }
  // The shapes and bodies are declared after the world and so are destroyed before it; removing
  // them first leaves the world no dangling pointers.
  for (auto& b : balls) world.removeRigidBody(b.get());
  for (auto& b : boxes) world.removeCollisionObject(b.get());
  world.removeCollisionObject(&courseObject);
  state.SetLabel("per frame: the library's step alone");
}
BENCHMARK(BM_LibraryStep_9Balls200Boxes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace QuarnEngine
