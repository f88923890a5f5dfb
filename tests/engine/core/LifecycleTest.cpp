// Lifecycle order: Awake/OnEnable/Start/Update/OnDisable/OnDestroy across creation, activation,
// enabling, destruction (deferred and immediate) and changes made during a frame.
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/core/ObjectLifecycle.h"
#include "engine/core/Time.h"
#include "engine/system/Exceptions.h"
#include "engine/testing/EngineFixture.h"

namespace CoreTests {
namespace {

using QuarnEngine::Testing::EngineTest;
using Lines = std::vector<std::string>;

// Drives the engine one frame at a time and checks which callbacks ran and in what order. Recorder
// components write lines such as "A.Awake" into one shared journal, so SetUp empties it once the
// engine is up, and tests clear it again when only later lines matter. The table cases run a short
// script and compare the filtered journal with a list; the other tests read the raw entries,
// counters or handles. Much depends on when a frame ends, since Destroy takes effect there and the
// memory of destroyed objects is released there.
class LifecycleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TheJournal().Clear();
  }
};

// One scripted scenario and the exact lines it must leave. The script takes the base fixture
// because LifecycleOrder, which needs this type as its parameter, is declared after it.
struct OrderCase {
  const char* name;
  std::function<void(LifecycleTest&)> run;
  Lines expected;
};

class LifecycleOrder : public LifecycleTest, public ::testing::WithParamInterface<OrderCase> {
 public:
  using LifecycleTest::StepFrames;
};

TEST_P(LifecycleOrder, FollowsEngineRules) {
  GetParam().run(*this);
  // LifecycleOnly leaves out the Update and LateUpdate lines but keeps the "--" markers, so a case
  // can step several frames without listing what each one repeats.
  EXPECT_EQ(LifecycleOnly(), GetParam().expected);
}

