// Monthly series as CSV text, and the sales data set of the step tests.
//
//   "date,y\n" + monthlyCsvRows(36, 2000, "", seasonalValue)
//   salesCsv({"east", "west"})   // region,date,sales,cost,note
#pragma once

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace zov::testing {

// "YYYY-MM-01" of month m (1-based) counted from January of `year`.
inline std::string monthDate(int year, int m) {
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-01", year + (m - 1) / 12,
                (m - 1) % 12 + 1);
  return date;
}

// CSV rows of n months from month `first` of `year`, one a line: row k
// (from 0) is prefix + "YYYY-MM-01," + cells(k).  The series preparation
// wants at least three years of a monthly series, so fixtures that must
// reach the engine have 36 rows or more.
inline std::string monthlyCsvRows(int n, int year, std::string_view prefix,
                                  const std::function<std::string(int)>& cells,
                                  int first = 1) {
  std::string text;
  for (int k = 0; k < n; ++k)
    text += std::string(prefix) + monthDate(year, first + k) + "," + cells(k) +
            "\n";
  return text;
}

// A positive series with a trend and a seasonal pattern: 100 + k + k % 12.
inline std::string seasonalValue(int k) {
  return std::to_string(100 + k + k % 12);
}

// The sales data set of the step tests: for each region, three years of a
// monthly series with a second numeric variable and a character one.
inline std::string salesCsv(std::initializer_list<std::string_view> regions) {
  std::string text = "region,date,sales,cost,note\n";
  for (std::string_view region : regions)
    text += monthlyCsvRows(36, 2000, std::string(region) + ",", [](int k) {
      return seasonalValue(k) + "," + std::to_string(k % 7 + 1) + ",n";
    });
  return text;
}

}  // namespace zov::testing
