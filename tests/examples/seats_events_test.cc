// SEATS runs with regressors that are not predefined: events, which the
// event library builds for any date and so cover the backcasts and
// forecasts SEATS asks for, and user variables of the input data set,
// which hold values only on the data set's rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/files.h"
#include "tests/examples/examples_fixture.h"
#include "tests/examples/seats_components.h"

namespace {

using zov::examples_testing::Examples;
using zov::examples_testing::occurrences;
using zov::examples_testing::table;

// The date and the columns of `series` of a component data set: the event
// columns that the data set carries beside them are not in the input.
table dateAndSeries(const table& t, const std::string& series) {
  std::vector<std::size_t> keep;
  for (std::size_t j = 0; j < t[0].size(); ++j)
    if (t[0][j] == "date" || t[0][j].starts_with(series + "_"))
      keep.push_back(j);
  table out;
  for (const auto& row : t) {
    out.emplace_back();
    for (std::size_t j : keep) out.back().push_back(row[j]);
  }
  return out;
}

// The header and the rows of `t` with column `value` not empty and, when
// `group` is not empty, of that BY group (first column).
table rowsWhere(const table& t, const std::string& group,
                const std::string& value) {
  const auto at = std::find(t[0].begin(), t[0].end(), value) - t[0].begin();
  table out{t[0]};
  for (std::size_t i = 1; i < t.size(); ++i)
    if ((group.empty() || t[i][0] == group) && !t[i][at].empty())
      out.push_back(t[i]);
  return out;
}

// The example programs with events, run under X13 with SEATSDECOMP: the
// EVENT statement's events from INEVENT= and EVENTDS= (events.zov) and
// events at a date beside trading day, Easter and the outlier search
// (airline_calendar.zov).  SEATS raises the backcasts to 24, before the
// first observation; the events have values there, so the series is
// adjusted and its components recombine into it.  The backcasts do not
// change the fit: the events' estimates are those of the program as it is.
TEST_F(Examples, SeatsRunsWithEvents) {
  // The rows of the regressors' estimates in the listing.
  auto estimates = [&] {
    std::istringstream listing(zov::testing::readFile(folder_ / "listing.txt"));
    std::vector<std::string> rows;
    for (std::string line; std::getline(listing, line);)
      if (line.starts_with("User-Defined  ")) rows.push_back(line);
    return rows;
  };
  for (const char* program : {"events.zov", "airline_calendar.zov"}) {
    SCOPED_TRACE(program);
    ASSERT_EQ(run(program), 0) << log_;
    const std::vector<std::string> plain = estimates();
    EXPECT_FALSE(plain.empty());
    std::string text = zov::testing::readFile(folder_ / program);
    text = std::regex_replace(text, std::regex("proc x12 "), "proc x13 ");
    text = std::regex_replace(text, std::regex("\nrun;"),
                              "\n  seatsdecomp out=res.events_seats;\nrun;");
    std::ofstream(folder_ / "seats_events.zov") << text;
    ASSERT_EQ(run("seats_events.zov"), 0) << log_;
    EXPECT_EQ(occurrences(log_, "is not adjusted"), 0u) << log_;
    EXPECT_EQ(occurrences(log_, "backcasts is raised to it"), 1u) << log_;
    const table seats = dateAndSeries(read("events_seats"), "passengers");
    EXPECT_EQ(zov::examples_testing::seatsComponents(seats, "passengers", true,
                                                     readData("airline")),
              144u);
    EXPECT_EQ(estimates(), plain);
  }
  // Backcasts asked for by FORECAST alone: the same.
  std::string text = zov::testing::readFile(folder_ / "events.zov");
  text = std::regex_replace(text, std::regex("\nrun;"),
                            "\n  forecast backcast=12;\nrun;");
  std::ofstream(folder_ / "backcast_events.zov") << text;
  ASSERT_EQ(run("backcast_events.zov"), 0) << log_;
  EXPECT_EQ(occurrences(log_, "is not adjusted"), 0u) << log_;
}

// A user variable of DATA= holds values from the first row of the BY group
// on, so it cannot cover backcasts before it: in group a the series starts
// on the first row, and SEATS's 24 backcasts make the run stop with the
// span message, its labels whole.  Group b has no series value in its
// first 36 rows, so the variable covers the backcasts; it is adjusted,
// with the variable's value of each date: its coefficient is that of the
// X12 run without backcasts.  The data set goes two years past the series
// so that the variable covers the forecasts too.
TEST_F(Examples, SeatsRunWithUserVariableNeedsValuesBeforeTheSeries) {
  const table airline = readData("airline");
  {
    std::ofstream data(folder_ / "data" / "groups.csv");
    data << "grp,date,passengers,strike\n";
    for (const char* g : {"a", "b"})
      for (std::size_t i = 1; i < airline.size() + 24; ++i) {
        const bool observed = i < airline.size();
        const std::string date =
            observed
                ? airline[i][0]
                : std::to_string(1961 + (i - airline.size()) / 12) + "-" +
                      (((i - airline.size()) % 12 < 9) ? "0" : "") +
                      std::to_string((i - airline.size()) % 12 + 1) + "-01";
        const bool value = observed && (g[0] == 'a' || i > 36);
        data << g << "," << date << "," << (value ? airline[i][1] : "") << ","
             << (date == "1957-07-01" ? 1 : 0) << "\n";
      }
  }
  auto program = [&](const std::string& proc, const std::string& extra) {
    std::ofstream(folder_ / "groups.zov")
        << "libname ex \"data\"; libname res \"out\";\n"
        << "proc " << proc << " data=ex.groups date=date;\n"
        << "  by grp; var passengers; transform function=log;\n"
           "  input strike; arima model=((0,1,1)(0,1,1));\n"
        << extra << "run;\n";
  };
  // The strike coefficients of both groups, in order.
  auto coefficients = [&] {
    const std::string listing = zov::testing::readFile(folder_ / "listing.txt");
    const std::regex row("User-Defined +strike +0 +(\\S+)");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(listing.begin(), listing.end(), row);
         it != std::sregex_iterator(); ++it)
      found.push_back((*it)[1]);
    return found;
  };
  program("x12", "");
  ASSERT_EQ(run("groups.zov"), 0) << log_;
  const std::vector<std::string> plain = coefficients();
  ASSERT_EQ(plain.size(), 2u);