void Step(LifecycleTest& t, int n) {
  // The downcast holds because the scripts are run by the LifecycleOrder test body, which passes
  // itself. Handing in a plain LifecycleTest would make the cast undefined behaviour.
  static_cast<LifecycleOrder&>(t).StepFrames(n);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LifecycleOrder,
    ::testing::Values(
        OrderCase{"CreateActive",
                  [](LifecycleTest& t) {
                    auto go = GameObject::Create("A");
                    go->AddComponent<Recorder>();
                    // The marker splits the journal: lines before it ran inside AddComponent,
                    // lines after it had to wait for the frame.
                    TheJournal().Add("--added");
                    Step(t, 1);
                  },
                  {"A.Awake", "A.OnEnable", "--added", "A.Start"}},
        OrderCase{"CreateInactiveThenActivate",
                  [](LifecycleTest& t) {
                    auto go = GameObject::Create("A");
                    go->SetActive(false);
                    // Added to an inactive object, the component stays silent for both frames.
                    // Awake and OnEnable then run inside SetActive(true), and Start comes with the
                    // next frame.
                    go->AddComponent<Recorder>();
                    Step(t, 2);
                    TheJournal().Add("--activate");
                    go->SetActive(true);
                    Step(t, 1);
                  },
                  {"--activate", "A.Awake", "A.OnEnable", "A.Start"}},
        OrderCase{"DisabledComponentAwakesButWaitsForStart",
                  [](LifecycleTest& t) {
                    auto go = GameObject::Create("A");
                    go->SetActive(false);
                    auto r = go->AddComponent<Recorder>();
                    // Disabling before the first activation separates the conditions: Awake needs
                    // only an active object, while OnEnable and Start also need an enabled
                    // component.
                    r->SetEnabled(false);
                    go->SetActive(true);
                    Step(t, 2);
                    TheJournal().Add("--enable");
                    r->SetEnabled(true);
                    Step(t, 1);
                  },
                  {"A.Awake", "--enable", "A.OnEnable", "A.Start"}},
        OrderCase{"DisableEnableObjectAndComponent",
                  [](LifecycleTest& t) {
                    auto go = GameObject::Create("A");
                    auto r = go->AddComponent<Recorder>();
                    Step(t, 1);
                    // No frame is stepped from here on, so the four lines after A.Start must come
                    // from inside the setters: one for each real change and none for the repeated
                    // calls.
                    go->SetActive(false);
                    go->SetActive(false);  // no change: nothing
                    go->SetActive(true);
                    r->SetEnabled(false);
                    r->SetEnabled(false);
                    r->SetEnabled(true);
                  },
                  {"A.Awake", "A.OnEnable", "A.Start", "A.OnDisable", "A.OnEnable", "A.OnDisable",
                   "A.OnEnable"}},
        OrderCase{"ParentDeactivationReachesChildren",
                  [](LifecycleTest& t) {
                    auto parent = GameObject::Create("P");
                    auto child = GameObject::Create("C");
                    child->transform()->SetParent(parent->transform());
                    parent->AddComponent<Recorder>();
                    child->AddComponent<Recorder>();
                    Step(t, 1);
                    // Drops the wake-up and Start lines, so the expected list covers only the
                    // activation changes below.
                    TheJournal().Clear();
                    parent->SetActive(false);
                    child->SetActive(false);  // already inactive in hierarchy: nothing
                    parent->SetActive(true);  // the child stays inactive (its own flag)
                  },
                  {"P.OnDisable", "C.OnDisable", "P.OnEnable"}},
        OrderCase{"DestroyParentWithChildren",
                  [](LifecycleTest& t) {
                    auto parent = GameObject::Create("P");
                    auto child = GameObject::Create("C");
                    auto grandchild = GameObject::Create("G");
                    child->transform()->SetParent(parent->transform());
                    grandchild->transform()->SetParent(child->transform());
                    parent->AddComponent<Recorder>();
                    child->AddComponent<Recorder>();
                    grandchild->AddComponent<Recorder>();
                    Step(t, 1);
                    TheJournal().Clear();
                    // The request only marks the tree, which is why "--requested" comes first. At
                    // the end of the frame OnDisable goes through parent, child and grandchild
                    // before the first OnDestroy is sent.
                    Object::Destroy(parent);
                    TheJournal().Add("--requested");
                    Step(t, 1);
                  },
                  {"--requested", "P.OnDisable", "C.OnDisable", "G.OnDisable", "P.OnDestroy",
                   "C.OnDestroy", "G.OnDestroy"}},
        OrderCase{"DestroyNeverActivatedObjectCallsNothing",
                  [](LifecycleTest& t) {
                    auto go = GameObject::Create("A");
                    go->SetActive(false);
                    go->AddComponent<Recorder>();
                    // OnDisable and OnDestroy are owed only to a component that has been awake, so
                    // an object that was never active leaves the journal empty.
                    Object::Destroy(go);
                    Step(t, 1);
                  },
                  {}},
        OrderCase{"DestroyImmediateRunsAtOnce",
                  [](LifecycleTest&) {
                    auto go = GameObject::Create("A");
                    go->AddComponent<Recorder>();
                    // Everything up to OnDestroy happens before the call returns. There is no
                    // A.Start because no frame has run since the component was added.
                    Object::DestroyImmediate(go);
                    TheJournal().Add("--returned");
                  },
                  {"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnDestroy", "--returned"}},
        OrderCase{"DestroyComponentAlone",
                  [](LifecycleTest& t) {
                    auto go = GameObject::Create("A");
                    auto r = go->AddComponent<Recorder>();
                    // Both recorders sit on one object and would log under its name; the labels
                    // tell which of the two was destroyed.
                    r->label = "R1";
                    auto other = go->AddComponent<Recorder>();
                    other->label = "R2";
                    Step(t, 1);
                    TheJournal().Clear();
                    Object::Destroy(r);
                    Step(t, 1);
                  },
                  {"R1.OnDisable", "R1.OnDestroy"}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, DestroyedObjectsCompareNullAndAreFreedAtTheEndOfTheFrame) {
  auto go = GameObject::Create("A");
  auto r = go->AddComponent<Recorder>();
  Ref<Transform> t = go->transform();
  // The same object is held through a base-type handle too, so the checks below cover handles of
  // every type used here, to the object and to its components.
  Ref<Object> asObject = go;
  Object::Destroy(go);
  EXPECT_TRUE(go) << "Destroy takes effect at the end of the frame";
  StepFrame();
  EXPECT_FALSE(go);
  EXPECT_TRUE(go == nullptr);
  EXPECT_TRUE(r == nullptr);
  EXPECT_TRUE(t == nullptr);
  EXPECT_TRUE(asObject == nullptr);
  for (bool empty : {go.IsEmpty(), r.IsEmpty(), t.IsEmpty(), asObject.IsEmpty()})
    EXPECT_TRUE(empty) << "the memory went with the frame";
  EXPECT_THROW(go->name(), System::NullReferenceException);
  Object::Destroy(go);  // a freed object: nothing to do
  EXPECT_EQ(GameObject::Find("A"), nullptr);
  EXPECT_TRUE(SceneManager::GetActiveScene().GetRootGameObjects().empty());

  // Within the frame of the destruction, calling into the destroyed object is safe.
  auto b = GameObject::Create("B");
  auto rb = b->AddComponent<Recorder>();
  // No frame is stepped after this call, so b compares null while its memory is still held. That
  // is why b->name() works here, although go->name() threw above once the frame had released the
  // object.
  Object::DestroyImmediate(b);
  EXPECT_TRUE(b == nullptr);
  EXPECT_EQ(b->name(), "B");
  EXPECT_FALSE(b->activeInHierarchy());
  EXPECT_FALSE(b->GetComponent<Recorder>());
  EXPECT_EQ(rb->gameObject(), nullptr);
  // Setters on a destroyed object must do no harm and must not revive it: it still reads as
  // inactive afterwards.
  b->SetActive(true);
  b->transform()->SetPosition(Vector3(1, 2, 3));
  EXPECT_FALSE(b->activeInHierarchy());
}

TEST_F(LifecycleTest, InstanceIdsAreUniqueAndStable) {
  auto a = GameObject::Create("A");
  auto b = GameObject::Create("B");
  const int idA = a->GetInstanceID();
  EXPECT_GT(idA, 0);
  EXPECT_NE(idA, b->GetInstanceID());
  EXPECT_NE(a->transform()->GetInstanceID(), idA);
  Object::DestroyImmediate(a);
  // Readable because the frame has not ended yet; after a StepFrame this access would throw
  // instead.
  EXPECT_EQ(a->GetInstanceID(), idA);
  // Ids keep growing, so the new object does not take over the number of the destroyed one.
  EXPECT_GT(GameObject::Create("C")->GetInstanceID(), b->GetInstanceID());
}

TEST_F(LifecycleTest, ComponentDestroyedDuringAnotherUpdateGetsNoFurtherCalls) {
  auto go = GameObject::Create("A");
  auto killer = go->AddComponent<Recorder>();
  killer->label = "K";
  auto victim = go->AddComponent<Recorder>();
  victim->label = "V";
  StepFrame();
  // The killer was added first and so updates first. The victim's turn would come later in the
  // same frame, and it must be skipped although its memory is not yet released. The lambda holds
  // its own copy of the handle.
  killer->onUpdate = [victim](Recorder&) { Object::Destroy(victim); };
  TheJournal().Clear();
  StepFrame();
  EXPECT_EQ(TheJournal().entries,
            (Lines{"K.Update", "K.LateUpdate", "V.OnDisable", "V.OnDestroy"}));
  EXPECT_TRUE(victim.IsEmpty());
}

TEST_F(LifecycleTest, ObjectDestroyedDuringUpdateStopsItsChildrenToo) {
  auto parent = GameObject::Create("P");
  auto child = GameObject::Create("C");
  child->transform()->SetParent(parent->transform());
  // This recorder is added before the child's, so it updates first. In the opposite order the
  // child would already have been updated when its parent is destroyed, and the count would be 1.
  auto killer = GameObject::Create("K")->AddComponent<Recorder>();
  auto childRec = child->AddComponent<Recorder>();
  // Gets the first frame out of the way before the handlers are set, so the counter sees only the
  // frame of the destruction.
  StepFrame();
  killer->onUpdate = [parent](Recorder&) { Object::Destroy(parent); };
  int childUpdates = 0;
  childRec->onUpdate = [&childUpdates](Recorder&) { ++childUpdates; };
  StepFrame();
  EXPECT_EQ(childUpdates, 0) << "the child of a destroyed object is not updated that frame";
  EXPECT_TRUE(childRec == nullptr);
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrameBeforeItsUpdate) {
  auto go = GameObject::Create("A");
  auto adder = go->AddComponent<Recorder>();
  adder->label = "Adder";
  StepFrame();
  Ref<Recorder> added;
  adder->onUpdate = [&](Recorder& self) {
    // The handler runs every frame; without this guard the second frame would add another
    // component.
    if (added) return;
    added = self.gameObject()->AddComponent<Recorder>();
    added->label = "New";
  };
  TheJournal().Clear();
  StepFrames(2);
  // In frame 1 the new component wakes inside Adder.Update but gets no Start, Update or
  // LateUpdate. In frame 2 its Start comes ahead of every Update, including that of the older
  // component.
  EXPECT_EQ(TheJournal().entries, (Lines{"Adder.Update", "A.Awake", "A.OnEnable",
                                         "Adder.LateUpdate",  // frame 1 (label set after Awake)
                                         "New.Start", "Adder.Update", "New.Update",
                                         "Adder.LateUpdate", "New.LateUpdate"}));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForScaledTime) {
  auto go = GameObject::Create("A");
  // At 60 frames a second 0.5 s is 30 frames. The checks sit at 29 and 31, one frame to each side,
  // so float rounding in the summed time cannot tip the result.
  Object::Destroy(go, 0.5f);
  StepFrames(29);  // 29/60 s
  EXPECT_TRUE(go);
  StepFrames(2);
  EXPECT_FALSE(go);

  auto frozen = GameObject::Create("B");
  Time::SetTimeScale(0.0f);
  // 0.1 s is 6 frames at normal scale. The 60 frames at scale zero add nothing to the wait, and
  // the 7 frames after the scale is restored are enough to complete it.
  Object::Destroy(frozen, 0.1f);
  StepFrames(60);
  EXPECT_TRUE(frozen) << "scaled time stands still";
  Time::SetTimeScale(1.0f);
  StepFrames(7);
  EXPECT_FALSE(frozen);
}

TEST_F(LifecycleTest, TransformCannotBeDestroyedAlone) {
  auto go = GameObject::Create("A");
  // The request is refused and logged with the object's name; the Transform is still there after
  // the frame that would have removed it.
  Object::Destroy(go->transform());
  StepFrame();
  EXPECT_TRUE(go->transform());
  ExpectLog("Can't destroy Transform component of 'A'");
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedAndFrameGoesOn) {
  auto go = GameObject::Create("A");
  auto thrower = go->AddComponent<Recorder>();
  thrower->label = "T";
  auto next = go->AddComponent<Recorder>();
  next->label = "N";
  thrower->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
  StepFrame();
  // This component updates after the one that throws, so a count of 1 shows that the loop went on
  // past the exception within the same frame.
  EXPECT_EQ(next->updates, 1);
  EXPECT_TRUE(HasLog(LogType::Exception, "runtime_error: boom"));
}

TEST_F(LifecycleTest, ShutdownSendsQuitThenDestroysEverything) {
  // Adds the quit callback to what Recorder already notes, so its place relative to OnDisable and
  // OnDestroy shows in the journal.
  struct Quitter : Recorder {
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }
  };
  GameObject::Create("A")->AddComponent<Quitter>();
  StepFrame();
  TheJournal().Clear();
  Engine::Shutdown();
  EXPECT_EQ(LifecycleOnly(), (Lines{"A.OnApplicationQuit", "A.OnDisable", "A.OnDestroy"}));
  Engine::Initialize();  // TearDown shuts down again
}

// The frame loop walks a phase only over behaviours whose type overrides its message; every
// override must still be reached, however it is declared and however the behaviour was made.
class FixedAndGui : public MonoBehaviour {
 public:
  std::string calls;

 protected:  // overrides that are not public
  void FixedUpdate() override { calls += "F"; }
  void OnGUI() override { calls += "G"; }
};
// Inherits the two protected overrides and adds a third message. Update(int) is an overload with
// another signature, so it does not override the virtual Update().
class LateOnly : public FixedAndGui {
 public:
  void LateUpdate() override { calls += "L"; }
  void Update(int) {}  // hides Update under another form
};
class NoFrameMessages : public MonoBehaviour {};

// The mask of overridden messages is known at compile time: none gives 0, and protected overrides
// count like public ones.
static_assert(MonoBehaviour::FrameMessagesOf<NoFrameMessages>() == 0);
static_assert(MonoBehaviour::FrameMessagesOf<FixedAndGui>() ==
              (MonoBehaviour::kFixedUpdate | MonoBehaviour::kOnGUI));

TEST_F(LifecycleTest, FrameMessagesReachEveryOverride) {
  auto go = GameObject::Create("A");
  auto added = go->AddComponent<LateOnly>();
  // The instance is handed over ready made, so its type is not named in the call. Together with
  // AddComponent and the clone made by Instantiate this covers three ways a behaviour can come to
  // life.
  auto attached =
      RefCast<LateOnly>(go->AddComponentInstance(std::make_shared<LateOnly>(), nullptr));
  ASSERT_TRUE(attached);
  auto copy = Object::Instantiate(go)->GetComponent<LateOnly>();
  auto quiet = go->AddComponent<NoFrameMessages>();
  StepFrame(0.02f);  // Start, then one fixed step, Update, LateUpdate, OnGUI
  for (const auto& b : {added, attached, copy}) {
    ASSERT_TRUE(b);
    // One letter per phase in the order the frame runs them: FixedUpdate, LateUpdate, OnGUI. A
    // missing letter means a phase lost the behaviour, a doubled one that it was listed twice.
    EXPECT_EQ(b->calls, "FLG");
  }
  // A behaviour that overrides no frame message is removed here; the others must go on receiving
  // theirs, which the second "FLG" confirms.
  Object::Destroy(quiet);
  StepFrame(0.02f);
  EXPECT_EQ(added->calls, "FLGFLG");
}

// Each phase keeps its own list: removals in one (and compaction at the end of the frame) leave
// every phase calling exactly its behaviours, in registration order.
class PhaseNote : public MonoBehaviour {
 public:
  std::string tag;
  // Points at a string owned by the test and is used without a null check, so it must be set
  // before the first frame and the string must outlive the frames that are stepped.
  std::string* out = nullptr;
};
class UpdateNote : public PhaseNote {
 public:
  void Update() override { *out += "U" + tag; }
};
class LateNote : public PhaseNote {
 public:
  void LateUpdate() override { *out += "L" + tag; }
};
class BothNote : public PhaseNote {
 public:
  void Update() override { *out += "U" + tag; }
  void LateUpdate() override { *out += "L" + tag; }
};

TEST_F(LifecycleTest, EachPhaseCallsOnlyItsBehavioursInRegistrationOrder) {
  std::string calls;
  auto go = GameObject::Create("A");
  std::vector<Ref<PhaseNote>> notes;
  auto add = [&](auto tag, Ref<PhaseNote> note) {
    note->tag = tag;
    note->out = &calls;
    notes.push_back(note);
  };
  add("1", go->AddComponent<UpdateNote>());
  add("2", go->AddComponent<BothNote>());
  add("3", go->AddComponent<LateNote>());
  add("4", go->AddComponent<BothNote>());
  add("5", go->AddComponent<UpdateNote>());
  StepFrame();
  // All updates run before any late update: 1, 2, 4 and 5 have Update, then 2, 3 and 4 have
  // LateUpdate, each group in the order of adding.
  EXPECT_EQ(calls, "U1U2U4U5L2L3L4");
  // Counts behaviours and not list entries: 2 and 4 are in both lists but count once.
  EXPECT_EQ(ObjectLifecycle::BehaviourCount(), 5u);
  calls.clear();
  Object::Destroy(notes[1]);  // in both lists
  Object::Destroy(notes[2]);  // in the late list only
  StepFrame();
  EXPECT_EQ(calls, "U1U4U5L4") << "a behaviour being destroyed gets no further calls";
  calls.clear();
  // Added after the frame that dropped 2 and 3, so it joins the end of both lists. The count goes
  // from 5 to 3 and then to 4.
  add("6", go->AddComponent<BothNote>());
  StepFrames(2);
  EXPECT_EQ(calls, "U1U4U5U6L4L6U1U4U5U6L4L6");
  EXPECT_EQ(ObjectLifecycle::BehaviourCount(), 4u);
}

TEST_F(LifecycleTest, ReentrantDeactivationDuringAwakeIsConsistent) {
  // A parent whose Awake deactivates its child: the child neither wakes nor gets OnEnable.
  auto parent = GameObject::Create("P");
  auto child = GameObject::Create("C");
  child->transform()->SetParent(parent->transform());
  // With the parent inactive, adding the components wakes nothing, which leaves time to install
  // the onAwake handler before the activation.
  parent->SetActive(false);
  auto pr = parent->AddComponent<Recorder>();
  child->AddComponent<Recorder>();
  pr->onAwake = [child](Recorder&) { child->SetActive(false); };
  parent->SetActive(true);
  // Only now may the child wake. Had the activation above gone on with the child after P.Awake
  // switched it off, further C lines would show up in the journal.
  child->SetActive(true);
  EXPECT_EQ(LifecycleOnly(), (Lines{"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}));
}

}  // namespace
}  // namespace CoreTests
