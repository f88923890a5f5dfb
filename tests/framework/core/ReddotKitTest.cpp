// Tests of the red-dot registry (guards, notices, lit state up the path, JSON round trip, the
// refused stored text kept until a change) and the badge component.
#include "framework/core/ReddotKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/system/Exceptions.h"
#include "engine/testing/EngineFixture.h"
#include "framework/core/EventManager.h"
#include "framework/core/SerializationTool.h"

using namespace TansyFrameWork;

namespace {

// Records each change notice as "parent/path", so a test can compare the whole sequence, including
// its order, with one vector.
class ReddotKitTest : public QuarnEngine::Testing::EngineTest {
 protected:
  // The registry is static and outlives a single test, so it is emptied before the listener is
  // added. Entries left by an earlier test would otherwise suppress notices here.
  void SetUp() override {
    EngineTest::SetUp();
    ReddotKit::Clear();
    token = EventManager::AddListener<ChangeReddotArg>(System::Action<ChangeReddotArg>(
        [this](ChangeReddotArg arg) { notices.push_back(arg.parent + "/" + arg.path); }));
  }
  // The listener captures this, so it must be unregistered before the fixture goes away.
  void TearDown() override {
    token->UnRegisterAllEvent();
    EngineTest::TearDown();
  }
  std::shared_ptr<IUnRegister> token;
  std::vector<std::string> notices;
};

// Six calls to add and remove before the first notice check yield four notices. The repeated add,
// the add with an empty parent and the removal of the unlisted "8" send none.
TEST_F(ReddotKitTest, AddAndRemoveSendOneNoticePerChange) {
  ReddotKit::AddReddotPath("BtnSkin", "7");
  ReddotKit::AddReddotPath("BtnSkin", "7");
  ReddotKit::AddReddotPath("", "x");
  EXPECT_EQ(ReddotKit::GetReddotPaths("BtnSkin"), (std::vector<std::string>{"7"}));
  // Without a path, the parent is registered with no children. That still counts as a change and
  // is announced with an empty path, but it does not light the parent.
  ReddotKit::AddReddotPath("BtnTheme");
  EXPECT_FALSE(ReddotKit::IsReddotActive("BtnTheme", ""));
  ReddotKit::RemoveReddotPath("BtnSkin", "8");  // not listed: silent
  ReddotKit::RemoveReddotPath("Never", "x");    // unregistered parent: still a notice
  ReddotKit::RemoveReddotPath("BtnSkin", "7");  // last child: parent stays, empty
  EXPECT_EQ(notices, (std::vector<std::string>{"BtnSkin/7", "BtnTheme/", "Never/x", "BtnSkin/7"}));
  EXPECT_TRUE(ReddotKit::GetReddotPaths("BtnSkin").empty());
  // Asking for the children of an unregistered parent throws, while "BtnSkin", emptied above,
  // returns an empty list. The notice sent for "Never" did not register it.
  EXPECT_THROW(ReddotKit::GetReddotPaths("Never"), System::KeyNotFoundException);
}

// An empty path asks whether the parent has a child at all; a non-empty one asks for that child.
// So "Race" lights both itself and "BtnRace", but not "Other".
TEST_F(ReddotKitTest, LitStateCountsUpThePath) {
  ReddotKit::AddReddotPath("BtnRace", "Race");
  EXPECT_TRUE(ReddotKit::IsReddotActive("BtnRace", "Race"));
  EXPECT_TRUE(ReddotKit::IsReddotActive("BtnRace", ""));
  EXPECT_FALSE(ReddotKit::IsReddotActive("BtnRace", "Other"));
  EXPECT_FALSE(ReddotKit::IsReddotActive("", ""));
}

TEST_F(ReddotKitTest, PersistedTextReloadsAndMerges) {
  ReddotKit::AddReddotPaths("BtnSkin", {"3", "1"});
  ReddotKit::AddReddotPath("BtnTheme");
  const std::string text = ReddotKit::ReddotPersistence();
  // Children keep the order in which they were added, "3" before "1", and a parent without
  // children is written as an empty array.
  EXPECT_EQ(text, "{\n  \"BtnSkin\": [\n    \"3\",\n    \"1\"\n  ],\n  \"BtnTheme\": []\n}");
  notices.clear();
  ReddotKit::LoadPersistenceReddotPath(text);  // already there: nothing changes
  EXPECT_TRUE(notices.empty());

  ReddotKit::Clear();
  ReddotKit::LoadPersistenceReddotPath(text);
  EXPECT_EQ(ReddotKit::GetReddotPaths("BtnSkin"), (std::vector<std::string>{"3", "1"}));
  // The round trip is therefore not exact: "BtnTheme" was written as [] but is not registered
  // again on loading.
  EXPECT_EQ(ReddotKit::ReadOnlyReddotPath().count("BtnTheme"), 0u);  // empty arrays stay out
  // An array holding one empty string is not an empty array, so its parent does get registered.
  ReddotKit::LoadPersistenceReddotPath(R"({"A": [""]})");
  EXPECT_EQ(ReddotKit::ReadOnlyReddotPath().count("A"), 1u);
  ReddotKit::LoadPersistenceReddotPath("{}");

  // Unlike SerializationTool, which gives a default for these texts, this loader treats them as an
  // error with its own message.
  for (const char* bad : {"", "null"}) {
    try {
      ReddotKit::LoadPersistenceReddotPath(bad);
      FAIL() << bad;
    } catch (const System::NullReferenceException& e) {
      EXPECT_EQ(e.Message(), ReddotKit::EmptyTextMessage);
    }
  }
  // Valid JSON whose value is not an array of strings fails as a reader error, not as empty text.
  EXPECT_THROW(ReddotKit::LoadPersistenceReddotPath(R"({"A": 3})"), JsonReaderException);
}

// Stored text that cannot be parsed must survive a load followed by a save, or one failed read
// would wipe the user's data.
TEST_F(ReddotKitTest, RefusedStoredTextIsKeptUntilTheFirstChange) {
  const std::string stored = R"({"BtnSkin": ["1"],)";
  // The Try form reports the failure by its result and a log entry instead of an exception, and
  // leaves the registry empty.
  EXPECT_FALSE(ReddotKit::TryLoadPersistenceReddotPath(stored));
  ExpectLog("红点数据读取失败");
  EXPECT_TRUE(ReddotKit::ReadOnlyReddotPath().empty());
  // While nothing has changed, the refused text is handed back unaltered. After the add below, the
  // output is built from the registry alone and "BtnSkin" is gone.
  EXPECT_EQ(ReddotKit::ReddotPersistence(), stored);
  ReddotKit::AddReddotPath("BtnRace", "Race");
  EXPECT_EQ(ReddotKit::ReddotPersistence(), "{\n  \"BtnRace\": [\n    \"Race\"\n  ]\n}");
}

// The badge switches its child objects on and off and leaves its own object active, so the checks
// look at child and root separately.
TEST_F(ReddotKitTest, BadgeShowsItsChildrenOnlyWhileLit) {
  auto root = CreateObject("badge");
  auto child = CreateObject("dot", root);
  auto badge = root->AddComponent<Reddot>();
  badge->SetReddotParent("BtnSkin");
  EXPECT_FALSE(child->activeSelf());
  ReddotKit::AddReddotPath("BtnSkin", "4");
  EXPECT_TRUE(child->activeSelf());
  EXPECT_TRUE(root->activeSelf());
  // Now the badge watches "5" alone, and only "4" is listed, so the dot goes out although the
  // parent is still lit.
  badge->SetReddotPath("5");
  EXPECT_FALSE(child->activeSelf());
  // The refused empty parent must leave the earlier setting in place.
  EXPECT_THROW(badge->SetReddotParent(""), System::NullReferenceException);
  EXPECT_EQ(badge->ReddotParent(), "BtnSkin");
  badge->SetEnabled(false);
  ReddotKit::AddReddotPath("BtnSkin", "5");
  EXPECT_FALSE(child->activeSelf());  // disabled: not listening
}

}  // namespace
