// The Unit and Round-trip oracles of the whole-run fuzzer: each draws a
// small program over a series of fuzz/series/ or, from what is left of the
// input, a window of a real series of the corpus (fuzz/corpus_series.h),
// runs it in process twice in two ways that must not matter, and aborts
// with both programs when the results differ.
#include "fuzz/oracles_scale.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "entry/main.h"
#include "entry/module.h"
#include "fuzz/corpus_series.h"
#include "host/core/testing.h"
#include "host/data/data_service.h"
#include "host/install.h"
#include "host/parser/parser_service.h"
#include "host/report/report_service.h"

namespace zov::fuzz {
namespace {

namespace fs = std::filesystem;
using zov::fuzzing::seriesWindow;

// Holds copies of what one run leaves, so the oracles can compare runs after the host is gone and
// the folder has been emptied.
struct outcome {
  int worst = 0;
  std::string log, listing;
};

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs `program` in process on a fresh host, so no host object passes from one run to the next.
// `folder` must already hold the input data and the work/ folder, because nothing is created or
// cleared here. Files left by an earlier run stay, which the round trip relies on to hand its
// stored model to the second program.
outcome runProgram(const fs::path& folder, const std::string& program) {
  outcome o;
  zov::host::testing::liveHost host(&zov::host::installAllServices);
  zov::host::report::configure(
      host.rt(), {.listingPath = (folder / "prog.lst").string()});
  zov::host::data::configure({.workFolder = folder / "work"});
  o.worst = zov::host::runProgramText(host.rt(), program, &zov::x12main,
                                      folder.string())
                .worstReturnCode;
  // Both services are finished before the log and listing are collected, so anything they still
  // write at that point is part of what gets compared.
  zov::host::report::finish();
  zov::host::data::finish();
  o.log = host.logText();
  o.listing = readAll(folder / "prog.lst");
  return o;
}

using table = std::vector<std::vector<std::string>>;

// Row 0 is the header. Quote characters switch the quoted state and are dropped, so a comma
// between quotes stays in its cell. Records are taken line by line, and a file that cannot be
// opened gives an empty table.
table readCsv(const fs::path& p) {
  table t;
  std::ifstream in(p);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false;
    for (char c : line) {
      if (c == '"') {
        quoted = !quoted;
      } else if (c == ',' && !quoted) {
        row.push_back(cell);
        cell.clear();
      } else {
        cell += c;
      }
    }
    // The last cell has no comma after it and is stored here, so "a,," gives three cells, two of
    // them empty.
    row.push_back(cell);
    t.push_back(row);
  }
  return t;
}

// The match is exact, case included. -1 stands for both an empty table and an absent column, so
// callers must test it before indexing.
int columnOf(const table& t, const std::string& name) {
  if (t.empty()) return -1;
  for (std::size_t c = 0; c < t[0].size(); ++c)
    if (t[0][c] == name) return static_cast<int>(c);
  return -1;
}

// An absent column gives an empty vector rather than missing values, so the callers' length check
// catches a column that only one run has. Data rows must reach as far as the header's column.
std::vector<double> numbers(const table& t, const std::string& name) {
  std::vector<double> v;
  const int c = columnOf(t, name);
  for (std::size_t i = 1; c >= 0 && i < t.size(); ++i) {
    const std::string& cell = t[i][static_cast<std::size_t>(c)];
    // A missing value keeps its place as NaN, so that index i means the same row in both runs.
    v.push_back(cell.empty() ? NAN : std::strtod(cell.c_str(), nullptr));
  }
  return v;
}

// Two missing values agree, while a missing one never agrees with a number. The tolerance is
// relative for sizes above 1 and absolute below: with 1e-6, values near 500 may differ by about
// 0.0005, and values near 0.001 by 0.000001.
bool agree(double a, double b, double tolerance) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::fabs(a - b) <=
         tolerance * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// The model line and the outliers of a listing.
std::string modelOf(const std::string& listing) {
  std::string found;
  std::size_t at = 0;
  // Each match overwrites the one before, so the last model line of the listing counts. The match
  // begins with the line break, hence the + 1. If the line has no end, the oversized length makes
  // substr take the rest.
  while ((at = listing.find("\nModel: ARIMA Model", at)) != std::string::npos) {
    found = listing.substr(at + 1, listing.find('\n', at + 1) - at - 1);
    ++at;
  }
  at = 0;
  while ((at = listing.find("\nIdentified Outliers", at)) != std::string::npos) {
    // The searched text is 20 characters long with its line break, so at + 20 is just past the
    // label. The first word after the blanks is kept, and unlike the model line these words add up
    // over all matches.
    const std::size_t start = listing.find_first_not_of(' ', at + 20);
    found += " " + listing.substr(start, listing.find(' ', start) - start);
    ++at;
  }
  return found;
}

// Aborting is how libFuzzer learns of a failure and keeps the input that led to it. Control does
// not come back, so code after a failed check may rely on that check having held.
[[noreturn]] void fail(const char* oracle, const std::string& why,
                       const std::string& first, const std::string& second,
                       const std::string& log) {
  std::fprintf(stderr,
               "\n==== fuzz_run %s oracle: %s\n==== first:\n%s\n==== "
               "second:\n%s\n==== log:\n%s\n",
               oracle, why.c_str(), first.c_str(), second.c_str(),
               log.c_str());
  std::abort();
}

// The series of a fuzzer's series file ("date,y,u") times `scale` as
// <folder>/s.csv.
void writeSeries(const fs::path& folder, const std::string& text,
                 double scale) {
  std::istringstream in(text);
  std::ofstream out(folder / "s.csv");
  std::string line;
  // The old header is thrown away and a shorter one written, since the u column is not passed on.
  std::getline(in, line);
  out << "date,y\n";
  while (std::getline(in, line)) {
    // For "1990-01-01,250,0" the commas are at 10 and 14, so y is the 3 characters from 11 on, and
    // a scale of 1000 writes 250000.
    const std::size_t a = line.find(','), b = line.find(',', a + 1);
    const std::string y = line.substr(a + 1, b - a - 1);
    // The cell starts out empty and stays so for a missing value, which would otherwise become 0.
    // The 17 digits let a double be read back unchanged.
    char cell[40] = "";
    if (!y.empty())
      std::snprintf(cell, sizeof cell, "%.17g",
                    std::strtod(y.c_str(), nullptr) * scale);
    out << line.substr(0, a) << ',' << cell << '\n';
  }
}

// The series an oracle runs: `file` of fuzz/series/, or a window of a real
// series (of `period`, or any when 0) when what is left of the input asks
// for one; its name for the report, and its text.
std::string drawSeries(FuzzedDataProvider& in, const std::string& file,
                       int period, std::string& name) {
  // An input that is used up, or a corpus without a fitting series, falls through to the bundled
  // file, so there is a series to run either way.
  if (in.remaining_bytes() > 0 && in.ConsumeBool()) {
    const seriesWindow w = zov::fuzzing::drawWindow(in, period);
    if (w.series != nullptr) {
      // The window's end is excluded, so its last date is at `to` - 1.
      name = w.series->name + " " + w.series->dates[w.from] + " to " +
             w.series->dates[w.to - 1];
      return zov::fuzzing::windowCsv(w);
    }
  }
  name = file;
  return readAll(fs::path(ZOV_SOURCE_DIR) / "fuzz" / "series" / file);
}

// Clearing everything keeps data sets and listings of an earlier run from being read as results of
// the next. The work/ folder is made again because runProgram points the data service at it.
void resetFolder(const fs::path& folder) {
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder / "work");
}

