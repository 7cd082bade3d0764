/*
 * Computes the autocorrelations of a series with their standard errors and Ljung-Box tests, and
 * shows them as a table with text bars and an optional plot. prtacf drives the work: acfCompute
 * fills a local result, which is copied to the caller and the output context before anything is
 * printed. The table object is created on first use, its columns tied to the addresses of fields
 * in a row record of the context, so a row is shown by overwriting that record and then sending an
 * add-row call. The p-value bar and the percentage labels stand apart and write into the caller's
 * buffers.
 */
#include "output/acf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/messages.h"
#include "common/rvk_calls.h"
#include "numeric/chisq.h"
#include "numeric/missing.h"
#include "numeric/power.h"
#include "output/objects.h"
#include "zov/bind/datasets.h"
#include "zov/codes.h"

namespace zov {

// ---- text bars -------------------------------------------------------------

void acfbar(double r, double se, char* field) {
  static const char kFrame[] = "|                    |                    |";
  static const char kMissingFrame[] =
      "|....................|....................|";
  static_assert(sizeof kFrame == 44 && sizeof kMissingFrame == 44);
  if (notFinite(r)) {
    std::memcpy(field, kMissingFrame, 44);
    return;
  }
  std::memcpy(field, kFrame, 44);
  // Position of r: 21 is zero, 20 positions per unit, clamped to 1..41.
  const double raw = std::clamp(20.0 * r + 21.5, 0.0, 42.0);
  // The double is clamped before the cast so that a huge r cannot overflow the int, and the added
  // half rounds to the nearest position. r = 0.5 gives 31.5, so c = 31 and stars at 22 to 31; r =
  // -0.5 gives c = 11 and stars at 11 to 20. At c = 21 neither loop runs.
  const int c = std::clamp(static_cast<int>(raw), 1, 41);
  for (int k = c; k < 21; ++k) field[k] = '*';
  for (int k = 22; k <= c; ++k) field[k] = '*';
  if (notFinite(se)) return;
  const double twoSe = std::clamp(21.5 + 40.0 * se, 0.0, 1000.0);
  const int p = static_cast<int>(twoSe);
  // Below 22 the dots would fall on the centre line and above 41 on the outer frame, so they are
  // dropped. se = 0.1 gives p = 25 and the mirrored position 42 - 25 = 17; with r = 0.5 the stars
  // already cover 25, and just the dot at 17 is drawn.
  if (p < 22 || p > 41) return;
  if (c < p) field[p] = '.';
  if (42 - p < c) field[42 - p] = '.';
}

void pvbar(double p, char* field) {
  static const char kTemplate[] = " |            .      .         |   ";
  static const char kMissingField[] = " |.............................|   ";
  static_assert(sizeof kTemplate == 36 && sizeof kMissingField == 36);
  if (notFinite(p)) {
    // The terminator is left out of the copy, so the field needs 35 bytes and its length must be
    // known to whoever prints it.
    std::memcpy(field, kMissingField, 35);
    return;
  }
  std::memcpy(field, kTemplate, 35);
  // Handled before the logarithm, so a zero or negative p never reaches log10.
  if (p <= 0.001) {
    std::memset(field + 2, '*', 29);
    return;
  }
  if (p >= 1) return;
  // p = 0.05 gives 1.5 + 13.01 = 14.51, so stars run from 2 to 14. p = 0.9 gives 1.96, so k = 1
  // and the bar stays empty.
  const int k = std::clamp(
      static_cast<int>(std::floor(1.5 - 10.0 * std::log10(p))), 1, 30);
  for (int j = 2; j <= k; ++j) field[j] = '*';
}

int confidencePercent(double alpha) {
  const double a = std::clamp(alpha, 0.01, 0.99);
  // Adding slightly less than a half sends ties down: alpha = 0.025 gives 2.9999999999, floored to
  // 2, hence 98 and not 97.
  return 100 - static_cast<int>(std::floor(100 * a + 0.4999999999));
}

// The buffer must hold both texts plus five characters: a blank, two digits, the percent sign and
// a blank. With alpha 0.05, "Upper" and "Limit" give "Upper 95% Limit", or "Upper95Limit" when
// bare is set. The blank after the percent sign is written even when there is no suffix.
int pctlab2(char* buffer, double alpha, const char* prefix, int prefixLength,
            const char* suffix, int suffixLength, int bare) {
  int n = 0;
  if (prefixLength > 0) {
    std::memcpy(buffer, prefix, static_cast<std::size_t>(prefixLength));
    n = prefixLength;
    if (bare == 0) buffer[n++] = ' ';
  }
  const int v = confidencePercent(alpha);
  if (v >= 10) buffer[n++] = static_cast<char>('0' + v / 10);
  buffer[n++] = static_cast<char>('0' + v % 10);
  if (bare == 0) {
    buffer[n++] = '%';
    buffer[n++] = ' ';
  }
  if (suffixLength > 0) {
    std::memcpy(buffer + n, suffix, static_cast<std::size_t>(suffixLength));
    n += suffixLength;
  }
  return n;
}

int pctlab(char* buffer, double alpha, const char* prefix, int prefixLength,
           const char* suffix, int suffixLength) {
  return pctlab2(buffer, alpha, prefix, prefixLength, suffix, suffixLength, 0);
}

// ---- the statistics --------------------------------------------------------

int defaultAcfLags(int n, int s) {
  // Adding 0.99 before truncation rounds a partial quarter up: n = 10 gives 3.49 and so 3 lags.
  // With n = 100 and s = 12 the result is min(25, 36) = 25.
  const float l = 0.25f * static_cast<float>(n) + 0.99f;
  return std::min(static_cast<int>(l), 3 * s);
}

bool acfCompute(std::span<const double> x, int m, int lags, int np,
                bool meanflag, acfStatistics& out) {
  // The length n scales the covariances and standard errors, while m enters only the Ljung-Box sum
  // and its limit on lags, so the two may differ.
  const int n = static_cast<int>(x.size());
  double mu = 0;
  if (meanflag && n >= 1) {
    for (double v : x) mu += v;
    mu /= n;
  }
  // c0 counts as zero in units of the series, as the estimation counts its
  // variance (twice the machine precision times the square of the largest
  // magnitude): a straight line differenced is constant whatever its unit,
  // though at 10.1, 10.2, ... its differences carry rounding noise.
  double sumSquares = 0, largest = 0;
  for (double v : x) {
    sumSquares += (v - mu) * (v - mu);
    if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
  }
  // The negated test also catches a NaN sum, and an empty series stops at its first half, before
  // the division by n.
  if (!(sumSquares > 0) || sumSquares / n <= 2 * machcon(1) * largest * largest)
    return false;
  const int L = std::max(lags, 0);
  out.c0 = sumSquares / n;
  out.r.assign(L + 1, 0);
  out.se.assign(L + 1, 0);
  out.q.assign(L + 1, 0);
  out.p.assign(L + 1, 0);
  out.df.assign(L + 1, 0);
  double ljungBox = 0;  // running sum of r[j]^2 / (m - j)
  bool defined = true;  // false from the first lag j >= m on
  for (int k = 1; k <= L; ++k) {
    double c = 0;
    // A lag of n or more has no pairs, so its sum and its correlation are 0.
    for (int t = k; t < n; ++t) c += (x[t] - mu) * (x[t - k] - mu);
    const double r = (c / n) / out.c0;
    out.r[k] = r;
    // Checked before the term is added because m - k is the divisor. With m = 100 and r[1] = 0.5,
    // the first term is 0.25 / 99 and Q[1] = 100 * 102 * 0.25 / 99, about 25.76.
    if (k >= m) defined = false;
    if (defined) ljungBox += r * r / (m - k);
    out.q[k] = defined ? static_cast<double>(m) * ljungBox * (m + 2) : kMissing;
    out.df[k] = std::max(k - np, 0);
    out.p[k] = out.df[k] > 0 ? chisqp(out.q[k], out.df[k]) : 0.0;
  }
  double sumR2 = 0;
  for (int k = 1; k <= L; ++k) {
    // The error of lag k rests on the lower lags alone, so its own square is added afterwards.
    // With n = 100 and r[1] = 0.5, se[1] is 0.1 and se[2] is sqrt(1.5 / 100), about 0.122.
    out.se[k] = std::sqrt((1 + 2 * sumR2) / n);
    sumR2 += out.r[k] * out.r[k];
  }
  return true;
}

// ---- data objects ----------------------------------------------------------

namespace {

// The axis text of the bar columns: -1 to 1 in tenths.
constexpr const char* kBarAxis = "/-1 9 8 7 6 5 4 3 2 1 0 1 2 3 4 5 6 7 8 9 1 ";

// One column list serves both objects: kind 1 puts five model columns ahead of Lag, and the ACF
// adds three test columns at the end. The same index picks the object slot and the row record,
// which keeps the columns tied to the record that belongs to their object.
void correlationObject(outputContext& s, bool acf, int kind) {
  const bool ident = kind == 1;
  void** slot = acf ? &s.acf[ident ? 0 : 1] : &s.pacf[ident ? 0 : 1];
  acfRowRecord& row =
      acf ? s.acfRows[ident ? 0 : 1] : s.pacfRows[ident ? 0 : 1];
  const char* name = acf ? "ACF" : "PACF";
  void* o = createDataObject(s, xtvlit(name));
  *slot = o;
  if (ident) {
    rvkColumn(o, {attrLit(rvk::kName, "Transform"),
                  attrMsg(rvk::kLabel, msgno::kTextTransform),
                  attrField(rvk::kFieldKey, row.transform),
                  attrInt(rvk::kColumnType, rvk::kColText),
                  attrInt(rvk::kTextLength, 16)});
    rvkColumn(o, {attrLit(rvk::kName, "Adjust"), attrMsg(rvk::kLabel, 551),
                  attrField(rvk::kFieldKey, row.adjust),
                  attrInt(rvk::kColumnType, rvk::kColText),
                  attrInt(rvk::kTextLength, 4)});
    rvkColumn(o, {attrLit(rvk::kName, "Regressors"), attrMsg(rvk::kLabel, 552),
                  attrField(rvk::kFieldKey, &row.regressors),
                  attrInt(rvk::kColumnType, rvk::kColInt)});
    rvkColumn(o,
              {attrInt(rvk::kWidth, 5), attrLit(rvk::kName, "Diff"),
               attrMsg(rvk::kLabel, 880), attrField(rvk::kFieldKey, &row.diff),
               attrInt(rvk::kColumnType, rvk::kColInt)});
    rvkColumn(o,
              {attrInt(rvk::kWidth, 5), attrLit(rvk::kName, "SDiff"),
               attrMsg(rvk::kLabel, 883), attrField(rvk::kFieldKey, &row.sdiff),
               attrInt(rvk::kColumnType, rvk::kColInt)});
  }
  rvkColumn(o, {attrInt(rvk::kWidth, 5), attrLit(rvk::kName, "Lag"),
                attrMsg(rvk::kLabel, msgno::kTextLag),
                attrField(rvk::kFieldKey, &row.lag),
                attrInt(rvk::kColumnType, rvk::kColInt)});
  rvkColumn(
      o,
      {attrLit(rvk::kName, name), attrMsg(rvk::kLabel, 494),
       attrInt(rvk::kColumnType, rvk::kColDouble), attrInt(rvk::kWidth, 11),
       attrInt(rvk::kDecimals, 5), attrField(rvk::kFieldKey, &row.value),
       attrLit(rvk::kVarName, "Autocorrelation"), attrLit(rvk::kValue, name)});
  // After its leading slash the axis text has 43 characters, matching the bar below it: the 0
  // stands at index 21, over the centre line, and each tenth takes two positions. The text length
  // of 43 leaves out the NUL that acfbar writes.
  rvkColumn(o, {attrLit(rvk::kName, acf ? "ACFGraph" : "PACFGraph"),
                attrText(rvk::kLabel, xtvlit(kBarAxis, 44)),
                attrField(rvk::kFieldKey, row.bar),
                attrInt(rvk::kColumnType, rvk::kColText),
                attrInt(rvk::kTextLength, 43)});
  rvkColumn(o,
            {attrInt(rvk::kWidth, 11), attrLit(rvk::kName, "StdErr"),
             attrMsg(rvk::kLabel, 502), attrField(rvk::kFieldKey, &row.stdErr),
             attrInt(rvk::kColumnType, rvk::kColDouble)});
  if (acf) {
    rvkColumn(o, {attrInt(rvk::kWidth, 11), attrLit(rvk::kName, "ChiSq"),
                  attrMsg(rvk::kLabel, msgno::kTextChiSquare),
                  attrField(rvk::kFieldKey, &row.chiSq),
                  attrInt(rvk::kColumnType, rvk::kColDouble)});
    rvkColumn(o, {attrInt(rvk::kWidth, 6), attrLit(rvk::kName, "DF"),
                  attrMsg(rvk::kLabel, 508), attrField(rvk::kFieldKey, &row.df),
                  attrInt(rvk::kColumnType, rvk::kColInt)});
    rvkColumn(o, {attrInt(rvk::kWidth, 11), attrLit(rvk::kName, "ProbChiSq"),
                  attrMsg(rvk::kLabel, msgno::kTextProbChiSq),
                  attrField(rvk::kFieldKey, &row.prob),
                  attrInt(rvk::kColumnType, rvk::kColDouble)});
  }
  rvkSend(o, rvk::kCommit, {});
}

}  // namespace

void defacf(outputContext& s, int kind) { correlationObject(s, true, kind); }
void defpacf(outputContext& s, int kind) { correlationObject(s, false, kind); }

// ---- the table and plot ----------------------------------------------------

namespace {

// The settings that depend on the kind of ACF, gathered so that prtacf need not branch on kind
// itself. A plotRequest of 0 suppresses the plot.
struct acfChoice {
  bool ident;  // the identification object
  const char* name;
  int heading;      // 637/heading
  int description;  // 637/description
  std::int32_t plotRequest;
  int plotLabel;
  int plotTitle;  // 3030 takes the series name, ndf and nsdf
};

acfChoice chooseAcf(const statementOptions& s, int kind) {
  const plotRequests& p = s.proc.plots;
  if (kind == kAcfIdentify || kind == kAcfIdentify2)
    return {true, "ACF", 3021, 3010, p.seriesAcf, 3013, 3030};
  if (kind == kAcfSquared)
    return {false, "SqErrorACF", 4054, 3011, p.residualSqAcf, 3014, 3031};
  if (kind == kAcfResidual)
    return {false, "ErrorACF", 1739, 3012, p.residualAcf, 3015, 3032};
  // Here kind itself is the message number of the heading. Such an ACF shares the object slot and
  // name of the residual ACF but follows the plot request of the series ACF.
  return {false, "ErrorACF", kind, 3012, p.seriesAcf, 3013, 3030};
}

}  // namespace

int prtacf(outputContext& s, const stepContext& step, std::span<const double> x,
           int m, std::vector<double>& acf, std::vector<double>& se, int& lags,
           int np, int period, int meanflag, int print, int ndf, int nsdf,
           int kind, int footnote) {
  const int n = static_cast<int>(x.size());
  // The default is written back even if the computation then fails; in that case acf, se and the
  // context keep their earlier contents, and the return value is still 0.
  if (lags < 1) lags = defaultAcfLags(n, period);
  acfStatistics st;
  if (!acfCompute(x, m, lags, np, meanflag != 0, st)) {
    rvkSend(s.outputManager, rvk::kNote, {attrMsg(rvk::kNoteText, 3000)});
    return 0;
  }
  s.acfC0 = st.c0;
  acf = st.r;
  se = st.se;
  s.ljungBoxQ = st.q;
  s.ljungBoxP = st.p;
  s.ljungBoxDf = st.df;
  if (print == 0) return 0;

  // The table.
  const acfChoice c = chooseAcf(step, kind);
  char heading[61], description[41];
  messageText(kCatX12, c.heading, heading, sizeof heading);
  messageText(kCatX12, c.description, description, sizeof description);
  char name[17];
  padText(name, 16, c.name);
  name[16] = '\0';
  void*& object = s.acf[c.ident ? 0 : 1];
  // object refers to the slot itself, so it sees the handle that defacf stores there. A later call
  // finds the slot filled and reuses the object.
  if (object == nullptr) defacf(s, c.ident ? 1 : 0);
  acfRowRecord& row = s.acfRows[c.ident ? 0 : 1];
  const bool plain = ndf == kNoDifferencing && nsdf == kNoDifferencing;
  const textValue title = xtvmsga(kCatX12, 3020, {heading});
  rvkDataRef ref;
  // The first entry starts as null and is read back as the table handle after the send, so it must
  // stay at index 0.
  std::vector<outputAttribute> open = {
      attrHandle(rvk::kPositional, nullptr),
      attrHandle(rvk::kPositional, object),
      attrPath(s, plain ? "Oqa.X12.Acf2" : "Oqa.X12.Acf"),
      attrText(rvk::kName, xtvlit(c.name)),
      attrLit(rvk::kVarName, "tab_title"),
      attrText(rvk::kValue, title)};
  if (plain) {
    open.push_back(attrText(rvk::kLabel, title));
    open.push_back(attrText(rvk::kDescription, xtvlit(description)));
  } else {
    open.push_back(attrText(rvk::kDescription, xtvlit(description)));
    open.push_back(attrText(rvk::kLabel, title));
    open.push_back(attrLit(rvk::kVarName, "ndf"));
    open.push_back(attrIntValue(rvk::kValue, ndf));
    open.push_back(attrLit(rvk::kVarName, "nsdf"));
    open.push_back(attrIntValue(rvk::kValue, nsdf));
  }
  open.push_back(attrLit(rvk::kVarName, "variable_title"));
  open.push_back(attrText(rvk::kValue, variableTitle(s)));
  open.push_back(attrFlag(rvk::kTemplateVariables, true));
  open.push_back(attrFlag(rvk::kGraphOnly, print == 2));
  // The address of ref goes out with the open call, and its word is later given to the plot as its
  // data, so ref has to live until the end of the function.
  open.push_back(attrPointer(rvk::kDataRef, &ref));
  rvkSend(s.outputManager, rvk::kOpenTemplate, open);
  row.table = open[0].value.handle;
  // The marker -32767 must not appear as a difference order in the rows, so a plain table stores
  // 0.
  row.diff = plain ? 0 : ndf;
  row.sdiff = plain ? 0 : nsdf;
  for (int k = 1; k <= lags; ++k) {
    row.lag = k;
    row.value = st.r[k];
    acfbar(st.r[k], st.se[k], row.bar);
    row.stdErr = st.se[k];
    row.chiSq = st.q[k];
    row.df = st.df[k];
    // acfCompute stores 0 where no degrees of freedom remain, which would read as a highly
    // significant test, so the row shows a missing value. With np = 2, lags 1 and 2 are missing
    // and lag 3 is the first with a probability. The context keeps the zeros.
    row.prob = st.df[k] > 0 ? st.p[k] : kMissing;
    rvkSend(object, rvk::kAddRow, {});
  }
  rvkSend(object, rvk::kClose, {attrInt(rvk::kDataRowsDone, 1)});
  rvkSend(s.outputManager, rvk::kCloseTemplate,
          {attrHandle(rvk::kPositional, row.table),
           attrMsg(rvk::kFootnote, footnote == 0 ? 3001 : footnote),
           attrChar(rvk::kCloseChar, 'l')});

  // The plot.
  if (!rvkGraphicsOn(s.outputManager) || c.plotRequest == 0) return 0;
  const char* byline = nullptr;
  const int bylineLength = xbyline(step.inputData, &byline);
  // Only message 3030 has places for the difference orders; the other titles take the series name
  // alone.
  const textValue plotTitle =
      c.plotTitle == 3030 ? xtvmsga(kCatX12, 3030, {s.seriesName, ndf, nsdf})
                          : xtvmsga(kCatX12, c.plotTitle, {s.seriesName});
  char plotName[24];
  std::snprintf(plotName, sizeof plotName, "%sPlot", c.name);
  rvkSend(
      s.outputManager, rvk::kGraph,
      {attrLit(rvk::kName, plotName), attrMsg(rvk::kLabel, c.plotLabel),
       attrLit(rvk::kVarName, "Title"), attrText(rvk::kValue, plotTitle),
       attrLit(rvk::kVarName, "byline"),
       attrText(rvk::kValue, xtvbuf(byline, bylineLength)),
       attrPath(s, "Oqa.X12.Graphics.ACFPlot"),
       attrArray(rvk::kGraphData, 1, ref.word), attrLit(rvk::kVarName, "Nobs"),
       attrDouble(rvk::kValue, static_cast<double>(m))});
  return 0;
}

}  // namespace zov
