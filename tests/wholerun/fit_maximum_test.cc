// A fit that ends where an AR and an MA factor nearly cancel, or with an MA
// factor on the unit circle, goes on from the estimation's other starts and
// keeps the highest likelihood: models of corpus series fitted without a
// transformation reach the maximum R's exact likelihood finds.
//
// What is compared: the "Log Likelihood" of the listing and R's
// arima(..., method = "ML")$loglik are both the exact Gaussian log
// likelihood of the differenced series (n its length) with the innovation
// variance at its estimate and the 2 pi term included, so the two agree to
// the last digit at one point.  The differencing constant is the same
// model in both: zov's constant regressor differences to 1 under the
// model's differencing, R's xreg = 1:n to the seasonal period s, a mean of
// the differenced series either way (another scale of one coefficient,
// which leaves the likelihood as it is).  R's own start stops short of the
// maximum on most of these series too (the value it reaches is given
// beside each row); started from the estimates here it ends at the
// reference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

#include "tests/regarima/series_data.h"
#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::scratchRun;

// The "Log Likelihood" of the listing's likelihood statistics (NAN when
// absent); `after` skips to the listing of a later step, `label` is the
// row's label (that of a transformed series names it).
double listedLogLikelihood(const std::string& listing, std::size_t after = 0,
                           const std::string& label = "Log Likelihood ") {
  const std::string head = "\n" + label + " ";
  const std::size_t at = listing.find(head, after);
  if (at == std::string::npos) return NAN;
  std::istringstream in(listing.substr(at + head.size()));
  double v = NAN;
  in >> v;
  return v;
}

// The estimate of the row `label` (its first lag) of the ARMA estimates.
double listedEstimate(const std::string& listing, const std::string& label,
                std::size_t after = 0) {
  const std::size_t at = listing.find("\n" + label + " ", after);
  if (at == std::string::npos) return NAN;
  std::istringstream in(listing.substr(at + 1 + label.size()));
  double lag = 0, v = NAN;
  in >> lag >> v;
  return v;
}

// An estimate a step's listing is to show: the row's label, the value and
// how far from it.
struct expectedEstimate {
  const char* row;
  double value;
  double within;
};

// Both steps of a two-step listing (the second reads the model of the
// first back, or states the same model) reach log likelihood `ll` (within
// `llWithin`; `label` the likelihood row's label) with the `estimates`
// given; `steps` names the two in the trace.
void expectBothStepsAt(const std::string& listing,
                       const std::pair<const char*, const char*>& steps,
                       const std::string& label, double ll, double llWithin,
                       std::initializer_list<expectedEstimate> estimates) {
  const std::size_t second = listing.find("\n" + label) + 1;
  for (const std::size_t from : {std::size_t{0}, second}) {
    SCOPED_TRACE(from == 0 ? steps.first : steps.second);
    EXPECT_NEAR(listedLogLikelihood(listing, from, label), ll, llWithin)
        << listing;
    for (const expectedEstimate& e : estimates)
      EXPECT_NEAR(listedEstimate(listing, e.row, from), e.value, e.within)
          << e.row;
  }
}

// Both fits of a two-step listing of a transformed series reach log
// likelihood `ll` with the first nonseasonal AR and MA estimates `ar` and
// `ma`.
void expectBothFitsAt(const std::string& listing,
                      const std::pair<const char*, const char*>& steps,
                      double ll, double ar, double ma) {
  expectBothStepsAt(listing, steps, "Log Likelihood (Transformed Series)", ll,
                    1e-4,
                    {{"Nonseasonal AR", ar, 1e-3},
                     {"Nonseasonal MA", ma, 1e-3}});
}

void copyCorpusSeries(const scratchRun& run, const std::string& name,
                      const char* folder = "tests/corpus/series",
                      const char* file = nullptr) {
  std::filesystem::copy_file(std::filesystem::path(ZOV_SOURCE_DIR) / folder /
                                 (std::string(file ? file : name.c_str()) +
                                  ".csv"),
                             run.folder() / (name + ".csv"));
}

