// Whole runs of the zov command in a scratch folder: series the tests make
// (monthly or quarterly CSV data sets, plain or in BY groups), the default
// programs run on them, and the OUT=, OUTSTAT= and SEATS data sets read
// back.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/common/command.h"
#include "tests/common/files.h"
#include "tests/common/seasonal_walk.h"

namespace zov::testing {

using csvTable = std::vector<std::vector<std::string>>;

// "YYYY-MM-01" of observation k (from 0) of a series that starts in January
// of `firstYear` (1990 unless given), monthly (period 12) or quarterly
// (period 4).
inline std::string observationDate(int period, int k, int firstYear = 1990) {
  const int step = 12 / period;
  char date[32];
  std::snprintf(date, sizeof date, "%04d-%02d-01", firstYear + k / period,
                (k % period) * step + 1);
  return date;
}

// A missing value in the series the tests write.
inline const double kMissing = NAN;

inline std::string cell(double v) {
  if (std::isnan(v)) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// An example series of examples/data: its dates and its one value column,
// as the file writes them.
struct datedSeries {
  std::vector<std::string> dates;
  std::vector<std::string> values;
};

inline datedSeries exampleSeries(const std::string& file) {
  const csvTable t = readCsv(std::filesystem::path(ZOV_SOURCE_DIR) /
                             "examples" / "data" / file);
  datedSeries s;
  for (std::size_t r = 1; r < t.size(); ++r) {
    s.dates.push_back(t[r][0]);
    s.values.push_back(t[r][1]);
  }
  return s;
}

// The data lines of the CSV file `relative` to the source tree (an example
// series), its header left out, without carriage returns or empty lines.
inline std::vector<std::string> sourceDataLines(const std::string& relative) {
  const std::string text =
      readFile(std::filesystem::path(ZOV_SOURCE_DIR) / relative);
  std::vector<std::string> lines;
  for (std::size_t at = text.find('\n') + 1; at > 0 && at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The rows "group,date,value" of one BY group (after the header
// "g,date,y"); the observation `gap` (from 0), when given, has no row.
inline std::string groupRows(const std::string& group, int period,
                             const std::vector<double>& values, int gap = -1) {
  std::string text;
  for (std::size_t k = 0; k < values.size(); ++k)
    if (static_cast<int>(k) != gap)
      text += group + ',' + observationDate(period, static_cast<int>(k)) + ',' +
              cell(values[k]) + '\n';
  return text;
}

// A scratch folder (library D of the programs) removed at the end.
class scratchRun {
 public:
  explicit scratchRun(const std::string& tag)
      : folder_(std::filesystem::temp_directory_path() /
                ("zov-wholerun-" + tag + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  ~scratchRun() { std::filesystem::remove_all(folder_); }
  scratchRun(const scratchRun&) = delete;
  scratchRun& operator=(const scratchRun&) = delete;

  const std::filesystem::path& folder() const { return folder_; }

  // Data set D.<member> of one series from January of `firstYear`: date,y.
  void writeSeries(const std::string& member, int period,
                   const std::vector<double>& values,
                   int firstYear = 1990) const {
    std::ofstream out(folder_ / (member + ".csv"));
    out << "date,y\n";
    for (std::size_t k = 0; k < values.size(); ++k)
      out << observationDate(period, static_cast<int>(k), firstYear) << ','
          << cell(values[k]) << '\n';
  }

  // Data set D.<member> as it stands in `text`.
  void writeText(const std::string& member, const std::string& text) const {
    std::ofstream(folder_ / (member + ".csv")) << text;
  }

  // The program file prog.zov: LIBNAME D on the folder, then `steps`.
  std::string program(const std::string& steps) const {
    const std::filesystem::path p = folder_ / "prog.zov";
    std::ofstream(p) << "libname d \"" << folder_.string() << "\";\n" << steps;
    return p.string();
  }

  // Runs `steps` with the listing in prog.lst; the exit status, with the
  // log (the command's standard error) in `log`.
  int run(const std::string& steps, std::string& log) const {
    const std::string command = std::string(ZOV_COMMAND) + " " +
                                program(steps) + " --listing " +
                                (folder_ / "prog.lst").string() + " 2>&1";
    return runCommand(command, log);
  }

  bool exists(const std::string& member) const {
    return std::filesystem::exists(folder_ / (member + ".csv"));
  }
  csvTable read(const std::string& member) const {
    return readCsv(folder_ / (member + ".csv"));
  }
  std::string listing() const { return readFile(folder_ / "prog.lst"); }

 private:
  std::filesystem::path folder_;
};

// The column of `header` named `name` (-1 when there is none).
inline int columnOf(const csvTable& t, const std::string& name) {
  if (t.empty()) return -1;
  for (std::size_t c = 0; c < t[0].size(); ++c)
    if (t[0][c] == name) return static_cast<int>(c);
  return -1;
}

// The number in row `row` (0 the header) of column `name`: NaN when the
// column or the row is not there or the cell is empty.
inline double numberAt(const csvTable& t, std::size_t row,
                       const std::string& name) {
  const int c = columnOf(t, name);
  if (c < 0 || row >= t.size()) return NAN;
  const std::string& cell = t[row][static_cast<std::size_t>(c)];
  return cell.empty() ? NAN : std::strtod(cell.c_str(), nullptr);
}

// The OUTSTAT= value of statistic `stat` (its Value or CValue; empty when
// the statistic is not there).
inline std::string statistic(const csvTable& t, const std::string& stat) {
  const int s = columnOf(t, "STAT"), v = columnOf(t, "Value"),
            cv = columnOf(t, "CValue");
  if (s < 0) return "";
  for (std::size_t i = 1; i < t.size(); ++i)
    if (t[i][static_cast<std::size_t>(s)] == stat) {
      const std::string& value = t[i][static_cast<std::size_t>(v)];
      return value.empty() ? t[i][static_cast<std::size_t>(cv)] : value;
    }
  return "";
}

// Whether a and b agree to `tolerance` relative to the larger magnitude
// (absolutely below 1).
inline bool agree(double a, double b, double tolerance) {
  return std::fabs(a - b) <=
         tolerance * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// Whether the log holds the return code 9999 as a number of its own (not
// inside another number, such as a process id in a folder's name).
inline bool holdsCode9999(const std::string& log) {
  const auto digit = [&](std::size_t i) {
    return i < log.size() && log[i] >= '0' && log[i] <= '9';
  };
  for (std::size_t at = log.find("9999"); at != std::string::npos;
       at = log.find("9999", at + 1))
    if ((at == 0 || !digit(at - 1)) && !digit(at + 4)) return true;
  return false;
}

// What no run may leave in its log: the internal messages and the step
// ended by an exception the host caught.
inline bool internalFault(const std::string& log) {
  return log.find("Internal error") != std::string::npos ||
         holdsCode9999(log) ||
         log.find("no handler took it") != std::string::npos ||
         log.find("is not part of this version") != std::string::npos;
}

}  // namespace zov::testing
