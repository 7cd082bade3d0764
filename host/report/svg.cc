// Inline SVG graphs: autocorrelation bars with their limits, spectra,
// residual histograms, series and forecasts with confidence bands, and a
// generic line plot for any other graph template.
//
// Axis ticks use "nice numbers": steps of 1, 2 or 5 times a power of ten.
#include "host/report/svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "host/report/format.h"
#include "host/report/html.h"
#include "host/report/layout.h"

namespace zov::host::report {

namespace {

// The margins leave a plot area of 544 by 286 pixels, from x 72 to 616 and from y 56 to 342.
// open() writes 640 and 400 as literal text, so a change of kW or kH has to be made there too.
constexpr double kW = 640, kH = 400;
constexpr double kLeft = 72, kRight = 24, kTop = 56, kBottom = 58;

// The finite test also turns away the NaN that numberAt returns for an absent column or a text
// cell, so callers need no separate check for those.
bool usable(double v) { return missingName(v) == 0 && std::isfinite(v); }

// Splits x into a power of ten and a factor f from 1 up to 10, then replaces f. For 230, f is 2.3:
// rounding gives 200, while the other mode takes the next nice value up, 500. x must be above zero
// because of the logarithm.
double niceNumber(double x, bool round) {
  const double e = std::floor(std::log10(x));
  const double f = x / std::pow(10.0, e);
  double nf;
  if (round)
    nf = f < 1.5 ? 1 : f < 3 ? 2 : f < 7 ? 5 : 10;
  else
    nf = f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10;
  return nf * std::pow(10.0, e);
}

// Nice tick marks covering [lo, hi]; lo and hi are widened to the outer
// ticks.
std::vector<double> niceTicks(double& lo, double& hi, int n = 6) {
  // A flat range would give a step of zero, so it is opened first: 50 to 50 becomes 45 to 55, and
  // 0 to 0 becomes -1 to 1.
  if (!(hi > lo)) {
    const double pad = lo == 0 ? 1 : std::fabs(lo) * 0.1;
    lo -= pad;
    hi += pad;
  }
  // For 0 to 97 with n = 6 the range becomes 100 and the step 100 / 5 = 20, so hi moves to 100 and
  // the ticks are 0, 20, 40, 60, 80 and 100.
  const double range = niceNumber(hi - lo, false);
  const double step = niceNumber(range / (n - 1), true);
  lo = std::floor(lo / step) * step;
  hi = std::ceil(hi / step) * step;
  std::vector<double> t;
  // Repeated addition gathers rounding error; the half step of slack keeps the last tick from
  // being lost to it. A value within a billionth of a step from zero is stored as 0, so that its
  // label is not a tiny fraction.
  for (double v = lo; v <= hi + step * 0.5; v += step)
    t.push_back(std::fabs(v) < step * 1e-9 ? 0 : v);
  return t;
}

// Coordinates as printf's "%.2f" writes them.
std::string num(double v) {
  std::string out;
  appendPrinted(out, v, 2);
  return out;
}

std::string tickLabel(double v) { return formatBest(v, 8); }

// The data range of a plot and its mapping to pixels. The limits must be final before sx or sy is
// called: niceTicks may still widen them through its references, and points converted earlier
// would lie on another scale than the axes. x1 must differ from x0, and y1 from y0, since both
// mappings divide by the difference.
struct frame {
  double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
  bool hasPoints = false;  // include() has taken a point
  // Widens the frame to hold (x, y); the first point taken sets it.  A point
  // with a missing or infinite coordinate is passed over.
  void include(double x, double y) {
    if (!usable(x) || !usable(y)) return;
    if (!hasPoints) x0 = x1 = x, y0 = y1 = y;
    hasPoints = true;
    x0 = std::min(x0, x), x1 = std::max(x1, x);
    y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  double sx(double x) const {
    return kLeft + (x - x0) / (x1 - x0) * (kW - kLeft - kRight);
  }
  // SVG's y grows downward, so the data value is subtracted from the bottom edge: y0 lands on
  // pixel 342 and y1 on pixel 56.
  double sy(double y) const {
    return kH - kBottom - (y - y0) / (y1 - y0) * (kH - kTop - kBottom);
  }
};

// Collects the drawing as text in s. Calls run from open() through the drawing methods to close(),
// and what is added later is painted over what came before. legend() comes after the curves
// because it reads the points they left in drawn.
struct svg {
  std::string s;
  // The points of the lines, areas and dots drawn so far, for placing the
  // legend where it covers the fewest.
  std::vector<std::pair<double, double>> drawn;

