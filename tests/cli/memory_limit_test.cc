// Whole runs under every address-space limit from the smallest at which the
// module loads to the smallest at which the run succeeds, a quarter of a
// megabyte apart: each run ends adjusted (0) or for want of memory (5, with
// one ERROR that says so), never by a signal, an abort or another status,
// and leaves nothing in its folder for temporary files.  Memory runs out at
// a different place at each limit (a block of the host, a container of the
// fit, the stack, the module's data, the listing or the report), so the
// sweep reaches the places a test that fails chosen allocations does not.
#include <elf.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "tests/common/command.h"
#include "tests/common/files.h"
#include "tests/common/monthly_csv.h"

namespace zov::cli::memory_limit {
namespace {

namespace fs = std::filesystem;

// A seasonal series with a trend and a deterministic irregular, one of a
// family told apart by `v`.
double seriesValue(int v, int k) {
  const double noise = ((k + 1) * 7919 + (v + 3) * 104729) % 1009 / 1009.0;
  return 200 + 0.4 * k +
         (12 + v) * std::sin(2 * M_PI * (k % 12) / 12.0 + v) +
         (noise - 0.5) * 6;
}

std::string date(int k) { return zov::testing::monthDate(1990, k + 1); }

std::string number(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", x);
  return text;
}

// `groups` BY groups of one series each (d.d: grp, date, y).
std::string byGroups(int groups, int months) {
  std::string csv = "grp,date,y\n";
  for (int g = 0; g < groups; ++g)
    for (int k = 0; k < months; ++k)
      csv += "g" + std::to_string(g) + "," + date(k) + "," +
             number(seriesValue(g, k)) + "\n";
  return csv;
}

// `series` series side by side (d.w: date, y0, y1, ...).
std::string sideBySide(int series, int months) {
  std::string csv = "date";
  for (int v = 0; v < series; ++v) csv += ",y" + std::to_string(v);
  csv += "\n";
  for (int k = 0; k < months; ++k) {
    csv += date(k);
    for (int v = 0; v < series; ++v) csv += "," + number(seriesValue(v, k));
    csv += "\n";
  }
  return csv;
}

struct program {
  const char* name;
  std::string member;  // the data set's file under data/
  std::string csv;
  const char* text;       // after the LIBNAME statements
  const char* arguments;  // besides --log and --listing
};

const std::vector<program>& programs() {
  static const std::vector<program> all = {
      {"by_groups_automdl", "d.csv", byGroups(4, 96),
       "proc x13 data=d.d date=date outstat=o.stat mdlinfoout=o.mdl;\n"
       "  by grp; var y; transform function=auto; automdl; outlier; x11;\n"
       "  output out=o.out a1 d11;\nrun;\n",
       ""},
      {"var_list", "w.csv", sideBySide(60, 96),
       "proc x13 data=d.w date=date outstat=o.stat;\n"
       "  var y0-y59; transform function=log;\n"
       "  arima model=((0,1,1)(0,1,1)); x11; output out=o.out d11;\nrun;\n",
       ""},
      {"seats", "w.csv", sideBySide(3, 120),
       "proc x13 data=d.w date=date outstat=o.stat;\n"
       "  var y0-y2; transform function=auto; automdl; outlier; check;\n"
       "  seatsdecomp out=o.seats;\nrun;\n",
       ""},
      {"html_report", "w.csv", sideBySide(4, 96),
       "proc x12 data=d.w date=date;\n"
       "  var y0-y3; transform function=log; arima model=((0,1,1)(0,1,1));\n"
       "  estimate; check; x11;\nrun;\n",
       "--html r.html"},
  };
  return all;
}

// Each program's limits are dealt to this many parts (the k-th limit of
// the sweep to part k % kParts), which ctest runs side by side.
constexpr int kParts = 2;
// A quarter of a megabyte, in the KiB of `ulimit -v`.
constexpr long kStepKiB = 256;

struct outcome {
  int status = 0;
  std::string log;
  std::string errors;  // standard error
  std::vector<std::string> left;  // what the run left in its TMPDIR
};

class MemoryLimit : public ::testing::TestWithParam<std::tuple<int, int>> {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }

  void writeProgram(const program& p) const {
    fs::create_directories(dir_ / "data");
    fs::create_directories(dir_ / "out");
    fs::create_directories(dir_ / "tmp");
    std::ofstream(dir_ / "data" / p.member, std::ios::binary) << p.csv;
    std::ofstream(dir_ / "p.zov", std::ios::binary)
        << "libname d \"data\"; libname o \"out\";\n"
        << p.text;
  }

  outcome run(const program& p, long kib) const {
    outcome o;
    std::string ignored;
    o.status = zov::testing::runCommand(
        "cd " + dir_.string() + " && (ulimit -v " + std::to_string(kib) +
            "; TMPDIR=" + (dir_ / "tmp").string() + " exec " + ZOV_COMMAND +
            " p.zov --log l.log --listing l.lst " + p.arguments +
            " 2>err.txt)",
        ignored);
    o.log = zov::testing::readFile(dir_ / "l.log");
    o.errors = zov::testing::readFile(dir_ / "err.txt");
    for (const auto& e : fs::directory_iterator(dir_ / "tmp")) {
      o.left.push_back(e.path().filename().string());
      fs::remove_all(e.path());
    }
    fs::remove(dir_ / "l.log");
    return o;
  }

