// AudioSource headless: play position and isPlaying follow the frames; loop, pause, one-shots,
// clip changes, enabling, listener pause and the setting ranges.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/testing/EngineFixture.h"

namespace QuarnEngine {
namespace {

// Each test starts with a fresh source that has no clip yet, and a clip of 44100 samples at 44100
// Hz. That is one second, or 60 frames of 1/60 s, and the positions below are worked out from it.
class AudioSourceTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    source = CreateWithComponent<AudioSource>("Speaker");
    oneSecond = AudioClip::Create("beep", 44100, 1, 44100);
  }
  Ref<AudioSource> source;
  Ref<AudioClip> oneSecond;
};

TEST_F(AudioSourceTest, AOneSecondClipPlaysUntilOneSecondOfFramesHasPassed) {
  // Without a device the play position can come only from the stepped frames, which makes the
  // numbers below exact.
  ASSERT_FALSE(AudioSystem::IsDeviceOpen());
  ASSERT_FLOAT_EQ(oneSecond->length(), 1.0f);
  source->SetClip(oneSecond);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  // Frames 1 to 59 must all leave the source playing; the 60th step reaches the clip's end, stops
  // it and puts the position back to 0.
  for (int frame = 1; frame < 60; ++frame) {
    StepFrame();
    ASSERT_TRUE(source->isPlaying()) << "frame " << frame;
  }
  EXPECT_NEAR(source->time(), 59.0f / 60.0f, 1e-4f);
  StepFrame();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
  EXPECT_EQ(AudioSystem::PlayingSourceCount(), 0u);
}

TEST_F(AudioSourceTest, LoopingWrapsAndPauseHolds) {
  source->SetClip(oneSecond);
  source->SetLoop(true);
  source->Play();
  // 90 frames are 1.5 s, and one turn of the clip takes off 1 s, leaving 0.5.
  StepFrames(90);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.5f, 1e-4f);
  source->Pause();
  // A paused source reports that it is not playing but keeps its position, while Stop further down
  // sets it to 0.
  EXPECT_FALSE(source->isPlaying());
  StepFrames(30);
  EXPECT_NEAR(source->time(), 0.5f, 1e-4f);
  source->UnPause();
  StepFrames(15);
  EXPECT_NEAR(source->time(), 0.75f, 1e-4f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, TimeScaleDoesNotSlowAudioButPitchAndListenerPauseDo) {
  source->SetClip(oneSecond);
  source->Play();
  Time::SetTimeScale(0.0f);
  // Half a second passes in the clip although game time stands still.
  StepFrames(30);
  EXPECT_NEAR(source->time(), 0.5f, 1e-4f);
  Time::SetTimeScale(1.0f);
  AudioListener::SetPause(true);
  StepFrames(30);
  EXPECT_NEAR(source->time(), 0.5f, 1e-4f);
  AudioListener::SetPause(false);
  source->SetPitch(2.0f);
  // At pitch 2 each frame moves the clip by 2/60 s. From 0.5, 14 frames reach about 0.967 and the
  // fifteenth reaches 1.0, where it ends.
  StepFrames(14);
  EXPECT_NEAR(source->time(), 0.5f + 28.0f / 60.0f, 1e-4f);
  EXPECT_TRUE(source->isPlaying());
  StepFrame();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsPlayOnTopAndStopEndsThem) {
  auto shortClip = AudioClip::Create("tick", 11025, 1, 44100);  // 0.25 s
  // The source has no clip of its own; the one-shot alone keeps isPlaying true for its 0.25 s,
  // which is 15 frames.
  source->PlayOneShot(shortClip, 0.5f);
  EXPECT_TRUE(source->isPlaying());
  StepFrames(14);
  EXPECT_TRUE(source->isPlaying());
  StepFrame();
  EXPECT_FALSE(source->isPlaying());
  source->PlayOneShot(shortClip);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ClipChangesAndMissingClips) {
  source->Play();  // no clip: nothing plays
  EXPECT_FALSE(source->isPlaying());
  source->SetClip(oneSecond);
  source->Play();
  StepFrames(10);
  source->SetClip(AudioClip::Create("other", 100, 1, 100));
  EXPECT_FALSE(source->isPlaying());  // another clip stops the source
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
  source->Play();
  source->SetTime(0.5f);
  EXPECT_FLOAT_EQ(source->time(), 0.5f);
  // The new clip has 100 samples at 100 Hz, so 99 s is cut to 1 s. That is sample 100, one past
  // the last index.
  source->SetTime(99.0f);
  EXPECT_FLOAT_EQ(source->time(), 1.0f);  // clamped to the clip
  EXPECT_EQ(source->timeSamples(), 100);
}

