// The unit-circle checks before an estimation: messages, failure, the MA
// shrink and quiet mode.
#include "regarima/chkroots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "estimation_fixture.h"
#include "regarima/arima_model.h"
#include "regarima/lag_poly.h"

namespace zov {
namespace {

// Runs chkroots on models with one ARMA coefficient and checks what it leaves in the shared state:
// the coefficient, the messages, the quiet flag and the fatal flag. A table drives the main test;
// for its rows armaset lays out the model, slot 1 gets the coefficient and its fixed flag, and
// chkroots then gathers the free parameters and tests the roots. A second test repeats a failing
// MA factor with autoModel set.
struct Case {
  const char* name;
  int p, q, Q;  // (p 0 q)(0 0 Q) at period 12
  double coef;  // the one free coefficient
  bool fixed;   // the slot is fixed
  bool first;   // firstRootCheck
  // Decides how an AR root on the unit circle is taken: with exact AR it fails with 814, with
  // conditional AR it only gives 815.
  bool exactAr;
  int quiet;
  int message;  // 0: none
  bool failed;
  double after;  // the coefficient after the check
};

TEST(Chkroots, Cases) {
  // A later check shrinks an MA coefficient by 0.9 to the power of its lag: 0.95 becomes 0.855 at
  // lag 1, and the seasonal 0.96 is multiplied by 0.9^12. A first check leaves the value alone,
  // even when it fails.
  const Case cases[] = {
      {"invertible MA(1) 0.5", 0, 1, 0, 0.5, false, false, true, 0, 0, false,
       0.5},
      {"MA(1) 0.95, later check: shrunk", 0, 1, 0, 0.95, false, false, true, 0,
       0, false, 0.855},
      {"MA(1) 0.95, first check: kept", 0, 1, 0, 0.95, false, true, true, 0, 0,
       false, 0.95},
      {"seasonal MA 0.96, later check", 0, 0, 1, 0.96, false, false, true, 0, 0,
       false, 0.96 * std::pow(0.9, 12)},
      {"MA(1) 1.2: 810, failed, shrunk", 0, 1, 0, 1.2, false, false, true, 0,
       810, true, 1.08},
      {"MA(1) 1.2 first check: 810, not shrunk", 0, 1, 0, 1.2, false, true,
       true, 0, 810, true, 1.2},
      {"MA(1) 1 free, first check: 811", 0, 1, 0, 1.0, false, true, true, 0,
       811, true, 1.0},
      {"MA(1) 1 fixed, first check: nothing", 0, 1, 0, 1.0, true, true, true, 0,
       0, false, 1.0},
      {"AR(1) 1, exact AR: 814", 1, 0, 0, 1.0, false, true, true, 0, 814, true,
       1.0},
      {"AR(1) 1, conditional: 815", 1, 0, 0, 1.0, false, true, false, 0, 815,
       false, 1.0},
      {"quiet MA(1) 1.2", 0, 1, 0, 1.2, false, true, true, 1, 0, true, 1.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::estimationFixture fx;
    x12MainStructure& s = fx.st();
    s.exactArOption = c.exactAr;
    s.exactMaOption = 1;
    std::int32_t ok = 0;
    armaset(s, s, s, s, c.p, 0, c.q, 0, 0, c.Q, ok);
    s.arimaCoefficients[1] = c.coef;
    s.arimaFixed[1] = c.fixed;
    s.firstRootCheck = c.first;
    double params[133] = {};
    int quiet = c.quiet;
    chkroots(s, s, s, params, quiet);
    // A fixed coefficient is not a parameter, so params[0] has no meaning for that row.
    EXPECT_EQ(s.armaParamCount, c.fixed ? 0 : 1);
    EXPECT_NEAR(s.arimaCoefficients[1], c.after, 1e-12);
    if (!c.fixed) {
      EXPECT_NEAR(params[0], c.after, 1e-12);
    }
    EXPECT_EQ(s.firstRootCheck, 0);
    // Comparing with c.message also proves that the other three messages are absent.
    for (int msg : {810, 811, 814, 815})
      EXPECT_EQ(fx.host.logContains(
                    fx.host.rt().messageText(637, msg, {"Nonseasonal MA"})) ||
                    fx.host.logContains(
                        fx.host.rt().messageText(637, msg, {"Nonseasonal AR"})),
                msg == c.message)
          << msg << "\n"
          << fx.host.logText();
    // The flag is passed by reference: on failure chkroots reports through it, turning 1 into 0,
    // and leaves fatal at 0.
    if (c.quiet) {
      EXPECT_EQ(quiet, c.failed ? 0 : 1);
    }
    EXPECT_EQ(s.fatal, c.failed && !c.quiet ? 1 : 0);
  }
}

// While automatic modelling writes its tables, a problem factor gives
// 637/807 with the series name instead of a roots table.
TEST(Chkroots, AutomaticModellingNote) {
  testing::estimationFixture fx;
  x12MainStructure& s = fx.st();
  std::int32_t ok = 0;
  armaset(s, s, s, s, 0, 0, 1, 0, 0, 0, ok);
  s.arimaCoefficients[1] = 1.2;
  int dummy = 0;
  // Being non-null is what counts here. The pointer is reset below because dummy is destroyed
  // before fx.
  s.autoModel = &dummy;
  double params[133] = {};
  int quiet = 1;
  chkroots(s, s, s, params, quiet);
  s.autoModel = nullptr;
  EXPECT_EQ(quiet, 0);
  EXPECT_EQ(s.fatal, 0);
  EXPECT_TRUE(
      fx.host.logContains(fx.host.rt().messageText(637, 807, {s.seriesName})));
  EXPECT_FALSE(fx.host.logContains("roots table"));
}

}  // namespace
}  // namespace zov
