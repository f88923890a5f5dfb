// Tests of the event listener components (on the bus exactly while enabled, sends reaching the
// listener's own stored event, listeners of one key in enabling order) and EventEditorInfo.
#include "framework/core/EventListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/storage/PlayerPrefs.h"
#include "engine/testing/EngineFixture.h"

using namespace TansyFrameWork;

namespace {

struct ScoreArg : Events::IEventArgs {
  int value = 0;
};
// An empty subclass turns the listener template into a concrete component type that AddComponent
// can create.
class ScoreListener : public TypeEventListener<ScoreArg> {};
class NamedScoreListener : public StringEventListener<ScoreArg> {};

class EventListenerTest : public QuarnEngine::Testing::EngineTest {
 protected:
  // Returns a listener on an inactive object, so its event and, for named listeners, its name can
  // be set before it is first enabled. The handler keeps a reference to seen, which must outlive
  // the sends, but its own copy of tag.
  template <class L>
  QuarnEngine::Ref<L> Make(const std::string& tag, std::vector<std::string>& seen) {
    auto go = CreateObject(tag);
    go->SetActive(false);
    auto listener = go->AddComponent<L>();
    listener->onEvent = std::make_shared<QuarnEngine::QuarnEvent<ScoreArg>>();
    listener->onEvent->AddListener(System::Action<ScoreArg>(
        [&seen, tag](ScoreArg arg) { seen.push_back(tag + std::to_string(arg.value)); }));
    return listener;
  }
};

TEST_F(EventListenerTest, OnTheBusExactlyWhileEnabled) {
  std::vector<std::string> seen;
  auto a = Make<ScoreListener>("a", seen);
  auto b = Make<ScoreListener>("b", seen);
  // b is enabled ahead of a, the reverse of creation order, so the expected result can come from
  // enabling order alone.
  b->gameObject()->SetActive(true);
  a->gameObject()->SetActive(true);
  // Switching a off and on again must not leave it registered twice, which would add a second
  // "a1".
  a->SetEnabled(false);
  a->SetEnabled(true);
  ScoreArg arg;
  arg.value = 1;
  EventManager::SendEvent<ScoreArg>(arg, false);
  EXPECT_EQ(seen, (std::vector<std::string>{"b1", "a1"}));  // once each, in enabling order
  b->SetEnabled(false);
  arg.value = 2;
  a->SendEvent(arg);
  EXPECT_EQ(seen.back(), "a2");
  // Two entries from the first send plus one from the second: b is disabled and received nothing.
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(EventListenerTest, NamedListenersUseTheirName) {
  std::vector<std::string> seen;
  auto named = Make<NamedScoreListener>("n", seen);
  // The name is set while the object is still inactive, so it is in place when enabling puts the
  // listener on the bus.
  named->eventName = "Score";
  named->gameObject()->SetActive(true);
  ScoreArg arg;
  arg.value = 4;
  EventManager::SendEvent<ScoreArg>("Score", arg, false);
  EventManager::SendEvent<ScoreArg>("Other", arg, false);
  EXPECT_EQ(seen, (std::vector<std::string>{"n4"}));
}

TEST_F(EventListenerTest, EditorTextsFollowTheStoredLanguage) {
  // Removes a stored choice so that the default language, not English, is what gets tested.
  QuarnEngine::PlayerPrefs::DeleteKey("EditorIsEN");
  EXPECT_FALSE(EventEditorInfo::IsEN());
  EXPECT_EQ(EventEditorInfo::Update_EnumBtnInfo(), "更新枚举数据");
  EventEditorInfo::SetIsEN(true);
  EXPECT_EQ(EventEditorInfo::Update_EnumBtnInfo(), "Update enumeration data");
  EXPECT_EQ(QuarnEngine::PlayerPrefs::GetInt("EditorIsEN"), 1);
}

}  // namespace