// UK gas untransformed under (1 0 1)(0 1 1) with a constant: the fit used
// to stop at AR 0.976 against MA 0.920, a nearly cancelling pair, at a log
// likelihood of -517.0471; the maximum is at AR -0.784 with the MA on the
// unit circle, which a NOTE says.  R from that start:
//   x <- ts(read.csv("tests/corpus/series/ukgas.csv")[[2]], frequency = 4)
//   arima(x, c(1,0,1), c(0,1,1), xreg = 1:length(x), method = "ML",
//         init = c(-0.784, 0.999, 0.102, NA), transform.pars = FALSE)
//   $loglik -514.6584 (AR -0.7838, MA 0.99999954 in R's sign); its own
//   start ends at -518.9459.
// The model stored and read back with ESTIMATE keeps that maximum.
TEST(FitMaximum, NearlyCancellingPairGoesOnToTheMaximum) {
  scratchRun run("fitmax");
  copyCorpusSeries(run, "ukgas");
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.ukgas date=date mdlinfoout=d.m;\n"
                    " var ukgas; transform function=none;\n"
                    " arima model=((1,0,1)(0,1,1));"
                    " regression predefined=(const);\n estimate;\nrun;\n"
                    "proc x12 data=d.ukgas date=date mdlinfoin=d.m;\n"
                    " var ukgas; estimate;\nrun;\n",
                    log),
            0)
      << log;
  const std::string listing = run.listing();
  const std::size_t second = listing.find("\nLog Likelihood  ") + 1;
  for (const std::size_t from : {std::size_t{0}, second}) {
    SCOPED_TRACE(from == 0 ? "fitted" : "read back");
    EXPECT_GE(listedLogLikelihood(listing, from), -514.6585 - 1e-4) << listing;
    EXPECT_NEAR(listedEstimate(listing, "Nonseasonal AR", from), -0.7839, 2e-3);
    EXPECT_NEAR(listedEstimate(listing, "Nonseasonal MA", from), -0.9995, 1e-3);
  }
  EXPECT_NEAR(listedLogLikelihood(listing), listedLogLikelihood(listing, second), 1e-4);
  EXPECT_EQ(zov::testing::occurrences(
                log, "NOTE: For ukgas, the estimated Nonseasonal MA factor has "
                     "a root on the unit circle"),
            2u)
      << log;
}