  program("x13", "  seatsdecomp out=res.groups_seats;\n");
  run("groups.zov");
  EXPECT_EQ(occurrences(log_,
                        "ERROR: The span of the design matrix (backcasts, "
                        "model span and forecasts) starts at JAN1947, "
                        "before the span of the user regression data, "
                        "which starts at JAN1949."),
            1u)
      << log_;
  EXPECT_EQ(occurrences(log_, "is not adjusted"), 1u) << log_;
  // Group a shows its estimates before the backcasts are built.
  const std::vector<std::string> seats = coefficients();
  ASSERT_FALSE(seats.empty());
  EXPECT_EQ(seats.back(), plain[1]);
  // Group b's components stand on the dates of its values.
  const table b = rowsWhere(read("groups_seats"), "b", "passengers_OS");
  const table input =
      rowsWhere(zov::testing::readCsv(folder_ / "data" / "groups.csv"), "b",
                "passengers");
  EXPECT_EQ(
      zov::examples_testing::seatsComponents(b, "passengers", true, input),
      108u);
}

// A SPAN= that starts after the first row: the component rows stand on the
// dates of the span's values too.  The rows before the span are the
// series' backcast periods: they hold the backcasts BACKCAST= asks for and
// are empty without it, as before the first row of the data.
TEST_F(Examples, SeatsComponentsOfALaterSpanKeepTheirDates) {
  for (const auto& [backcast, first] :
       {std::pair{"", "1952-01-01"}, std::pair{" backcast=12", "1951-01-01"}}) {
    SCOPED_TRACE(backcast);
    std::ofstream(folder_ / "later.zov")
        << "libname ex \"data\"; libname res \"out\";\n"
           "proc x13 data=ex.airline date=date span=('jan1952'd,);\n"
           "  var passengers; transform function=log;\n"
           "  arima model=((0,1,1)(0,1,1));\n"
           "  seatsdecomp out=res.later_seats"
        << backcast << ";\nrun;\n";
    ASSERT_EQ(run("later.zov"), 0) << log_;
    table input = readData("airline");
    // The header ("date") sorts after every date and stays.
    std::erase_if(input, [](const std::vector<std::string>& row) {
      return row[0] < "1952-01-01";
    });
    const table seats = rowsWhere(read("later_seats"), "", "passengers_OS");
    EXPECT_EQ(seats[1][0], first);  // the first row with a value
    EXPECT_EQ(zov::examples_testing::seatsComponents(seats, "passengers", true,
                                                     input),
              108u);
  }
}

}  // namespace
