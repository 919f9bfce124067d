// The settings file as the screens use it: open + 10 ReadText on a 200-entry file, and one
// WriteText on it (the rewrite an OPML import does once per feed). Run by hand in a Release build:
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLENTIX_BENCH=ON
//   -DLENTIX_TESTS=OFF ninja -C build-bench config_ini_bench && build-bench/bench/config_ini_bench
// LENTIX_BENCH_DIR picks the folder the file lives in (default: the system's temporary folder),
// so the disk the write goes to can be chosen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "config/IniFile.h"

namespace lentix {

namespace {

class BenchFile {
 public:
  BenchFile() {
    const char* base = std::getenv("LENTIX_BENCH_DIR");
    folder_ = std::filesystem::path(
                  base != nullptr ? base : std::filesystem::temp_directory_path().c_str()) /
              ("lentix-ini-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    path_ = (folder_ / "Lentix.ini").string();
    TIniFileModel model(2);
    model[0].name = "sito";
    model[0].keys = {{"language", "ITA"}, {"url", "http://lentix.example.org/"}, {"costo", "0.02"}};
    model[1].name = "urls";
    for (int i = 0; model[0].keys.size() + model[1].keys.size() < 200; ++i) {
      model[1].keys.push_back(
          {"Feed number " + std::to_string(i),
           "http://news.example.org/rss/category-" + std::to_string(i) + ".xml"});
    }
    ReplaceFileAtomically(path_, IniText(model));
  }
  ~BenchFile() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::filesystem::path folder_;
  std::string path_;
};

void BM_OpenAndTenReads(benchmark::State& state) {
  BenchFile file;
  const char* keys[10] = {"Feed number 0",   "Feed number 50", "Feed number 100", "Feed number 150",
                          "Feed number 196", "feed NUMBER 7",  "missing feed",    "Feed number 99",
                          "Feed number 120", "Feed number 180"};
  for (auto _ : state) {
    const TIniFile ini(file.Path());
    benchmark::DoNotOptimize(ini.ReadText("sito", "language", "ITA"));
    for (int i = 0; i < 9; ++i) {
      benchmark::DoNotOptimize(ini.ReadText("urls", keys[i], ""));
    }
  }
}
BENCHMARK(BM_OpenAndTenReads);

void BM_OneWriteText(benchmark::State& state) {
  BenchFile file;
  TIniFile ini(file.Path());
  long n = 0;
  for (auto _ : state) {
    ini.WriteText("urls", "Feed number 100", "http://changed.example.org/" + std::to_string(++n));
  }
}
BENCHMARK(BM_OneWriteText)->Unit(benchmark::kMillisecond);

// The same write without the disk: building the bytes and reading the model back.
void BM_OneWriteTextInMemory(benchmark::State& state) {
  BenchFile file;
  const TIniFile ini(file.Path());
  TIniFileModel model = ini.Sections();
  long n = 0;
  for (auto _ : state) {
    model[1].keys[97].value = "http://changed.example.org/" + std::to_string(++n);
    const std::string bytes = IniText(model);
    model = ParseIniText(bytes);
    benchmark::DoNotOptimize(model);
  }
}
BENCHMARK(BM_OneWriteTextInMemory);

// A damaged file: 10 MB of random bytes with one section header early on, read once. Reading
// stays linear in the file's size; the robustness test checks the result, this the time.
void BM_ParseTenMegabytesOfRandomBytes(benchmark::State& state) {
  constexpr size_t kBytes = size_t{10} * 1024 * 1024;
  std::mt19937 random(7);
  std::string bytes(kBytes, '\0');
  for (char& c : bytes) {
    c = static_cast<char>(random());
  }
  bytes.replace(1000, 8, "\n[urls]\n");
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseIniText(bytes));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_ParseTenMegabytesOfRandomBytes)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace lentix

BENCHMARK_MAIN();