// Models of corpus series (and of three series of tests/wholerun/data),
// untransformed unless marked, with R's maximum (from the estimates here
// when R's own start stops short, the value of that start given after
// "own"; "best of 20" is best20 below).  The first three rows, nino3 and
// the last three of the corpus rows, and every row after them, used to
// stop short of it.
//   best20 <- function(w, p, q, s) { b <- -Inf; set.seed(1)
//     for (i in 1:20) { f <- try(arima(w, c(p,0,q), list(order = c(0,0,1),
//       period = s), include.mean = FALSE, method = "ML",
//       init = c(runif(p + q, -0.9, 0.9), -0.5)), silent = TRUE)
//       if (!inherits(f, "try-error")) b <- max(b, f$loglik) }; b }
// on w <- diff(diff(x, s)) of the series x (its logarithm when marked).
TEST(FitMaximum, CorpusModelsReachTheMaximum) {
  struct Case {
    const char* series;
    const char* model;
    bool constant;
    double reference;
    bool log = false;
    const char* folder = "tests/corpus/series";
    const char* file = nullptr;  // the series' own name when not given
    // The first nonseasonal and seasonal MA estimates at the stationary
    // point (NAN: not compared).
    double ma = NAN, seasonalMa = NAN;
  } const cases[] = {
      // arima(x, c(1,0,1), c(0,1,1), xreg = 1:length(x), method = "ML",
      //   init = c(-0.784, 0.999, 0.102, NA), transform.pars = FALSE):
      //   -514.6584 (own -518.9459); before -517.0471.
      {"ukgas", "(1,0,1)(0,1,1)", true, -514.6584},
      // arima(x, c(1,1,1), c(0,1,1), method = "ML", init = c(-0.711,
      //   0.620, -0.928), transform.pars = FALSE): 755.3405 (own
      //   755.0751); before 755.0749.
      {"seatbelts_petrolprice", "(1,1,1)(0,1,1)", false, 755.3405},
      // arima(x, c(2,1,1), c(0,1,1), method = "ML", init = c(-0.294,
      //   0.076, 0.768, -0.9999), transform.pars = FALSE): -325.1269 (own
      //   -326.9610, seasonal MA on the circle); before -326.9613.
      {"tcm_tcm1y", "(2,1,1)(0,1,1)", false, -325.1269},
      // arima(x, c(2,1,1), c(0,1,1), method = "ML"): -504.1802; before
      //   -505.2220.
      {"airpassengers", "(2,1,1)(0,1,1)", false, -504.1802},
      // On the differenced series y <- diff(diff(x, 12)):
      //   arima(y, c(2,0,1), list(order = c(0,0,1), period = 12),
      //   include.mean = FALSE, method = "ML", init = c(1.06, -0.145,
      //   -0.99, -0.94), transform.pars = FALSE): -258.026 (own -267.724);
      //   before -266.1988 (a pair with its MA near 0).
      {"nino3", "(2,1,1)(0,1,1)", false, -258.0260},
      // arima(x, c(1,0,1), c(0,1,1), xreg = 1:length(x), method = "ML"):
      //   -432.1515 (no change).
      {"usaccdeaths", "(1,0,1)(0,1,1)", true, -432.1515},
      // The two rows below stopped where an AR and an MA factor with real
      // roots nearly cancel.  usmacrog_cpi's maximum has that pair
      // reflected through the origin; nino34's reflected pair ends at a
      // complex pair that nearly cancels (-194.8277), and the maximum has
      // that pair's MA roots on the real axis, one on the unit circle.
      // On the differenced series y <- diff(diff(x), 12) (nino34) or
      // diff(diff(log(x)), 4) (usmacrog_cpi):
      //   arima(y, c(2,0,2), list(order = c(0,0,1), period = 12),
      //   include.mean = FALSE, method = "ML", init = c(1.8826, -0.9059,
      //   -1.8829, 0.8829, -0.9237), transform.pars = FALSE): -182.7353
      //   (own -202.0953); before -202.0951.
      {"nino34", "(2,1,2)(0,1,1)", false, -182.7353},
      //   arima(y, c(2,0,2), list(order = c(0,0,1), period = 4),
      //   include.mean = FALSE, method = "ML", init = c(1.513, -0.592,
      //   -1.254, 0.602, -0.889), transform.pars = FALSE): 748.1787 (own
      //   744.1077); before 744.1077.
      {"usmacrog_cpi", "(2,1,2)(0,1,1)", false, 748.1787, true},
      // A pair of complex roots that nearly cancel (AR 0.626, -0.193, MA
      // 0.344, -0.165); the maximum has the MA roots real:
      //   arima(y, c(2,0,2), list(order = c(0,0,1), period = 12),
      //   include.mean = FALSE, method = "ML", init = c(1.5252, -0.5789,
      //   -1.2607, 0.3006, -0.999), transform.pars = FALSE) on
      //   y <- diff(diff(x), 12): -1558.0718 (own -1561.8924); before
      //   -1561.8903.
      {"frozenjuice_price", "(2,1,2)(0,1,1)", false, -1558.0718},
      // The rows below stopped at a maximum where no pair nearly cancels
      // and no MA factor is at the circle (the other starts were not
      // tried), or beside a pair that none of them takes to the maximum;
      // one of the two spread starts reaches it.
      // best20(w, 2, 1, 4) on the logs: 71.3152 (own 71.3152); before
      //   66.5403.
      {"useconomic_rs", "(2,1,1)(0,1,1)", false, 71.3152, true},
      // best20(w, 2, 2, 4) on the logs: 89.8557 (own 89.8557); before
      //   89.1207.
      {"ukgas", "(2,1,2)(0,1,1)", false, 89.8557, true},
      // best20(w, 1, 2, 4): -986.8112 (own -987.0701); before -987.0701.
      {"uknondurables", "(1,1,2)(0,1,1)", false, -986.8112},
      // Quarterly UK inflation: the fit stopped with its MA pair at the
      // circle beside its AR pair, both kinds of stop the other starts
      // look for; the maximum has an AR pair at 139 degrees.
      //   arima(w, c(2,0,2), list(order = c(0,0,1), period = 4),
      //     include.mean = FALSE, method = "ML", fixed = c(-1.484382491,
      //     -0.9553372674, 1.588592961, 0.9999693484, -0.6903383228),
      //     transform.pars = FALSE)$loglik on the logs: -24.7190; best20
      //   the same (own -26.5354); before -25.1398.
      {"x", "(2,1,2)(0,1,1)", false, -24.7190, true, "tests/wholerun/data",
       "uk_inflation"},
      // Simulated from a (2 1 2)(0 1 1) model: best20(w, 2, 2, 12)
      //   -197.6849, near the model simulated (AR 0.82, -0.39, MA 0.885,
      //   0.213 in R's sign; own -197.8979); before -197.8979, then
      //   -197.6849.  The search's design reaches a higher maximum, an AR
      //   root at -0.986 beside an MA root at -0.965; R there and from there:
      //   arima(w, c(2,0,2), list(order = c(0,0,1), period = 12),
      //   include.mean = FALSE, method = "ML", init = c(-1.2713522,
      //   -0.2811975, 0.6195410, -0.3336803, -0.5985898),
      //   transform.pars = FALSE)$loglik -197.5045 (it stays there).
      {"x", "(2,1,2)(0,1,1)", false, -197.5045, false, "tests/wholerun/data",
       "simulated_212"},
      // The rows below hold a second-degree MA factor at the circle with
      // one real root there; the maximum has its other root elsewhere
      // (usprod's factor (1 - B)(1 - 0.157 B), nino3's (1 - B)(1 + 0.130
      // B)), which the factor keeping the root at the circle and moving
      // the other reaches.
      // US production index: best20(w, 2, 2, 4) -214.2261 (own -219.5747);
      //   before -214.2277.
      {"x", "(2,1,2)(0,1,1)", false, -214.2261, false, "tests/wholerun/data",
       "us_production"},
      // best20(w, 1, 2, 12): -259.1041 (own -267.2724); before -259.9264.
      {"nino3", "(1,1,2)(0,1,1)", false, -259.1041},
      // best20(w, 1, 2, 12) on the logs: 1639.1563 (own 1630.8957; the MA
      //   root at 0.99998, where zov holds it at 0.999); before 1638.9478.
      {"nino3", "(1,1,2)(0,1,1)", false, 1639.1563, true},
      // The vans' drivers killed: the fit stopped where an AR and an MA
      // root nearly cancel (-459.6542, the model without them); the
      // maximum lies off that ridge at its end beside 1, the MA factor
      // on the circle close to (1 - B)^2 and an AR root at 0.988, which
      // the pair put beside 1 reaches.  R's random starts stay on the
      // ridge: best20(w, 2, 2, 12) -459.7512 (own -459.7519); from zov's
      // estimates
      //   arima(w, c(2,0,2), list(order = c(0,0,1), period = 12),
      //   include.mean = FALSE, method = "ML", init = c(1.0646, -0.0761,
      //   -1.9984, 0.9998, -0.9403), transform.pars = FALSE): -458.5826.
      {"seatbelts_vankilled", "(2,1,2)(0,1,1)", false, -458.5826},
      // The rows below stopped below a maximum that starts elsewhere in
      // the region reach, at stops of kinds no restart recognised: an MA
      // pair on the circle beside an AR pair at a nearby angle (the bond
      // yields), an AR and an MA root close together near 1 (the money
      // stock; the simulated series, an AR of -0.83 beside an MA of
      // -0.94).  On the differenced series w (of the logs for the money
      // stock), R at the maximum (zov started there stays there):
      //   arima(w, c(2,0,2), list(order = c(0,0,1), period = 12),
      //   include.mean = FALSE, method = "ML", transform.pars = FALSE,
      //   fixed = c(0.913608275166026, -0.982272909778319,
      //   -0.816296896270707, 0.999913767438780,
      //   -0.999220349227832))$loglik 3.6121; before 2.7155.
      {"x", "(2,1,2)(0,1,1)", false, 3.6121, false, "tests/wholerun/data",
       "bond_yield"},
      //   arima(w, c(1,0,1), list(order = c(0,0,1), period = 4),
      //   include.mean = FALSE, method = "ML", transform.pars = FALSE,
      //   fixed = c(0.997275565718008, -0.934722813691321,
      //   -0.963159214458734))$loglik 413.1813; before 410.5263.
      {"x", "(1,1,1)(0,1,1)", false, 413.1813, true, "tests/wholerun/data",
       "us_money_m1"},
      //   arima(diff(x, 12), c(1,0,1), list(order = c(0,0,1), period = 12),
      //   include.mean = TRUE, method = "ML", transform.pars = FALSE,
      //   fixed = c(-0.827894011626905, 0.938930848965045,
      //   -0.601026044512778, NA))$loglik -186.5248; before -187.1864.
      {"x", "(1,0,1)(0,1,1)", true, -186.5248, false, "tests/wholerun/data",
       "simulated_101c"},
      // The rows below stopped where an AR and an MA pair nearly cancel;
      // the maximum lies where the partial autocorrelations of both are
      // near the boundary of the region (an AR root beside 1, the MA
      // factor close to (1 - B)^2), which the design's images of its
      // points by the boundary reach.  On the differenced series
      // w <- diff(diff(log(x)), 12) (the rear seat's passengers of 1969-1972)
      // or diff(diff(x), 12) (all years), R at zov's estimates:
      //   arima(w, c(2,0,2), list(order = c(0,0,1), period = 12),
      //   include.mean = FALSE, method = "ML", transform.pars = FALSE,
      //   SSinit = "Rossignol2011", fixed = c(1.2127678660, -0.2140193507,
      //   -1.9968607809, 0.9998000100, -0.6584766573))$loglik 50.2868
      //   (best20 50.0134, own 49.7718); before 49.7718.
      {"seatbelts_rear_72", "(2,1,2)(0,1,1)", false, 50.2868, true},
      //   fixed = c(1.0916185866, -0.1405307886, -1.8459321799,
      //   0.8579222093, -0.8673267186): -938.3818 (best20 -938.3821);
      //   before -938.5431.
      {"seatbelts_rear", "(2,1,2)(0,1,1)", false, -938.3818},
      // The airline model of the bond yields ended at MA 0.25050, seasonal
      // MA 0.70062, where the gradient is (-0.0045, -0.0217) (a model of
      // two coefficients was left where the minimiser stopped); the model
      // kept is taken to the stationary point:
      //   arima(w, c(0,0,1), list(order = c(0,0,1), period = 12),
      //   include.mean = FALSE, method = "ML",
      //   optim.control = list(reltol = 1e-14)) -> 2.12770450 at ma1
      //   0.2502467136, sma1 -0.7028496132 (R's sign).
      {"x", "(0,1,1)(0,1,1)", false, 2.1277, false, "tests/wholerun/data",
       "bond_yield", -0.2502467, 0.7028496},
      // The rows below stopped at a maximum inside (accidental deaths: AR
      // roots at -0.85 and -0.08) or beside the corner (co2 to 1972, its
      // MA pair held at 0.9992) below the maximum of a difference too
      // many: an AR root near 1 beside an MA pair near the circle at some
      // 5 degrees (accidental deaths: partial autocorrelations of the AR
      // 0.999, of the MA 0.997 and -0.9998), which only starts within some
      // 0.02 of that corner reach, the images by the boundary at the
      // deeper of their two depths.  R at zov's estimates, on
      // w <- diff(diff(x), 12):
      //   arima(w, c(2,0,2), list(order = c(0,0,1), period = 12),
      //   include.mean = FALSE, method = "ML", transform.pars = FALSE,
      //   SSinit = "Rossignol2011", fixed = c(1.506411571984984,
      //   -0.5076541690834742, -1.9933352361660235, 0.9998000100000001,
      //   -0.626740700916797))$loglik -423.9731 (best20 -423.9748, own
      //   -424.5804); before -424.5804.
      {"usaccdeaths", "(2,1,2)(0,1,1)", false, -423.9731},
      //   fixed = c(1.429115108791934, -0.4291330503168282,
      //   -1.987783571133777, 0.9975187573484198, -0.9905376673685743):
      //   -12.9983 (best20 -13.0018); before -13.0119.
      {"co2_72", "(2,1,2)(0,1,1)", false, -12.9983},
      // A maximum deep in one orthant of the seven partial
      // autocorrelations (four beyond 0.97, a fifth at 0.90), which two
      // points for each orthant meet.  R at zov's estimates, on
      // w <- diff(diff(x), 4):
      //   arima(w, c(3,0,3), list(order = c(0,0,1), period = 4),
      //   include.mean = FALSE, method = "ML", transform.pars = FALSE,
      //   SSinit = "Rossignol2011", fixed = c(-0.3440247783408597,
      //   -0.2413751899707321, -0.8973498306736932, 0.061655008933648975,
      //   0.09440972456896443, 0.9829514596687046,
      //   -0.9942873903803908))$loglik 90.8023 (best20 90.8002, own
      //   89.8406); before 90.4979.
      {"freeny_y", "(3,1,3)(0,1,1)", false, 90.8023},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file ? c.file : c.series) + " " + c.model +
                 (c.log ? " log" : ""));
    scratchRun run("fitmaxcorpus");
    copyCorpusSeries(run, c.series, c.folder, c.file);
    std::string log;
    ASSERT_EQ(run.run(std::string("proc x12 data=d.") + c.series +
                          " date=date;\n var " + c.series +
                          "; transform function=" +
                          (c.log ? "log" : "none") + ";\n arima model=(" +
                          c.model + ");" +
                          (c.constant ? " regression predefined=(const);" : "") +
                          "\n estimate;\nrun;\n",
                      log),
              0)
        << log;
    // An MA held at the unit circle stops within 0.001 of it, where R may
    // go a little closer.
    EXPECT_NEAR(listedLogLikelihood(run.listing(), 0,
                                    c.log ? "Log Likelihood (Transformed Series)"
                                          : "Log Likelihood "),
                c.reference, 1e-3)
        << run.listing();
    if (!std::isnan(c.ma)) {
      EXPECT_NEAR(listedEstimate(run.listing(), "Nonseasonal MA"), c.ma, 1e-5);
      EXPECT_NEAR(listedEstimate(run.listing(), "Seasonal MA"), c.seasonalMa,
                  1e-5);
    }
  }
}