struct unitRun {
  int worst = 0;
  std::string model;
  std::vector<double> d11;
  std::string log;
};

// Both runs of a comparison use the same folder, and each call empties it first, so whatever is
// needed later is returned by value.
unitRun runScaled(const fs::path& folder, const std::string& text,
                  double scale, const std::string& program) {
  resetFolder(folder);
  writeSeries(folder, text, scale);
  const outcome o = runProgram(folder, program);
  unitRun r{o.worst, modelOf(o.listing), {}, o.log};
  // Dividing brings D11 back to the original unit: at scale 1000, 111500 becomes 111.5 and can be
  // compared directly with the unscaled run.
  for (double v : numbers(readCsv(folder / "o.csv"), "y_D11"))
    r.d11.push_back(v / scale);
  return r;
}

}  // namespace

// Both runs get the same program text and only s.csv differs. The checks go from coarse to fine:
// return code, model, D11 length, then D11 values. Two runs that fail alike with no output pass.
void unitOracle(FuzzedDataProvider& in, const fs::path& folder) {
  const std::string file = in.ConsumeBool() ? "airline.csv" : "quarterly.csv";
  const char* transforms[] = {"none", "log", "auto"};
  const std::string transform = transforms[in.ConsumeIntegralInRange(0, 2)];
  const std::string model =
      in.ConsumeBool() ? "automdl;" : "arima model=((0,1,1)(0,1,1));";
  const std::string outlier = in.ConsumeBool() ? "outlier;" : "";
  int k = in.ConsumeIntegralInRange(-6, 6);
  // A power of 0 would compare the series with itself, so it is replaced by 3, a factor of 1000.
  if (k == 0) k = 3;
  std::string name;
  // Period 0 accepts monthly and quarterly windows alike, as the program names no interval and has
  // no option tied to one.
  const std::string text = drawSeries(in, file, 0, name);
  const std::string program = "libname d \"" + folder.string() +
                              "\";\nproc x13 data=d.s date=date; var y;\n"
                              " transform function=" + transform + "; " +
                              model + " " + outlier +
                              " x11;\n output out=d.o d11;\nrun;\n";
  const double scale = std::pow(10.0, k);
  const unitRun one = runScaled(folder, text, 1.0, program);
  const unitRun other = runScaled(folder, text, scale, program);
  const std::string first = name + " x 1\n" + program;
  const std::string second = name + " x 1e" + std::to_string(k) + "\n";
  if (one.worst != other.worst)
    fail("Unit", "another return code in another unit", first, second,
         one.log + "\n----\n" + other.log);
  if (one.model != other.model)
    fail("Unit", "another model in another unit: [" + one.model + "] [" +
                     other.model + "]",
         first, second, other.log);
  // Equal lengths are needed before the loop below uses one index for both vectors.
  if (one.d11.size() != other.d11.size())
    fail("Unit", "another D11 length", first, second, other.log);
  for (std::size_t i = 0; i < one.d11.size(); ++i)
    if (!agree(one.d11[i], other.d11[i], 1e-6))
      fail("Unit",
           "D11 row " + std::to_string(i) + ": " +
               std::to_string(one.d11[i]) + " " + std::to_string(other.d11[i]),
           first, second, other.log);
}