  // titles must hold at least one entry, as the first is read unconditionally. A second becomes
  // the subtitle; further ones are not drawn.
  void open(const std::vector<std::string>& titles) {
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" "
         "height=\"400\" "
         "viewBox=\"0 0 640 400\" role=\"img\" font-family=\"sans-serif\" "
         "font-size=\"11\">";
    s += "<title>" + xmlEscape(titles.front()) + "</title>";
    s += "<rect x=\"0\" y=\"0\" width=\"640\" height=\"400\" fill=\"#fff\"/>";
    text(kW / 2, 20, titles.front(), "middle",
         "font-size=\"14\" font-weight=\"bold\"");
    if (titles.size() > 1) text(kW / 2, 38, titles[1], "middle", "");
  }
  void close() { s += "</svg>"; }

  // t is escaped here, but extra goes into the tag as it is and so must already be valid attribute
  // text. y is the baseline of the text, not its top.
  void text(double x, double y, const std::string& t, const char* anchor,
            const std::string& extra) {
    s += "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" text-anchor=\"" +
         anchor + "\"";
    if (!extra.empty()) s += " " + extra;
    s += ">" + xmlEscape(t) + "</text>";
  }
  void line(double x1, double y1, double x2, double y2,
            const std::string& style) {
    s += "<line x1=\"" + num(x1) + "\" y1=\"" + num(y1) + "\" x2=\"" + num(x2) +
         "\" y2=\"" + num(y2) + "\" " + style + "/>";
  }
  // "x,y " for each point.
  void points(const std::vector<std::pair<double, double>>& pts) {
    for (const auto& [x, y] : pts) {
      appendPrinted(s, x, 2);
      s += ',';
      appendPrinted(s, y, 2);
      s += ' ';
    }
  }
  void polyline(const std::vector<std::pair<double, double>>& pts,
                const std::string& style) {
    // A run of one point or none draws nothing. Callers that break a curve at missing values rely
    // on this and pass whatever they have gathered, even an empty run.
    if (pts.size() < 2) return;
    drawn.insert(drawn.end(), pts.begin(), pts.end());
    s += "<polyline fill=\"none\" " + style + " points=\"";
    points(pts);
    s += "\"/>";
  }
  void polygon(const std::vector<std::pair<double, double>>& pts,
               const std::string& style) {
    if (pts.size() < 3) return;
    drawn.insert(drawn.end(), pts.begin(), pts.end());
    s += "<polygon " + style + " points=\"";
    points(pts);
    s += "\"/>";
  }
  void rect(double x, double y, double w, double h, const std::string& style) {
    // SVG does not allow a negative width or height, so both are held at zero or above.
    s += "<rect x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" +
         num(std::max(w, 0.0)) + "\" height=\"" + num(std::max(h, 0.0)) +
         "\" " + style + "/>";
  }
  void circle(double x, double y, double r, const std::string& style) {
    s += "<circle cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" r=\"" + num(r) +
         "\" " + style + "/>";
  }

  // Axes with tick labels; xLabels replaces the numeric x labels when given.
  void axes(const frame& f, const std::vector<double>& xt,
            const std::vector<double>& yt, const std::string& xTitle,
            const std::string& yTitle,
            const std::vector<std::string>* xLabels = nullptr) {
    // The grid goes in first, so that the plot's box and the curves added later lie over it.
    const std::string grid = "stroke=\"#e3e3e3\" stroke-width=\"1\"";
    for (double y : yt) {
      line(kLeft, f.sy(y), kW - kRight, f.sy(y), grid);
      text(kLeft - 6, f.sy(y) + 4, tickLabel(y), "end", "");
    }
    // Labels are matched to ticks by position, so xLabels must run parallel to xt; a tick past its
    // end gets its number instead.
    for (std::size_t i = 0; i < xt.size(); ++i) {
      const double x = xt[i];
      line(f.sx(x), kH - kBottom, f.sx(x), kH - kBottom + 5, "stroke=\"#444\"");
      text(f.sx(x), kH - kBottom + 17,
           xLabels != nullptr && i < xLabels->size() ? (*xLabels)[i]
                                                     : tickLabel(x),
           "middle", "");
    }
    rect(kLeft, kTop, kW - kLeft - kRight, kH - kTop - kBottom,
         "fill=\"none\" stroke=\"#444\"");
    if (!xTitle.empty())
      text((kLeft + kW - kRight) / 2, kH - 16, xTitle, "middle", "");
    if (!yTitle.empty()) {
      // The title is turned about its own anchor point (16, 199), which keeps it centred on the
      // height of the plot area.
      s += "<text x=\"16\" y=\"" + num((kTop + kH - kBottom) / 2) +
           "\" text-anchor=\"middle\" transform=\"rotate(-90 16 " +
           num((kTop + kH - kBottom) / 2) + ")\">" + xmlEscape(yTitle) +
           "</text>";
    }
  }

