// Tests of the audio kit: groups and their settings keys, the four volume factors, mute,
// players reused per clip name, the same-sound window, intervals, stop timers with pauses, end
// callbacks, persistence surviving a destroyed parent, loader pools and the audio manager.
#include "kits/audio/AudioKit.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/system/Exceptions.h"
#include "engine/testing/EngineFixture.h"
#include "kits/audio/AudioInfo.h"

using namespace TansyFrameWork::Audio;
using QuarnEngine::PlayerPrefs;
using QuarnEngine::Ref;

namespace {

// Clips of a given length (seconds) by name; everything else is one second long.
struct ClipTable {
  // Lengths are in seconds, and a test fills them in before the clip is first loaded. At 1000
  // samples per second, an entry of 2.0 makes a clip of 2000 samples, and 0.0 makes an empty one.
  std::map<std::string, float> lengths;
  // Counts loaders made by the factory, so tests can tell a reused loader from a new one.
  int created = 0;
  int unloads = 0;
  ClipRef Make(std::string_view name) {
    const float seconds = lengths.contains(std::string(name)) ? lengths[std::string(name)] : 1.0f;
    return QuarnEngine::AudioClip::Create(std::string(name), static_cast<int>(seconds * 1000), 1,
                                          1000);
  }
};

class FakeLoader : public IAudioLoader {
 public:
  explicit FakeLoader(ClipTable& table) : table_(table) {}
  ClipRef Clip() const override { return clip_; }
  ClipRef LoadClip(std::string_view name) override {
    // A held clip is returned whatever name is asked for, until UnLoad() lets it go.
    if (!clip_) clip_ = table_.Make(name);
    return clip_;
  }
  // Calls back before it returns, so tests need no extra frame for the load.
  void LoadClipAsync(std::string_view name, System::Action<ClipRef> done) override {
    LoadClip(name);
    if (done) done(clip_);
  }
  void UnLoad() override {
    if (clip_) ++table_.unloads;
    clip_ = nullptr;
  }

 private:
  ClipTable& table_;
  ClipRef clip_;
};

class FakeFactory : public IAudioLoaderPools {
 public:
  explicit FakeFactory(ClipTable& table) : table_(table) {}
  std::shared_ptr<IAudioLoader> CreateAudioLoader() override {
    // Counted in the shared table because the factory itself is handed over to the kit.
    ++table_.created;
    return std::make_shared<FakeLoader>(table_);
  }

