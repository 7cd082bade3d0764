// The real series of tests/corpus/series/ (each file "date,NAME": ISO dates
// of monthly or quarterly periods, a missing value an empty cell), as the
// whole-run fuzzer's oracles draw them: a window of one series, a few years
// long, so that a run stays short while it meets what real series hold
// (missing values, spans that differ, seasonal roots near one).
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <string>
#include <vector>

namespace zov::fuzzing {

struct corpusSeries {
  std::string name;
  int period = 12;  // 12 (monthly) or 4 (quarterly)
  std::vector<std::string> dates, values;
};

// Every series of the corpus, read once, in the order of their names; none
// when the folder is missing.
const std::vector<corpusSeries>& corpus();

// Values `from` to `to` (excluded) of one corpus series.
struct seriesWindow {
  const corpusSeries* series = nullptr;
  std::size_t from = 0, to = 0;
  std::size_t size() const { return to - from; }
};

// A window drawn from `in`: a series (of period `period`, when not 0), a
// length of 3 to 12 years (at most the series) and its start.  No series
// when the corpus has none of that period.
seriesWindow drawWindow(FuzzedDataProvider& in, int period = 0);

// The window as the fuzzer's series files are: "date,y,u", u the regressor
// of a level shift at the window's middle (0 before it, 1 from it on).  With
// `start` given (an ISO date), the values are dated from `start` moved by
// `shift` periods instead of their own dates: a neighbour on a span that
// overlaps another series' span.
std::string windowCsv(const seriesWindow& w, const std::string& start = "",
                      int shift = 0);

}  // namespace zov::fuzzing
