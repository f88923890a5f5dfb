// The SDL mixer backend on SDL's dummy audio driver: sources start, pause and stop voices, and
// their logical play positions stay frame-driven.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "WavWriter.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/LogOutput.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/ScopedEnvironment.h"

namespace QuarnEngine {
namespace {

class AudioDeviceTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    environment_.Set("SDL_AUDIODRIVER", "dummy");
    if (!AudioSystem::OpenDevice(22050, 2)) GTEST_SKIP() << "no SDL audio driver available";
  }
  void TearDown() override {
    AudioSystem::CloseDevice();
    environment_.Restore();
    EngineTest::TearDown();
  }

 private:
  Testing::ScopedEnvironment environment_;
};

TEST_F(AudioDeviceTest, VoicesFollowTheSource) {
  std::vector<int16_t> samples(22050);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>((i % 50) * 600 - 15000);
  auto clip = AudioClip::LoadFromMemory(AudioTests::MakeWav16(samples, 1, 22050), "buzz");
  ASSERT_TRUE(clip);
  auto source = CreateWithComponent<AudioSource>("Speaker");
  source->SetClip(clip);
  source->Play();
  ASSERT_NE(source->mainVoice, 0);
  EXPECT_TRUE(AudioSystem::IsVoicePlaying(source->mainVoice));
  source->Pause();
  source->UnPause();
  source->SetTime(0.5f);  // restarts the voice inside the clip
  ASSERT_NE(source->mainVoice, 0);
  const int voice = source->mainVoice;
  StepFrames(10);
  EXPECT_NEAR(source->time(), 0.5f + 10.0f / 60.0f, 1e-4f);
  source->Stop();
  EXPECT_EQ(source->mainVoice, 0);
  EXPECT_FALSE(AudioSystem::IsVoicePlaying(voice));
  source->PlayOneShot(clip);
  EXPECT_TRUE(source->isPlaying());
}

// A headless run with sound holds the mixer while a slow frame runs; the mixer may finish the
// buffer it is on, and then mixes nothing more until it is let go.
TEST_F(AudioDeviceTest, AHeldMixerMixesNothingUntilLetGo) {
  using namespace std::chrono_literals;
  const auto waitForMixing = [] {
    const double from = AudioSystem::MixedSeconds();
    for (int i = 0; i < 2000 && AudioSystem::MixedSeconds() == from; ++i)
      std::this_thread::sleep_for(1ms);
    return AudioSystem::MixedSeconds() > from;
  };
  ASSERT_TRUE(waitForMixing()) << "the driver mixes nothing";
  AudioSystem::HoldMixer(true);
  const double held = AudioSystem::MixedSeconds();
  std::this_thread::sleep_for(300ms);
  constexpr double kOneBuffer = 1024.0 / 22050.0;
  EXPECT_LE(AudioSystem::MixedSeconds() - held, kOneBuffer + 1e-9);
  AudioSystem::HoldMixer(false);
  EXPECT_TRUE(waitForMixing());
  // Closing while held lets go first (the close waits for the mixer's thread).
  AudioSystem::HoldMixer(true);
}

// A device that cannot be opened is one reason for the caller; what the sound library printed
// meanwhile (ALSA's lines about a card it cannot find) stays off the console, in the log. The
// ALSA driver is asked for a device it has not, so the library complains on any machine.
class AudioDeviceQuietTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    environment_.Set("SDL_AUDIODRIVER", "alsa");
    environment_.Set("AUDIODEV", "no_such_pcm");
    engineStderr_ = SetLogStderrOutput(false);
  }
  void TearDown() override {
    AudioSystem::CloseDevice();
    SetLogStderrOutput(engineStderr_);
    environment_.Restore();
    EngineTest::TearDown();
  }

 private:
  Testing::ScopedEnvironment environment_;
  bool engineStderr_ = true;
};

TEST_F(AudioDeviceQuietTest, AFailedOpenPrintsNothing) {
  ::testing::internal::CaptureStderr();
  std::string error;
  const bool opened = AudioSystem::OpenDevice(error);
  const std::string console = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(opened);
  EXPECT_NE(error, "");
  EXPECT_EQ(console, "");
  if (HasLog("sound drivers said")) ExpectLog("no_such_pcm");
}

}  // namespace
}  // namespace QuarnEngine
