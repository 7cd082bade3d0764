// Which series the spectrum of the original series is taken of, through
// whole runs: the series entering the B tables (the default) is the
// prior-adjusted series with the extreme-value replacements of the B and C
// passes undone, whatever the decomposition mode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "whole_run.h"

namespace zov {
namespace {

using testing::scratchRun;

// The spectrum column of the first spectrum of the listing whose title
// holds `title`: the fourth word of each row up to its graph.
std::vector<double> spectrumValues(const std::string& listing,
                                   const std::string& title) {
  std::vector<double> values;
  std::size_t at = listing.find(title);
  if (at == std::string::npos) return values;
  at = listing.find("Frequency Label", at);
  if (at == std::string::npos) return values;
  std::istringstream in(listing.substr(listing.find('\n', at) + 1));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("[Graph:", 0) == 0 || line.empty()) break;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    // "trading day" is two words.
    const std::size_t column = w.size() >= 2 && w[1] == "day" ? 3 : 2;
    if (w.size() > column) values.push_back(std::strtod(w[column].c_str(), nullptr));
  }
  return values;
}

// The airline passengers have no prior adjustment and no regression, so the
// series entering the B tables is the original series: its spectrum is the
// one SPECTRUMSERIES=A1 asks for, in each mode.  Under LOGADD and PSEUDOADD
// the passes keep the modified series differently (in logarithms, and as
// trend times seasonal and irregular), which the undoing must follow.
TEST(SpectrumSeries, SeriesEnteringTheBTablesIsTheOriginalWithoutPriors) {
  scratchRun run("spectrumseries");
  std::string data = "date,y\n";
  for (const std::string& line :
       testing::sourceDataLines("examples/data/airline.csv"))
    data += line + '\n';
  run.writeText("air", data);
  for (const char* mode : {"mult", "add", "logadd", "pseudoadd"}) {
    SCOPED_TRACE(mode);
    std::vector<double> spectra[2];
    for (int a1 = 0; a1 < 2; ++a1) {
      std::string log;
      ASSERT_EQ(run.run(std::string("proc x12 data=d.air date=date") +
                            (a1 != 0 ? " spectrumseries=a1" : "") +
                            ";\n  var y;\n  x11 mode=" + mode + ";\nrun;\n",
                        log),
                0)
          << log;
      spectra[a1] = spectrumValues(
          run.listing(), a1 != 0 ? "AR Spectrum of the Original Series"
                                 : "AR Spectrum of the Series Entering the "
                                   "B Tables (B1)");
    }
    ASSERT_EQ(spectra[0].size(), 61u);
    ASSERT_EQ(spectra[1].size(), 61u);
    for (std::size_t k = 0; k < 61; ++k)
      EXPECT_NEAR(spectra[0][k], spectra[1][k], 1e-5) << "frequency row " << k;
  }
}

// A month missing that no model estimated (PICKMDL FCSTLIM=0 passes no
// candidate): the spectrum is not computed, and the note says the span
// holds a missing value, not a value at or below zero.
TEST(SpectrumSeries, AMissingMonthIsNamedAsMissing) {
  scratchRun run("spectrummissing");
  std::string data = "date,y\n";
  for (const std::string& line :
       testing::sourceDataLines("examples/data/airline.csv"))
    data += line.rfind("1957-04", 0) == 0 ? "1957-04-01,\n" : line + '\n';
  run.writeText("air", data);
  for (const char* statements :
       {"transform function=log; pickmdl fcstlim=0; x11;",
        "pickmdl fcstlim=0; x11 mode=add;"}) {
    SCOPED_TRACE(statements);
    std::string log;
    run.run(std::string("proc x12 data=d.air date=date;\n  var y;\n  ") +
                statements + "\nrun;\n",
            log);
    EXPECT_EQ(log.find("zero or negative"), std::string::npos) << log;
    EXPECT_NE(log.find("its span holds a missing value that no regARIMA "
                       "model has estimated"),
              std::string::npos)
        << log;
  }
}

}  // namespace
}  // namespace zov
