// AudioClip: in-memory clips, WAV decoding and its error cases, Ogg Vorbis length, resources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "WavWriter.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/testing/EngineFixture.h"

namespace QuarnEngine {
namespace {

using AudioTests::MakeOggVorbisInfo;
using AudioTests::MakeWav16;

// Adds no state of its own; the log checks and the temporary directory used below come from the
// engine fixture.
class AudioClipTest : public Testing::EngineTest {};

TEST_F(AudioClipTest, CreateMakesASilentClipThatSetDataFills) {
  // The length counts samples per channel: 8 samples at 4 Hz last 2 s, whatever the number of
  // channels.
  auto clip = AudioClip::Create("tone", 8, 2, 4);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "tone");
  EXPECT_FLOAT_EQ(clip->length(), 2.0f);
  EXPECT_EQ(clip->samples(), 8);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 4);
  const float in[] = {0.5f, -0.5f, 0.25f, -0.25f};
  // The offset counts frames, not single floats. The first pair of values lands in frame 7, the
  // last one, and the second pair wraps to frame 0. GetData wraps in the same way, so it reads the
  // four values back in order.
  EXPECT_TRUE(clip->SetData(in, 7));  // wraps past the end
  float out[4] = {};
  EXPECT_TRUE(clip->GetData(out, 7));
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[3], -0.25f);
  float first[2] = {};
  clip->GetData(first, 0);
  EXPECT_FLOAT_EQ(first[0], 0.25f);
  // Offsets wrap only past the end; a negative one is refused.
  EXPECT_FALSE(clip->GetData(out, -1));

  EXPECT_FALSE(AudioClip::Create("bad", -1, 1, 44100));
  EXPECT_FALSE(AudioClip::Create("bad", 10, 0, 44100));
  EXPECT_FALSE(AudioClip::Create("bad", 10, 1, 0));
  EXPECT_TRUE(HasLog(LogType::Error, "AudioClip.Create 'bad'"));
}

TEST_F(AudioClipTest, WavIsDecodedToFloatSamples) {
  // Six values in 2 channels make 3 frames, and at 3 Hz these last exactly one second.
  auto bytes = MakeWav16({0, 16384, -32768, 32767, 8192, -8192}, 2, 3);
  auto clip = AudioClip::LoadFromMemory(bytes, "wave");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 3);
  EXPECT_EQ(clip->samples(), 3);
  EXPECT_FLOAT_EQ(clip->length(), 1.0f);
  float s[6] = {};
  ASSERT_TRUE(clip->GetData(s, 0));
  // Samples are divided by 32768, so 16384 gives 0.5 and -32768 gives -1. The largest positive
  // value, 32767, stays just below 1, which is why it is compared with a tolerance.
  EXPECT_FLOAT_EQ(s[1], 0.5f);
  EXPECT_FLOAT_EQ(s[2], -1.0f);
  EXPECT_NEAR(s[3], 1.0f, 1e-4f);
}

TEST_F(AudioClipTest, MalformedFilesGiveNullWithAReason) {
  auto good = MakeWav16({1, 2, 3, 4}, 1, 8000);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  // Most cases copy the good file and spoil one thing, so the logged reason can be tied to that
  // change. The offsets count from the start of the file.
  std::vector<Case> cases;
  cases.push_back({"empty", {}, "unknown sound format"});
  cases.push_back(
      {"not riff", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "unknown sound format"});
  {
    auto b = good;
    // The RIFF header takes 12 bytes and the chunk header 8, so nothing of the format chunk's body
    // is left.
    b.resize(20);  // header cut inside the format chunk
    cases.push_back({"cut format", b, "format chunk is too short"});
  }
  {
    auto b = good;
    b[32] = 3;  // block align that does not match 1 channel of 16 bits
    cases.push_back({"block align", b, "block size"});
  }
  {
    auto b = good;
    b[20] = 2;  // ADPCM
    cases.push_back({"format", b, "unsupported sample format 2"});
  }
  {
    auto b = good;
    b[22] = 0;  // no channels
    // Zero channels also mean a block size of 0. Changing both keeps them in agreement and leaves
    // the channel count as the thing at fault.
    b[32] = 0;
    cases.push_back({"channels", b, "bad channel count 0"});
  }
  {
    auto b = good;
    // 12 + 8 + 16 bytes end exactly after the format chunk, so that chunk is whole and only the
    // data is absent.
    b.resize(36);  // no data chunk
    cases.push_back({"no data", b, "no data chunk"});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Two cases expect the same reason, so a line left from an earlier case could pass for the
    // current one.
    ClearLogs();
    EXPECT_FALSE(AudioClip::LoadFromMemory(c.bytes, "broken"));
    EXPECT_TRUE(HasLog(LogType::Error, c.reason));
  }
}

