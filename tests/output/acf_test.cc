// Correlogram bars, the ACF statistics against R, and the ACF table and plot
// through the host's recording mode.
#include "output/acf.h"

#include <cmath>
#include <string>

#include "numeric/chisq.h"
#include "output_fixture.h"

namespace zov {
namespace {

using testing::OutputFixture;

std::string bar(double r, double se) {
  char f[44];
  acfbar(r, se, f);
  return std::string(f, 43);
}

TEST(OutputAcfBars, CorrelogramPositions) {
  struct Case {
    double r, se;
    const char* bar;
  };
  // Positions: 21 is zero, 20 per unit; dots at 21.5 + 40 se and its mirror.
  const double kNaN = std::nan("");
  const Case kCases[] = {
      {0.5, 0.1, "|                .   |**********          |"},
      {-0.3, 0.1, "|              ******|   .                |"},
      {0, 0.1, "|                .   |   .                |"},
      {1, 0.05, "|                  . |********************|"},
      {-1, 0.05, "|********************| .                  |"},
      {-3, 0.05, "|********************| .                  |"},
      {0.5, kNaN, "|                    |**********          |"},
      {kNaN, 0.1, "|....................|....................|"},
      {0.2, 0.01, "|                    |****                |"},    // p = 21
      {0.2, 0.5125, "|                    |****                |"},  // p = 42
  };
  for (const Case& c : kCases) EXPECT_EQ(bar(c.r, c.se), c.bar) << c.r;
}

TEST(OutputAcfBars, PValueBarsAndPercentLabels) {
  char f[35];
  pvbar(0.0005, f);
  EXPECT_EQ(std::string(f, 35), " |*****************************|   ");
  pvbar(1, f);
  EXPECT_EQ(std::string(f, 35), " |            .      .         |   ");
  pvbar(0.05, f);  // 1.5 + 13.01: to position 14, the first mark
  EXPECT_EQ(std::string(f, 35), " |*************      .         |   ");
  pvbar(std::nan(""), f);
  EXPECT_EQ(std::string(f, 35), " |.............................|   ");
  char b[40];
  struct Case {
    double alpha;
    int bare;
    const char* text;
  };
  const Case kCases[] = {{0.05, 0, "Level 95% limit"},
                         {0.004, 0, "Level 99% limit"},
                         {0.995, 0, "Level 1% limit"},
                         {0.925, 0, "Level 8% limit"},
                         {0.05, 1, "Level95limit"}};
  for (const Case& c : kCases) {
    const int n = pctlab2(b, c.alpha, "Level", 5, "limit", 5, c.bare);
    EXPECT_EQ(std::string(b, n), c.text) << c.alpha;
  }
  EXPECT_EQ(pctlab(b, 0.05, "Level", 5, "limit", 5), 15);
}

// diff(log(airline)) and the residuals of R's airline fit.
std::vector<double> diffLogAirline() {
  const std::vector<double> y =
      testing::readColumn(std::string(ZOV_SOURCE_DIR) +
                          "/tests/output/data/"
                          "airline_passengers.csv");
  std::vector<double> x;
  for (std::size_t t = 1; t < y.size(); ++t)
    x.push_back(std::log(y[t]) - std::log(y[t - 1]));
  return x;
}

TEST(OutputAcfStatistics, AgreeWithR) {
  // Rscript -e 'x <- diff(log(AirPassengers));
  //   a <- acf(x, lag.max=24, plot=FALSE)$acf[-1]; n <- length(x);
  //   se <- sqrt((1+2*c(0,cumsum(a^2)[-24]))/n);
  //   Box.test(x, lag=24, type="Ljung-Box");            # 321.5281796
  //   pchisq(321.5281796, 24, lower.tail=FALSE)         # 7.5602839947e-54
  //   Box.test(x, lag=2, type="Ljung-Box", fitdf=1)'    # 7.9476309688,
  //                                                     # 4.8150365773e-03
  const std::vector<double> x = diffLogAirline();
  ASSERT_EQ(x.size(), 143u);
  acfStatistics st;
  ASSERT_TRUE(acfCompute(x, 143, 24, 0, true, st));
  struct Case {
    int lag;
    double r, se;
  };
  const Case kCases[] = {{1, 0.199751336724, 0.083624201001},
                         {2, -0.120104332861, 0.086896819815},
                         {12, 0.841429975143, 0.111058115974},
                         {24, 0.736920697800, 0.164442353375}};
  for (const Case& c : kCases) {
    EXPECT_NEAR(st.r[c.lag], c.r, 1e-11) << c.lag;
    EXPECT_NEAR(st.se[c.lag], c.se, 1e-11) << c.lag;
  }
  EXPECT_NEAR(st.q[24], 321.5281796, 1e-6);
  EXPECT_NEAR(st.p[24] / 7.5602839947e-54, 1, 1e-8);
  ASSERT_TRUE(acfCompute(x, 143, 24, 1, true, st));
  EXPECT_NEAR(st.q[2], 7.9476309688, 1e-9);
  EXPECT_NEAR(st.p[2], 4.8150365773e-03, 1e-12);
  EXPECT_EQ(st.df[1], 0);
  EXPECT_EQ(st.p[1], 0) << "no degrees of freedom: 0 for the callers";

  // Rscript -e 'fit <- arima(log(AirPassengers), order=c(0,1,1),
  //   seasonal=c(0,1,1), method="ML"); e <- residuals(fit);
  //   Box.test(e, lag=24, type="Ljung-Box", fitdf=2)'  # R 4.2.2:
  //   X-squared = 26.44587161, df = 22, p-value = 0.233031543
  const std::vector<double> e = testing::readColumn(
      std::string(ZOV_SOURCE_DIR) + "/tests/output/data/airline_residuals.csv");
  ASSERT_EQ(e.size(), 144u);
  ASSERT_TRUE(acfCompute(e, 144, 24, 2, true, st));
  EXPECT_NEAR(st.q[24], 26.44587161, 1e-7);
  EXPECT_EQ(st.df[24], 22);
  EXPECT_NEAR(st.p[24], 0.233031543, 1e-9);
}

TEST(OutputAcfStatistics, LjungBoxTailAround90) {
  // The probabilities of Q come from the chi-square upper tail, which used to
  // be cut to 0 from x = 90 on whatever the degrees of freedom.
  // Rscript -e 'for (x in c(89.5, 90, 95)) for (df in c(1, 10, 50, 80, 100,
  //   120)) cat(sprintf("{%g, %d, %.17g},\n", x, df,
  //   pchisq(x, df, lower.tail=FALSE)))'   (R 4.2.2)
  struct Case {
    double x;
    int df;
    double p;
  };
  const Case kCases[] = {
      {89.5, 1, 3.0663847105545362e-21},  {89.5, 10, 6.7290743530578492e-15},
      {89.5, 50, 0.00050740399297670305}, {89.5, 80, 0.21903701838645898},
      {89.5, 100, 0.76503031321895454},   {89.5, 120, 0.98306793579836171},
      {90, 1, 2.3816001643962996e-21},    {90, 10, 5.3559261245816199e-15},
      {90, 50, 0.00044924622058603765},   {90, 80, 0.20838182003259276},
      {90, 100, 0.75319796559982977},     {90, 120, 0.98134886535142452},
      {95, 1, 1.9038526505460322e-22},    {95, 10, 5.4313184673229957e-16},
      {95, 50, 0.0001283770374739501},    {95, 80, 0.12082397889465633},
      {95, 100, 0.62257929187817362},     {95, 120, 0.95523916210774507},
  };
  for (const Case& c : kCases)
    EXPECT_NEAR(chisqp(c.x, c.df), c.p, 1e-12 * c.p) << c.x << " " << c.df;
}

TEST(OutputAcfStatistics, EdgeCases) {
  // Default lags: min(trunc(0.25 n + 0.99), 3 s).
  EXPECT_EQ(defaultAcfLags(100, 12), 25);
  EXPECT_EQ(defaultAcfLags(200, 12), 36);
  EXPECT_EQ(defaultAcfLags(20, 4), 5);
  // meanflag 0: about zero.  x = 1, 2: c0 = 5/2, c1 = 2/2, r1 = 0.4.
  acfStatistics st;
  const std::vector<double> two = {1, 2};
  ASSERT_TRUE(acfCompute(two, 2, 1, 0, false, st));
  EXPECT_DOUBLE_EQ(st.r[1], 0.4);
  // Lags at or beyond m: the Ljung-Box term has no meaning and Q is missing
  // (the sum used to divide by zero or a negative count).
  const std::vector<double> x = {1, 3, 2, 5, 4};
  ASSERT_TRUE(acfCompute(x, 3, 4, 0, true, st));
  EXPECT_FALSE(testing::missing(st.q[2]));
  EXPECT_TRUE(testing::missing(st.q[3]));
  EXPECT_TRUE(testing::missing(st.p[4]));
  // A constant series has no correlations.
  const std::vector<double> flat(10, 3.0);
  EXPECT_FALSE(acfCompute(flat, 10, 4, 0, true, st));
}

struct OutputAcf : OutputFixture {};

TEST_F(OutputAcf, TableAndPlotUnderBothStatements) {
  numericTexts();
  const std::vector<double> x = diffLogAirline();
  for (const char* proc : {"X12", "X13"}) {
    releaseStepObjects(*state);
    begin(proc, 12);
    state->proc.plots.residualAcf = 1;
    const std::string p = proc[2] == '3' ? "X13" : "X12";
    std::vector<double> acf, se;
    int lags = 0;
    const auto calls = record([&] {
      prtacf(*state, *state, x, 143, acf, se, lags, 2, 12, 1, 1,
             kNoDifferencing, kNoDifferencing, kAcfResidual, 0);
    });
    EXPECT_EQ(lags, 36);
    ASSERT_EQ(acf.size(), 37u);
    EXPECT_EQ(state->ljungBoxDf[36], 34);
    // The residual object, its table and the plot.
    const std::string all = joined(calls);
    EXPECT_EQ(grep(calls, "rvkCreate").size(), 1u) << all;
    EXPECT_NE(all.find("138:66=\"ACF\"]"), std::string::npos) << all;
    EXPECT_EQ(all.find("\"Transform\""), std::string::npos)
        << "the residual object starts at Lag";
    const auto open = grep(calls, "rvkOpenTemplate");
    ASSERT_EQ(open.size(), 1u);
    EXPECT_NE(open[0].find("339:66=\"Oqa." + p +
                           ".Acf2\", 138:66=\"ErrorACF\", "
                           "311:66=\"tab_title\", 287:66=\"[3020] "
                           "Autocorrelations of the Residuals\", "
                           "296:66=\"[3020] Autocorrelations of the "
                           "Residuals\", 310:66=\"For the model residuals\", "
                           "311:66=\"variable_title\", 287:66=\"[999] air\", "
                           "256:13=true, 2640:13=false, 784:67=ptr]"),
              std::string::npos)
        << open[0];
    EXPECT_EQ(grep(calls, "rvkAddRow").size(), 36u);
    const auto graph = grep(calls, "rvkGraph");
    ASSERT_EQ(graph.size(), 1u);
    EXPECT_NE(graph[0].find("138:66=\"ErrorACFPlot\", 296:66=\"[3015]\", "
                            "311:66=\"Title\", 287:66=\"[3032] air\", "
                            "311:66=\"byline\", 287:66=\"\", "
                            "339:66=\"Oqa." +
                            p +
                            ".Graphics.ACFPlot\", 2829:27=[1], "
                            "311:66=\"Nobs\", 287:5=143]"),
              std::string::npos)
        << graph[0];
    // The rows: DF = 0 shows no probability; the bar of lag 1.
    const auto& t = *items(host::report::item::table).back();
    const auto& rows = t.data->rows;
    ASSERT_EQ(rows.size(), 36u);
    const int pc = t.data->find("ProbChiSq"), bc = t.data->find("ACFGraph");
    EXPECT_TRUE(testing::missing(rows[1][pc].real));
    EXPECT_NEAR(rows[2][pc].real, state->ljungBoxP[3], 1e-15);
    EXPECT_EQ(rows[0][bc].str, "|                 .  |****                |");
    EXPECT_EQ(t.footnotes, std::vector<std::string>{"[3001]"});
    // print 0: the statistics only, no output call.
    lags = 5;
    EXPECT_TRUE(record([&] {
                  prtacf(*state, *state, x, 143, acf, se, lags, 0, 12, 1, 0, 0,
                         0, kAcfIdentify, 0);
                }).empty());
    EXPECT_EQ(acf.size(), 6u);
  }
  EXPECT_EQ(host.returnCode(), 0);
}

TEST_F(OutputAcf, IdentificationSquaredAndQuietForms) {
  numericTexts();
  const std::vector<double> x = diffLogAirline();
  std::vector<double> acf, se;
  int lags = 12;
  // The identification form: "Acf" with ndf and nsdf, the identification
  // object; no plot without its request; print 2 marks the table.
  auto calls = record([&] {
    prtacf(*state, *state, x, 143, acf, se, lags, 0, 12, 1, 2, 1,
           kNoDifferencing, kAcfIdentify, 0);
  });
  EXPECT_NE(joined(calls).find("\"Transform\""), std::string::npos);
  auto open = grep(calls, "rvkOpenTemplate");
  ASSERT_EQ(open.size(), 1u);
  EXPECT_NE(
      open[0].find(
          "339:66=\"Oqa.X12.Acf\", 138:66=\"ACF\", "
          "311:66=\"tab_title\", 287:66=\"[3020] Sample Autocorrelations\", "
          "310:66=\"For the differenced series\", 296:66=\"[3020] Sample "
          "Autocorrelations\", "
          "311:66=\"ndf\", 287:4=1, 311:66=\"nsdf\", "
          "287:4=-32767"),
      std::string::npos)
      << open[0];
  EXPECT_NE(open[0].find("2640:13=true"), std::string::npos);
  EXPECT_TRUE(grep(calls, "rvkGraph").empty());
  EXPECT_EQ(state->acfRows[0].sdiff, kNoDifferencing);
  // The squared residuals: residual object reused, its own heading and
  // footnote; the plot is off with graphics off.
  state->proc.plots.residualSqAcf = 1;
  writer.setGraphics(false);
  calls = record([&] {
    prtacf(*state, *state, x, 143, acf, se, lags, 0, 12, 1, 1, kNoDifferencing,
           kNoDifferencing, kAcfSquared, 627);
  });
  open = grep(calls, "rvkOpenTemplate");
  EXPECT_NE(open[0].find("138:66=\"SqErrorACF\""), std::string::npos);
  EXPECT_NE(open[0].find("[3020] Autocorrelations of the Squared Residuals"),
            std::string::npos);
  EXPECT_NE(grep(calls, "rvkCloseTemplate")[0].find("378:66=\"[627]\""),
            std::string::npos);
  EXPECT_TRUE(grep(calls, "rvkGraph").empty());
  // A constant series: the note alone, whatever the print request.
  const std::vector<double> flat(20, 1.0);
  for (int print : {0, 1}) {
    calls = record([&] {
      prtacf(*state, *state, flat, 20, acf, se, lags, 0, 12, 1, print, 0, 0,
             kAcfIdentify, 0);
    });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("rvkNote on manager"), std::string::npos);
    EXPECT_NE(calls[0].find("577:66=\"[3000]\""), std::string::npos);
  }
  // A failed column is reported (return code 120) and the writer goes on:
  // the other columns are added and the object is committed.
  state->acf[0] = nullptr;
  writer.failCall(3, kRvkBadArgument);
  calls = record([&] { defacf(*state, 1); });
  EXPECT_EQ(grep(calls, "rvkAddColumn").size(), 12u);
  EXPECT_NE(calls.back().find("rvkCommit"), std::string::npos);
  EXPECT_EQ(host.returnCode(), kRcOutputCall);
  // Any kind other than 1 makes the residual object of defacf and defpacf.
  for (int kind : {0, 2, -1}) {
    state->pacf[1] = nullptr;
    calls = record([&] { defpacf(*state, kind); });
    EXPECT_EQ(joined(calls).find("Transform"), std::string::npos);
    EXPECT_NE(joined(calls).find("\"PACFGraph\""), std::string::npos);
    EXPECT_EQ(joined(calls).find("ChiSq"), std::string::npos);
  }
}

}  // namespace
}  // namespace zov