// A stored start beside a unit root: (1 0 1)(0 1 1) with a constant on a
// simulated series, its stored AR coefficient 0.999999999640717 (inside
// the stationary region), ended at AR 1 with "The covariance matrix of the
// ARMA estimates is not of full rank" and log likelihood -212.0036, where
// the default start reaches -202.9173 (AR 0.9777).  From the stored start
// the fit is searched as from any other and reaches that maximum.
TEST(FitMaximum, StoredStartBesideAUnitRootReachesTheMaximum) {
  scratchRun run("fitmaxstored");
  copyCorpusSeries(run, "sim2", "tests/wholerun/data", "simulated_101c_root");
  copyCorpusSeries(run, "start", "tests/wholerun/data",
                   "simulated_101c_root_start");
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.sim2 date=date mdlinfoin=d.start;\n"
                    " var y; estimate;\nrun;\n"
                    "proc x12 data=d.sim2 date=date; var y;"
                    " transform function=none; regression predefined=(const);"
                    " arima model=((1,0,1)(0,1,1)); estimate;\nrun;\n",
                    log),
            0)
      << log;
  expectBothStepsAt(run.listing(), {"stored start", "default start"},
                    "Log Likelihood ", -202.9173, 1e-3,
                    {{"Nonseasonal AR", 0.97773, 1e-4}});
  EXPECT_EQ(log.find("not of full rank"), std::string::npos) << log;
}

