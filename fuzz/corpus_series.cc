/*
 * Loads monthly and quarterly series from CSV files and cuts windows from them as CSV text,
 * steered by fuzz input. The list is read once and kept for the life of the process; a drawn
 * window points into it instead of copying values. A window with a null series means that no
 * series matched, and its text is then the header row alone.
 */
#include "fuzz/corpus_series.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/data/data_testing.h"

namespace zov::fuzzing {
namespace {

namespace fs = std::filesystem;

// The months from one ISO date to the next.
int monthsBetween(const std::string& a, const std::string& b) {
  // Counts months by fixed character positions: 2000-11 gives 24011 and 2001-02 gives 24014, so
  // the step is 3.
  auto months = [](const std::string& d) {
    return std::atoi(d.substr(0, 4).c_str()) * 12 +
           std::atoi(d.substr(5, 2).c_str());
  };
  return months(b) - months(a);
}

std::vector<corpusSeries> readCorpus() {
  std::vector<corpusSeries> all;
  const fs::path folder =
      fs::path(ZOV_SOURCE_DIR) / "tests" / "corpus" / "series";
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return all;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".csv") files.push_back(entry.path());
  // Directory order is unspecified; sorting lets the same fuzz input pick the same series on each
  // run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const auto rows = zov::host::data::testing::csvRows(
        std::string(std::istreambuf_iterator<char>(in), {}));
    corpusSeries s;
    s.name = file.stem().string();
    for (std::size_t r = 1; r < rows.size(); ++r) {
      // Row 0 is skipped as the header. The length test also keeps substr in monthsBetween within
      // the date.
      if (rows[r].empty() || rows[r][0].size() < 10) continue;
      s.dates.push_back(rows[r][0]);
      s.values.push_back(rows[r].size() > 1 ? rows[r][1] : "");
    }
    if (s.dates.size() < 2) continue;
    const int step = monthsBetween(s.dates[0], s.dates[1]);
    // Only the first two dates decide the period; later gaps are not checked.
    if (step != 1 && step != 3) continue;
    s.period = 12 / step;
    all.push_back(std::move(s));
  }
  return all;
}

}  // namespace

const std::vector<corpusSeries>& corpus() {
  static const std::vector<corpusSeries> all = readCorpus();
  return all;
}

seriesWindow drawWindow(FuzzedDataProvider& in, int period) {
  std::vector<const corpusSeries*> pool;
  for (const corpusSeries& s : corpus())
    if (period == 0 || s.period == period) pool.push_back(&s);
  const std::size_t pick = in.ConsumeIntegralInRange<std::size_t>(
      0, pool.empty() ? 0 : pool.size() - 1);
  seriesWindow w;
  if (pool.empty()) return w;
  w.series = pool[pick];
  const std::size_t n = w.series->values.size();
  const auto p = static_cast<std::size_t>(w.series->period);
  // Three to twelve years, capped at n so that n - length cannot wrap below zero.
  const std::size_t length =
      std::min(n, p * in.ConsumeIntegralInRange<std::size_t>(3, 12));
  w.from = in.ConsumeIntegralInRange<std::size_t>(0, n - length);
  w.to = w.from + length;
  return w;
}

std::string windowCsv(const seriesWindow& w, const std::string& start,
                      int shift) {
  std::string text = "date,y,u\n";
  if (w.series == nullptr) return text;
  const std::size_t middle = w.from + w.size() / 2;
  const int step = 12 / w.series->period;
  // Months since year 0 of `start`, moved by `shift` periods.
  const int first = start.size() < 7
                        ? 0
                        : std::atoi(start.substr(0, 4).c_str()) * 12 +
                              std::atoi(start.substr(5, 2).c_str()) - 1 +
                              shift * step;
  for (std::size_t k = w.from; k < w.to; ++k) {
    std::string date = w.series->dates[k];
    if (start.size() >= 7) {
      // With start 2000-11, shift 1 and step 3, first is 24013, which prints as 2001-02-01.
      const int m = first + static_cast<int>(k - w.from) * step;
      char cell[16];
      std::snprintf(cell, sizeof cell, "%04d-%02d-01", m / 12, m % 12 + 1);
      date = cell;
    }
    // The u column steps from 0 to 1 at the middle row.
    text += date + "," + w.series->values[k] + (k < middle ? ",0\n" : ",1\n");
  }
  return text;
}

}  // namespace zov::fuzzing
