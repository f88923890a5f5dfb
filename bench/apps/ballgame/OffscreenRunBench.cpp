// Memory of the program drawing offscreen over a long run, as `ballgame --headless --frames 3000
// --screenshot FILE` does from a first start (boot, level 1 rolled and won, the drop-ball board,
// the home screen): the peak memory after 300 frames beside the peak at the end, with the last
// frame read back for the picture. The two peaks should stay close (peak_ratio at most 1.3); a
// frame whose GL work is queued and never ended grows the second by hundreds of MB.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "apps/ballgame/Program.h"
#include "engine/core/Time.h"

namespace {

long PeakMemoryKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_OffscreenPictureRun(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  const int early = 300;
  const auto dir = std::filesystem::temp_directory_path() / "ballgame-offscreen-bench";
  long earlyKb = 0, endKb = 0;
  int status = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    state.ResumeTiming();
    Ballgame::Options o;
    o.content = std::string(QUARN_SOURCE_DIR) + "/content";
    o.headless = true;
    o.seed = 1;
    o.frames = frames;
    o.saveDir = (dir / "save").string();
    o.screenshot = (dir / "last.png").string();
    o.logLevel = "error";
    status = Ballgame::Run(o, [&](QuarnEngine::ScriptedInputSource&) {
      if (QuarnEngine::Time::frameCount() == early) earlyKb = PeakMemoryKb();
    });
    endKb = PeakMemoryKb();
  }
  std::filesystem::remove_all(dir);
  if (status != 0) state.SkipWithError("the run failed");
  state.counters["peak_300_MiB"] = static_cast<double>(earlyKb) / 1024.0;
  state.counters["peak_end_MiB"] = static_cast<double>(endKb) / 1024.0;
  state.counters["peak_ratio"] =
      earlyKb > 0 ? static_cast<double>(endKb) / static_cast<double>(earlyKb) : 0.0;
}
// One run: the peaks belong to the process, so a second run in it would show nothing new.
BENCHMARK(BM_OffscreenPictureRun)->Arg(3000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
