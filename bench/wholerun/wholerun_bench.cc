// Whole runs of the default program (automatic transformation, automatic
// model, outliers, residual checks, X-11 and its diagnostics) in process,
// through the program runner as the zov command runs it: a fresh delivery
// system and data engine per run, the listing written to /dev/null, no
// HTML report.
//
//   BM_DefaultRunAirline   one run on the airline series
//   BM_ByGroup10000        one step over 10,000 BY groups of 144 months
//                          (series per second; memory.sh measures the peak)
//   BM_OutCells/N          the time OUT= adds per cell, N columns (ten
//                          tables of N/10 series of 240 months): the run with
//                          OUT= less the same run without it
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "entry/main.h"
#include "entry/module.h"
#include "host/core/runtime.h"
#include "host/data/data_service.h"
#include "host/install.h"
#include "host/parser/parser_service.h"
#include "host/report/report_service.h"

namespace zov {
namespace {

namespace fs = std::filesystem;

// The default program: every stage with its statements' own defaults.
std::string defaultProgram(const fs::path& folder, const std::string& member,
                           const std::string& var, const std::string& by) {
  return "libname d \"" + folder.string() + "\";\nproc x13 data=d." + member +
         " date=date outstat=d.stat;\n" + by + "  var " + var +
         ";\n  transform function=auto;\n  automdl;\n  outlier;\n  check;\n"
         "  x11;\n  output out=d.out a1 b1 d8 d10 d11 d12 d13;\nrun;\n";
}

// A temporary folder of this process: benchmarks run at the same time on
// one machine must not share one.
fs::path ownFolder(const std::string& stem) {
  return fs::temp_directory_path() /
         (stem + "-" + std::to_string(static_cast<long>(::getpid())));
}

// A host as the command sets it up, with the module reached in process.
class host {
 public:
  host() : rt_(zov::host::logSettings{nullptr, false}) {
    zov::host::installAllServices(rt_);
    vaz_main(rt_.context(), this);
  }
  // One run of `program`: the listing goes to /dev/null.  Returns the most
  // severe step return code.
  int run(const std::string& program) {
    zov::host::installOutputServices(rt_);
    zov::host::report::settings output;
    output.listingPath = "/dev/null";
    output.streamListing = true;
    zov::host::report::configure(rt_, output);
    zov::host::data::configure({});
    const auto outcome = zov::host::runProgramText(rt_, program, &x12main);
    zov::host::report::finish();
    zov::host::data::finish();
    return outcome.worstReturnCode;
  }

 private:
  zov::host::runtime rt_;
};

void BM_DefaultRunAirline(benchmark::State& st) {
  const fs::path folder = ownFolder("zov-wholerun-airline");
  fs::create_directories(folder);
  fs::copy_file(fs::path(ZOV_SOURCE_DIR) / "examples/data/airline.csv",
                folder / "airline.csv", fs::copy_options::overwrite_existing);
  const std::string program =
      defaultProgram(folder, "airline", "passengers", "");
  host h;
  for (auto _ : st) {
    if (h.run(program) != 0) st.SkipWithError("the run did not end with 0");
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_DefaultRunAirline)->Unit(benchmark::kMillisecond);

// Writes `groups` airline-like monthly series of 144 months (a growing
// level, a seasonal pattern whose size follows the level, and noise) as one
// data set with BY variable `series`.
void writeGroups(const fs::path& path, int groups) {
  std::mt19937 random(20261214);
  std::normal_distribution<double> noise(0.0, 0.03);
  std::uniform_real_distribution<double> spread(0.0, 1.0);
  std::ofstream out(path);
  out << "series,date,value\n";
  char line[64];
  for (int g = 0; g < groups; ++g) {
    const double level = 4.5 + spread(random);
    const double growth = 0.005 + 0.01 * spread(random);
    const double amplitude = 0.05 + 0.2 * spread(random);
    for (int k = 0; k < 144; ++k) {
      const double season =
          amplitude * std::sin(2.0 * M_PI * (k % 12) / 12.0 + 0.3 * g);
      const double value =
          std::exp(level + growth * k + season + noise(random));
      std::snprintf(line, sizeof line, "s%05d,%04d-%02d-01,%.2f\n", g,
                    1990 + k / 12, k % 12 + 1, value);
      out << line;
    }
  }
}

void BM_ByGroup(benchmark::State& st) {
  const int groups = static_cast<int>(st.range(0));
  const fs::path folder = ownFolder("zov-wholerun-groups");
  fs::create_directories(folder);
  writeGroups(folder / "groups.csv", groups);
  const std::string program =
      defaultProgram(folder, "groups", "value", "  by series;\n");
  host h;
  for (auto _ : st) {
    if (h.run(program) > 108) st.SkipWithError("a BY group failed");
  }
  st.SetItemsProcessed(st.iterations() * groups);
  fs::remove_all(folder);
}
BENCHMARK(BM_ByGroup)
    ->Name("BM_ByGroup10000")
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// N/10 constant series of 240 months side by side, adjusted additively,
// with and without OUT= of ten tables.  Each iteration's time is the
// difference of the two runs, so the figure per cell is what writing OUT=
// costs; it stays flat as the columns grow when the writing is linear in
// its cells.
void BM_OutCells(benchmark::State& st) {
  const int columns = static_cast<int>(st.range(0));
  const int series = columns / 10;
  constexpr int kMonths = 240;
  const fs::path folder = ownFolder("zov-wholerun-outcells");
  fs::create_directories(folder);
  {
    std::ofstream out(folder / "wide.csv");
    for (int k = 0; k < series; ++k) out << (k > 0 ? "," : "") << "c" << k;
    out << "\n";
    for (int r = 0; r < kMonths; ++r)
      for (int k = 0; k < series; ++k)
        out << (k > 0 ? "," : "") << 1 << (k + 1 == series ? "\n" : "");
  }
  const std::string head = "libname d \"" + folder.string() +
                           "\";\nproc x12 data=d.wide start=JAN1990;\n"
                           "  x11 mode=add;\n";
  const std::string without = head + "run;\n";
  const std::string with = head +
                           "  output out=d.out a1 b1 d8 d10 d11 d12 d13 e1 "
                           "e2 e3;\nrun;\n";
  host h;
  // The first run of a process also grows its heap; it is left out, and
  // each program's time is the shorter of two runs, taken in turn.
  if (h.run(without) != 0) st.SkipWithError("a run did not end with 0");
  using clock = std::chrono::steady_clock;
  for (auto _ : st) {
    double times[2] = {1e300, 1e300};
    for (int round = 0; round < 2; ++round)
      for (int k = 0; k < 2; ++k) {
        const auto t0 = clock::now();
        if (h.run(k == 0 ? without : with) != 0)
          st.SkipWithError("a run did not end with 0");
        times[k] = std::min(
            times[k], std::chrono::duration<double>(clock::now() - t0).count());
      }
    st.SetIterationTime(std::max(times[1] - times[0], 1e-9));
  }
  const double cells = static_cast<double>(columns) * kMonths;
  st.counters["per_cell"] = benchmark::Counter(
      cells * static_cast<double>(st.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  fs::remove_all(folder);
}
BENCHMARK(BM_OutCells)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zov
