// soundcheck: listens to what a run mixed, as SDL's disk audio driver writes it (raw signed
// 16-bit samples, interleaved channels), and checks windows of it for sound or silence.
//   soundcheck FILE [--rate 48000] [--channels 2] [--print] CHECK...
// CHECK is sound:A-B (somewhere in seconds A to B the sound is heard: 40 ms or more of it is
// louder than the threshold) or silence:A-B (no block in the window is); sound:A-B@L asks for
// louder than L (a sound over a quieter one). The loudness is the RMS of 20 ms blocks, in full
// scale; the threshold is 0.003. --print lists the loudness per 0.1 s. The
// exit status is 0 when every check holds, 1 when one fails, 2 on bad use.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace {

constexpr double kBlockSeconds = 0.02;
// Quieter than this is silence (about -50 dB full scale: well under any of the game's sounds).
constexpr double kThreshold = 0.003;
constexpr double kHeardSeconds = 0.04;

struct Window {
  bool sound = false;
  double from = 0, to = 0;
  double level = kThreshold;
};

bool ParseCheck(const std::string& text, Window& w) {
  const auto colon = text.find(':');
  if (colon == std::string::npos) return false;
  const std::string kind = text.substr(0, colon);
  if (kind != "sound" && kind != "silence") return false;
  w.sound = kind == "sound";
  const int read = std::sscanf(text.c_str() + colon + 1, "%lf-%lf@%lf", &w.from, &w.to, &w.level);
  return (read == 2 || (read == 3 && w.sound && w.level > 0)) && w.from < w.to;
}

}  // namespace

int main(int argc, char** argv) {
  std::string file;
  int rate = 48000, channels = 2;
  bool print = false;
  std::vector<std::string> checks;
  CLI::App app{"Checks what a run mixed for sound and silence."};
  app.add_option("file", file, "the raw samples (SDL_DISKAUDIOFILE)")->required();
  app.add_option("--rate", rate, "samples per second")->check(CLI::Range(1000, 384000));
  app.add_option("--channels", channels, "interleaved channels")->check(CLI::Range(1, 8));
  app.add_flag("--print", print, "list the loudness per 0.1 s");
  app.add_option("checks", checks, "sound:A-B[@L] or silence:A-B, in seconds");
  CLI11_PARSE(app, argc, argv);

  std::vector<Window> windows;
  for (const auto& text : checks) {
    Window w;
    if (!ParseCheck(text, w)) {
      std::fprintf(stderr, "soundcheck: %s is not sound:A-B[@L] or silence:A-B\n", text.c_str());
      return 2;
    }
    windows.push_back(w);
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "soundcheck: %s cannot be read\n", file.c_str());
    return 2;
  }
  std::vector<int16_t> samples;
  {
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    samples.resize(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                        (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
  }
  // Loudness per block.
  const size_t perBlock = static_cast<size_t>(rate * kBlockSeconds) * channels;
  std::vector<double> loudness;
  for (size_t at = 0; at + perBlock <= samples.size(); at += perBlock) {
    double sum = 0;
    for (size_t i = at; i < at + perBlock; ++i) sum += double(samples[i]) * samples[i];
    loudness.push_back(std::sqrt(sum / perBlock) / 32768.0);
  }
  const double length = loudness.size() * kBlockSeconds;
  std::printf("soundcheck: %s holds %.2f s\n", file.c_str(), length);
  if (print) {
    const size_t per = static_cast<size_t>(std::lround(0.1 / kBlockSeconds));
    for (size_t b = 0; b < loudness.size(); b += per) {
      double peak = 0;
      for (size_t i = b; i < std::min(loudness.size(), b + per); ++i)
        peak = std::max(peak, loudness[i]);
      std::printf("%6.1f s  %.4f\n", b * kBlockSeconds, peak);
    }
  }
  int failed = 0;
  for (const auto& w : windows) {
    if (w.to > length) {
      std::printf("soundcheck: FAIL %s:%g-%g: the run mixed only %.2f s\n",
                  w.sound ? "sound" : "silence", w.from, w.to, length);
      ++failed;
      continue;
    }
    const auto first = static_cast<size_t>(w.from / kBlockSeconds);
    const auto last = std::min(loudness.size(), static_cast<size_t>(w.to / kBlockSeconds));
    size_t loud = 0;
    double peak = 0;
    for (size_t i = first; i < last; ++i) {
      loud += loudness[i] > w.level ? 1 : 0;
      peak = std::max(peak, loudness[i]);
    }
    const double heard = loud * kBlockSeconds;
    const bool holds = w.sound ? heard >= kHeardSeconds : loud == 0;
    std::printf("soundcheck: %s %s:%g-%g (%.2f s heard, peak %.4f)\n", holds ? "ok" : "FAIL",
                w.sound ? "sound" : "silence", w.from, w.to, heard, peak);
    failed += holds ? 0 : 1;
  }
  return failed ? 1 : 0;
}
