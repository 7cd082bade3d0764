// Missing values, the power and exponential routines, guarded division and
// the transforms.
#include "numeric/power.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "numeric/missing.h"
#include "raise_recorder.h"
#include "zov/kernel.h"

namespace zov {
namespace {

using testing::raiseRecorder;

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }
double fromBits(std::uint64_t b) { return std::bit_cast<double>(b); }

// ---- missing values ------------------------------------------------------

TEST(MissingValues, PatternsKindsAndNamesRoundTrip) {
  // Bit patterns: 0xFFFF, then the complement of the naming character.
  struct Case {
    char in;
    std::uint64_t pattern;
    int kind;
    char name;
  };
  const Case cases[] = {
      {'.', 0xFFFFD10000000000, 2, '.'},  // ~'.' = 0xD1
      {'_', 0xFFFFD20000000000, 1, '_'},  // ~'-' = 0xD2
      {'-', 0xFFFFD20000000000, 1, '_'},
      {'A', 0xFFFFBE0000000000, 3, 'A'},  // ~'A' = 0xBE
      {'a', 0xFFFFBE0000000000, 3, 'A'},  // lower case counts as upper
      {'I', 0xFFFFB60000000000, 11, 'I'},
      {'z', 0xFFFFA50000000000, 28, 'Z'},  // ~'Z' = 0xA5
      {'?', 0xFFFFD10000000000, 2, '.'},   // any other: ordinary
      {'0', 0xFFFFD10000000000, 2, '.'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    const double m = missval(static_cast<unsigned char>(c.in));
    EXPECT_EQ(bits(m), c.pattern);
    EXPECT_EQ(misskind(m), c.kind);
    EXPECT_EQ(missingName(m), c.name);
    EXPECT_TRUE(isMissing(m));
    EXPECT_TRUE(notFinite(m));
    // A copy keeps the payload.
    volatile double copy = m;
    EXPECT_EQ(bits(copy), c.pattern);
  }
}

TEST(MissingValues, TheTwoTestsTellMissingFromOtherNonFinite) {
  struct Case {
    double x;
    bool missing, notFiniteValue;
    int kind;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {5.0, false, false, 0},
      {-0.0, false, false, 0},
      {std::numeric_limits<double>::max(), false, false, 0},
      {inf, false, true, 193},                           // outside 0..28
      {fromBits(0xFFF8000000000000), false, true, 193},  // default NaN
      {kMissing, true, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(isMissing(c.x), c.missing);
    EXPECT_EQ(notFinite(c.x), c.notFiniteValue);
    EXPECT_EQ(misskind(c.x), c.kind);
  }
  // Arithmetic on numbers never makes a missing value.
  volatile double zero = 0.0;
  EXPECT_FALSE(isMissing(zero / zero));
  EXPECT_TRUE(notFinite(zero / zero));
}

TEST(MissingValues, SortByKindPutsUnderscoreDotThenLetters) {
  std::vector<double> v = {missval('Z'), 3.0,          missval('.'),
                           missval('B'), missval('_'), missval('A')};
  std::stable_sort(v.begin(), v.end(), [](double a, double b) {
    const int ka = misskind(a), kb = misskind(b);
    if (ka == 0 || kb == 0) return ka > kb;  // numbers after missing values
    return ka < kb;
  });
  const char expected[] = {'_', '.', 'A', 'B', 'Z'};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(missingName(v[i]), expected[i]);
  EXPECT_EQ(v[5], 3.0);
}

// ---- guarded division, equality, machine constants -------------------

TEST(SafeDivision, OverflowGivesDirectedMissingValues) {
  struct Case {
    double a, b;
    std::uint64_t expected;  // bit pattern
  };
  const Case cases[] = {
      {1, 0, bits(missval('I'))},
      {-1, 0, bits(missval('M'))},
      {0, 0, bits(kMissing)},
      {1e300, 1e-300, bits(missval('I'))},
      {-1e300, 1e-300, bits(missval('M'))},
      {1e300, -1e-300, bits(missval('M'))},
      {0, 1e-300, bits(0.0)},
      {6, 3, bits(2.0)},
      {1e-300, 1e-300, bits(1.0)},  // below the bound: a plain quotient
      {kMissing, 1, bits(kMissing)},
      {1, missval('A'), bits(kMissing)},
      {std::numeric_limits<double>::infinity(), 1, bits(kMissing)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " / " << c.b);
    EXPECT_EQ(bits(safediv(c.a, c.b)), c.expected);
  }
}

TEST(BoundedDivision, ClampsAtTheBound) {
  EXPECT_EQ(bnddiv(1, 0), kDivisionBound);
  EXPECT_EQ(bnddiv(-1, 0), -kDivisionBound);
  EXPECT_EQ(bnddiv(0, 0), 0.0);
  EXPECT_EQ(bnddiv(1e300, -1e-300), -kDivisionBound);
  EXPECT_EQ(bnddiv(3, 4), 0.75);
  EXPECT_TRUE(isMissing(bnddiv(kMissing, 2)));
  // The bound is the double just below 2^512.
  EXPECT_EQ(bits(kDivisionBound), 0x5FEFFFFFFFFFFFFFu);
}

TEST(Dbleq, AbsoluteToleranceOf3point834e20) {
  EXPECT_TRUE(dbleq(0, 1e-20));
  EXPECT_TRUE(dbleq(-3.8e-20, 0));
  EXPECT_FALSE(dbleq(0, 4e-20));
  EXPECT_FALSE(dbleq(1, 1 + 1e-15));
}

TEST(MachineConstants, MachconAndDmachp) {
  // Exact identities: 2^-52, 2^-1022 and the largest double.
  EXPECT_EQ(machcon(1), std::ldexp(1.0, -52) + std::ldexp(2.0, -104));
  EXPECT_EQ(machcon(2), std::ldexp(1.0, -1022));
  EXPECT_EQ(machcon(3), std::numeric_limits<double>::max());
  EXPECT_EQ(dmachp(0), std::ldexp(1.0, -52));
  EXPECT_EQ(dmachp(1), std::ldexp(1.0, -52));
  EXPECT_EQ(dmachp(2), std::ldexp(1.0, -1022));
  EXPECT_EQ(dmachp(3), std::numeric_limits<double>::max());
  EXPECT_EQ(dmachp(9), std::numeric_limits<double>::max());
  // machcon(1) is two units in the last place above dmachp(1).
  EXPECT_EQ(bits(machcon(1)) - bits(dmachp(1)), 2u);
  EXPECT_TRUE(isMissing(machcon(4)));
  EXPECT_EQ(imachp(3), 2147483647);
  EXPECT_EQ(imachp(9), -1021);
  EXPECT_EQ(imachp(11), 0);
}

// ---- exponential and powers ---------------------------------------------

TEST(Expovf, MatchesTheExponential) {
  // python3: math.exp(x).  The reduction takes one product with the rounded
  // ln 2, whose error grows with |x|: 5e-14 relative covers it.
  struct Case {
    double x, expected;
  };
  const Case cases[] = {
      {-700, 9.85967654375977e-305},  {-1, 0.36787944117144233},
      {0.5, 1.6487212707001282},      {1, 2.718281828459045},
      {10, 22026.465794806718},       {100, 2.6881171418161356e+43},
      {700, 1.0142320547350045e+304}, {709.78, 1.7928227943945155e+308},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_NEAR(expovf(c.x), c.expected, 5e-14 * c.expected);
  }
  EXPECT_EQ(expovf(0), 1.0);
  EXPECT_EQ(expovf(1e-21), 1.0);
  EXPECT_EQ(expovf(-709), 0.0);
  EXPECT_TRUE(std::isnan(expovf(kMissing)));
  EXPECT_EQ(bits(expovf(kMissing)), bits(kMissing));
}

TEST(Expovf, OverflowRaisesTheHostCondition) {
  raiseRecorder host;
  EXPECT_EQ(expovf(710), std::numeric_limits<double>::infinity());
  EXPECT_EQ(host.take(), std::vector<std::uint32_t>{kFloatOverflow});
  EXPECT_EQ(host.lastMarker(), kRaiseMarker);
  // Between ln DBL_MAX and the raise threshold: infinity, no condition.
  EXPECT_EQ(expovf(709.7827128933845), std::numeric_limits<double>::infinity());
  EXPECT_TRUE(host.take().empty());
  EXPECT_LT(expovf(709.782712893383), std::numeric_limits<double>::infinity());
}

TEST(Powovf, CasesInOrder) {
  raiseRecorder host;
  struct Case {
    double a, b, expected;
  };
  // Exact values, and python3 math.pow for the real powers.
  const Case cases[] = {
      {0, -2, 0},
      {0, 0, 1},
      {0, 3.5, 0},
      {2, 10, 1024},
      {2, -2, 0.25},
      {-3, 3, -27},
      {-2, -3, -0.125},
      {7, 0, 1},
      {4, 0.5, 2},
      {1, 123.25, 1},
      {2.5, 3.7, 29.67413253642086},
      {0.3, -2.5, 20.286020648339488},
      {std::numeric_limits<double>::infinity(), 0.5,
       std::numeric_limits<double>::infinity()},
      {std::numeric_limits<double>::infinity(), -1.5, 0},
      {0.5, 3e9, 0},     // beyond 2^31: through the exponential, underflow
      {1e-300, 4.5, 0},  // b log2 a below -1075
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " ^ " << c.b);
    if (std::isinf(c.expected) || c.expected == 0) {
      EXPECT_EQ(powovf(c.a, c.b), c.expected);
    } else {
      EXPECT_NEAR(powovf(c.a, c.b), c.expected, 1e-15 * std::fabs(c.expected));
    }
  }
  EXPECT_TRUE(host.take().empty());
  EXPECT_EQ(bits(powovf(kMissing, 0)), bits(1.0));  // a^0 = 1, NaN included
  // A NaN exponent (left open by the rule) gives the ordinary missing value.
  EXPECT_EQ(bits(powovf(2, kMissing)), bits(kMissing));
  EXPECT_EQ(bits(powovf(0, kMissing)), bits(kMissing));
  EXPECT_EQ(bits(powovf(2, std::numeric_limits<double>::quiet_NaN())),
            bits(kMissing));
  // A real power that overflows: the ordinary missing value, no condition.
  EXPECT_EQ(bits(powovf(10, 400.5)), bits(kMissing));
  EXPECT_TRUE(host.take().empty());
  // A negative base with a non-integer exponent.
  EXPECT_EQ(powovf(-8, 1.0 / 3), std::numeric_limits<double>::max());
  EXPECT_EQ(host.take(), std::vector<std::uint32_t>{kNegativeBase});
  EXPECT_EQ(powovf(-8, 3e9), std::numeric_limits<double>::max());
  EXPECT_EQ(host.take(), std::vector<std::uint32_t>{kNegativeBase});
  // An exponent beyond 2^31 that overflows.
  EXPECT_EQ(powovf(1.5, 3e9), std::numeric_limits<double>::max());
  EXPECT_EQ(host.take(), std::vector<std::uint32_t>{kFloatOverflow});
}

TEST(Powchk, StatusesAndValues) {
  struct Case {
    double x, y;
    int status;
    double expected;  // ignored when status != 0
  };
  const Case cases[] = {
      {0, -1, 3, 0},
      {0, 0, 3, 0},
      {0, 2.5, 0, 0},
      {-8, 1.0 / 3, 2, 0},
      {-2, 3, 0, -8},
      {-1, 1e200, 2, 0},
      {1, 1e200, 0, 1},
      {-1, 3, 0, -1},
      {-1, 4, 0, 1},
      {10, 400, 1, 0},
      {0.5, 2000, 0, 0},
      {7, 0, 0, 1},
      {5, 1, 0, 5},
      {2, -3, 0, 0.125},
      {-2, 100, 0, 0x1p100},
      {3, 1e200, 1, 0},
      {0.5, 1e200, 0, 0},
      {2, -1e200, 0, 0},
      {2.5, 3.7, 0, 29.67413253642086},  // python3 math.pow
      {kMissing, 2, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << " ^ " << c.y);
    int status = -1;
    const double r = powchk(c.x, c.y, status);
    EXPECT_EQ(status, c.status);
    if (c.status != 0) {
      EXPECT_EQ(bits(r), bits(kMissing));
    } else {
      EXPECT_NEAR(r, c.expected, 1e-15 * std::fabs(c.expected));
    }
  }
}

// ---- inverse transforms and the vector transforms ------------------------

TEST(InverseTransforms, ScalarForms) {
  double out = 0;
  EXPECT_EQ(invlgt(0, 1, out), 0);
  EXPECT_EQ(out, 0.5);
  EXPECT_EQ(invlgt(0, kMissing, out), 0);
  EXPECT_EQ(out, 0.5);
  EXPECT_EQ(invlgt(2, 4, out), 0);
  EXPECT_NEAR(out, 0.22019926949447058, 1e-15);  // python3: 1/(1+e^-2)/4
  EXPECT_EQ(invlgt(missval('C'), 1, out), -1);
  EXPECT_EQ(bits(out), bits(missval('C')));
  EXPECT_EQ(invlgt(800, 1, out), 0);
  EXPECT_EQ(out, 1.0);

  EXPECT_EQ(invbxcx(1.5, 0, out), 0);
  EXPECT_NEAR(out, std::exp(1.5), 1e-14);
  EXPECT_EQ(invbxcx(1, 1, out), 0);
  EXPECT_EQ(out, 2.0);
  EXPECT_EQ(invbxcx(2, 0.5, out), 0);
  EXPECT_EQ(out, 4.0);  // (0.5 * 2 + 1)^2
  EXPECT_EQ(invbxcx(kMissing, 0.5, out), -1);
  EXPECT_EQ(bits(out), bits(kMissing));
  EXPECT_EQ(invbxcx(3, kMissing, out), 0);
  EXPECT_EQ(out, 3.0);
  EXPECT_EQ(invbxcx(710, 0, out), 1);
  EXPECT_EQ(bits(out), bits(kMissing));
  EXPECT_EQ(invbxcx(-5, 0.5, out), 0);  // 1/0.5 = 2: (-1.5)^2 is fine
  EXPECT_EQ(out, 2.25);
  // (-0.5)^(1/0.3): a negative base with a non-integer exponent.
  EXPECT_EQ(invbxcx(-5, 0.3, out), 1);
  EXPECT_EQ(bits(out), bits(kMissing));

  EXPECT_EQ(invbxcxa(2, 0.5, out), 0);
  EXPECT_EQ(out, 3.515625);  // (0.5 * 2 + 1 - 0.125)^2
  EXPECT_EQ(invbxcxa(2.5, missval('A'), out), 0);
  EXPECT_EQ(out, 2.5);
  EXPECT_EQ(invbxcxa(kMissing, 0.5, out), -1);
  EXPECT_EQ(invbxcxa(std::numeric_limits<double>::infinity(), 0, out), -1);
}

TEST(VectorTransforms, DomainErrorsAndMissingValues) {
  struct Case {
    int type;
    double p, v;
    double expected;  // NaN: the ordinary missing value
    bool fails;
  };
  const double m = std::numeric_limits<double>::quiet_NaN();
  // Expected values: python3 math.log, math.sqrt; exact Box-Cox values.
  const Case forward[] = {
      {kTransformLog, 0, 3.0 / 7, -0.8472978603872037, false},
      {kTransformLog, kMissing, 1, 0, false},  // missing parameter: 0
      {kTransformLog, 0, 0, m, true},
      {kTransformLog, 1, -2, m, true},
      {kTransformSqrt, 0, 6.25, 2.5, false},
      {kTransformSqrt, 1, -1, 0, false},
      {kTransformSqrt, 0, -0.5, m, true},
      {kTransformLogit, 0.5, 0.3, -1.7346010553881064, false},
      {kTransformLogit, 1, 1.5, m, true},  // w / (1 - w) < 0
      {kTransformLogit, 1, 0, m, true},    // log of 0
      {kTransformBoxCox, 0.5, 2, 0.8284271247461903, false},
      {kTransformBoxCox, 0, 1, 0, false},  // ln v
      {kTransformBoxCox, 0, -1, m, true},
      {kTransformBoxCox, 0.5, -4, m, true},         // negative base, power 0.5
      {kTransformBoxCox, kMissing, -4, -4, false},  // values copied
      {kTransformBoxCoxSquared, 0.5, 4, 2.25, false},
      {kTransformBoxCox, 3, 1e200, m, true},  // overflow
  };
  for (const Case& c : forward) {
    SCOPED_TRACE(::testing::Message() << "forward " << c.type << " " << c.v);
    double out = 0;
    EXPECT_EQ(trnfwd(&c.v, 1, c.type, c.p, &out), c.fails ? 1 : 0);
    if (std::isnan(c.expected)) {
      EXPECT_EQ(bits(out), bits(kMissing));
    } else {
      EXPECT_NEAR(out, c.expected, 1e-15);
    }
  }
  const Case inverse[] = {
      {kTransformLog, 0, 1, 2.718281828459045, false},
      {kTransformLog, 0.5, 1, 2.218281828459045, false},  // e - 0.5
      {kTransformLog, 1, 711, m, true},                   // e^710 overflows
      {kTransformSqrt, 1, 3, 8, false},
      {kTransformSqrt, 0, 1e160, m, true},
      {kTransformLogit, 4, 2, 0.22019926949447058, false},
      {kTransformBoxCox, 0.5, 2, 4, false},
      {kTransformBoxCox, 0.3, -5, m, true},
      {kTransformBoxCoxSquared, 0.5, 2, 3.515625, false},
  };
  for (const Case& c : inverse) {
    SCOPED_TRACE(::testing::Message() << "inverse " << c.type << " " << c.v);
    double out = 0;
    EXPECT_EQ(trninv(&c.v, 1, c.type, c.p, &out), c.fails ? 1 : 0);
    if (c.fails) {
      EXPECT_EQ(bits(out), bits(kMissing));
    } else {
      EXPECT_NEAR(out, c.expected, 1e-15);
    }
  }
  // Missing inputs: the ordinary missing value, not a failure; LOGIT passes
  // them through; n < 1 returns -1; an unknown type copies.
  const double in[3] = {1.0, missval('B'), 4.0};
  double out[3];
  EXPECT_EQ(trnfwd(in, 3, kTransformLog, 0, out), 0);
  EXPECT_EQ(bits(out[1]), bits(kMissing));
  EXPECT_EQ(trnfwd(in, 3, kTransformLogit, 0.1, out), 0);
  EXPECT_EQ(bits(out[1]), bits(missval('B')));
  EXPECT_EQ(trninv(in, 3, kTransformLogit, 1, out), 0);
  EXPECT_EQ(bits(out[1]), bits(missval('B')));
  EXPECT_EQ(trnfwd(in, 0, kTransformLog, 0, out), -1);
  EXPECT_EQ(trninv(in, -2, kTransformLog, 0, out), -1);
  EXPECT_EQ(trnfwd(in, 3, 9, 0, out), 0);
  EXPECT_EQ(bits(out[1]), bits(missval('B')));
  EXPECT_EQ(out[2], 4.0);
}

TEST(VectorTransforms, ForwardThenInverseGivesTheValuesBack) {
  const double values[4] = {0.2, 1.0, 3.5, 40.0};
  struct Case {
    int type;
    double p;
  };
  const Case cases[] = {{kTransformLog, 0.5},          {kTransformSqrt, 0},
                        {kTransformLogit, 0.02},       {kTransformBoxCox, 0.3},
                        {kTransformBoxCox, -0.7},      {kTransformBoxCox, 0},
                        {kTransformBoxCoxSquared, 0.4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.type << " " << c.p);
    double y[4], back[4];
    ASSERT_EQ(trnfwd(values, 4, c.type, c.p, y), 0);
    // The inverse LOGIT divides by its scale, the p of w = v p.
    ASSERT_EQ(trninv(y, 4, c.type, c.p, back), 0);
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(back[i], values[i], 1e-12 * values[i]);
  }
}

// The exponent read from the bits against std::frexp (0 for zero and
// non-finite values, as fpsplit gives them): normal numbers at both ends,
// powers of two, subnormals, signed zeros, infinities, NaN and missing.
TEST(BinaryExponent, AsFrexpGivesIt) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double cases[] = {1.0,
                          0.5,
                          0.75,
                          -3.0,
                          1e300,
                          -1.7976931348623157e308,
                          2.2250738585072014e-308,
                          4.9406564584124654e-324,
                          -1e-310,
                          0.0,
                          -0.0,
                          inf,
                          -inf,
                          nan,
                          kMissing};
  for (double x : cases) {
    int expected = 0;
    if (x != 0 && std::isfinite(x)) std::frexp(x, &expected);
    EXPECT_EQ(binaryExponent(x), expected) << x;
  }
}

}  // namespace
}  // namespace zov