// A stored model read back and the automatic model's fits screen the
// design's starts by their objectives.  Where a start raises the first
// end, the root moves of the end kept join the design once, whether the
// design's last start was run or screened out.  The sea-surface
// temperatures of the Nino 3 region under (3 1 1)(0 1 1), untransformed,
// from a stored start of 0.1 for every coefficient: the lowest screened
// point raised the first end to -266.1950, the design's last point was
// screened out and the end stayed there; the mirror image of that end
// reaches -255.2251 (AR 1.0446, MA held at the circle), where the whole
// design of the model the statements give ends.  (The automatic model's
// fallback for the series is that model: it stopped there too, and its
// model read back with ESTIMATE went on to -255.2251.)
TEST(FitMaximum, ScreenedSearchTakesTheRootMovesOfTheEndKept) {
  scratchRun run("fitmaxscreened");
  copyCorpusSeries(run, "nino3");
  copyCorpusSeries(run, "start", "tests/wholerun/data", "nino3_311_011_start");
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.nino3 date=date mdlinfoin=d.start;\n"
                    " var nino3; estimate;\nrun;\n"
                    "proc x12 data=d.nino3 date=date; var nino3;"
                    " transform function=none;"
                    " arima model=((3,1,1)(0,1,1));\nrun;\n",
                    log),
            0)
      << log;
  expectBothStepsAt(run.listing(), {"stored start", "model stated"},
                    "Log Likelihood ", -255.2251, 1e-4,
                    {{"Nonseasonal AR", 1.04461, 1e-4}});
}