 private:
  ClipTable& table_;
};

class AudioKitTest : public QuarnEngine::Testing::EngineTest {
 protected:
  // The base class sets up the engine first, then the kit gets a factory that writes to this
  // test's own table.
  void SetUp() override {
    EngineTest::SetUp();
    AudioKit::Init(std::make_shared<FakeFactory>(clips));
  }
  // The factory and its loaders hold references to this table, so it has to outlive every use of
  // them.
  ClipTable clips;
};

TEST_F(AudioKitTest, GroupsByTypeAndNameWithTheirSettingsKeys) {
  EXPECT_EQ(AudioKit::Sound(""), AudioKit::Sound());
  EXPECT_EQ(AudioKit::Sound()->GroupName, "DEFAULT_SOUND_GROUP_NAME");
  // A group is found by type and name together, so Music and Sound may both have a group called
  // Hit.
  EXPECT_NE(AudioKit::Music("Hit"), AudioKit::Sound("Hit"));

  // The key is built from group name and type. The value is stored before the group is first asked
  // for, so the new group has to pick it up.
  PlayerPrefs::SetFloat("Bump_Sound_PLAYERPREFS_VOLUME_KEY", 0.25f);
  auto bump = AudioKit::Sound("Bump");
  EXPECT_EQ(bump->Setting->Volume().Value(), 0.25f);
  EXPECT_TRUE(bump->Setting->IsOn().Value());
  bump->Setting->IsOn().SetValue(false);
  // The fallback of 1 matters: reading 0 proves that the switch was written, since a missing key
  // would give 1.
  EXPECT_EQ(PlayerPrefs::GetInt("Bump_Sound_PLAYERPREFS_ON_KEY", 1), 0);
  bump->AudioGroupVolumeScale().SetValue(0.5f);
  EXPECT_EQ(PlayerPrefs::GetFloat("AUDIOGROUP_DEFAULT_SCALEKEY_Bump_Sound"), 0.5f);
  AudioKit::SoundVolumeScale().SetValue(0.7f);
  EXPECT_EQ(PlayerPrefs::GetFloat("AUDIOKIT_Sound_GROUPVOLUMESCALE_SETTING"), 0.7f);

  try {
    // A type outside the enumeration is refused, and its number appears in the message.
    AudioKit::FindGroups(static_cast<AudioPlayType>(5));
    FAIL();
  } catch (const System::NullReferenceException& e) {
    EXPECT_EQ(e.Message(), "分组类型标记丢失! AudioPlayType:5");
  }
  EXPECT_THROW(AudioKit::PlayMusic(), System::Exception);
}

TEST_F(AudioKitTest, VolumeIsTheProductOfTheFourFactors) {
  AudioKit::AudioVolumeScale().SetValue(0.5f);
  auto group = AudioKit::Sound("Hit");
  group->AudioGroupVolumeScale().SetValue(0.8f);
  auto player = group->Play("hit");
  ASSERT_TRUE(player->IsAudioSource());
  // The overall scale 0.5 times the group scale 0.8 gives 0.4; the other two factors are still 1.
  EXPECT_FLOAT_EQ(player->Volume(), 0.4f);
  // Sets the volume of this player directly, and it holds only until one of the factors changes.
  player->SetVolume(0.9f);
  EXPECT_FLOAT_EQ(player->Volume(), 0.9f);
  group->Setting->Volume().SetValue(0.5f);
  // The change works the product out anew as 0.5 * 0.8 * 0.5 = 0.2, and the 0.9 set by hand is
  // lost.
  EXPECT_FLOAT_EQ(player->Volume(), 0.2f);
}

// The volume is worked out after the start callbacks given before Play(), so a callback that
// changes a factor is heard in this very start.
TEST_F(AudioKitTest, TheVolumeStepRunsAfterTheStartCallbacks) {
  // The group exists before the factor changes, so the 0.5 below can only come from the callback
  // run during Play().
  auto group = AudioKit::Sound("Hit");
  auto player = group->Build("hit");
  player->OnStartCallBack(TimeCallback([](float) { AudioKit::AudioVolumeScale().SetValue(0.5f); }))
      .Play();
  EXPECT_FLOAT_EQ(player->Volume(), 0.5f);

  // A start callback's own volume gives way to the computed one: a per-play volume is set on
  // the player after Play().
  auto music = AudioKit::Music();
  auto theme = music->Build("theme");
  theme->OnStartCallBack(TimeCallback([&theme](float) { theme->SetVolume(0.1f); })).Play();
  // The overall scale is still 0.5 from the first callback, and that replaces the 0.1 set during
  // the start.
  EXPECT_FLOAT_EQ(theme->Volume(), 0.5f);
}

TEST_F(AudioKitTest, TheSwitchMutesLiveSourcesAndNewPlaysStartMuted) {
  auto group = AudioKit::Sound("Hit");
  auto first = group->Play("a");
  // The switch reaches a source that is already playing, and the play after it starts muted.
  // Switching back on frees both.
  group->Setting->IsOn().SetValue(false);
  EXPECT_TRUE(first->Mute());
  auto second = group->Play("b");
  EXPECT_TRUE(second->Mute());
  group->Setting->IsOn().SetValue(true);
  EXPECT_FALSE(first->Mute());
  EXPECT_FALSE(second->Mute());
}

TEST_F(AudioKitTest, SoundPlayersOverlapAndFreeOnesAreReused) {
  auto group = AudioKit::Sound("Hit");
  auto a = group->Play("boom");
  auto b = group->Play("boom");
  // The first player is still sounding, so the same clip name gets a second player and the two
  // overlap.
  EXPECT_NE(a, b);
  a->Stop();
  b->Stop();
  EXPECT_TRUE(group->IsAudioGroupFree());
  // Both players are free now, and the one made first is taken again.
  EXPECT_EQ(group->Play("boom"), a);
}

TEST_F(AudioKitTest, TheSameSoundWindowThinsRepeats) {
  AudioKit::SetPlaySoundMode(AudioKit::PlaySoundModes::IgnoreSameSoundInSoundFrames);
  StepFrames(20);  // leave the window that began at frame 0
  auto group = AudioKit::Sound("Hit");
  auto first = group->Play("tick");
  auto repeat = group->Play("tick");
  // A different clip name is not held back by the window that "tick" opened.
  auto other = group->Play("tock");
  EXPECT_FALSE(first->IsAudioFree());
  EXPECT_TRUE(repeat->IsAudioFree());  // refused, kept prepared
  EXPECT_FALSE(other->IsAudioFree());
  // Eleven frames are enough to leave the window, so the same name may sound again.
  StepFrames(11);
  auto later = group->Play("tick");
  EXPECT_FALSE(later->IsAudioFree());
}

TEST_F(AudioKitTest, AnIntervalRequestWaitsForTheSoundingOne) {
  auto group = AudioKit::Sound("Hit");
  auto first = group->Build("roll");
  // Interval() marks the request as one that must not overlap another of the same clip. The next
  // one is refused and its player stays free, until the first has been stopped.
  first->Interval().Play();
  auto second = group->Build("roll");
  second->Interval().Play();
  EXPECT_TRUE(second->IsAudioFree());
  first->Stop();
  auto third = group->Build("roll");
  third->Interval().Play();
  EXPECT_FALSE(third->IsAudioFree());
}

TEST_F(AudioKitTest, ATimedPlayStopsItselfAndAPauseDelaysTheStop) {
  clips.lengths["jingle"] = 2.0f;
  auto group = AudioKit::Sound("Hit");
  std::vector<float> ends;
  auto player = group->Build("jingle");
  player->OnEndCallBack(TimeCallback([&](float t) { ends.push_back(t); })).Play();
  StepFrames(60, 0.02f);  // 1.2 s
  player->Pause();
  StepFrames(50, 0.02f);  // 1 s paused
  player->Resume();
  // 60 frames and 35 frames of 0.02 s make 1.2 + 0.7 = 1.9 s, just short of the 2 s clip. Had the
  // paused second counted, the play would have ended before the resume.
  StepFrames(35, 0.02f);  // 1.9 s of play
  EXPECT_FALSE(player->IsAudioFree());
  // Another 0.2 s brings the play to 2.1 s, past the end of the clip.
  StepFrames(10, 0.02f);
  EXPECT_TRUE(player->IsAudioFree());
  EXPECT_EQ(ends.size(), 1u);
}

TEST_F(AudioKitTest, AClipOfLengthZeroIsStoppedAtTheFirstStep) {
  clips.lengths["blip"] = 0.0f;
  clips.lengths["jingle"] = 1.0f;
  auto group = AudioKit::Voice();
  int ends = 0;
  auto player = group->Build("blip");
  player->OnEndCallBack(TimeCallback([&](float) { ++ends; })).Play();
  // No frame has been stepped, so the stop and its end callback both happen within Play().
  EXPECT_TRUE(player->IsAudioFree());
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(group->IsAudioGroupFree());

  // The ended timer is not kept: the player's next timed play runs out on its own time.
  group->Build("jingle")->OnEndCallBack(TimeCallback([&](float) { ++ends; })).Play();
  // The clip lasts one second. 30 and 25 frames of play leave it sounding and 10 more end it,
  // while the 60 paused frames do not count. A leftover timer from the empty clip would upset
  // this.
  StepFrames(30);
  player->Pause();
  StepFrames(60);
  player->Resume();
  StepFrames(25);
  EXPECT_FALSE(player->IsAudioFree());
  StepFrames(10);
  EXPECT_TRUE(player->IsAudioFree());
  // One end from the empty clip and one from the timed play.
  EXPECT_EQ(ends, 2);
}

TEST_F(AudioKitTest, StopRunsTheEndCallbacksOnceForTimedAndLoopingPlays) {
  auto group = AudioKit::Music();
  int ends = 0;
  auto player = group->Build("theme");
  player->Loop().OnEndCallBack(TimeCallback([&](float) { ++ends; })).Play();
  // Runs past the clip's one second. A looping play does not end by itself, so its callback comes
  // from Stop() alone.
  StepFrames(100);
  player->Stop();
  EXPECT_EQ(ends, 1);

  auto timed = group->Build("theme2");
  timed->OnEndCallBack(TimeCallback([&](float) { ++ends; })).Play();
  timed->Stop();
  StepFrames(100);  // the cancelled timer does not call them again
  EXPECT_EQ(ends, 2);
}

TEST_F(AudioKitTest, ReplayingTheHeldClipOnAMusicGroupDoesNotRestartIt) {
  auto group = AudioKit::Music();
  auto player = group->Play("theme");
  int starts = 0;
  // The group hands back the player that already holds this clip, and Play() leaves it running.
  // The start callback is therefore not called either.
  group->Build("theme")->OnStartCallBack(TimeCallback([&](float) { ++starts; })).Play();
  EXPECT_EQ(starts, 0);
  EXPECT_FALSE(player->IsAudioFree());
}

TEST_F(AudioKitTest, ADestroyedParentKeepsTheGroupsSettingsSaved) {
  auto level = CreateObject("Level");
  auto group = AudioKit::Sound("Hit");
  auto player = group->Build("bump");
  // The player's object now hangs below the level and is destroyed along with it.
  player->Parent(level->transform()).Play();
  QuarnEngine::Object::Destroy(level);
  StepFrame();
  // The group itself must still be listening to its settings, or the new volume would not be
  // saved.
  group->Setting->Volume().SetValue(0.3f);
  EXPECT_EQ(PlayerPrefs::GetFloat("Hit_Sound_PLAYERPREFS_VOLUME_KEY"), 0.3f);
  player->Stop();
  // The old player lost its object, yet the group can play the same clip again, with the volume
  // saved above.
  auto next = group->Play("bump");
  EXPECT_FLOAT_EQ(next->Volume(), 0.3f);
}

TEST_F(AudioKitTest, APlayWithoutAClipIsRefusedAndLeavesThePlayerFree) {
  auto group = AudioKit::Music();
  auto player = group->Build("x");
  // Build() has already loaded a clip for this name, so it is taken away again to reach the
  // refusal in Play().
  player->Clip(nullptr);
  player->Play();
  ExpectLog("丢失音频无法播放");
  EXPECT_TRUE(player->IsAudioFree());
  // Building from an empty clip throws at once, unlike the play above, which only logs.
  EXPECT_THROW(group->Build(ClipRef()), System::NullReferenceException);
  try {
    // Stopping by clip name is meant for Sound groups, where players of one name can overlap. A
    // Music group throws and points to the Stop() without arguments.
    group->Stop("x");
    FAIL();
  } catch (const System::InvalidCastException& e) {
    EXPECT_EQ(e.Message(),
              "调用暂停方法所属的音频分组不为Sound层，无法进行精确暂停,请调用无参Stop重载!");
  }
}

TEST_F(AudioKitTest, InitOnceReleaseAndLoaderPools) {
  EXPECT_EQ(clips.created, 10);  // the pool's first ten
  // The second call reports false and does not use its factory, as the unchanged count further
  // down confirms.
  EXPECT_FALSE(AudioKit::Init(std::make_shared<FakeFactory>(clips)));
  // Ten names use up the loaders made in advance, and the eleventh makes the factory create one
  // more: 10 + 1 = 11.
  for (int i = 0; i < 11; ++i) AudioKit::GetOrAddAudioLoader("clip" + std::to_string(i));
  EXPECT_EQ(clips.created, 11);
  AudioKit::Release();
  EXPECT_FALSE(AudioKit::IsInit());
  EXPECT_FALSE(AudioKit::GetAudioLoader("clip0"));
  // After a release the kit counts as uninitialised, so a new factory is accepted.
  EXPECT_TRUE(AudioKit::Init(std::make_shared<FakeFactory>(clips)));
}

TEST_F(AudioKitTest, TheFirstPlayMakesTheManagerWithAListenerAndTheSweepFreesIdleLoaders) {
  AudioKit::Sound()->Play("first");
  auto manager = AudioManager::Current();
  ASSERT_TRUE(manager);
  EXPECT_TRUE(manager->audioListener());
  EXPECT_GE(manager->IdlePlayers(), 9);

  auto loader = AudioKit::GetOrAddAudioLoader("old");
  loader->LoadClip("old");
  // Starts the idle time of the loader. Without this entry the sweep would have nothing to
  // release.
  manager->AddLoaderCacheTime(loader);
  // The engine caps the time a single frame may add. Without a higher cap, the 30 s steps below
  // would be cut short and 300 s would not be reached.
  QuarnEngine::Time::SetMaximumDeltaTime(100.0f);
  StepFrames(10, 30.0f);  // 300 s of game time: the next sweep releases it
  // Extra steps so that a sweep runs after the limit has passed.
  StepFrames(3, 30.0f);
  EXPECT_EQ(manager->CachedLoaders(), 0u);
  EXPECT_FALSE(AudioKit::GetAudioLoader("old"));
  // The test still holds the loader, so it can see that the clip was unloaded and not merely that
  // the loader left the kit's table.
  EXPECT_FALSE(loader->Clip());
}

TEST_F(AudioKitTest, TheSweepGoesOnAfterTheManagerIsDestroyed) {
  AudioKit::Sound()->Play("first");
  auto manager = AudioManager::Current();
  ASSERT_TRUE(manager);
  auto loader = AudioKit::GetOrAddAudioLoader("old");
  loader->LoadClip("old");
  manager->AddLoaderCacheTime(loader);
  // The loader was handed over before the manager goes, so its idle time must be kept somewhere
  // that outlives the object.
  QuarnEngine::Object::Destroy(manager->gameObject());
  StepFrame();
  EXPECT_FALSE(AudioManager::Current());

  QuarnEngine::Time::SetMaximumDeltaTime(100.0f);
  // 13 steps of 30 s make 390 s, which leaves 90 s beyond the limit for the next sweep.
  StepFrames(13, 30.0f);  // past 300 s of game time and the next pass
  EXPECT_FALSE(AudioKit::GetAudioLoader("old"));
  EXPECT_FALSE(loader->Clip());
}

TEST_F(AudioKitTest, AudioInfoPlaysOnItsObjectOrTheManagersAndRandomWithoutNamesDoesNothing) {
  auto own = CreateObject("Speaker");
  auto info = own->AddComponent<AudioInfo>();
  info->loadType = AudioInfo::LoadType::Clip;
  info->clip = clips.Make("chime");
  info->Play();
  EXPECT_TRUE(own->GetComponent<QuarnEngine::AudioSource>());
  // Moves the next play to the manager's object. The earlier source on the speaker does not stand
  // in for it.
  info->position = AudioInfo::Position::AudioManager;
  info->Stop();
  info->Play();
  EXPECT_TRUE(AudioManager::Current()->gameObject()->GetComponent<QuarnEngine::AudioSource>());

  auto empty = CreateObject("Empty");
  auto random = empty->AddComponent<AudioInfo>();
  random->audioType = AudioInfo::AudioType::Random;
  random->PlayOnAwake = true;
  // With no clips to choose from, the automatic play passes quietly and adds no source, whereas
  // the direct call to Play() below throws.
  StepFrame();
  EXPECT_FALSE(empty->GetComponent<QuarnEngine::AudioSource>());
  EXPECT_THROW(random->Play(), System::NullReferenceException);
}

// Enabling plays whenever PlayOnEnable is set, also after a creation that loaded nothing (the
// play then fails as any play without a clip does).
TEST_F(AudioKitTest, AudioInfoPlaysOnEveryEnablingEvenAfterAnEmptyCreation) {
  auto speaker = CreateObject("Speaker");
  // Inactive while the component is added, so its fields can be set before activation runs the
  // creation and enabling steps.
  speaker->SetActive(false);
  auto info = speaker->AddComponent<AudioInfo>();
  info->audioType = AudioInfo::AudioType::Random;
  info->PlayOnEnable = true;
  speaker->SetActive(true);
  // Enabling tried to play although creation had found no clip. The attempt ends in a log entry
  // and leaves no source behind.
  ExpectLog("丢失音频无法播放");
  EXPECT_FALSE(speaker->GetComponent<QuarnEngine::AudioSource>());

  info->Clips = {clips.Make("ding")};
  // Switching the component off and on repeats only the enabling step, not the creation. The play
  // must therefore pick up the clip that was added in between.
  info->SetEnabled(false);
  info->SetEnabled(true);
  auto source = speaker->GetComponent<QuarnEngine::AudioSource>();
  ASSERT_TRUE(source);
  EXPECT_TRUE(source->isPlaying());
}

}  // namespace
