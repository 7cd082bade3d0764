// Fits on the edge of invertibility: short log series from the airline
// model with both MA coefficients at 0.97, whose exact likelihood rises
// towards theta = Theta = 1.  The minimiser used to stop where one
// coefficient touched the unit circle, the other short of its best value
// (TOL=1E-5), or to spend its evaluations on points beyond the circle and
// fail the series (TOL=1E-12).  Both tolerances must give an estimate, and
// its log likelihood must reach the largest one of a grid over the
// invertible region.
//
// The grid maxima come from an independent exact likelihood, statsmodels
// 0.13.5 (SARIMAX with simple differencing and the scale concentrated out),
// on the logarithms of the series as the test writes them:
//   m = SARIMAX(np.log(y), order=(0,1,1), seasonal_order=(0,1,1,12),
//               simple_differencing=True, concentrate_scale=True,
//               enforce_invertibility=False)
//   grid = list(np.linspace(-0.95, 0.95, 39)) +
//          [0.97, 0.98, 0.99, 0.995, 0.999, 0.9999]
//   max(m.loglike(np.array([-a, -b])) for a in grid for b in grid)
// Seed 13: 107.01503209342214 at (0.9999, 0.9999); seed 22:
// 106.53423061915869 at (0.9999, 0.9999).  Before the change: seed 13 at
// TOL=1E-12 ended at theta 1 - 1e-15, Theta 0.9425 (log likelihood
// 107.0083); seed 22 at TOL=1E-5 at theta 0.996, Theta 1 - 1.3e-7
// (106.5330), and at TOL=1E-12 it failed with return code 1008.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/wholerun/airline_series.h"
#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::scratchRun;

// The "Log Likelihood (Transformed Series)" of the listing (NAN when
// absent).
double logLikelihood(const std::string& listing) {
  const std::string head = "Log Likelihood (Transformed Series)";
  const std::size_t at = listing.find(head);
  if (at == std::string::npos) return NAN;
  std::istringstream in(listing.substr(at + head.size()));
  double v = NAN;
  in >> v;
  return v;
}

TEST(InvertibilityEdge, FitReachesTheBoundaryMaximumAtEveryTolerance) {
  struct Case {
    unsigned seed;
    double gridMaximum;
  } const cases[] = {{13, 107.01503209342214}, {22, 106.53423061915869}};
  // The listing shows four decimals; a loose tolerance stops the fit a
  // little short of the maximum.
  struct Tolerance {
    const char* tol;
    double margin;
  } const tolerances[] = {{"1e-5", 1e-3}, {"1e-12", 1e-4}};
  for (const Case& c : cases) {
    for (const Tolerance& t : tolerances) {
      SCOPED_TRACE(std::to_string(c.seed) + " tol=" + t.tol);
      scratchRun run("invedge");
      run.writeSeries("s", 12,
                      zov::testing::airlineSeries(72, 0.97, 0.97, 0.03, c.seed));
      std::string log;
      ASSERT_EQ(run.run(std::string("proc x12 data=d.s date=date; var y;\n"
                                    " transform function=log;\n"
                                    " arima model=((0,1,1)(0,1,1));\n"
                                    " estimate tol=") +
                            t.tol + ";\nrun;\n",
                        log),
                0)
          << log;
      EXPECT_NE(log.find("ended with return code 0."), std::string::npos)
          << log;
      EXPECT_EQ(log.find("could not be estimated"), std::string::npos) << log;
      const double ll = logLikelihood(run.listing());
      ASSERT_FALSE(std::isnan(ll)) << run.listing();
      EXPECT_GE(ll, c.gridMaximum - t.margin);
    }
  }
}

}  // namespace