// The outlier search refits the model with the outliers of each pass, and
// each refit is searched from the estimates before it: the outliers
// added move the maximum.  The petrol price of the seatbelts data, its
// first five years under the log with the airline model and outliers
// searched in a span: the level shifts found take the nonseasonal MA from
// the fit without them to the circle (0.9999, log likelihood 99.1720)
// when the refits only go on from where the fit before them ended; the
// maximum of the model with those shifts is 100.1379 (MA 0.5593), where
// the model read back with ESTIMATE ends as well.
TEST(FitMaximum, OutlierSearchRefitsAreSearched) {
  scratchRun run("fitmaxoutliers");
  copyCorpusSeries(run, "seatbelts_petrolprice_72");
  std::string log;
  const std::string data =
      "proc x12 data=d.seatbelts_petrolprice_72 date=date"
      " span=(jan1970, dec1974)";
  ASSERT_EQ(run.run(data + " mdlinfoout=d.m;\n var seatbelts_petrolprice_72;"
                    " transform function=log; arima model=((0,1,1)(0,1,1));"
                    " outlier span=(jun1970, sep1973);\nrun;\n" +
                    data + " mdlinfoin=d.m;\n var seatbelts_petrolprice_72;"
                    " estimate;\nrun;\n",
                    log),
            0)
      << log;
  expectBothStepsAt(run.listing(), {"outlier search", "read back"},
                    "Log Likelihood (Transformed Series)", 100.1379, 1e-4,
                    {{"Nonseasonal MA", 0.55926, 1e-4}});
}

// White noise (120 months) under (2 0 2): the AR and MA pairs nearly
// cancel and the covariance at the estimates is short of full rank, so
// the estimates table shows no standard errors.  The warning is said of
// that covariance, the one the table shows (the minimiser's own, made
// before the estimates were refined and full rank there, was the one it
// was said of: the table showed none and nothing said why).
TEST(FitMaximum, CovarianceShortOfFullRankIsSaidOfTheOneShown) {
  scratchRun run("fitmaxrank");
  copyCorpusSeries(run, "w", "tests/wholerun/data", "white_noise_120");
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.w date=date;\n var y;"
                    " transform function=none; arima model=((2,0,2));"
                    " estimate;\nrun;\n",
                    log),
            0)
      << log;
  const std::string& listing = run.listing();
  const std::size_t at = listing.find("\nNonseasonal AR    1 ");
  ASSERT_NE(at, std::string::npos) << listing;
  std::istringstream row(listing.substr(at + 1));
  std::string label, kind, error;
  double lag = 0, estimate = 0;
  row >> label >> kind >> lag >> estimate >> error;
  EXPECT_EQ(error, ".") << listing;
  EXPECT_EQ(zov::testing::occurrences(
                log, "The covariance matrix of the ARMA estimates is not of "
                     "full rank"),
            1u)
      << log;
}

