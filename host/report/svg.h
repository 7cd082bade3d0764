// The SVG drawing of a graph item of the output tree.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/report/document.h"

namespace zov::host::report {

// An inline SVG drawing of a graph item (an <svg> element).
std::string svgOfGraph(const item& graph);

// One line of a time-series chart: (day number from 1 January 1960, value)
// points in time order; a NaN value breaks the line.
struct seriesLine {
  std::string label;
  std::vector<std::pair<double, double>> points;
};

// A chart of time series over a date axis with a legend (an <svg> element):
// the first line is drawn thin and grey, the second and third in colour.
std::string svgOfSeries(const std::vector<std::string>& titles,
                        const std::vector<seriesLine>& lines);

}  // namespace zov::host::report