  // Whether the run got past loading the module (the loader or the module
  // refused below that limit).
  static bool loaded(const outcome& o) {
    return o.status != kExitNoModule &&
           o.errors.find("error while loading shared libraries") ==
               std::string::npos;
  }

  ::zov::testing::TempFolder folder_{"zovlimit"};
  const fs::path& dir_ = folder_.path();
};

// The lines of the log that begin with `prefix`.
std::vector<std::string> linesStarting(const std::string& log,
                                       const std::string& prefix) {
  std::vector<std::string> found;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  return found;
}

// What is wrong with a run under a limit ("" when nothing).
std::string fault(const outcome& o) {
  const std::vector<std::string> errors = linesStarting(o.log, "ERROR");
  // The out-of-memory ERRORs of the step or the run (not the one of a
  // listing or report left incomplete).
  std::vector<std::string> memory;
  for (const std::string& line : linesStarting(o.log, "ERROR: Out of memory"))
    if (line.find("was written") == std::string::npos) memory.push_back(line);
  std::string why;
  if (!o.left.empty()) why += " left " + o.left.front() + " in TMPDIR;";
  if (o.status == kExitOk) {
    if (!errors.empty()) why += " an ERROR in a run that succeeded;";
    return why;
  }
  if (o.status != kExitNoMemory)
    return why + " exit " + std::to_string(o.status) + ";";
  // One ERROR for the step (or the run) that met it, and no other ERROR
  // but the one of a listing or report left incomplete.
  if (memory.size() != 1)
    why += " " + std::to_string(memory.size()) + " out-of-memory ERRORs;";
  for (const std::string& line : errors)
    if (line.rfind("ERROR: Out of memory", 0) != 0)
      why += " another ERROR: " + line + ";";
  // A step that met it says where it ends.
  const bool ofTheRun =
      !memory.empty() && memory.front().find("the memory the run needed") !=
                             std::string::npos;
  if (!memory.empty() && !ofTheRun &&
      o.log.find("ends here, as memory ran out") == std::string::npos)
    why += " no NOTE that the step ends there;";
  return why;
}

TEST_P(MemoryLimit, EveryLimitEndsAdjustedOrOutOfMemory) {
  if (zov::testing::kAddressSanitizer)
    GTEST_SKIP() << "the sanitizer build cannot run under an "
                    "address-space limit";
  const auto [which, part] = GetParam();
  const program& p = programs()[which];
  SCOPED_TRACE(p.name);
  writeProgram(p);
  // The smallest limit at which the module loads, to a step.
  long low = 2048, high = 256 * 1024;
  ASSERT_TRUE(loaded(run(p, high)));
  while (high - low > kStepKiB) {
    const long middle = (low + high) / 2;
    (loaded(run(p, middle)) ? high : low) = middle;
  }
  // Every step from there to the first limit at which the run succeeds.
  long k = 0;
  for (long kib = high;; kib += kStepKiB, ++k) {
    ASSERT_LT(kib, high + 64 * 1024) << "no run succeeded";
    if (k % kParts != part) continue;
    const outcome o = run(p, kib);
    const std::string why = fault(o);
    EXPECT_EQ(why, "") << "ulimit -v " << kib << ":" << why << "\nlog:\n"
                       << o.log << "standard error:\n"
                       << o.errors;
    if (o.status == kExitOk) {
      std::printf("%s, part %d: %ld KiB to %ld KiB, %ld limits\n", p.name,
                  part, high, kib, k / kParts + 1);
      break;
    }
  }
}

// The module holds no thread-local data: loaded at run time, it would get
// it from the loader on its first use, and a failure there aborts the
// process ("cannot allocate memory for thread-local data") where no step
// can say that memory ran out.
TEST(ModuleData, NoThreadLocalData) {
  const std::string image = zov::testing::readFile(ZOV_MODULE);
  Elf64_Ehdr header;
  ASSERT_GE(image.size(), sizeof header);
  std::memcpy(&header, image.data(), sizeof header);
  ASSERT_EQ(std::memcmp(header.e_ident, ELFMAG, SELFMAG), 0);
  ASSERT_EQ(header.e_ident[EI_CLASS], ELFCLASS64);
  for (int k = 0; k < header.e_phnum; ++k) {
    Elf64_Phdr segment;
    const std::size_t at = header.e_phoff + k * std::size_t{header.e_phentsize};
    ASSERT_LE(at + sizeof segment, image.size());
    std::memcpy(&segment, image.data() + at, sizeof segment);
    if (segment.p_type != PT_TLS) continue;
    EXPECT_EQ(segment.p_memsz, 0u)
        << "the module holds " << segment.p_memsz
        << " bytes of thread-local data (readelf -sW shows the TLS symbols)";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, MemoryLimit,
    ::testing::Combine(::testing::Range(0, 4), ::testing::Range(0, kParts)),
    [](const ::testing::TestParamInfo<MemoryLimit::ParamType>& info) {
      return std::string(programs()[std::get<0>(info.param)].name) +
             "_part" + std::to_string(std::get<1>(info.param));
    });

}  // namespace
}  // namespace zov::cli::memory_limit