TEST_F(AudioSourceTest, DisablingStopsAndPlayOnAwakePlaysWhenEnabled) {
  source->SetClip(oneSecond);
  source->Play();
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  source->SetEnabled(true);  // playOnAwake is on by default
  EXPECT_TRUE(source->isPlaying());
  // Play on awake has to be off before the object is activated again, or activation would start
  // the source and hide what became of the refused Play.
  source->SetPlayOnAwake(false);
  source->gameObject()->SetActive(false);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(HasLog(LogType::Warning, "Can not play a disabled audio source"));
  source->gameObject()->SetActive(true);
  // The Play call made while inactive is not remembered, so activation leaves the source silent.
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, SettingsAreClampedToTheirRanges) {
  source->SetVolume(2.0f);
  EXPECT_FLOAT_EQ(source->volume(), 1.0f);
  source->SetVolume(-1.0f);
  EXPECT_FLOAT_EQ(source->volume(), 0.0f);
  source->SetPitch(9.0f);
  EXPECT_FLOAT_EQ(source->pitch(), 3.0f);
  source->SetPanStereo(-4.0f);
  EXPECT_FLOAT_EQ(source->panStereo(), -1.0f);
  source->SetSpatialBlend(1.5f);
  EXPECT_FLOAT_EQ(source->spatialBlend(), 1.0f);
  source->SetPriority(999);
  EXPECT_EQ(source->priority(), 256);
  source->SetSpread(400.0f);
  EXPECT_FLOAT_EQ(source->spread(), 360.0f);
  source->SetReverbZoneMix(2.0f);
  EXPECT_FLOAT_EQ(source->reverbZoneMix(), 1.1f);
  source->SetDopplerLevel(-1.0f);
  EXPECT_FLOAT_EQ(source->dopplerLevel(), 0.0f);
  source->SetMinDistance(-3.0f);
  EXPECT_FLOAT_EQ(source->minDistance(), 0.0f);
  // Defaults the audio kit relies on.
  auto fresh = CreateWithComponent<AudioSource>("Fresh");
  // A new source is used because the checks above have changed the shared one.
  EXPECT_EQ(fresh->priority(), 128);
  EXPECT_FLOAT_EQ(fresh->maxDistance(), 500.0f);
  EXPECT_EQ(fresh->rolloffMode(), AudioRolloffMode::Logarithmic);
}

TEST_F(AudioSourceTest, DistanceAttenuatesA3DSourceHeardByTheListener) {
  auto ear = CreateWithComponent<AudioListener>("Ear");
  EXPECT_EQ(AudioListener::Current(), ear.Get());
  source->SetSpatialBlend(1.0f);
  source->SetMinDistance(1.0f);
  source->SetMaxDistance(100.0f);
  source->transform()->SetPosition(Vector3(4.0f, 0.0f, 0.0f));
  // The logarithmic rolloff gives minimum distance / distance, here 1 / 4, with the listener left
  // at the origin.
  EXPECT_NEAR(source->EffectiveGain(), 0.25f, 1e-5f);
  source->SetRolloffMode(AudioRolloffMode::Linear);
  source->SetMaxDistance(5.0f);
  // The linear rolloff gives (5 - 4) / (5 - 1), which is also 0.25, so the maximum distance
  // matters here.
  EXPECT_NEAR(source->EffectiveGain(), 0.25f, 1e-5f);
  source->SetMute(true);
  EXPECT_FLOAT_EQ(source->EffectiveGain(), 0.0f);
}

TEST_F(AudioSourceTest, DestroyingAPlayingSourceForgetsIt) {
  source->SetClip(oneSecond);
  source->Play();
  EXPECT_EQ(AudioSystem::PlayingSourceCount(), 1u);
  // The fixture still holds its reference, so the count must drop because the object is destroyed,
  // not because the last reference goes.
  Object::Destroy(source->gameObject());
  StepFrames(2);
  EXPECT_EQ(AudioSystem::PlayingSourceCount(), 0u);
}

}  // namespace
}  // namespace QuarnEngine
