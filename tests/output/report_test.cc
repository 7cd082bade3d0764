// Every writer's output in one step, with the host's catalogue texts: the
// listing shows them and the HTML report stays well formed.
#include <cmath>

#include "numeric/missing.h"
#include "output/acf.h"
#include "output/estimates.h"
#include "output/forecast_output.h"
#include "output/likelihood.h"
#include "output/residuals.h"
#include "output/x11_summary.h"
#include "output/year_by_period.h"
#include "output_fixture.h"

namespace zov {
namespace {

// An alias fixture that gives this test its own suite name. The base class builds a fresh live
// host, and its SetUp has already begun a monthly X12 step with an output manager, so the test can
// call the writers straight away.
struct OutputReport : testing::OutputFixture {};

TEST_F(OutputReport, ListingAndHtmlOfEveryWriter) {
  const std::string dir = std::string(ZOV_SOURCE_DIR) + "/tests/output/data/";
  const std::vector<double> y =
      testing::readColumn(dir + "airline_passengers.csv");
  const std::vector<double> e =
      testing::readColumn(dir + "airline_residuals.csv");
  x12MainStructure& s = *state;
  std::strcpy(s.seriesName, "passengers");
  // 384 leaves room for both residual outliers. This length also limits how many prtrhist lists:
  // residuals_test.cc sets it to 4 and gets one row and a footnote.
  s.workArrayLength = 144 + 240;
  s.proc.plots.residualAcf = 1;
  s.proc.plots.residualHistogram = 1;
  s.residualOutlierPrint = 1;
  s.residualStatsPrint = 1;
  // A step period of 0 means none is set, and the procedure's period, which begin() made 12, is
  // used instead.
  defmts(s, s.stepPeriod != 0 ? s.stepPeriod : s.proc.period);

  // The residual ACF with its plot.
  std::vector<double> acf, se;
  int lags = 24;
  prtacf(s, s, e, 144, acf, se, lags, 2, 12, 1, 1, kNoDifferencing,
         kNoDifferencing, kAcfResidual, 0);
  // The likelihood summary of the airline model of log passengers.
  const std::vector<double> ones(y.size(), 1.0);
  // The factors in `ones` are all 1 and match the series in length, so they leave its values as
  // they are.
  prtmle(s, y, ones, PriorFactorMode::kOpen, 1, 0.0, 1, 1, 0, nullptr, 0,
         testing::airlineFit());
  // Forecasts of log passengers (R 4.2.2, predict(arima(log(AirPassengers),
  // order=c(0,1,1), seasonal=list(order=c(0,1,1), period=12), method="ML",
  // kappa=1e10), n.ahead=2)): 6.110185564 and 6.053774681, standard errors
  // 0.0367165 and 0.0427841; shown as a table and as the plot with bands.
  deffcl(s);
  // The first entry goes in as a null handle and is read again as open[0] when the template is
  // closed, so this array has to live, unchanged by the test, until then.
  outputAttribute open[] = {attrHandle(rvk::kPositional, nullptr),
                            attrHandle(rvk::kPositional, s.forecastCl[1]),
                            attrPath(s, "Oqa.X12.Fcst"),
                            attrLit(rvk::kName, "ForecastCL"),
                            attrLit(rvk::kLabel, "Forecasts of passengers"),
                            attrLit(rvk::kVarName, "confidence"),
                            attrDouble(rvk::kValue, 95.0),
                            attrFlag(rvk::kTemplateVariables, true)};
  rvkSend(s.outputManager, rvk::kOpenTemplate, open);
  const double fc[] = {6.110185564, 6.053774681};
  const double fse[] = {0.0367165, 0.0427841};
  std::vector<double> actual, predicted, lower, upper;
  // The plot starts with the last twelve observed months, t = 132 to 143. Predicted repeats actual
  // there and the limits are missing, so the band covers the forecasts alone.
  for (int t = 132; t < 144; ++t) {
    actual.push_back(y[t]);
    predicted.push_back(y[t]);
    lower.push_back(kMissing);
    upper.push_back(kMissing);
  }
  // The limits are formed on the log scale and then exponentiated, so they are not symmetric about
  // the forecast: for h = 0, exp(6.1102) is about 450.4 with limits of about 419.2 and 484.0. The
  // standard error stays on the log scale.
  for (int h = 0; h < 2; ++h) {
    s.fclRec.date = 366 + 31 * h;  // JAN1961, FEB1961
    s.fclRec.forecast = std::exp(fc[h]);
    s.fclRec.stdErr = fse[h];
    s.fclRec.lower = std::exp(fc[h] - 1.959963985 * fse[h]);
    s.fclRec.upper = std::exp(fc[h] + 1.959963985 * fse[h]);
    // The call carries no values. The row is taken from s.fclRec, so each field must be filled
    // before it.
    rvkSend(s.forecastCl[1], rvk::kAddRow, {});
    actual.push_back(kMissing);
    predicted.push_back(s.fclRec.forecast);
    lower.push_back(s.fclRec.lower);
    upper.push_back(s.fclRec.upper);
  }
  rvkSend(s.forecastCl[1], rvk::kClose, {attrInt(rvk::kRowsDone, 1)});
  rvkSend(s.outputManager, rvk::kCloseTemplate,
          {attrHandle(rvk::kPositional, open[0].value.handle)});
  forecastPlotOutput out;
  out.manager = s.outputManager;
  out.prefix = "Oqa.X12";
  out.prefixLength = 7;
  forecastPlotSeries v;
  // Twelve months of history and two forecasts. The count must equal the length of all four
  // vectors, and since only their data pointers are kept here, nothing may be appended to them
  // before prtfplot returns.
  v.count = 14;
  v.actual = actual.data();
  v.predicted = predicted.data();
  v.lower = lower.data();
  v.upper = upper.data();
  forecastPlotVariable var;
  var.nameLength = 10;
  // The name is copied without a terminator, so nameLength has to be exactly 10, as prefixLength
  // is 7 for "Oqa.X12".
  std::memcpy(var.name, "passengers", 10);
  var.history = 12;
  var.rows = 14;
  const std::uint8_t flag = 1;
  prtfplot(out, &flag, v, 12, 14, kForecasts, var, nullptr, nullptr);
  // The residual histogram, outliers and statistics.
  prtrhist(s, s, {s.workArrayLength, true, true}, e, seriesDate{1949, 1}, 12,
           0);
  // X-11 tables: marks, E4, the F-tests and the filters.
  const std::int32_t marks[12] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
  const std::int32_t none[12] = {};
  ybyNotesTable t;
  t.title = 513;
  t.nameMessage = 1501;
  t.footnotes[0] = 3110;
  t.firstYear = 1949;
  t.count = 12;
  t.values = y.data();
  // Two entries of this array are nonzero, at positions 1 and 11, which agrees with the "Dates
  // marked as extreme values: 2" looked for below. The other two mark arrays are all zero.
  t.marks[0] = marks;
  t.marks[1] = none;
  t.marks[2] = none;
  prtsrsn(s, t);
  const double ratios[] = {1.01, 0.99};
  s.decompositionMode = DecompositionMode::kAdditive;
  prte4(s, s.stepHooks, s.decompositionMode, ratios, ratios, 1949, 1, 2);
  prtanova(s, s.stepHooks, 629, 0, 513, 10.5, 11, 0.95, 3.2, 2);
  prtanova(s, s.stepHooks, 0, 270, 252, 5.25, 120, 0.04, kMissing, 0);
  seasonalFilterChoice filters;
  filters.settingAll = 1;
  filters.used = 3;
  prtsfilt(s, s, filters);
  prttfilt(s, 13, 2.5);
  rvkClassRelease(s.outputManager);

  const std::string listing = writer.listingText();
  // The listing is saved before the checks, so it can be read after one of them fails.
  std::ofstream(std::string(ZOV_BINARY_DIR) +
                "/tests/output/writers_report.lst")
      << listing;
  // The AICC 987.3845 includes the penalty 2 * 3 * 131 / 127, about 6.19, for three parameters and
  // the 144 - 13 = 131 observations left after differencing.
  for (const char* shown :
       {"Autocorrelations of the Residuals", "Likelihood Statistics",
        "AICC (Corrected AIC)", "987.3845", "Forecasts for passengers",
        "Residual Statistics", "Robust Standard Deviation", "Seasonal Filters",
        "Trend Filter", "Dates marked as extreme values: 2", "JAN1961",
        "Unmodified", "Mean Square", "**", "Source"})
    EXPECT_NE(listing.find(shown), std::string::npos) << shown << "\n"
                                                      << listing;
  const std::string html = writer.htmlText();
  EXPECT_GE(std::count(html.begin(), html.end(), '<'), 100);
  EXPECT_NE(html.find("<svg"), std::string::npos);
  expectWellFormedHtml("writers_report");
  // A failed output call raises the return code even when the writer goes on, so 0 covers calls
  // whose text is not looked for above.
  EXPECT_EQ(host.returnCode(), 0);
}

}  // namespace
}  // namespace zov