  // A legend in the plot's top right corner, or in its top left one when
  // fewer of the drawn points fall there.
  void legend(const std::vector<std::pair<std::string, std::string>>& entries) {
    // Only points above this line can collide with the legend. With two entries it lies at 56 + 24
    // + 30 = 110.
    const double bottom =
        kTop + 24 + 15.0 * static_cast<double>(entries.size());
    int right = 0, left = 0;
    for (const auto& [px, py] : drawn) {
      if (py > bottom) continue;
      // The right corner counts points from x 456 on and the left one those up to x 242. On a tie
      // the legend stays on the right. Bars made by rect() are not in drawn and have no say.
      if (px >= kW - kRight - 160) ++right;
      if (px <= kLeft + 170) ++left;
    }
    const double x = left < right ? kLeft + 10 : kW - kRight - 150;
    double y = kTop + 12;
    // A line's entry shows a piece of the line, an area's or a bar's a patch.
    for (const auto& [label, style] : entries) {
      // The choice rests on the first characters of the style, so a line's legend style must begin
      // with "stroke=". One that starts with a class attribute would be shown as a patch.
      if (style.rfind("stroke=", 0) == 0)
        line(x, y - 4, x + 14, y - 4, style);
      else
        rect(x, y - 8, 14, 9, style);
      text(x + 20, y, label, "start", "");
      y += 15;
    }
  }

