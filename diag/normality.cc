/*
 * Judges whether residuals look normal and shows the result as a table. nrmstat computes three
 * moment statistics, asks normalityBoundsAt for the limits at this sample size, and sends one row
 * for each test that has limits. The limits come from short tables of 1% points: a segment is
 * chosen by n, interpolate finds the node at or below n, and cvintp interpolates from there. The
 * ranges in normalityBoundsAt are matched to the table lengths, so a change to one needs a check
 * of the other.
 */
#include "diag/normality.h"

#include <cmath>
#include <vector>

#include "output/objects.h"
#include "zov/bind/output.h"
#include "zov/codes.h"

namespace zov {
namespace {

// One segment of a bounds table: equally spaced nodes from `first`.
struct segment {
  // Node i (from 0) lies at first + i * step, and both value arrays must hold count entries.
  int first, step, count;
  const double* low;
  const double* high;  // null for the one-sided skewness table
};

double interpolate(const segment& s, const double* values, int n,
                   bool quadratic) {
  std::vector<double> nodes(static_cast<std::size_t>(s.count));
  for (int i = 0; i < s.count; ++i)
    nodes[static_cast<std::size_t>(i)] = s.first + i * s.step;
  // 1-based number of the last node not above n: with first 50 and step 10, n = 62 gives k = 2,
  // the node 60. The caller must keep n at or above first.
  const int k = (n - s.first) / s.step + 1;
  return cvintp(values, nodes.data(), n, k, s.count, quadratic ? 1 : 0);
}

// Skewness, upper 1% points (linear in every segment).
constexpr double kSkewA[] = {1.061, 0.986, 0.923, 0.870, 0.825, 0.787};
// Each skewness table starts with the value that ends the one before it, so the bound does not
// jump where segments meet.
constexpr double kSkewB[] = {0.787, 0.723, 0.673, 0.631, 0.596, 0.567};
constexpr double kSkewC[] = {0.567, 0.508, 0.464, 0.430, 0.403};
constexpr double kSkewD[] = {0.403, 0.360, 0.329, 0.305, 0.285, 0.269, 0.255};
// Geary's a, lower and upper 1% points.
constexpr double kGeary1Low[] = {0.6675, 0.6829, 0.6950, 0.7040, 0.7110,
                                 0.7167, 0.7216, 0.7256, 0.7291};
constexpr double kGeary1High[] = {0.9359, 0.9137, 0.9001, 0.8901, 0.8827,
                                  0.8769, 0.8722, 0.8682, 0.8648};
constexpr double kGeary2Low[] = {0.7216, 0.7291, 0.7347, 0.7393,
                                 0.7430, 0.7460, 0.7487};
constexpr double kGeary2High[] = {0.8722, 0.8648, 0.8592, 0.8549,
                                  0.8515, 0.8484, 0.8460};
constexpr double kGeary3Low[] = {0.7487, 0.7629, 0.7693, 0.7731, 0.7757,
                                 0.7776, 0.7791, 0.7803, 0.7814, 0.7822};
constexpr double kGeary3High[] = {0.8460, 0.8322, 0.8260, 0.8223, 0.8198,
                                  0.8179, 0.8164, 0.8152, 0.8142, 0.8134};
// Kurtosis b2, lower and upper 1% points.
constexpr double kKurt1Low[] = {1.95, 2.08, 2.18, 2.24, 2.29};
constexpr double kKurt1High[] = {4.88, 4.59, 4.39, 4.24, 4.13};
constexpr double kKurt2Low[] = {2.18, 2.29, 2.37, 2.42, 2.46, 2.50, 2.52,
                                2.55, 2.57, 2.58, 2.60, 2.61, 2.62, 2.64,
                                2.65, 2.66, 2.66, 2.67, 2.68};
constexpr double kKurt2High[] = {4.39, 4.13, 3.98, 3.87, 3.79, 3.72, 3.67,
                                 3.63, 3.60, 3.57, 3.54, 3.52, 3.50, 3.48,
                                 3.46, 3.45, 3.43, 3.42, 3.41};

void bounds(const segment& s, int n, bool quadratic, double& low,
            double& high) {
  low = interpolate(s, s.low, n, quadratic);
  high = interpolate(s, s.high, n, quadratic);
}

}  // namespace

// Needs n > 0 and residuals that are not all equal, because n and m2 are divisors. For -1, 0, 1
// the moments m2, d and m4 are all 2/3, which gives skewness 0, Geary's a 0.816 and kurtosis 1.5.
normalityMoments normalityStatistics(const double* x, int n) {
  double mean = 0;
  for (int i = 0; i < n; ++i) mean += x[i];
  mean /= n;
  double m2 = 0, d = 0, m3 = 0, m4 = 0;
  for (int i = 0; i < n; ++i) {
    const double u = x[i] - mean;
    m2 += u * u;
    d += std::fabs(u);
    m3 += u * u * u;
    m4 += u * u * u * u;
  }
  m2 /= n;
  d /= n;
  m3 /= n;
  m4 /= n;
  return {m3 / std::pow(m2, 1.5), d / std::sqrt(m2), m4 / (m2 * m2)};
}

double cvintp(const double* values, const double* nodes, int n, int k,
              int count, int quadratic) {
  (void)count;
  const double* y = values - 1;  // y[k] is the published y_k
  const double* x = nodes - 1;
  // An exact node returns at once, so n may sit on the last node without y[k + 1] being read.
  if (n == x[k]) return y[k];
  // For n = 62 in the second skewness table t = 0.2, and the bound is 0.723 + 0.2 * (0.673 -
  // 0.723) = 0.713.
  const double t = (n - x[k]) / (x[2] - x[1]);
  double v = y[k] + t * (y[k + 1] - y[k]);
  // The quadratic term also reads y[k + 2], so k may be at most count - 2. For the lower kurtosis
  // bound at n = 60, t = 0.4 gives 2.002 linearly, and this term adds 0.0036.
  if (quadratic == 1) v += t * (t - 1) / 2 * (y[k + 2] - 2 * y[k + 1] + y[k]);
  return v;
}

normalityBounds normalityBoundsAt(int n) {
  normalityBounds b;
  if (n < 25) return b;
  b.skewness = true;
  if (n >= 500) {
    // At n = 500 this gives 0.2548, which meets the 0.255 that ends the last table.
    b.c = 2.326 * std::sqrt(6.0 / n);
  } else {
    // Each range stops short of its table's last node, which serves only as the upper neighbour: n
    // = 49 interpolates between 45 and 50.
    const segment s = n < 50    ? segment{25, 5, 6, kSkewA, nullptr}
                      : n < 100 ? segment{50, 10, 6, kSkewB, nullptr}
                      : n < 200 ? segment{100, 25, 5, kSkewC, nullptr}
                                : segment{200, 50, 7, kSkewD, nullptr};
    b.c = interpolate(s, s.low, n, false);
  }
  if (n > 1001) return b;
  b.geary = true;
  // 46 is a node of the first Geary table, but n above 40 goes to the second, whose nodes are 41
  // and 51. The tabulated values are therefore used directly.
  if (n == 46) {
    b.gearyLow = 0.7256;
    b.gearyHigh = 0.8682;
  } else if (n <= 40) {
    bounds({11, 5, 9, kGeary1Low, kGeary1High}, n, true, b.gearyLow,
           b.gearyHigh);
  } else if (n <= 100) {
    // Nodes run from 41 to 101. From n = 91 the quadratic term would read past the seventh value;
    // the linear form, used above 80, needs only the next node.
    bounds({41, 10, 7, kGeary2Low, kGeary2High}, n, n <= 80, b.gearyLow,
           b.gearyHigh);
  } else {
    // Nodes run from 101 to 1001. n = 1001 is the last node and is returned exactly, which is why
    // the cut-off above lies beyond 1001 and not at 1000.
    bounds({101, 100, 10, kGeary3Low, kGeary3High}, n, n <= 800, b.gearyLow,
           b.gearyHigh);
  }
  if (n < 50 || n > 1000) return b;
  b.kurtosis = true;
  // 125 is a node of the first kurtosis table only; the second steps from 100 to 150, so the
  // tabulated pair is set here.
  if (n == 125) {
    b.kurtosisLow = 2.24;
    b.kurtosisHigh = 4.24;
  } else if (n < 100) {
    bounds({50, 25, 5, kKurt1Low, kKurt1High}, n, true, b.kurtosisLow,
           b.kurtosisHigh);
  } else {
    // The last node is 1000. Linear interpolation from 900 on keeps n = 950 to 999 from needing a
    // twentieth value.
    bounds({100, 50, 19, kKurt2Low, kKurt2High}, n, n < 900, b.kurtosisLow,
           b.kurtosisHigh);
  }
  return b;
}

namespace {

// One factoid row: label and value in column 1, then columns 2 to 4.
void addItem(void* f, std::initializer_list<outputAttribute> e) {
  rvkSend(f, rvk::kAddItem, e);
}
void valueRow(void* f, int label, double value, int decimals) {
  addItem(f, {attrMsg(rvk::kLabel, label), attrDouble(rvk::kValue, value),
              attrInt(rvk::kWidth, 10), attrInt(rvk::kDecimals, decimals)});
}
void column(void* f, int col, double value) {
  addItem(f, {attrInt(rvk::kColumnIndex, col), attrDouble(rvk::kValue, value),
              attrInt(rvk::kWidth, 10), attrInt(rvk::kDecimals, 3)});
}
void blankColumn(void* f, int col) {
  addItem(f, {attrInt(rvk::kColumnIndex, col), attrLit(rvk::kValue, " ")});
}
void verdict(void* f, int label) {
  addItem(f, {attrInt(rvk::kColumnIndex, 4), attrMsg(rvk::kLabel, label),
              attrLit(rvk::kValue, " ")});
}

}  // namespace

// The tests are nested as their ranges are: without skewness bounds nothing more is shown, and
// without Geary bounds kurtosis is left out too. The innermost level reached sets the footnote
// that says where the table stopped.
int nrmstat(outputContext& state, const double* residuals, int n,
            int printRequest) {
  const normalityMoments m = normalityStatistics(residuals, n);
  const normalityBounds b = normalityBoundsAt(n);
  void* f =
      createFactoid(state, "oqa.x12.NormalityStatistics", "NormalityStatistics",
                    {attrMsg(rvk::kFactoidTitle, 661)});
  valueRow(f, 662, static_cast<double>(n), 0);
  blankColumn(f, 2);
  blankColumn(f, 3);
  addItem(f, {attrInt(rvk::kColumnIndex, 4), attrLit(rvk::kLabel, " "),
              attrLit(rvk::kValue, " ")});
  int footnote = 0;
  bool skewSignificant = false, otherSignificant = false;
  if (!b.skewness) {
    footnote = 667;
  } else {
    valueRow(f, 663, m.skewness, 3);
    column(f, 2, -b.c);
    column(f, 3, b.c);
    skewSignificant = m.skewness < -b.c || m.skewness > b.c;
    // A value equal to a bound counts as inside, here and in the two tests below.
    verdict(f, m.skewness < -b.c ? 672 : (m.skewness > b.c ? 673 : 674));
    if (!b.geary) {
      footnote = 669;
    } else {
      valueRow(f, 664, m.geary, 3);
      column(f, 2, b.gearyLow);
      column(f, 3, b.gearyHigh);
      const bool g = m.geary < b.gearyLow || m.geary > b.gearyHigh;
      verdict(f, g ? 675 : 676);
      otherSignificant = g;
      if (!b.kurtosis) {
        // Geary bounds exist from 25 to 1001 but kurtosis bounds only from 50 to 1000, so this is
        // reached below 50 or at 1001.
        footnote = n < 50 ? 670 : 671;
      } else {
        valueRow(f, 665, m.kurtosis, 3);
        column(f, 2, b.kurtosisLow);
        column(f, 3, b.kurtosisHigh);
        const bool k =
            m.kurtosis < b.kurtosisLow || m.kurtosis > b.kurtosisHigh;
        verdict(f, k ? 675 : 676);
        otherSignificant = otherSignificant || k;
        addItem(f, {attrMsg(rvk::kLabel, 677), attrLit(rvk::kValue, " ")});
        blankColumn(f, 2);
        blankColumn(f, 3);
        if (printRequest != 0) {
          // A conclusion needs all three tests. Significant skewness outranks the other two: if
          // skewness and kurtosis both fail, the row shows 684 with footnote 678. With nothing
          // significant, 682 carries no footnote.
          const int conclusion =
              skewSignificant ? 684 : (otherSignificant ? 683 : 682);
          verdict(f, conclusion);
          footnote = conclusion == 684 ? 678 : (conclusion == 683 ? 679 : 0);
        }
      }
    }
  }
  closeFactoid(f, {attrLit(rvk::kVarName, "variable_title"),
                   attrText(rvk::kValue, variableTitle(state)),
                   attrText(rvk::kFootnote,
                            footnote != 0 ? xtvmsg(kCatX12, footnote) : 0)});
  return 0;
}

}  // namespace zov