// The airline passengers under the log with a trigonometric seasonal of
// the first and sixth harmonics and (0 1 1): the passes (the regression
// and the MA fit in turn) stopped at MA 0.199, log likelihood 140.3082,
// where the likelihood still rises (R's own start stops there too); the
// maximum is at MA 0.545.  The estimates are taken on from where the
// passes stop to the stationary point of the likelihood.  R, on the logs
// with t = 1..144 and X = cbind(cos(2*pi*t/12), sin(2*pi*t/12),
// cos(pi*t)):
//   arima(y, c(0,1,1), xreg = X, method = "ML")$loglik          140.3085
//   arima(y, c(0,1,1), xreg = X, method = "ML",
//     init = c(-0.5, NA, NA, NA))$loglik                        140.7283
//     (MA -0.5451 in R's sign)
TEST(FitMaximum, RegressionPassesThatStopOnASlopeGoOnToTheMaximum) {
  scratchRun run("fitmaxslope");
  run.writeSeries("air", 12, zov::testing::sampleSeries("airline.csv"), 1949);
  std::string log;
  ASSERT_EQ(run.run("proc x13 data=d.air date=date; var y;\n"
                    " transform function=log;"
                    " regression predefined=(sincos(6) sincos(1));"
                    " arima model=((0,1,1));\n estimate;\nrun;\n",
                    log),
            0)
      << log;
  EXPECT_NEAR(listedLogLikelihood(run.listing(), 0,
                                  "Log Likelihood (Transformed Series)"),
              140.7283, 1e-4);
  EXPECT_NEAR(listedEstimate(run.listing(), "Nonseasonal MA"), 0.5451, 1e-4);
}

// Road casualties' kilometres under the log with (1 1 2)(0 1 1): a trial
// from another start that is not kept met coefficients outside the
// stationary and invertible region, and its note (637/840) came out with
// the end of a trial kept after it.  The notes of failed evaluations are
// those of the first run and of the trials kept, here none; the fit is the
// same.
TEST(FitMaximum, TrialNotKeptLeavesNoNote) {
  scratchRun run("fitmaxnote");
  copyCorpusSeries(run, "seatbelts_kms");
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.seatbelts_kms date=date;\n"
                    " var seatbelts_kms; transform function=log;\n"
                    " arima model=((1,1,2)(0,1,1));\n estimate;\nrun;\n",
                    log),
            0)
      << log;
  EXPECT_NEAR(listedLogLikelihood(run.listing(), 0,
                                  "Log Likelihood (Transformed Series)"),
              302.9641, 1e-4);
  EXPECT_EQ(log.find("the estimation met"), std::string::npos) << log;
}

// Quarterly county employment under the log with (2 1 1)(0 1 1): from the
// default start the fit used to stop at AR (0.549, -0.057) with the MA at
// 0.0056, each with a standard error near 0.99 and a log likelihood of
// 209.5874: a small AR root and the MA root cancel and the objective is
// flat along them.  The maximum, 210.4040, has the MA near the circle (AR
// 1.491, -0.558, MA 0.980); moving the pair apart a little walks back to
// the pair, so the fit goes on from the pair's MA stretched towards the
// circle.  Read back from a start at that maximum (a stored model), the
// fit stays there.  R, on the differenced logs (R's differencing in the
// model uses a large finite prior variance, which puts its likelihood
// 0.004-0.006 below the exact one here):
//   x <- ts(log(read.csv("tests/wholerun/data/county_employment.csv")[[2]]),
//           frequency = 4); y <- diff(diff(x, 4))
//   fit <- function(init) arima(y, c(2,0,1), list(order = c(0,0,1),
//     period = 4), include.mean = FALSE, method = "ML", init = init,
//     transform.pars = FALSE)
//   fit(NULL)$loglik                              209.5874 (own start)
//   fit(c(0.549, -0.057, -0.9, -0.608))$loglik    210.4040 (AR 1.4913,
//     -0.5576, MA -0.9802 in R's sign)
TEST(FitMaximum, PairWithItsMaAtZeroGoesOnToTheMaximum) {
  scratchRun run("fitmaxcounty");
  std::filesystem::copy_file(std::filesystem::path(ZOV_SOURCE_DIR) / "tests" /
                                 "wholerun" / "data" /
                                 "county_employment.csv",
                             run.folder() / "county.csv");
  // The maximum as a stored model (the coefficients as printed).
  run.writeText(
      "start",
      "_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_DSVAR_,_VALUE_,"
      "_FACTOR_,_LAG_,_SHIFT_,_NOEST_,_EST_\n"
      "value,ARIMA,FORECAST,TRANSFORM,LOG,value,,,,,,\n"
      "value,ARIMA,FORECAST,NONSEASONAL,DIF,value,,,1,,,\n"
      "value,ARIMA,FORECAST,SEASONAL,DIF,value,,,1,,,\n"
      "value,ARIMA,FORECAST,NONSEASONAL,AR,value,,1,1,,0,1.49126147447499\n"
      "value,ARIMA,FORECAST,NONSEASONAL,AR,value,,1,2,,0,-0.557597543699845\n"
      "value,ARIMA,FORECAST,NONSEASONAL,MA,value,,1,1,,0,0.98015313575534\n"
      "value,ARIMA,FORECAST,SEASONAL,MA,value,,2,1,,0,0.485361505023435\n");
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.county date=date;\n var value;\n"
                    " transform function=log;"
                    " arima model=((2,1,1)(0,1,1));\n estimate;\nrun;\n"
                    "proc x12 data=d.county date=date mdlinfoin=d.start;\n"
                    " var value; estimate;\nrun;\n",
                    log),
            0)
      << log;
  expectBothFitsAt(run.listing(), {"default start", "from the maximum"},
                   210.4040, 1.4913, 0.9802);
}

