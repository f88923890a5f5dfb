// Codec throughput: MD5 of a 256 MiB file beside md5sum, and unpacking a 200-file archive beside
// unzip, both on the same files in the same run (the page cache is warm for both sides).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/codec/Digest.h"
#include "engine/codec/ZipArchive.h"

namespace {

namespace fs = std::filesystem;
using namespace QuarnEngine::Codec;

// Compares the engine's own MD5 and zip code with command-line tools run through the shell. The
// inputs are built on first use and kept in function statics, so both sides of a pair read the
// same file and its creation falls outside the timed loops. Fixed random seeds give the same
// sequence of numbers on each run, and throughput is reported in bytes hashed or bytes unpacked.
constexpr std::int64_t kMd5Bytes = std::int64_t(256) << 20;
constexpr int kArchiveFiles = 200;

const fs::path& BenchFolder() {
  static const fs::path folder = [] {
    fs::path p = fs::temp_directory_path() / ("quarn-codec-bench-" + std::to_string(::getpid()));
    fs::create_directories(p);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(BenchFolder(), ec);
    });
    return p;
  }();
  return folder;
}

std::string BigFile() {
  static const std::string path = [] {
    std::string p = (BenchFolder() / "big.bin").string();
    std::ofstream out(p, std::ios::binary);
    std::mt19937_64 rng(42);
    // 1 << 17 values of 8 bytes make 1,048,576 bytes, so the loop below writes 256 blocks to reach
    // kMd5Bytes.
    std::vector<std::uint64_t> block(1 << 17);  // 1 MiB
    for (std::int64_t done = 0; done < kMd5Bytes; done += 1 << 20) {
      for (auto& v : block) v = rng();
      out.write(reinterpret_cast<const char*>(block.data()), 1 << 20);
    }
    return p;
  }();
  return path;
}

// 200 files of 64 to 512 KiB, half text-like (compressible), half random.
std::string Archive(std::int64_t* unpackedBytes) {
  // The initializer of path adds to this sum and runs only on the first call. Later calls skip it
  // and still report the full size, because both are static.
  static std::int64_t total = 0;
  static const std::string path = [] {
    fs::path src = BenchFolder() / "src";
    fs::create_directories(src);
    std::mt19937 rng(7);
    std::vector<ZipEntrySource> entries;
    for (int i = 0; i < kArchiveFiles; ++i) {
      // rng() % 449 is 0 to 448, which gives sizes from 64 to 512 KiB.
      std::size_t size = (64 + rng() % 449) * 1024;
      std::string data(size, '\0');
      for (std::size_t j = 0; j < size; ++j) {
        // The sentence with its newline is 44 characters long, so j % 44 repeats it without
        // reaching the terminating zero.
        data[j] = i % 2 ? char(rng()) : "the quick brown fox jumps over the lazy dog\n"[j % 44];
      }
      std::string name = "dir" + std::to_string(i % 10) + "/file" + std::to_string(i) + ".dat";
      fs::create_directories((src / name).parent_path());
      std::ofstream((src / name).string(), std::ios::binary) << data;
      entries.push_back({name, (src / name).string(), std::nullopt});
      total += std::int64_t(size);
    }
    std::string p = (BenchFolder() / "archive.zip").string();
    ZipArchive::Create(p, entries);
    return p;
  }();
  *unpackedBytes = total;
  return path;
}

void RunOrFail(benchmark::State& state, const std::string& command) {
  // The time of a command includes starting the shell and the tool. A nonzero status marks the
  // benchmark as failed, so a missing tool is not reported as a fast one.
  if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
}

void BM_Md5File_Ours(benchmark::State& state) {
  std::string path = BigFile();
  for (auto _ : state) benchmark::DoNotOptimize(Md5::HexOfFile(path));
  state.SetBytesProcessed(state.iterations() * kMd5Bytes);
}
BENCHMARK(BM_Md5File_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Md5File_md5sum(benchmark::State& state) {
  std::string path = BigFile();
  for (auto _ : state) RunOrFail(state, "md5sum '" + path + "' > /dev/null");
  state.SetBytesProcessed(state.iterations() * kMd5Bytes);
}
// The hashing runs in a child process, whose CPU time is not counted for this one, so only elapsed
// time gives a meaningful result.
BENCHMARK(BM_Md5File_md5sum)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Unzip200Files_Ours(benchmark::State& state) {
  std::int64_t bytes = 0;
  std::string archive = Archive(&bytes);
  fs::path out = BenchFolder() / "out-ours";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    state.ResumeTiming();
    ZipArchive::Extract(archive, out.string());
  }
  // The rate counts unpacked bytes, not the size of the archive.
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_Unzip200Files_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Unzip200Files_unzip(benchmark::State& state) {
  std::int64_t bytes = 0;
  std::string archive = Archive(&bytes);
  fs::path out = BenchFolder() / "out-unzip";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    state.ResumeTiming();
    // -o overwrites without asking; a prompt would stall the run.
    RunOrFail(state, "unzip -q -o '" + archive + "' -d '" + out.string() + "'");
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_Unzip200Files_unzip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