namespace {

// The identity of each model row, and its estimate.
void modelRows(const table& t, std::vector<std::string>& keys,
               std::vector<double>& estimates) {
  // These columns say which parameter a row describes. The estimate is kept out of the key because
  // it is compared with a tolerance, not as text.
  const char* columns[] = {"_MODELTYPE_", "_MODELPART_", "_COMPONENT_",
                           "_PARMTYPE_",  "_DSVAR_",     "_VALUE_",
                           "_FACTOR_",    "_LAG_",       "_NOEST_"};
  std::vector<int> at;
  for (const char* c : columns) at.push_back(columnOf(t, c));
  const int est = columnOf(t, "_EST_");
  for (std::size_t i = 1; i < t.size(); ++i) {
    std::string key;
    // A bar closes each part, even an empty or absent one, so cells cannot run together and a
    // whole cell can be searched for between bars.
    for (int c : at)
      key += (c >= 0 ? t[i][static_cast<std::size_t>(c)] : "") + "|";
    keys.push_back(key);
    const std::string& e = est >= 0 ? t[i][static_cast<std::size_t>(est)] : "";
    estimates.push_back(e.empty() ? NAN : std::strtod(e.c_str(), nullptr));
  }
}

}  // namespace

// The first program fits a model and stores it in m1. The second reads m1, estimates again and
// writes m2. Model rows, estimates and D11 of the two must then agree. The folder is reset once,
// before both runs, because the second needs the first one's m1 and the same s.csv.
void roundTripOracle(FuzzedDataProvider& in, const fs::path& folder) {
  const bool monthly = in.ConsumeBool();
  const std::string file = monthly ? "airline.csv" : "quarterly.csv";
  const char* transforms[] = {"",
                              "transform function=none;",
                              "transform function=log;",
                              "transform function=auto;",
                              "transform power=0.5;",
                              "transform power=-0.5;"};
  const int t = in.ConsumeIntegralInRange(0, 5);
  std::string mode;
  // A mode is drawn only without a transform statement or with function=none. In the other cases
  // it stays empty and x11 gets no mode.
  if (t <= 1) {
    const char* modes[] = {"", "mode=add", "mode=mult"};
    mode = modes[in.ConsumeIntegralInRange(0, 2)];
  }
  const std::string model =
      in.ConsumeBool() ? "automdl;" : "arima model=((0,1,1)(0,1,1));";
  const char* outliers[] = {"", "outlier;", "outlier type=(ao);",
                            "outlier type=(ls);", "outlier type=(tc);",
                            "outlier type=(ao ls tc);"};
  const std::string outlier = outliers[in.ConsumeIntegralInRange(0, 5)];
  std::string regression;
  // Regressors are drawn for monthly data only, and the period handed to drawSeries below follows
  // the same flag, so a quarterly window never meets them.
  if (monthly) {
    const char* regs[] = {"", "regression predefined=(td);",
                          "regression predefined=(easter(8));",
                          "regression predefined=(td easter(8));",
                          "regression predefined=(lpyear);"};
    regression = regs[in.ConsumeIntegralInRange(0, 4)];
  }
  const std::string head =
      "libname d \"" + folder.string() + "\";\nproc x13 data=d.s date=date";
  const std::string first = head + " mdlinfoout=d.m1; var y;\n " +
                            transforms[t] + " " + regression + " " + model +
                            " " + outlier + " x11 " + mode +
                            ";\n output out=d.o1 d11;\nrun;\n";
  // No transform, regression, model or outlier statement is repeated here, so those choices have
  // to come from m1. Only the x11 mode is given again.
  const std::string second = head +
                             " mdlinfoin=d.m1 mdlinfoout=d.m2; var y;\n"
                             " estimate; x11 " + mode +
                             ";\n output out=d.o2 d11;\nrun;\n";
  std::string name;
  const std::string text = drawSeries(in, file, monthly ? 12 : 4, name);
  resetFolder(folder);
  writeSeries(folder, text, 1.0);
  const outcome one = runProgram(folder, first);
  // A first run with a nonzero return code or no stored model leaves nothing to compare, so the
  // input is passed over.
  if (one.worst != 0 || !fs::exists(folder / "m1.csv")) return;
  const std::string shown = name + "\n" + first;
  const outcome two = runProgram(folder, second);
  if (two.worst != 0)
    fail("Round trip", "the stored model does not run again", shown, second,
         two.log);
  std::vector<std::string> k1, k2;
  std::vector<double> e1, e2;
  modelRows(readCsv(folder / "m1.csv"), k1, e1);
  modelRows(readCsv(folder / "m2.csv"), k2, e2);
  // The comparison covers number and order of rows as well, which is what lets the estimates be
  // paired by index below.
  if (k1 != k2)
    fail("Round trip", "other model rows after the round trip", shown, second,
         two.log);
  bool tc = false;
  // The bars make this match a whole cell, not letters inside a longer name.
  for (const std::string& key : k1) tc = tc || key.find("|TC|") != key.npos;
  if (tc) {
    // With a stored temporary change the only further demand is the warning in the second log;
    // estimates and D11 are not compared.
    if (two.log.find("stored temporary change") == std::string::npos)
      fail("Round trip", "a stored TC read back without its warning", shown,
           second, two.log);
    return;
  }
  for (std::size_t i = 0; i < e1.size(); ++i)
    if (!agree(e1[i], e2[i], 1e-3))
      fail("Round trip", "estimate of row " + std::to_string(i + 1) + ": " +
                             std::to_string(e1[i]) + " " +
                             std::to_string(e2[i]),
           shown, second, two.log);
  const std::vector<double> d1 = numbers(readCsv(folder / "o1.csv"), "y_D11"),
                            d2 = numbers(readCsv(folder / "o2.csv"), "y_D11");
  if (d1.size() != d2.size())
    fail("Round trip", "another D11 length", shown, second, two.log);
  // With 1e-4, a D11 value near 400 may differ by about 0.04.
  for (std::size_t i = 0; i < d1.size(); ++i)
    if (!agree(d1[i], d2[i], 1e-4))
      fail("Round trip",
           "D11 row " + std::to_string(i) + ": " + std::to_string(d1[i]) +
               " " + std::to_string(d2[i]),
           shown, second, two.log);
}

}  // namespace zov::fuzz