// Real US investment under the log with (2 1 1)(0 1 1): the other starts
// used to end at 308.4284, AR -0.810, 0.164 against MA -0.954 (an AR root
// at -0.978 and the MA root nearly cancel) with the seasonal MA on the
// circle, reached from a first stop whose small AR root and small MA root
// cancel.  The maximum, 311.2424, has that pair reflected: AR 1.0905,
// -0.1957 (roots 0.864 and 0.227) and the MA on the unit circle (it undoes
// the difference), which a NOTE says.  Stored and read back, the fit stays
// there.  R, on the differenced logs:
//   x <- log(read.csv("tests/wholerun/data/invest.csv")[[2]])
//   y <- diff(diff(x), 4)
//   fit <- function(init) arima(y, c(2,0,1), list(order = c(0,0,1),
//     period = 4), include.mean = FALSE, method = "ML", init = init,
//     transform.pars = is.null(init))
//   fit(NULL)$loglik                                308.3392 (own start)
//   fit(c(-0.81, 0.164, 0.954, -0.99))$loglik       308.4284
//   fit(c(1.09, -0.196, -0.99, -0.99))$loglik       311.2424 (AR 1.0905,
//     -0.1958, MA -1.0000 in R's sign)
TEST(FitMaximum, PairNearTheCircleGoesOnToItsReflection) {
  scratchRun run("fitmaxinvest");
  std::filesystem::copy_file(std::filesystem::path(ZOV_SOURCE_DIR) / "tests" /
                                 "wholerun" / "data" / "invest.csv",
                             run.folder() / "invest.csv");
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.invest date=date mdlinfoout=d.m;\n"
                    " var invest; transform function=log;"
                    " arima model=((2,1,1)(0,1,1));\n estimate;\nrun;\n"
                    "proc x12 data=d.invest date=date mdlinfoin=d.m;\n"
                    " var invest; estimate;\nrun;\n",
                    log),
            0)
      << log;
  expectBothFitsAt(run.listing(), {"fitted", "read back"}, 311.2424, 1.0905,
                   0.9999);
  EXPECT_EQ(zov::testing::occurrences(
                log, "NOTE: For invest, the estimated Nonseasonal MA factor "
                     "has a root on the unit circle"),
            2u)
      << log;
}

// A fit without regressors that the refinement takes on next (no outlier
// search) stops its first run at ten times the tolerance; the same fit
// with an outlier search that finds nothing (cv=1000) stops at the
// tolerance.  Both are taken to the stationary point: the same estimates
// and likelihood, the first in no more iterations.
TEST(FitMaximum, FirstRunStoppedForTheRefinementEndsAtTheStationaryPoint) {
  struct Case {
    const char* series;
    const char* model;
    bool log;
    const char* folder = "tests/corpus/series";
    const char* file = nullptr;
  } const cases[] = {
      {"x", "(0,1,1)(0,1,1)", false, "tests/wholerun/data", "bond_yield"},
      {"airpassengers", "(0,1,1)(0,1,1)", true},
      {"ukgas", "(1,1,1)(0,1,1)", true},
  };
  auto iterations = [](const std::string& listing, std::size_t from) {
    const std::string key = "\nARMA Iterations";
    const std::size_t at = listing.find(key, from);
    if (at == std::string::npos) return -1;
    return std::atoi(listing.c_str() + at + key.size());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file ? c.file : c.series) + " " + c.model);
    scratchRun run("fitmaxstop");
    copyCorpusSeries(run, c.series, c.folder, c.file);
    const std::string step = std::string("proc x12 data=d.") + c.series +
                             " date=date;\n var " + c.series +
                             "; transform function=" +
                             (c.log ? "log" : "none") + ";\n arima model=(" +
                             c.model + ");\n estimate;";
    std::string log;
    ASSERT_EQ(run.run(step + "\nrun;\n" + step + " outlier cv=1000;\nrun;\n",
                      log),
              0)
        << log;
    const std::string& listing = run.listing();
    const std::string label =
        c.log ? "Log Likelihood (Transformed Series)" : "Log Likelihood ";
    const std::size_t second = listing.find("\n" + label) + 1;
    ASSERT_NE(listing.find("\n" + label, second), std::string::npos)
        << listing;
    EXPECT_EQ(listedLogLikelihood(listing, 0, label),
              listedLogLikelihood(listing, second, label));
    for (const char* row :
         {"Nonseasonal AR", "Nonseasonal MA", "Seasonal MA"}) {
      if (std::isnan(listedEstimate(listing, row))) continue;
      EXPECT_NEAR(listedEstimate(listing, row),
                  listedEstimate(listing, row, second), 1e-7)
          << row;
    }
    const int first = iterations(listing, 0);
    EXPECT_GT(first, 0);
    EXPECT_LE(first, iterations(listing, second));
  }
}

}  // namespace
