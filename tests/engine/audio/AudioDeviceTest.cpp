// The SDL mixer backend on SDL's dummy audio driver: sources start, pause and stop voices, and
// their logical play positions stay frame-driven.
#include <gtest/gtest.h>

#include <cstdlib>

#include "WavWriter.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/testing/EngineFixture.h"

namespace QuarnEngine {
namespace {

class AudioDeviceTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!AudioSystem::OpenDevice(22050, 2)) GTEST_SKIP() << "no SDL audio driver available";
  }
  void TearDown() override {
    AudioSystem::CloseDevice();
    EngineTest::TearDown();
  }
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

}  // namespace
}  // namespace QuarnEngine
