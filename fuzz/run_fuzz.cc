// Fuzzes whole runs: each input is a stream of choices from which a program
// is drawn out of the statement grammar (the statements, their options and
// the values of each option's kind, numbers biased to the edges of ranges),
// over a few small series kept in fuzz/series/ (the airline series, a
// quarterly one, a short one, one with a few missing values and one with
// many).  The program runs
// in process with a live host; a run fails when
//   - a sanitizer reports or the run crashes,
//   - an output data set or the listing holds a non-finite number, or a
//     writer reports that it refused one,
//   - the run ends with exit status 0 while the log holds an ERROR line,
//   - the log holds an "Internal error" line or a step ended with return
//     code 9999: no program should reach a fault of the system's own.
//   - a series' results differ when it runs among other series or BY groups,
//     or with the INTERVAL= its dates have (fuzz/oracles_isolation.h),
//   - a series fails with only a generic line ("The series X is not
//     adjusted." and the like) and no ERROR before it, in that series'
//     messages, that gives the cause (tests/common/failure_causes.h).
// What is left of the input may then draw an oracle that runs one series
// twice and compares (fuzz/oracles_scale.cc: the series in another unit, a
// stored model read back), and, after it, a window of a real series of the
// corpus (fuzz/corpus_series.h) that the isolation and dating oracles run
// the program over in place of its own series, beside a window of another
// real series on a span that overlaps it.  (What is left comes last, so that a saved
// input draws the same program and oracles as when it was saved.)
// With ZOV_FUZZ_REPLAY set (fuzz/replay.sh sets it), so that each saved
// input replays within seconds, each input runs one of those two oracles,
// chosen by a hash of the input: the isolation oracle in its light form
// (one series alone and after one other, in a VAR list or in BY groups) or
// the dating oracle; over the saved inputs every place and both ways are
// checked.
// Set ZOV_FUZZ_RUN_PRINT=1 to have each program written to standard error
// (to read a saved input as the program it stands for).
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/exit_status.h"
#include "entry/event_step.h"
#include "entry/main.h"
#include "entry/module.h"
#include "entry/parse.h"
#include "fuzz/corpus_series.h"
#include "fuzz/oracles_isolation.h"
#include "fuzz/oracles_scale.h"
#include "host/core/testing.h"
#include "host/data/data_service.h"
#include "host/install.h"
#include "host/parser/parser_service.h"
#include "host/report/report_service.h"
#include "tests/common/failure_causes.h"
#include "zov/grammar.h"

namespace {

namespace fs = std::filesystem;
using namespace zov::grammar;

// ---------------------------------------------------------------------------
// The values a program is drawn from.

constexpr std::string_view kSeries[] = {"airline", "quarterly", "short",
                                        "gaps",    "sparse"};

// Whole numbers at the edges of the ranges the options have or might have.
constexpr std::string_view kIntegers[] = {
    "0",   "1",   "2",   "3",   "4",   "5",    "6",          "7",
    "9",   "10",  "11",  "12",  "13",  "-1",   "-2",         "24",
    "25",  "36",  "60",  "99",  "100", "101",  "114",        "120",
    "228", "239", "240", "241", "999", "1000", "2147483647", "-2147483648"};
// Numbers: edges of probabilities, critical values and rates.
constexpr std::string_view kNumbers[] = {
    "0",     "1",      "-1",      "0.5",    "0.001",   "0.999999", "1.000001",
    "1e-16", "1e-300", "1e300",   "-1e300", "2",       "2.5",      "3.5",
    "4",     "100",    "0.05",    "0.01",   "0.1",     "1.5",      "-0.5",
    "0.7",   "1e-5",   "5e-324",  "1e308",  "0.0001",  "-0",       "3",
    "0.95",  "0.2",    "-3",      "10"};
// Dates of the series' spans and beyond, in the forms the statements take.
constexpr std::string_view kDates[] = {
    "jan1949",       "dec1960",       "jun1955",       "'01jan1955'd",
    "1955Q1",        "1960q4",        "jan1900",       "dec2100",
    "feb1949",       "'01jan1950'd",  "1973Q1",        "jun1975",
    "jan1973",       "dec1978",       "'01jul1974'd",  "mar1960",
    "1986Q4",        "jan1980",       "'01dec1960'd",  "1949Q1"};
// Event names: predefined ones at dates of the series, and those of the
// PROC EVENT step.
constexpr std::string_view kEventNames[] = {
    "ao01jun1953d", "ls01jan1955d", "tc01mar1956d", "ao01apr1974d",
    "ls01jan1976d", "ao1965q1",     "easter",       "ev1",
    "ev2",          "_ALL_",        "ao01jan1949d", "ls01dec1960d"};
constexpr std::string_view kIntervals[] = {"MONTH", "QTR",  "YEAR",
                                           "DAY",   "WEEK", "SEMIYEAR"};
constexpr std::string_view kNames[] = {"y", "u", "date", "model", "x"};

// The X12 statements drawn for a step (not the procedure statement nor the
// lists it holds itself).
bool drawable(std::string_view names) {
  return names.substr(0, names.find('|')) != "X12" &&
         names.substr(0, 3) != "VAR" && names != "BY" && names != "ID";
}

// ---------------------------------------------------------------------------
// The program writer.

class programWriter {
 public:
  explicit programWriter(FuzzedDataProvider& in) : in_(in) {}

