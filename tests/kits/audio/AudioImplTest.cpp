// Tests of the simple player: its object and channels, busy channels, channels taken when the
// clip arrives, stale music loads, and the logged failures.
#include "kits/audio/AudioImpl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/testing/EngineFixture.h"

using namespace Brace::Audio;

namespace {

// Answers when told to, in request order.
class HeldProvider : public IAudioClipProvider {
 public:
  // Requests pile up here until AnswerAll(), which lets a test put several in flight at once and
  // look at the player in between.
  std::vector<std::pair<std::string, ClipResult>> waiting;
  bool answerNone = false;
  void LoadClipAsync(const std::string& path, ClipResult done) override {
    waiting.emplace_back(path, done);
  }
  void ReleaseClip(const ClipRef&) override { ++released; }
  // The list is moved out before the callbacks run. A request made from inside a callback then
  // goes into a fresh list and waits for the next AnswerAll(), without disturbing the loop. Each
  // clip is one second long and named after its path, so a test can see which request filled a
  // channel.
  void AnswerAll() {
    auto calls = std::move(waiting);
    waiting.clear();
    for (auto& [path, done] : calls)
      done(answerNone ? ClipRef() : QuarnEngine::AudioClip::Create(path, 1000, 1, 1000), "");
  }
  int released = 0;
};

class AudioImplTest : public QuarnEngine::Testing::EngineTest {};

TEST_F(AudioImplTest, OneObjectWithSixChannelsAndTheStoredVolumes) {
  // Stored before the first Instance() call, so the new player finds it. No sound volume is
  // stored, which is why that one reads 1.0.
  QuarnEngine::PlayerPrefs::SetFloat("MusicVolume", 0.5f);
  auto player = AudioImpl::Instance();
  EXPECT_EQ(player->gameObject()->name(), "AudioKit");
  // One channel is for music and five are for effects.
  EXPECT_EQ(player->gameObject()->GetComponents<QuarnEngine::AudioSource>().size(), 6u);
  EXPECT_EQ(player->MusicVolume, 0.5f);
  EXPECT_EQ(player->SoundVolume, 1.0f);
  EXPECT_EQ(AudioImpl::Instance(), player);
}

TEST_F(AudioImplTest, EffectsTakeTheirChannelWhenTheClipArrives) {
  auto player = AudioImpl::Instance();
  auto provider = std::make_shared<HeldProvider>();
  player->SetClipProvider(provider);
  player->PlaySound("a");
  player->PlaySound("b");
  // Both requests were made while all channels were free. A channel chosen at request time could
  // have been the same for both; chosen on arrival, b finds the first one busy and takes the
  // second.
  provider->AnswerAll();
  const auto& channels = player->soundSources();
  ASSERT_TRUE(channels[0]->clip());
  ASSERT_TRUE(channels[1]->clip());
  EXPECT_EQ(channels[0]->clip()->name(), "a");
  EXPECT_EQ(channels[1]->clip()->name(), "b");
  for (const char* name : {"c", "d", "e"}) player->PlaySound(name);
  provider->AnswerAll();
  // The refusal comes before the provider is asked, so no request is left waiting.
  player->PlaySound("f");  // all five are playing
  ExpectLog("没有可用的音频播放器来播放音效");
  EXPECT_TRUE(provider->waiting.empty());
}

TEST_F(AudioImplTest, OnlyTheLatestMusicRequestStarts) {
  auto player = AudioImpl::Instance();
  auto provider = std::make_shared<HeldProvider>();
  player->SetClipProvider(provider);
  player->PlayMusic("first");
  player->PlayMusic("second");
  // Both requests are answered, in order. The answer for "first" arrives when it is no longer the
  // latest request, so it must not start.
  provider->AnswerAll();
  ASSERT_TRUE(player->musicSource()->clip());
  EXPECT_EQ(player->musicSource()->clip()->name(), "second");
  EXPECT_TRUE(player->musicSource()->loop());
  EXPECT_TRUE(player->musicSource()->isPlaying());

  provider->answerNone = true;
  player->PlayMusic("none");
  // Checked before the provider answers: the old clip goes back when new music is requested, not
  // when its replacement arrives.
  EXPECT_EQ(provider->released, 1);  // the playing clip was given back
  provider->AnswerAll();
  ExpectLog("无法从路径加载音乐片段: none");
}

TEST_F(AudioImplTest, AMissingResourceIsLoggedWithTheProvidersError) {
  auto player = AudioImpl::Instance();
  // No provider has been set, so the player's default one handles this request, and its error text
  // ends up inside the logged message.
  player->PlayMusic("Audio/Missing");
  StepFrames(2);
  ExpectLog(
      "加载音乐片段时出现异常：Audio/Missing, 异常：Failed to load AudioClip from the path : "
      "Audio/Missing");
}

}  // namespace