  void message(const std::string& m) {
    text(kW / 2, kH / 2, m, "middle", "fill=\"#777\"");
  }
};

const column* columnOf(const tableData& d, const std::string& name,
                       int* index) {
  const int j = d.find(name);
  if (index != nullptr) *index = j;
  return j < 0 ? nullptr : &d.columns[static_cast<std::size_t>(j)];
}

// An index of -1, a row that is too short and a cell that is not a number all give NaN, so plots
// can pass the result of a failed column search straight in and let usable() drop it.
double numberAt(const std::vector<cell>& row, int j) {
  if (j < 0 || j >= static_cast<int>(row.size())) return std::nan("");
  const cell& c = row[static_cast<std::size_t>(j)];
  if (c.type == cell::number) return c.real;
  if (c.type == cell::integer) return static_cast<double>(c.whole);
  return std::nan("");
}

// Falls back to the column's name when it has no label; a negative index gives an empty string.
std::string labelOf(const tableData& d, int j) {
  if (j < 0) return {};
  const column& c = d.columns[static_cast<std::size_t>(j)];
  return c.label.empty() ? c.name : c.label;
}

// ---- autocorrelation bars with plus and minus two standard errors ----
void acfPlot(svg& out, const tableData& d) {
  // The column bound to the variable Autocorrelation is preferred, the last one if several match;
  // the names ACF and then PACF are tried only without it.
  int lagCol = d.find("Lag"), seCol = d.find("StdErr"), valCol = -1;
  for (std::size_t j = 0; j < d.columns.size(); ++j)
    for (const variable& v : d.columns[j].variables)
      if (equalNoCase(v.name, "Autocorrelation")) valCol = static_cast<int>(j);
  if (valCol < 0) valCol = d.find("ACF");
  if (valCol < 0) valCol = d.find("PACF");
  if (lagCol < 0 || valCol < 0) {
    out.message("No autocorrelations to show");
    return;
  }
  double maxLag = 1;
  for (const auto& r : d.rows)
    if (double l = numberAt(r, lagCol); usable(l)) maxLag = std::max(maxLag, l);
  frame f;
  f.x0 = 0;
  // The axis runs one lag past the last, so the final bar is not cut by the frame.
  f.x1 = maxLag + 1;
  f.y0 = -1;
  f.y1 = 1;
  // niceTicks gets copies here, so it cannot widen the frame. For 24 lags it returns 0, 10, 20 and
  // 30, and 30 is then removed because the axis ends at 25.
  double lo = 0, hi = maxLag;
  std::vector<double> xt = niceTicks(lo, hi, 8);
  std::erase_if(xt, [&](double x) { return x < 0 || x > maxLag + 1; });
  const std::vector<double> yt = {-1, -0.5, 0, 0.5, 1};
  out.axes(f, xt, yt, "Lag", labelOf(d, valCol));
  std::vector<std::pair<double, double>> up, down;
  for (const auto& r : d.rows) {
    const double l = numberAt(r, lagCol), v = numberAt(r, valCol),
                 se = numberAt(r, seCol);
    if (!usable(l)) continue;
    // The limits are cut to the axis: an error of 0.6 would give 1.2 and is drawn at 1. A lag
    // without an error adds no point, and the limit line runs straight across it.
    if (usable(se)) {
      up.emplace_back(f.sx(l), f.sy(std::min(1.0, 2 * se)));
      down.emplace_back(f.sx(l), f.sy(std::max(-1.0, -2 * se)));
    }
    if (usable(v)) {
      const double c = std::clamp(v, -1.0, 1.0);
      // A bar takes half the width of a lag, but at least 2 pixels so that it stays visible with
      // many lags. With 24 lags that is 544 / 25 / 2, or about 10.9 pixels.
      const double bw = std::max(2.0, (f.sx(1) - f.sx(0)) * 0.5);
      // A rectangle starts at its upper edge, which is the value for a positive bar and the zero
      // line for a negative one; hence the smaller y and the absolute height.
      out.rect(f.sx(l) - bw / 2, std::min(f.sy(c), f.sy(0)), bw,
               std::fabs(f.sy(c) - f.sy(0)), "class=\"bar\" fill=\"#3a6ea5\"");
    }
  }
  out.line(kLeft, f.sy(0), kW - kRight, f.sy(0), "stroke=\"#444\"");
  const std::string lim =
      "class=\"limit\" stroke=\"#c0392b\" stroke-width=\"1.2\" "
      "stroke-dasharray=\"5,3\"";
  out.polyline(up, lim);
  out.polyline(down, lim);
  out.legend({{labelOf(d, valCol), "fill=\"#3a6ea5\""},
              {"Two standard errors",
               "stroke=\"#c0392b\" stroke-width=\"1.2\" "
               "stroke-dasharray=\"5,3\""}});
}

// ---- spectrum with marks at the seasonal and trading-day frequencies ----
void spectrumPlot(svg& out, const tableData& d) {
  // IndexId is optional. Without it ic is -1, kind is NaN in each row and equals neither 1 nor 2,
  // so no marks are drawn.
  const int fc = d.find("Frequency"), vc = d.find("Spectrum"),
            ic = d.find("IndexId");
  if (fc < 0 || vc < 0) {
    out.message("No spectrum to show");
    return;
  }
  frame f;
  for (const auto& r : d.rows) f.include(numberAt(r, fc), numberAt(r, vc));
  if (!f.hasPoints) {
    out.message("No spectrum to show");
    return;
  }
  const std::vector<double> xt = niceTicks(f.x0, f.x1);
  const std::vector<double> yt = niceTicks(f.y0, f.y1);
  out.axes(f, xt, yt, labelOf(d, fc), labelOf(d, vc));
  std::vector<std::pair<double, double>> pts;
  for (const auto& r : d.rows) {
    const double x = numberAt(r, fc), y = numberAt(r, vc);
    // Rows without a usable point are left out and the curve joins their neighbours. The curve
    // itself is added after the loop, which paints it over the marks.
    if (usable(x) && usable(y)) pts.emplace_back(f.sx(x), f.sy(y));
    const double kind = numberAt(r, ic);
    if (usable(x) && (kind == 1 || kind == 2))
      out.line(f.sx(x), kTop, f.sx(x), kH - kBottom,
               kind == 1 ? "stroke=\"#7f8c8d\" stroke-dasharray=\"4,3\""
                         : "stroke=\"#c0392b\" stroke-dasharray=\"2,3\"");
  }
  out.polyline(pts, "stroke=\"#3a6ea5\" stroke-width=\"1.6\"");
  if (ic >= 0)
    out.legend(
        {{"Seasonal frequency", "stroke=\"#7f8c8d\" stroke-dasharray=\"4,3\""},
         {"Trading-day frequency",
          "stroke=\"#c0392b\" stroke-dasharray=\"2,3\""}});
}

// ---- histogram with the normal density of the same mean and deviation ----
void histogramPlot(svg& out, const tableData& d) {
  int vc = d.find("Error");
  // Without an Error column the first column of type 5 is used. If there is none either, vc stays
  // -1, no value is collected and the message below is shown.
  if (vc < 0)
    for (std::size_t j = 0; j < d.columns.size(); ++j)
      if (d.columns[j].type == 5) {
        vc = static_cast<int>(j);
        break;
      }
  std::vector<double> v;
  for (const auto& r : d.rows)
    if (double x = numberAt(r, vc); usable(x)) v.push_back(x);
  if (v.size() < 2) {
    out.message("Too few values for a histogram");
    return;
  }
  const auto [mnIt, mxIt] = std::minmax_element(v.begin(), v.end());
  double lo = *mnIt, hi = *mxIt;
  // Sturges' rule for the number of bins, on nice bin boundaries.
  const int k =
      static_cast<int>(std::ceil(std::log2(static_cast<double>(v.size())))) + 1;
  // For 100 values k is 7 + 1 = 8. If they run from -2.3 to 2.9, 5.2 / 8 = 0.65 is rounded to a
  // width of 0.5, the limits become -2.5 and 3, and there are 11 bins. Equal values get a width of
  // 1.
  double width = hi > lo ? niceNumber((hi - lo) / k, true) : 1;
  lo = std::floor(lo / width) * width;
  hi = std::max(lo + width, std::ceil(hi / width) * width);
  // A bin includes its lower boundary but not its upper one, so a largest value lying exactly on
  // hi needs one more bin: with width 2 and a maximum of 10, hi becomes 12.
  if (*mxIt >= hi) hi += width;
  const int bins = static_cast<int>(std::round((hi - lo) / width));
  std::vector<double> count(static_cast<std::size_t>(bins), 0);
  for (double x : v) {
    // The clamp keeps the index inside count when rounding in the division pushes a value at the
    // edge over it.
    int b = static_cast<int>(std::floor((x - lo) / width));
    count[static_cast<std::size_t>(std::clamp(b, 0, bins - 1))] += 1;
  }
  double mean = 0, ss = 0;
  for (double x : v) mean += x;
  mean /= static_cast<double>(v.size());
  for (double x : v) ss += (x - mean) * (x - mean);
  // The divisor n - 1 cannot be zero, since fewer than two values returned above.
  const double sd = std::sqrt(ss / static_cast<double>(v.size() - 1));
  const double n = static_cast<double>(v.size());
  double top = 0;
  for (double c : count) top = std::max(top, 100 * c / n);
  // The axis must also hold the peak of the normal curve, which can exceed the tallest bar. With a
  // width of 0.5 and a deviation of 1 it is about 19.9 percent.
  if (sd > 0)
    top = std::max(top, 100 * width / (sd * std::sqrt(2 * std::numbers::pi)));
  frame f;
  f.x0 = lo;
  f.x1 = hi;
  f.y0 = 0;
  f.y1 = top;
  const std::vector<double> xt = niceTicks(f.x0, f.x1);
  const std::vector<double> yt = niceTicks(f.y0, f.y1);
  out.axes(f, xt, yt, labelOf(d, vc), "Percent");
  // Bars are placed from lo, not from f.x0, because niceTicks may have moved the frame's limits
  // away from the bin boundaries.
  for (int b = 0; b < bins; ++b) {
    const double x0 = lo + b * width,
                 pct = 100 * count[static_cast<std::size_t>(b)] / n;
    out.rect(f.sx(x0), f.sy(pct), f.sx(x0 + width) - f.sx(x0),
             f.sy(0) - f.sy(pct), "fill=\"#9dbbe0\" stroke=\"#3a6ea5\"");
  }
  // With equal values the deviation is zero and the density would divide by it, so the curve and
  // the legend are left out.
  if (sd > 0) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i <= 120; ++i) {
      const double x = f.x0 + (f.x1 - f.x0) * i / 120.0;
      const double z = (x - mean) / sd;
      // The factor 100 * width turns the density into the percentage expected in one bin, the same
      // scale as the bars.
      pts.emplace_back(f.sx(x), f.sy(100 * width * std::exp(-0.5 * z * z) /
                                     (sd * std::sqrt(2 * std::numbers::pi))));
    }
    out.polyline(pts, "stroke=\"#c0392b\" stroke-width=\"1.6\"");
    out.legend({{"Residuals", "fill=\"#9dbbe0\""},
                {"Normal density", "stroke=\"#c0392b\" stroke-width=\"1.6\""}});
  }
}

// Year ticks of a date axis (days from 1960).
std::vector<double> dateTicks(double& lo, double& hi,
                              std::vector<std::string>& labels) {
  // lo and hi are read but not widened, unlike in niceTicks, so a caller must itself make sure
  // that they differ.
  const int y0 = civilFromDays(static_cast<long long>(std::floor(lo))).year;
  const int y1 = civilFromDays(static_cast<long long>(std::ceil(hi))).year + 1;
  // The step goes 1, 2, 5, 10, 20 and so on until at most eight whole steps fit. For dates from
  // 1990 to 2020, y1 is 2021 and the 31 years give 31, 15 and then 6, so ticks come every 5 years.
  int step = 1;
  while ((y1 - y0) / step > 8) step = step == 1 ? 2 : step == 2 ? 5 : step * 2;
  std::vector<double> t;
  // Starting from a multiple of the step gives round years, but the first may precede the data and
  // is then skipped. Ticks and labels are added together so that axes() can pair them. A range
  // without a January 1 yields no ticks.
  for (int y = (y0 / step) * step; y <= y1; y += step) {
    const double d = static_cast<double>(daysFromCivil(y, 1, 1));
    if (d < lo || d > hi) continue;
    t.push_back(d);
    labels.push_back(std::to_string(y));
  }
  return t;
}

// ---- a series and its fit or forecasts, with the confidence band ----
void forecastPlot(svg& out, const tableData& d) {
  int tc = d.find("Time");
  const int oc = d.find("Obs"), pc = d.find("Predict"), lc = d.find("Lower"),
            uc = d.find("Upper"), ac = d.find("Actual");
  bool dates = false;
  if (tc >= 0) {
    // A Time column without a single usable value is treated as absent, and the plot falls back to
    // Obs.
    bool anyTime = false;
    for (const auto& r : d.rows) anyTime = anyTime || usable(numberAt(r, tc));
    if (!anyTime)
      tc = -1;
    else {
      const column& c = d.columns[static_cast<std::size_t>(tc)];
      // Day-based dates get year ticks; datetimes keep a numeric axis.
      dates =
          isDateFormat(c.format) && lower(c.format).rfind("datetime", 0) != 0;
    }
  }
  const int xc = tc >= 0 ? tc : oc;
  if (xc < 0 || pc < 0) {
    out.message("No values to plot");
    return;
  }
  frame f;
  for (const auto& r : d.rows) {
    const double x = numberAt(r, xc);
    // The limits and the actual values count towards the frame too, so the band and the dots stay
    // inside the axes; absent columns are passed over.
    for (int c : {pc, lc, uc, ac})
      if (c >= 0) f.include(x, numberAt(r, c));
  }
  if (!f.hasPoints) {
    out.message("No values to plot");
    return;
  }
  std::vector<std::string> xl;
  std::vector<double> xt;
  if (dates) {
    xt = dateTicks(f.x0, f.x1, xl);
    // A single date would leave a range of zero and make sx() divide by it.
    if (f.x1 <= f.x0) f.x1 = f.x0 + 1;
  } else {
    xt = niceTicks(f.x0, f.x1);
  }
  const std::vector<double> yt = niceTicks(f.y0, f.y1);
  out.axes(f, xt, yt, labelOf(d, xc), ac >= 0 ? labelOf(d, ac) : labelOf(d, pc),
           dates ? &xl : nullptr);
  // The band: one polygon per run of rows with both limits.
  if (lc >= 0 && uc >= 0) {
    std::vector<std::pair<double, double>> upper, lowerPts;
    auto flush = [&]() {
      // The outline goes forward along the upper limits and back along the lower ones. For three
      // rows the order is upper 1, 2, 3, then lower 3, 2, 1; without the reversal the polygon
      // would cross itself.
      if (upper.size() >= 2) {
        std::vector<std::pair<double, double>> poly = upper;
        poly.insert(poly.end(), lowerPts.rbegin(), lowerPts.rend());
        out.polygon(poly, "class=\"band\" fill=\"#cfe0f3\" stroke=\"none\"");
      }
      upper.clear();
      lowerPts.clear();
    };
    for (const auto& r : d.rows) {
      const double x = numberAt(r, xc), lo = numberAt(r, lc),
                   hi = numberAt(r, uc);
      if (usable(x) && usable(lo) && usable(hi)) {
        upper.emplace_back(f.sx(x), f.sy(hi));
        lowerPts.emplace_back(f.sx(x), f.sy(lo));
      } else {
        flush();
      }
    }
    // The last run has no incomplete row after it to end it, so it is drawn here.
    flush();
  }
  const cell* horizon = nullptr;
  // The band's label names its confidence level ("95% Confidence Limits").
  std::string bandLabel = "Confidence limits";
  for (const variable& v : d.vars) {
    if (equalNoCase(v.name, "Horizon")) horizon = &v.value;
    if (equalNoCase(v.name, "ConfidenceLabel") && v.value.type == cell::text &&
        !trimRight(v.value.str).empty())
      bandLabel = trimRight(v.value.str);
  }
  if (horizon != nullptr) {
    const double h = horizon->type == cell::number ? horizon->real
                     : horizon->type == cell::integer
                         ? static_cast<double>(horizon->whole)
                         : std::nan("");
    // The horizon is compared on the scale of the x column, and a value outside the axis is not
    // drawn, as its line would fall outside the plot.
    if (usable(h) && h >= f.x0 && h <= f.x1)
      out.line(f.sx(h), kTop, f.sx(h), kH - kBottom,
               "class=\"origin\" stroke=\"#888\" stroke-dasharray=\"4,4\"");
  }
  // Draws one column and breaks the line at each row that lacks a usable point. A value standing
  // alone between two gaps shows only if dots are on, because polyline() needs two points.
  auto series = [&](int c, const std::string& style, bool dots) {
    std::vector<std::pair<double, double>> pts;
    for (const auto& r : d.rows) {
      const double x = numberAt(r, xc), y = numberAt(r, c);
      if (usable(x) && usable(y)) {
        pts.emplace_back(f.sx(x), f.sy(y));
        if (dots) out.circle(f.sx(x), f.sy(y), 1.8, "fill=\"#222\"");
      } else {
        out.polyline(pts, style);
        pts.clear();
      }
    }
    out.polyline(pts, style);
  };
  // The order decides what covers what: the band is already down, the actual values come next and
  // the predicted line lies on top.
  if (ac >= 0)
    series(ac, "class=\"actual\" stroke=\"#222\" stroke-width=\"1\"", true);
  series(pc, "class=\"predicted\" stroke=\"#1f5fa8\" stroke-width=\"1.8\"",
         false);
  std::vector<std::pair<std::string, std::string>> leg;
  if (ac >= 0)
    leg.push_back({labelOf(d, ac), "stroke=\"#222\" stroke-width=\"1\""});
  leg.push_back({labelOf(d, pc), "stroke=\"#1f5fa8\" stroke-width=\"1.8\""});
  if (lc >= 0 && uc >= 0) leg.push_back({bandLabel, "fill=\"#cfe0f3\""});
  out.legend(leg);
}

// ---- any other graph: the first numeric column against the others ----
void genericPlot(svg& out, const tableData& d) {
  std::vector<int> cols;
  for (std::size_t j = 0; j < d.columns.size(); ++j) {
    const int t = d.columns[j].type;
    if (t == 3 || t == 4 || t == 5) cols.push_back(static_cast<int>(j));
  }
  if (cols.empty()) {
    out.message("No numeric values to plot");
    return;
  }
  // With a single numeric column there is nothing to plot it against, so it becomes the y values
  // and the row number, counted from 1, serves as x.
  const int xc = cols.size() > 1 ? cols.front() : -1;
  std::vector<int> ys(cols.size() > 1 ? cols.begin() + 1 : cols.begin(),
                      cols.end());
  frame f;
  for (std::size_t i = 0; i < d.rows.size(); ++i) {
    const double x =
        xc >= 0 ? numberAt(d.rows[i], xc) : static_cast<double>(i + 1);
    for (int c : ys) f.include(x, numberAt(d.rows[i], c));
  }
  if (!f.hasPoints) {
    out.message("No values to plot");
    return;
  }
  const std::vector<double> xt = niceTicks(f.x0, f.x1);
  const std::vector<double> yt = niceTicks(f.y0, f.y1);
  out.axes(f, xt, yt, xc >= 0 ? labelOf(d, xc) : "Row",
           ys.size() == 1 ? labelOf(d, ys[0]) : "");
  static const char* kColours[] = {"#1f5fa8", "#c0392b", "#27ae60", "#8e44ad",
                                   "#d35400"};
  std::vector<std::pair<std::string, std::string>> leg;
  for (std::size_t k = 0; k < ys.size(); ++k) {
    std::vector<std::pair<double, double>> pts;
    for (std::size_t i = 0; i < d.rows.size(); ++i) {
      const double x =
          xc >= 0 ? numberAt(d.rows[i], xc) : static_cast<double>(i + 1);
      const double y = numberAt(d.rows[i], ys[k]);
      // Unlike in the forecast plot, an unusable value does not break the line; its neighbours are
      // joined.
      if (usable(x) && usable(y)) pts.emplace_back(f.sx(x), f.sy(y));
    }
    // The colours repeat from the sixth column on.
    const std::string colour = kColours[k % 5];
    out.polyline(pts, "stroke=\"" + colour + "\" stroke-width=\"1.5\"");
    leg.push_back(
        {labelOf(d, ys[k]), "stroke=\"" + colour + "\" stroke-width=\"1.5\""});
  }
  // A single curve needs no legend, since its label is already the title of the y axis.
  if (ys.size() > 1) out.legend(leg);
}

}  // namespace