TEST_F(AudioClipTest, ACutDataChunkKeepsTheFramesPresentWithAWarning) {
  auto bytes = MakeWav16({1, 2, 3, 4, 5, 6}, 1, 6);
  // The header still promises 12 data bytes but 7 remain: three whole 2-byte frames, and an odd
  // byte that is dropped.
  bytes.resize(bytes.size() - 5);  // two whole frames and half of a third lost
  auto clip = AudioClip::LoadFromMemory(bytes, "cut");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples(), 3);
  EXPECT_TRUE(HasLog(LogType::Warning, "cut short"));
}

TEST_F(AudioClipTest, OggVorbisLengthComesFromTheStream) {
  // The length is 72000 samples / 48000 Hz = 1.5 s. It is known without decoding: the clip holds
  // its encoded bytes and no sample data.
  auto clip = AudioClip::LoadFromMemory(MakeOggVorbisInfo(2, 48000, 72000), "music");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 48000);
  EXPECT_FLOAT_EQ(clip->length(), 1.5f);
  EXPECT_FALSE(clip->hasSampleData());
  EXPECT_FALSE(clip->encodedData().empty());

  auto opus = MakeOggVorbisInfo(2, 48000, 100);
  opus[28] = 'O';  // not a Vorbis identification packet
  EXPECT_FALSE(AudioClip::LoadFromMemory(opus, "opus"));
  EXPECT_TRUE(HasLog(LogType::Error, "not Vorbis"));
}

TEST_F(AudioClipTest, ClipsLoadFromFilesAndThroughResources) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(TempDir()) / "content";
  fs::create_directories(root / "Resources" / "Audio");
  // 4410 samples at 44100 Hz last 0.1 s, the length expected of the clip both from Resources and
  // from the file.
  const auto bytes = MakeWav16(std::vector<int16_t>(4410, 0), 1, 44100);
  std::ofstream(root / "Resources" / "Audio" / "ui_Click.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  Resources::SetContentRoot(root.string());

  // The path is relative to the Resources folder and has no extension; the clip is named after its
  // last part.
  auto clip = Resources::Load<AudioClip>("Audio/ui_Click");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "ui_Click");
  EXPECT_FLOAT_EQ(clip->length(), 0.1f);
  EXPECT_FALSE(Resources::Load<AudioClip>("Audio/missing"));

  auto direct = AudioClip::LoadFromFile((root / "Resources" / "Audio" / "ui_Click.wav").string());
  ASSERT_TRUE(direct);
  // Unloading drops the samples but not the description of the clip, so the length can still be
  // read before LoadAudioData brings the samples back.
  EXPECT_TRUE(direct->UnloadAudioData());
  EXPECT_EQ(direct->loadState(), AudioDataLoadState::Unloaded);
  EXPECT_FLOAT_EQ(direct->length(), 0.1f);
  EXPECT_TRUE(direct->LoadAudioData());
  EXPECT_TRUE(direct->hasSampleData());

  EXPECT_FALSE(AudioClip::LoadFromFile((root / "nope.wav").string()));
  EXPECT_TRUE(HasLog(LogType::Error, "can't read the sound file"));
}

}  // namespace
}  // namespace QuarnEngine

namespace QuarnEngine {
namespace {

TEST_F(AudioClipTest, PrefabFilesSetAudioSourceFields) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(TempDir()) / "content";
  fs::create_directories(root / "Resources" / "Audio");
  const auto bytes = MakeWav16(std::vector<int16_t>(800, 0), 1, 8000);
  std::ofstream(root / "Resources" / "Audio" / "Trap_Mine_Blast.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // Fields are matched by name. The clip is given as a resource path, so the WAV file must be in
  // place before the prefab is loaded, and the enum is given as a number: rolloffMode 1 reads back
  // as Linear.
  std::ofstream(root / "Resources" / "Mine.prefab.json") << R"({"name": "Mine", "components": [
      {"type": "AudioSource", "fields": {"clip": {"resource": "Audio/Trap_Mine_Blast"}, "playOnAwake": false,
       "loop": true, "volume": 0.5, "spatialBlend": 1, "rolloffMode": 1, "maxDistance": 40, "priority": 64}},
      {"type": "AudioListener"}]})";
  Resources::SetContentRoot(root.string());
  auto prefab = Resources::Load<GameObject>("Mine");
  ASSERT_TRUE(prefab);
  // The checks read the instance, not the prefab, so they cover both the parsing of the fields and
  // their copying.
  auto copy = Object::Instantiate(prefab);
  auto source = copy->GetComponent<AudioSource>();
  ASSERT_TRUE(source);
  ASSERT_TRUE(source->clip());
  EXPECT_EQ(source->clip()->name(), "Trap_Mine_Blast");
  // The source has a clip and loops, but playOnAwake is false, so creating the instance must not
  // start it.
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->loop());
  EXPECT_FLOAT_EQ(source->volume(), 0.5f);
  EXPECT_EQ(source->rolloffMode(), AudioRolloffMode::Linear);
  EXPECT_FLOAT_EQ(source->maxDistance(), 40.0f);
  EXPECT_EQ(source->priority(), 64);
  EXPECT_TRUE(copy->GetComponent<AudioListener>());
  ExpectNoErrors();
}

}  // namespace
}  // namespace QuarnEngine
