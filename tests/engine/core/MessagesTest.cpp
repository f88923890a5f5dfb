// Messages by name (SendMessage, BroadcastMessage, Invoke), the behaviour walk for module
// callbacks, and the global finds (by type, name, path, tag; component queries).
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/core/MessageTable.h"
#include "engine/testing/EngineFixture.h"

namespace CoreTests {
namespace {

using QuarnEngine::Testing::EngineTest;

// Sends calls to components by method name, at once or after a delay, and checks the walks and
// searches that pick components and objects. The listener's methods are bound to text names by the
// QUARN_MESSAGE lines, and every call it receives adds an entry to its own list, so tests read
// deliveries from there. The search test builds a small tree with two equally named objects and an
// inactive one, then compares the handles it gets back, order included.
class AdListener : public MonoBehaviour {
 public:
  std::vector<std::string> got;
  void OnAdResult(const std::string& value) { got.push_back("ad:" + value); }
  void Ping() { got.push_back("ping"); }
};
// Senders match the quoted text, not the C++ method name, so the text must stay the same when a
// method is renamed.
QUARN_MESSAGE(AdListener, "OnAdResult", &AdListener::OnAdResult);
QUARN_MESSAGE(AdListener, "Ping", &AdListener::Ping);

class DerivedListener : public AdListener {};

class MessagesTest : public EngineTest {};

// One send and its outcome. The received list joins the entries of both listeners on the object,
// so a delivered message appears twice.
struct SendCase {
  const char* name;
  const char* method;
  const char* argument;  // null: no argument
  SendMessageOptions options;
  std::vector<std::string> received;
  bool logsMissing;
};

class SendMessageTable : public MessagesTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(SendMessageTable, DispatchesByName) {
  const auto& c = GetParam();
  auto go = CreateObject("Bridge");
  auto a = go->AddComponent<AdListener>();
  auto d = go->AddComponent<DerivedListener>();  // inherits the base's messages
  // A null argument selects the overload without a value; building a std::string from a null
  // pointer would be undefined.
  if (c.argument)
    go->SendMessage(c.method, std::string(c.argument), c.options);
  else
    go->SendMessage(c.method, c.options);
  std::vector<std::string> all = a->got;
  all.insert(all.end(), d->got.begin(), d->got.end());
  EXPECT_EQ(all, c.received);
  // Comparing with the flag checks both directions: the error must appear when a required receiver
  // is missing and must stay away in the other cases.
  EXPECT_EQ(HasLog(LogType::Error, std::string("SendMessage ") + c.method + " has no receiver!"),
            c.logsMissing);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SendMessageTable,
    ::testing::Values(
        SendCase{"WithArgument",
                 "OnAdResult",
                 "ok",
                 SendMessageOptions::RequireReceiver,
                 {"ad:ok", "ad:ok"},
                 false},
        SendCase{"NoArgument",
                 "Ping",
                 nullptr,
                 SendMessageOptions::RequireReceiver,
                 {"ping", "ping"},
                 false},
        SendCase{"ArgumentlessGetsEmptyText",
                 "OnAdResult",
                 nullptr,
                 SendMessageOptions::RequireReceiver,
                 {"ad:", "ad:"},
                 false},
        SendCase{"MissingRequired", "Nope", nullptr, SendMessageOptions::RequireReceiver, {}, true},
        SendCase{
            "MissingOptional", "Nope", "x", SendMessageOptions::DontRequireReceiver, {}, false}),
    [](const ::testing::TestParamInfo<SendCase>& info) { return std::string(info.param.name); });

TEST_F(MessagesTest, BroadcastReachesActiveDescendants) {
  auto root = CreateObject("Root");
  auto child = CreateObject("Child", root);
  auto off = CreateObject("Off", root);
  // Only this object's own flag is off. The broadcast passes it by while still reaching its active
  // sibling.
  off->SetActive(false);
  auto r = root->AddComponent<AdListener>();
  auto c = child->AddComponent<AdListener>();
  auto o = off->AddComponent<AdListener>();
  root->BroadcastMessage("Ping");
  EXPECT_EQ(r->got.size(), 1u);
  EXPECT_EQ(c->got.size(), 1u);
  EXPECT_TRUE(o->got.empty());
  c->SendMessage("OnAdResult", std::string("up"));
  EXPECT_EQ(c->got.back(), "ad:up");
}

TEST_F(MessagesTest, InvokeCallsByNameAfterScaledDelay) {
  auto a = CreateWithComponent<AdListener>("A");
  a->Invoke("Ping", 0.1f);
  EXPECT_TRUE(a->IsInvoking("Ping"));
  // 0.1 s is 6 frames at 60 a second: nothing has arrived after 5 frames, and after 7 the call has
  // been made exactly once.
  StepFrames(5);
  EXPECT_TRUE(a->got.empty());
  StepFrames(2);
  EXPECT_EQ(a->got, (std::vector<std::string>{"ping"}));
  EXPECT_FALSE(a->IsInvoking("Ping"));
  a->InvokeRepeating("Ping", 0.0f, 0.5f);
  StepFrames(60);
  EXPECT_EQ(a->got.size(), 4u);  // the first call, then at 0, 0.5 and 1.0 s
  // Another second of frames follows; the count staying at 4 shows that the repetition has ended.
  a->CancelInvoke("Ping");
  StepFrames(60);
  EXPECT_EQ(a->got.size(), 4u);
  // An unknown name does not throw. It is reported in the log together with the component's type.
  a->Invoke("Missing", 0);
  StepFrame();
  ExpectLog("Trying to Invoke method: AdListener.Missing couldn't be called.");
}

TEST_F(MessagesTest, ForEachMonoBehaviourIncludesDisabledOnlyWhenAsked) {
  auto go = CreateObject("A");
  auto on = go->AddComponent<AdListener>();
  auto off = go->AddComponent<AdListener>();
  off->SetEnabled(false);
  int normal = 0;
  int contacts = 0;
  go->ForEachMonoBehaviour([&](MonoBehaviour&) { ++normal; });
  // The second argument lets the disabled component in, so this walk visits 2 where the default
  // one visits 1.
  go->ForEachMonoBehaviour([&](MonoBehaviour&) { ++contacts; }, true);
  EXPECT_EQ(normal, 1);
  EXPECT_EQ(contacts, 2);
}

TEST_F(MessagesTest, FindsByTypeNamePathAndTag) {
  auto root = CreateObject("Level");
  auto a = CreateObject("Coin", root);
  auto b = CreateObject("Coin", root);
  auto hidden = CreateObject("Secret", root);
  a->SetTag("Pickup");
  b->SetTag("Pickup");
  // From here on the third listener turns up only in queries that pass true, which is the
  // difference between 2 and 3 below.
  hidden->SetActive(false);
  auto la = a->AddComponent<AdListener>();
  auto lb = b->AddComponent<AdListener>();
  auto lh = hidden->AddComponent<AdListener>();

  EXPECT_EQ(Object::FindObjectOfType<AdListener>(), la);
  EXPECT_EQ(Object::FindObjectsOfType<AdListener>().size(), 2u);
  EXPECT_EQ(Object::FindObjectsOfType<AdListener>(true).size(), 3u);
  // Two objects share this name and both are active; the one created first is returned.
  EXPECT_EQ(GameObject::Find("Coin"), a);
  EXPECT_EQ(GameObject::Find("Level/Coin"), a);
  EXPECT_EQ(GameObject::Find("/Level/Coin"), a);
  EXPECT_EQ(GameObject::Find("/Coin"), nullptr) << "a rooted path starts at a root";
  EXPECT_EQ(GameObject::Find("Secret"), nullptr) << "inactive objects are not found";
  EXPECT_EQ(GameObject::FindWithTag("Pickup"), a);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Pickup").size(), 2u);

  EXPECT_EQ(root->GetComponentInChildren<AdListener>(), la);
  auto visible = root->GetComponentsInChildren<AdListener>();
  // Results follow the order of the children, and the inactive child's component comes last when
  // it is asked for.
  EXPECT_EQ(visible, (std::vector<Ref<AdListener>>{la, lb}));
  EXPECT_EQ(root->GetComponentsInChildren<AdListener>(true),
            (std::vector<Ref<AdListener>>{la, lb, lh}));
  // The object itself is inactive, so the query passes true to have it considered.
  EXPECT_EQ(lh->GetComponentInParent<Transform>(true), hidden->transform()) << "self first";
  // The search starts at the object itself: the coin's own Transform and that of "Level" make 2.
  EXPECT_EQ(la->GetComponentsInParent<Transform>().size(), 2u);
  Ref<AdListener> out;
  EXPECT_TRUE(a->TryGetComponent(out));
  EXPECT_EQ(out, la);
  EXPECT_FALSE(root->TryGetComponent(out));
}

}  // namespace
}  // namespace CoreTests