// Draws dated series, with x in days from 1960, and returns a complete SVG element even when there
// is nothing to plot. Styles go by a line's position in lines and repeat after three.
std::string svgOfSeries(const std::vector<std::string>& titles,
                        const std::vector<seriesLine>& lines) {
  svg out;
  out.open(titles);
  frame f;
  for (const seriesLine& l : lines)
    for (const auto& [x, y] : l.points) f.include(x, y);
  if (!f.hasPoints) {
    out.message("No values to plot");
    out.close();
    return out.s;
  }
  std::vector<std::string> xl;
  const std::vector<double> xt = dateTicks(f.x0, f.x1, xl);
  if (f.x1 <= f.x0) f.x1 = f.x0 + 1;
  const std::vector<double> yt = niceTicks(f.y0, f.y1);
  out.axes(f, xt, yt, "Date", "", &xl);
  static const char* kStyles[] = {
      "class=\"series\" stroke=\"#8a8a8a\" stroke-width=\"1.2\"",
      "class=\"series\" stroke=\"#1f5fa8\" stroke-width=\"1.3\"",
      ("class=\"series\" stroke=\"#c0392b\" stroke-width=\"2.6\" "
       "stroke-opacity=\"0.85\"")};
  // The strokes of kStyles in the same order, but without the class attribute, because legend()
  // knows a line by a style that begins with "stroke=".
  static const char* kSwatches[] = {
      "stroke=\"#8a8a8a\" stroke-width=\"1.2\"",
      "stroke=\"#1f5fa8\" stroke-width=\"1.3\"",
      "stroke=\"#c0392b\" stroke-width=\"2.6\" stroke-opacity=\"0.85\""};
  // The seasonally adjusted series is drawn over the smoother trend-cycle,
  // so its irregular movements stay visible.
  std::vector<std::size_t> order;
  for (std::size_t k = 0; k < lines.size(); ++k) order.push_back(k);
  // Three lines are painted in the order 0, 2, 1. Only the painting order changes: k still picks
  // each line's style, and the legend below lists them as they were given.
  if (lines.size() == 3) std::swap(order[1], order[2]);
  for (std::size_t k : order) {
    std::vector<std::pair<double, double>> pts;
    for (const auto& [x, y] : lines[k].points) {
      if (usable(x) && usable(y)) {
        pts.emplace_back(f.sx(x), f.sy(y));
      } else {
        out.polyline(pts, kStyles[k % 3]);
        pts.clear();
      }
    }
    out.polyline(pts, kStyles[k % 3]);
  }
  std::vector<std::pair<std::string, std::string>> leg;
  for (std::size_t k = 0; k < lines.size(); ++k)
    leg.push_back({lines[k].label, kSwatches[k % 3]});
  out.legend(leg);
  out.close();
  return out.s;
}

// Draws the first data set of a graph item, with the layout chosen by the item's path. graphTitles
// must supply at least one title, since open() reads the first. A graph without data still gives a
// closed SVG element with its title and a message.
std::string svgOfGraph(const item& g) {
  svg out;
  const std::vector<std::string> titles = graphTitles(g);
  out.open(titles);
  if (g.graphData.empty() || g.graphData.front() == nullptr) {
    out.message("No data for this graph");
  } else {
    const tableData& d = *g.graphData.front();
    switch (layoutOfGraph(g.path)) {
      case graphLayout::acf:
        acfPlot(out, d);
        break;
      case graphLayout::spectrum:
        spectrumPlot(out, d);
        break;
      case graphLayout::histogram:
        histogramPlot(out, d);
        break;
      case graphLayout::forecast:
        forecastPlot(out, d);
        break;
      case graphLayout::generic:
        genericPlot(out, d);
        break;
    }
  }
  out.close();
  return out.s;
}

}  // namespace zov::host::report