  std::string text() const { return out_; }

  // One of `values`.
  template <std::size_t N>
  std::string_view pick(const std::string_view (&values)[N]) {
    return values[in_.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
  }
  bool coin() { return in_.ConsumeBool(); }
  int below(int n) { return in_.ConsumeIntegralInRange<int>(0, n - 1); }

  void put(std::string_view s) { out_ += s; }

  // One spelling of "A|B|C".
  std::string_view spelling(std::string_view names) {
    std::vector<std::string_view> all;
    for (std::size_t at = 0;;) {
      const std::size_t bar = names.find('|', at);
      all.push_back(names.substr(at, bar - at));
      if (bar == std::string_view::npos) break;
      at = bar + 1;
    }
    // The canonical spelling three times in four.
    return below(4) != 0 ? all[0] : all[below(static_cast<int>(all.size()))];
  }

  void integer() {
    if (below(4) == 0)
      out_ += std::to_string(in_.ConsumeIntegralInRange<int>(-30, 300));
    else
      put(pick(kIntegers));
  }
  void number() {
    switch (below(6)) {
      case 0:
        out_ += std::to_string(in_.ConsumeIntegralInRange<int>(-50, 50));
        break;
      case 1: {
        char text[40];
        std::snprintf(text, sizeof text, "%.6g",
                      in_.ConsumeFloatingPointInRange<double>(-5.0, 5.0));
        out_ += text;
        break;
      }
      default:
        put(pick(kNumbers));
    }
  }

  void choiceValue(const choice& c) {
    put(spelling(c.names));
    if (c.parameters != 0 && (c.parameters == 1 || coin())) {
      put("(");
      const int n = c.parameters == 1 ? 1 : 1 + below(3);
      for (int i = 0; i < n; ++i) {
        if (i > 0) put(",");
        integer();
      }
      put(")");
    } else if (!c.sub.empty() && coin()) {
      put("(");
      const int n = 1 + below(3);
      for (int i = 0; i < n; ++i) {
        if (i > 0) put(" ");
        choiceValue(c.sub[below(static_cast<int>(c.sub.size()))]);
      }
      put(")");
    }
  }
  void choices(std::span<const choice> cs, bool many) {
    if (cs.empty()) return;
    if (many && coin()) {
      put("(");
      const int n = 1 + below(4);
      for (int i = 0; i < n; ++i) {
        if (i > 0) put(" ");
        choiceValue(cs[below(static_cast<int>(cs.size()))]);
      }
      put(")");
    } else {
      choiceValue(cs[below(static_cast<int>(cs.size()))]);
    }
  }

  void tuple(std::span<const element> elements) {
    put("(");
    for (std::size_t i = 0; i < elements.size(); ++i) {
      const element& e = elements[i];
      if (e.optional && below(3) == 0) {
        // The element left out, or the tuple ended here.
        if (coin()) break;
        if (i + 1 < elements.size()) put(",");
        continue;
      }
      switch (e.kind) {
        case valueKind::integer:
          integer();
          break;
        case valueKind::text8:
          put(pick(kDates));
          break;
        case valueKind::tuple:
          tuple(e.sub);
          break;
        default:
          number();
      }
      if (i + 1 < elements.size()) put(",");
    }
    put(")");
  }

  void numberList(bool flags) {
    const bool paren = coin();
    const int n = paren ? 1 + below(6) : 1;
    if (paren) put("(");
    for (int i = 0; i < n; ++i) {
      if (i > 0) put(" ");
      number();
      if (flags && below(3) == 0) put(" F");
    }
    if (paren) put(")");
  }

  // The value of an option (after its keyword and "=").  False when the
  // option cannot be drawn (an input data set).
  bool value(const option& o, bool positional) {
    switch (o.kind) {
      case valueKind::flag:
        return true;
      case valueKind::number:
        number();
        return true;
      case valueKind::integer:
        integer();
        return true;
      case valueKind::numberList:
        numberList(o.slot2 >= 0);
        return true;
      case valueKind::text8:
        put(pick(kDates));
        return true;
      case valueKind::name:
        put(pick(kNames));
        return true;
      case valueKind::nameList: {
        const int n = 1 + below(4);
        if (!positional) put("(");
        for (int i = 0; i < n; ++i) {
          if (i > 0) put(" ");
          put(pick(kEventNames));
        }
        if (!positional) put(")");
        return true;
      }
      case valueKind::variables:
        put(positional ? "u" : (coin() ? "(u)" : "u"));
        return true;
      case valueKind::dataSet: {
        if (o.mode != zov::dsOutput) return false;
        std::string member(o.names.substr(0, o.names.find('|')));
        for (char& c : member)
          c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        put("o." + member);
        return true;
      }
      case valueKind::interval:
        if (below(4) == 0)
          integer();
        else
          put(pick(kIntervals));
        return true;
      case valueKind::choice:
        choices(o.choices, o.many);
        return true;
      case valueKind::tuple:
        tuple(o.elements);
        return true;
      case valueKind::items: {
        put("(");
        const int n = 1 + below(4);
        for (int i = 0; i < n; ++i) {
          if (i > 0) put(" ");
          choiceValue(o.choices[below(static_cast<int>(o.choices.size()))]);
        }
        put(")");
        return true;
      }
      case valueKind::text:
        put(coin() ? "'label'" : "'en'");
        return true;
      case valueKind::subOptions: {
        put("(");
        const int n = 1 + below(2);
        for (int i = 0; i < n; ++i) {
          if (i > 0) put(" ");
          emitOption(o.subOptions[below(static_cast<int>(o.subOptions.size()))]);
        }
        put(")");
        return true;
      }
      case valueKind::assignment:
      case valueKind::timings:
        return false;
    }
    return false;
  }

  // An option with its keyword.
  void emitOption(const option& o) {
    const std::size_t mark = out_.size();
    put(" ");
    put(spelling(o.names));
    if (!o.prefix.empty() && below(4) == 0) {
      put("(");
      choiceValue(o.prefix[0]);
      put(")");
    }
    if (o.kind == valueKind::flag) return;
    if (o.valueOptional && below(3) == 0) return;
    put("=");
    if (!value(o, false)) out_.resize(mark);
  }

  // Up to `most` options of `os`, each at most once (a repeated option is
  // a statement error, which would end most programs before they run).
  void emitOptions(std::span<const option> os, int most) {
    if (os.empty()) return;
    const int n = below(most + 1);
    std::vector<bool> used(os.size(), false);
    for (int i = 0; i < n; ++i) {
      const auto k = static_cast<std::size_t>(below(static_cast<int>(os.size())));
      if (used[k]) continue;
      used[k] = true;
      emitOption(os[k]);
    }
  }

  void emitStatement(const statement& s) {
    put(" ");
    put(spelling(s.names));
    if (s.positional != nullptr && (s.options.empty() || coin())) {
      put(" ");
      value(*s.positional, true);
    }
    emitOptions(s.options, 4);
    if (!s.slashOptions.empty() && below(3) == 0) {
      put(" /");
      emitOptions(s.slashOptions, 2);
    }
    put(";\n");
  }

  // A PROC EVENT step defining ev1 and ev2 into O.EV.
  void eventStep() {
    const statement* def = nullptr;
    for (const auto& s : zov::kEventGrammar.statements)
      if (s.names == "EVENTDEF") def = &s;
    put("proc event;\n");
    for (const char* name : {"ev1", "ev2"}) {
      put(" eventdef ");
      put(name);
      put(" = ");
      const int n = 1 + below(2);
      for (int i = 0; i < n; ++i) {
        if (i > 0) put(" ");
        switch (below(3)) {
          case 0:
            put(pick(kDates));
            break;
          case 1:
            integer();
            break;
          default:
            put("easter");
        }
      }
      if (def != nullptr && coin()) {
        put(" /");
        emitOptions(def->slashOptions, 3);
      }
      put(";\n");
    }
    put(" eventdata out=o.ev;\nrun;\n");
  }

  // A step of PROC X12 or X13 over series `series`; `modelIn` reads the
  // models of the step before.
  void x12Step(std::string_view series, bool modelIn, bool events) {
    put(coin() ? "proc x13" : "proc x12");
    put(" data=d.");
    put(series);
    put(" date=date");
    if (modelIn) put(" mdlinfoin=o.mdlinfoout");
    if (events) put(" inevent=o.ev");
    for (const auto& s : zov::kX12Grammar.statements)
      if (s.procedure) emitOptions(s.options, below(3) == 0 ? 2 : 0);
    put(";\n var y;\n");
    std::vector<const statement*> pool;
    for (const auto& s : zov::kX12Grammar.statements)
      if (drawable(s.names)) pool.push_back(&s);
    // Distinct statements, mostly: a repeated one is allowed for some.
    const int n = 1 + below(7);
    std::vector<bool> used(pool.size(), false);
    for (int i = 0; i < n; ++i) {
      const auto k =
          static_cast<std::size_t>(below(static_cast<int>(pool.size())));
      if (used[k] && below(8) != 0) continue;
      used[k] = true;
      emitStatement(*pool[k]);
    }
    if (coin()) put(" output out=o.out a1 b1 d10 d11 d12 d13;\n");
    put("run;\n");
  }

  void program() {
    put("libname d \"series\";\nlibname o \"out\";\n");
    const std::string_view series = pick(kSeries);
    const bool events = below(4) == 0;
    if (events) eventStep();
    x12Step(series, false, events);
    if (below(4) == 0) x12Step(series, true, events);
  }

 private:
  FuzzedDataProvider& in_;
  std::string out_;
};

// ---------------------------------------------------------------------------
// The run's folder: series/ (the fixed series) and out/.

struct workspace {
  fs::path folder;
  std::map<std::string, std::string> series;  // file name -> content

  workspace() {
    folder = fs::temp_directory_path() /
             ("zov-fuzz-run-" + std::to_string(::getpid()));
    const fs::path source = fs::path(ZOV_SOURCE_DIR) / "fuzz" / "series";
    for (const auto& entry : fs::directory_iterator(source)) {
      std::ifstream in(entry.path(), std::ios::binary);
      series[entry.path().filename().string()] =
          std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  ~workspace() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  void reset() {
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder / "series");
    fs::create_directories(folder / "out");
    fs::create_directories(folder / "work");
    for (const auto& [name, content] : series)
      std::ofstream(folder / "series" / name, std::ios::binary) << content;
  }
};

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The first word of `text` that spells a non-finite number (nan, inf,
// infinity in any case), or "".
std::string nonFiniteWord(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (!std::isalpha(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && std::isalnum(static_cast<unsigned char>(text[j])))
      ++j;
    std::string word(text.substr(i, j - i));
    for (char& c : word)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (word == "nan" || word == "inf" || word == "infinity") {
      const std::size_t from = i < 60 ? 0 : i - 60;
      return std::string(text.substr(from, j + 20 - from));
    }
    i = j;
  }
  return "";
}

[[noreturn]] void fail(const std::string& program, const std::string& why,
                       const std::string& log) {
  std::fprintf(stderr, "\n==== fuzz_run: %s\n==== program:\n%s==== log:\n%s\n",
               why.c_str(), program.c_str(), log.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  static workspace* space = new workspace;
  static const bool print = std::getenv("ZOV_FUZZ_RUN_PRINT") != nullptr;
  static const bool replay = std::getenv("ZOV_FUZZ_REPLAY") != nullptr;
  FuzzedDataProvider in(data, size);
  programWriter writer(in);
  writer.program();
  const std::string program = writer.text();
  if (print) std::fprintf(stderr, "%s", program.c_str());

  space->reset();
  zov::host::programOutcome outcome;
  std::string log;
  bool written = true;
  {
    zov::host::testing::liveHost host(&zov::host::installAllServices);
    zov::host::report::configure(
        host.rt(), {.listingPath = (space->folder / "prog.lst").string()});
    zov::host::data::configure({.workFolder = space->folder / "work"});
    outcome = zov::host::runProgramText(host.rt(), program, &zov::x12main,
                                        space->folder.string());
    written = zov::host::report::finish();
    zov::host::data::finish();
    log = host.logText();
  }

  int status = zov::cli::exitStatusOf(outcome.worstReturnCode);
  if (outcome.textFaults && status < zov::cli::kExitStatements)
    status = zov::cli::kExitStatements;
  if (!written || outcome.writeFailed) status = zov::cli::kExitCannotWrite;

  if (status == 0) {
    std::size_t at = 0;
    while (at < log.size()) {
      std::size_t end = log.find('\n', at);
      if (end == std::string::npos) end = log.size();
      if (log.compare(at, 5, "ERROR") == 0)
        fail(program, "exit status 0 with an ERROR line", log);
      at = end + 1;
    }
  }
  // Every fault a program can cause is a user message with its reason; an
  // internal error (its message or its return code) is a fault of zov.
  if (log.find("Internal error") != std::string::npos)
    fail(program, "an Internal error message in the log", log);
  if (zov::cli::exitStatusOf(outcome.worstReturnCode) ==
      zov::cli::kExitInternal)
    fail(program,
         "a step ended with return code " +
             std::to_string(outcome.worstReturnCode),
         log);
  // Every series that fails says why.
  if (const std::string line = zov::testing::failureWithoutCause(log);
      !line.empty())
    fail(program, "a series failed without its cause: " + line, log);
  // The writers refuse a non-finite number with an ERROR that says so: the
  // number still came from a computation that broke down.
  if (const std::size_t at = log.find("is not a finite number");
      at != std::string::npos)
    fail(program, "a writer refused a non-finite number", log);
  std::vector<fs::path> outputs = {space->folder / "prog.lst"};
  for (const auto& entry : fs::directory_iterator(space->folder / "out"))
    outputs.push_back(entry.path());
  for (const fs::path& p : outputs) {
    const std::string word = nonFiniteWord(readAll(p));
    if (!word.empty())
      fail(program,
           "a non-finite number in " + p.filename().string() + ": ..." + word,
           log);
  }
  if (print) std::fprintf(stderr, "---- exit status %d\n", status);
  // The oracles that run a series twice and compare, drawn from what is
  // left of the input.
  if (in.remaining_bytes() > 0) {
    const int oracle = in.ConsumeIntegralInRange(0, 2);
    if (oracle == 1) zov::fuzz::unitOracle(in, space->folder / "unit");
    if (oracle == 2) zov::fuzz::roundTripOracle(in, space->folder / "trip");
  }
  // A series' results do not depend on its neighbours, nor on whether its
  // interval is given or read from its dates: over the program's own series
  // or over a real one.
  zov::fuzzing::oracleSeries over;
  std::string overName;
  if (in.remaining_bytes() > 0 && in.ConsumeBool()) {
    const zov::fuzzing::seriesWindow subject = zov::fuzzing::drawWindow(in);
    if (subject.series != nullptr) {
      over.csv = zov::fuzzing::windowCsv(subject);
      over.period = subject.series->period;
      // The neighbour's values dated from up to two years before or after
      // the series' start: spans that differ and overlap, as in one data
      // set (a gap between them would be a gap in the dates).
      const int period = subject.series->period;
      const zov::fuzzing::seriesWindow other =
          zov::fuzzing::drawWindow(in, period);
      const int shift = in.ConsumeIntegralInRange(-2 * period, 2 * period);
      over.neighbour = zov::fuzzing::windowCsv(
          other, subject.series->dates[subject.from], shift);
      overName = "over the real series " + subject.series->name +
                 " from " + subject.series->dates[subject.from] + " to " +
                 subject.series->dates[subject.to - 1] + ": ";
      if (print)
        std::fprintf(stderr, "---- the oracles run %s\n", overName.c_str());
    }
  }
  // Replaying, one of the two, chosen by a hash of the input (FNV-1a: the
  // same input always checks the same thing), the isolation oracle in its
  // light form; the dating oracle only where it applies.
  bool isolation = true, dating = true;
  if (replay) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (std::size_t i = 0; i < size; ++i)
      hash = (hash ^ data[i]) * 1099511628211ULL;
    dating = hash % 2 == 1 && zov::fuzzing::datingApplies(program);
    isolation = !dating;
    over.only = static_cast<int>(hash / 2 % 5);
    over.before = static_cast<int>(hash / 10 % 5);
    over.byGroups = hash / 50 % 2 == 1;
  }
  if (isolation)
    if (const std::string finding =
            zov::fuzzing::isolationOracle(program, space->folder / "series",
                                          space->folder / "oracle", over);
        !finding.empty())
      fail(program, overName + finding, log);
  if (dating)
    if (const std::string finding =
            zov::fuzzing::datingOracle(program, space->folder / "series",
                                       space->folder / "oracle", over);
        !finding.empty())
      fail(program, overName + finding, log);
  return 0;
}
