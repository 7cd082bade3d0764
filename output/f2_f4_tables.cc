#include "output/f2_f4_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/messages.h"
#include "numeric/missing.h"
#include "output/objects.h"
#include "output/x11_summary.h"
#include "zov/codes.h"

namespace zov {
namespace {

textValue msg(int number) { return xtvmsg(kCatX12, number); }

int periodsOf(const outputContext& s) {
  return s.seasonalPeriod == 12 ? 12 : 4;
}

// Statistic b of period j (1-based) of the F2 record.
double stat(const double* f2, int b, int j) { return f2[12 * b + j - 1]; }

// The F2 heading (attribute 377) while the outputs are still to be marked.
textValue heading(bool first) { return first ? msg(msgno::kTextF2Summary) : 0; }

// Asks the manager to mark output `name`; once it answers that it has, the
// later outputs of the call are neither headed nor marked.
void mark(outputContext& s, bool& first, const char* name, bool isF2A) {
  if (!first) return;
  outputAttribute e[] = {
      attrLit(rvk::kName, name),
      attrFlag(isF2A ? rvk::kMarked : rvk::kMarkedOther, false)};
  rvkSend(s.outputManager, rvk::kMarkOutput, e);
  if (e[1].value.word.flag != 0) first = false;
}

// Opens the template table of an F2 output over its data object.
void* openF2(outputContext& s, void* object, const char* path, const char* name,
             textValue label, textValue title, bool first,
             bool labelFirst = false,
             const std::vector<outputAttribute>& extra = {}) {
  std::vector<outputAttribute> open = {attrHandle(rvk::kPositional, nullptr),
                                       attrHandle(rvk::kPositional, object),
                                       attrPath(s, path)};
  if (labelFirst) {
    open.push_back(attrText(rvk::kLabel, label));
    open.push_back(attrLit(rvk::kName, name));
  } else {
    open.push_back(attrLit(rvk::kName, name));
    open.push_back(attrText(rvk::kLabel, label));
  }
  open.push_back(attrText(rvk::kSubtitle, heading(first)));
  open.push_back(attrLit(rvk::kVarName, "tab_title"));
  open.push_back(attrText(rvk::kValue, title));
  open.insert(open.end(), extra.begin(), extra.end());
  open.push_back(attrLit(rvk::kVarName, "variable_title"));
  open.push_back(attrText(rvk::kValue, variableTitle(s)));
  rvkSend(s.outputManager, rvk::kOpenTemplate, open);
  return open[0].value.handle;
}

// Hands the rows over (the object stays for the next series) and closes
// the table, with a footnote where one is given.
void closeF2(outputContext& s, void* object, void* table,
             textValue footnote = 0) {
  rvkSend(object, rvk::kClose, {attrInt(rvk::kRowsDone, 1)});
  if (footnote != 0)
    rvkSend(s.outputManager, rvk::kCloseTemplate,
            {attrHandle(rvk::kPositional, table),
             attrText(rvk::kFootnote, footnote)});
  else
    rvkSend(s.outputManager, rvk::kCloseTemplate,
            {attrHandle(rvk::kPositional, table)});
}

// The text of a message, blank-padded into a field of `size` characters.
void textField(char* field, int size, int number, msgArgs args = {}) {
  std::vector<char> text(static_cast<std::size_t>(size) + 1);
  const int n = messageText(kCatX12, number, text.data(), size + 1, args);
  padText(field, size, text.data(), n);
}

void f2a(outputContext& s, const x11Work& x,
         DecompositionMode decompositionMode, const double* f2, int variant,
         bool first) {
  // The original-series column is labelled by whether this series has prior
  // adjustments; a series of the group that differs from the one the object
  // was made for gets an object of its own.
  if (s.f2a != nullptr && (s.f2aIndicator == 1) != (variant == 1)) {
    rvkSend(s.f2a, rvk::kClose, {});
    s.f2a = nullptr;
  }
  if (s.f2a == nullptr) deff2a(s, decompositionMode, variant);
  f2aRow& r = s.f2aRec;
  // The title says what the table holds, as the data object's label does
  // (deff2a): percent changes in the multiplicative mode, differences in
  // the others.
  const textValue title = msg(
      decompositionMode == DecompositionMode::kMultiplicative ? 1399 : 1400);
  r.table = openF2(s, s.f2a, "oqa.x12.f2a", "F2A", msg(1397), title, first);
  static const int kBlocks[] = {15, 25, 6, 11, 2, -1, 0, 20, 23, 24, 10};
  for (int j = 1; j <= periodsOf(s); ++j) {
    r.c1 = j;
    for (int c = 0; c < 11; ++c)
      r.c[c] =
          kBlocks[c] < 0 ? x.f2PriorAvgChange[j - 1] : stat(f2, kBlocks[c], j);
    rvkSend(s.f2a, rvk::kAddRow, {});
  }
  closeF2(s, s.f2a, r.table);
}

void f2b(outputContext& s, const x11Work& x, const double* f2, bool first) {
  if (s.f2b == nullptr) deff2b(s);
  f2bRow& r = s.f2bRec;
  r.table = openF2(s, s.f2b, "oqa.x12.f2b", "F2B", msg(2297),
                   msg(msgno::kTextPercentChangeVariance), first, true);
  for (int j = 1; j <= periodsOf(s); ++j) {
    r.c1 = j;
    r.c[0] = 100 * stat(f2, 8, j);
    r.c[1] = 100 * stat(f2, 13, j);
    r.c[2] = 100 * stat(f2, 4, j);
    r.c[3] = 100 * x.f2PriorShare[j - 1];
    r.c[4] = 100 * stat(f2, 1, j);
    r.c[5] = 100;
    r.c[6] = 100 * stat(f2, 19, j);
    rvkSend(s.f2b, rvk::kAddRow, {});
  }
  closeF2(s, s.f2b, r.table);
}

// An F2 table of one row: its data object slot and definer, its table
// slot, path, name, label and title, the bound value fields filled from
// `values`, the text field of its first column (a message of at most three
// characters) and its footnote where it has them.
struct oneRowOutput {
  void*& object;
  void (*define)(outputContext&);
  void*& table;
  const char* path;
  const char* name;
  textValue label, title;
  double* fields;
  int count;
  const double* values;
  char* c0 = nullptr;
  int c0Message = 0;
  textValue footnote = 0;
};

void oneRowTable(outputContext& s, const oneRowOutput& o, bool& first) {
  if (o.object == nullptr) o.define(s);
  o.table = openF2(s, o.object, o.path, o.name, o.label, o.title, first);
  if (o.c0 != nullptr) textField(o.c0, 3, o.c0Message);
  std::copy_n(o.values, o.count, o.fields);
  rvkSend(o.object, rvk::kAddRow, {});
  closeF2(s, o.object, o.table, o.footnote);
  mark(s, first, o.name, false);
}

// The I/S ratio is the one of D9A and of OUTSTAT='s ISRatio row, over every
// SI ratio to the last observation, whichever filter was used.
void f2h(outputContext& s, const x11Work& x, bool first) {
  double v = x.globalMsr;
  if (!isMissing(v) && v >= 100000) v = kMissingI;
  void* f = createFactoid(s, "oqa.x12.f2h", "F2H",
                          {attrMsg(rvk::kFactoidTitle, 2307)});
  rvkSend(f, rvk::kAddItem,
          {attrMsg(rvk::kLabel, 2319), attrDouble(rvk::kValue, x.x11ICRatio),
           attrInt(rvk::kWidth, 10), attrInt(rvk::kDecimals, 2)});
  rvkSend(f, rvk::kAddItem,
          {attrMsg(rvk::kLabel, 2316), attrDouble(rvk::kValue, v),
           attrInt(rvk::kWidth, 10), attrInt(rvk::kDecimals, 2)});
  closeFactoid(f, {attrText(rvk::kSubtitle, heading(first)),
                   attrText(rvk::kFootnote, isMissing(v) ? msg(2321) : 0),
                   attrLit(rvk::kVarName, "variable_title"),
                   attrText(rvk::kValue, variableTitle(s))});
}

// Table F2C: c[0] .. c[11] are the columns F2C_C2 .. F2C_C13, n values
// each.
void prtf2c(outputContext& s, int variant, const double* const c[12],
            bool first) {
  if (s.f2c == nullptr) deff2c(s);
  f2cRow& r = s.f2cRec;
  const bool monthly = periodsOf(s) == 12;
  std::vector<outputAttribute> extra;
  const int subtitles[6] = {variant == 1 ? 1419 : 1418, 1404, 1405, 1406, 1403,
                            monthly ? 1409 : 1402};
  static const char* const kNames[6] = {"sub1_text", "sub2_text", "sub3_text",
                                        "sub4_text", "sub5_text", "sub6_text"};
  for (int i = 0; i < 6; ++i) {
    extra.push_back(attrLit(rvk::kVarName, kNames[i]));
    extra.push_back(attrMsg(rvk::kValue, subtitles[i]));
  }
  r.table = openF2(s, s.f2c, "oqa.x12.f2c", "F2C", msg(2302),
                   msg(msgno::kTextSpanAverages), first, false, extra);
  for (int j = 1; j <= periodsOf(s); ++j) {
    r.c1 = j;
    for (int k = 0; k < 12; ++k) r.c[k] = c[k][j - 1];
    rvkSend(s.f2c, rvk::kAddRow, {});
  }
  closeF2(s, s.f2c, r.table);
}

// Table F2I: four rows of a test statistic and its probability: the stable
// F of the B pass (e3, p-value e7 in percent), the stable F of D8 (e1, e5),
// the Kruskal-Wallis statistic (e4, e8) and the moving F of D8 (e2, e6).
void prtf2i(outputContext& s, bool first, double e3, double e7, double e1,
            double e5, double e4, double e8, double e2, double e6) {
  if (s.f2i == nullptr) deff2i(s);
  f2iRow& r = s.f2iRec;
  r.table =
      openF2(s, s.f2i, "oqa.x12.f2i", "F2I", msg(msgno::kTextSeasonalityTests),
             msg(msgno::kTextSeasonalityTests), first);
  const struct {
    int message;
    double value, percent;
  } rows[] = {{2309, e3, e7}, {2310, e1, e5}, {2311, e4, e8}, {2313, e2, e6}};
  for (const auto& row : rows) {
    textField(r.c0, sizeof r.c0, row.message);
    r.c[0] = row.value;
    r.c[1] = isMissing(row.percent) ? row.percent : row.percent / 100;
    rvkSend(s.f2i, rvk::kAddRow, {});
  }
  closeF2(s, s.f2i, r.table);
}

}  // namespace

int prtf2sum(outputContext& s, const x11Work& x,
             DecompositionMode decompositionMode, const double* f2,
             int variant) {
  bool first = true;
  const int n = periodsOf(s);
  const bool monthly = n == 12;
  f2a(s, x, decompositionMode, f2, variant, first);
  mark(s, first, "F2A", true);
  f2b(s, x, f2, first);
  mark(s, first, "F2B", false);
  const double* columns[12];
  static const int kF2cBlocks[] = {16, 18, 7, 9, 12, 14, 3, 5, 26, 27, 21, 22};
  for (int c = 0; c < 12; ++c) columns[c] = f2 + 12 * kF2cBlocks[c];
  prtf2c(s, variant, columns, first);
  mark(s, first, "F2C", false);
  const int lags = monthly ? 14 : 6;
  // F2D, F2E with the span of cyclical dominance in its footnote (none when
  // the MCD was not computed, mcdSpan 0), F2F, and F2G (the autocorrelations
  // of the irregular through the F2E template).
  const oneRowOutput rows[] = {
      {s.f2d, &deff2d, s.f2dRec.table, "oqa.x12.f2d", "F2D", msg(2300),
       msg(msgno::kTextAverageRunDuration), s.f2dRec.c, 4, f2 + 354},
      {s.f2e, &deff2e, s.f2eRec.table, "oqa.x12.f2e", "F2E", msg(2296),
       msg(monthly ? 2303 : 2304), s.f2eRec.c, n, f2 + 336, s.f2eRec.c0, 1415,
       x.mcdSpan > 0 ? xtvmsga(kCatX12, monthly ? 1416 : 1417, {x.mcdSpan})
                     : 0},
      {s.f2f, &deff2f, s.f2fRec.table, "oqa.x12.f2f", "F2F", msg(2295),
       msg(msgno::kTextStationaryVariance), s.f2fRec.c, 6, f2 + 348},
      {s.f2g, &deff2g, s.f2gRec.table, "oqa.x12.f2e", "F2G", msg(2320),
       xtvmsga(kCatX12, msgno::kTextIrregularAcf, {lags}), s.f2gRec.c, lags,
       x.irregularAcf, s.f2gRec.c0, 505}};
  for (const oneRowOutput& o : rows) oneRowTable(s, o, first);
  f2h(s, x, first);
  mark(s, first, "F2H", false);
  prtf2i(s, first, x.siStableF, x.siStableP, x.stableF, x.stableP,
         x.kwStatistic, x.kwP, x.movingF, x.movingP);
  return 0;
}

// ---- F3 ---------------------------------------------------------------------

namespace {

// The footnote message of a Q value: accepted below 0.8, conditionally
// accepted below 1, conditionally rejected below 1.2, rejected from there
// (first is the message of "accepted").
int qVerdict(double q, int first) {
  if (q < 0.8) return first;
  if (q < 1.0) return first + 1;
  if (q < 1.2) return first + 2;
  return first + 3;
}

}  // namespace

int prtf3(outputContext& s, const x11QualityStats& q,
          const std::int32_t* period) {
  const bool monthly = *period == 12;
  if (s.f3 == nullptr) deff3(s);
  f3Row& r = s.f3Rec;
  outputAttribute open[] = {attrHandle(rvk::kPositional, nullptr),
                            attrHandle(rvk::kPositional, s.f3),
                            attrPath(s, "oqa.x12.f3"),
                            attrLit(rvk::kName, "F3"),
                            attrMsg(rvk::kLabel, msgno::kTextQualityStatistics),
                            attrLit(rvk::kVarName, "tab_title2"),
                            attrMsg(rvk::kValue, msgno::kTextQualityStatistics),
                            attrLit(rvk::kVarName, "tab_title"),
                            attrMsg(rvk::kValue, 2318),
                            attrLit(rvk::kVarName, "variable_title"),
                            attrText(rvk::kValue, variableTitle(s))};
  rvkSend(s.outputManager, rvk::kOpenTemplate, open);
  r.table = open[0].value.handle;
  // The description of each statistic; M1, M3 and M5 speak of quarters in
  // a quarterly series.
  static const int kMonthly[] = {1431, 1433, 1434, 1436, 1437, 1439,
                                 1440, 1441, 1442, 1443, 1444};
  const int count = q.mStatCount == 7 ? 7 : 11;
  for (int k = 1; k <= count; ++k) {
    int text = kMonthly[k - 1];
    if (!monthly && (k == 1 || k == 3 || k == 5)) ++text;
    r.item = k;
    textField(r.desc, sizeof r.desc, text);
    char name[5] = {};
    const int n = std::snprintf(name, sizeof name, "M%d", k);
    padText(r.name, sizeof r.name, name, n);
    r.value = q.mStat[k - 1];
    rvkSend(s.f3, rvk::kAddRow, {});
  }
  rvkSend(s.f3, rvk::kClose, {attrInt(rvk::kRowsDone, 1)});
  std::vector<outputAttribute> close = {
      attrHandle(rvk::kPositional, r.table),
      attrText(rvk::kFootnote,
               xtvmsga(kCatX12, qVerdict(q.qStat, 1445), {q.qStat})),
      attrChar(rvk::kCloseChar, 'c')};
  if (q.mStatAboveOne > 0) {
    close.push_back(
        attrText(rvk::kFootnote, xtvmsga(kCatX12, 1449, {q.mStatAboveOne})));
    close.push_back(attrChar(rvk::kCloseChar, 'c'));
  }
  close.push_back(attrText(
      rvk::kFootnote, xtvmsga(kCatX12, qVerdict(q.qStat2, 1450), {q.qStat2})));
  close.push_back(attrChar(rvk::kCloseChar, 'c'));
  rvkSend(s.outputManager, rvk::kCloseTemplate, close);
  return 0;
}

int prtf2f3(outputContext& s, const x11Work& x, const f2f3Settings& settings,
            const double* f2Record, int priorAdjCount, bool printF2,
            bool printF3) {
  if (printF2) {
    void* group = nullptr;
    if (s.outputManager != nullptr) {
      outputAttribute e[] = {attrHandle(rvk::kHandleOut, nullptr),
                             attrLit(rvk::kName, "F2SummaryMeasures"),
                             attrMsg(rvk::kLabel, msgno::kTextF2Summary),
                             attrFlag(rvk::kGroupOpenFlag, false)};
      if (rvkSend(s.outputManager, rvk::kOpenGroup, e) >= 0)
        group = e[0].value.handle;
    }
    prtf2sum(s, x, settings.decompositionMode, f2Record,
             priorAdjCount <= 0 ? 1 : 2);
    if (group != nullptr) rvkRelease(group);
  }
  if (printF3 && settings.x11Type < 2) prtf3(s, x, &settings.period);
  return 0;
}

// ---- F4 ---------------------------------------------------------------------

int prtf4t(outputContext& s, const double* weights, int titleMessage,
           int textMessage, int period) {
  char setName[47] = {};
  messageText(kCatX12, textMessage, setName, sizeof setName);
  if (s.f4 == nullptr) deff4(s);
  f4Row& r = s.f4Rec;
  // The weight sets carry no date, so the second title names the set.
  outputAttribute open[] = {
      attrHandle(rvk::kPositional, nullptr),
      attrHandle(rvk::kPositional, s.f4),
      attrPath(s, "oqa.x12.f4"),
      attrLit(rvk::kName, "F4"),
      attrMsg(rvk::kLabel, 1480),
      attrLit(rvk::kVarName, "tab_title"),
      attrMsg(rvk::kValue, titleMessage),
      attrLit(rvk::kVarName, "tab_title2"),
      attrText(rvk::kValue, xtvmsga(kCatX12, 1456, {setName})),
      attrLit(rvk::kVarName, "variable_title"),
      attrText(rvk::kValue, variableTitle(s)),
      attrInt(rvk::kLayout, 2),
      attrInt(rvk::kNoteFlag, 1)};
  rvkSend(s.outputManager, rvk::kOpenTemplate, open);
  r.table = open[0].value.handle;
  const int m = period == 12 ? 8 : 4;
  // Rows: weight groups 2, 1 and 4, and for quarters group 3.
  static const int kGroups[] = {2, 1, 4, 3};
  for (int row = 0; row < (period == 4 ? 4 : 3); ++row) {
    textField(r.component, sizeof r.component, 1466 + row + m);
    const int g = kGroups[row];
    std::copy_n(weights + 7 * (g - 1) + 1, 7, r.day);
    rvkSend(s.f4, rvk::kAddRow, {});
  }
  rvkSend(s.f4, rvk::kClose, {attrInt(rvk::kRowsDone, 1)});
  rvkSend(s.outputManager, rvk::kCloseTemplate,
          {attrHandle(rvk::kPositional, r.table)});
  return 0;
}

int prtf4(outputContext& s, const double* weights, const double* weightsAlt,
          int tdWithLeapYear, int priorAdjKind, int mode,
          DecompositionMode decomposition, int period) {
  const int k = period == 12 ? 2 : 1;
  char periodText[11] = {};
  messageText(kCatX12, msgno::kTextDayOfWeekDifferences + k, periodText,
              sizeof periodText);
  const int title = decomposition == DecompositionMode::kAdditive ? 1455 : 1454;
  if (mode == 1 || mode == 3) {
    if (mode == 3) prtf4t(s, weights, title, 1468, period);
    prtf4t(s, weightsAlt, title, 1467, period);
  } else {
    prtf4t(s, weights, title, 1468, period);
  }
  if (decomposition == DecompositionMode::kAdditive) return 0;
  // No option gates the factoid here; it is left out only for a model whose
  // trading-day regressors carry no leap-year effect, without a leap-year
  // prior adjustment.
  if (tdWithLeapYear == 0 && mode == 2 && std::abs(priorAdjKind) != 4) return 0;
  const textValue label = xtvmsga(kCatX12, 1457, {periodText});
  void* f = createFactoid(
      s, "Common.Factoid", "F4",
      {attrText(rvk::kLabel, label), attrText(rvk::kFactoidTitle, label)});
  // Days of the months (or quarters) that the factors compare: 31, 30,
  // February of a leap year, other Februaries, and the mean February.
  static const double kDays[2][6] = {{92, 91, 91, 90, 90.25, 91.25},
                                     {31, 30, 29, 28, 28.25, 30.4375}};
  const double* R = kDays[period == 12 ? 1 : 0];
  for (int i = 1; i <= 4; ++i) {
    const double v = i <= 2 ? 100.0 : 100 * R[i - 1] / R[4];
    const int number = i <= 2 ? 1465 + i + 4 * k : 1478 + i + 2 * k;
    rvkSend(f, rvk::kAddItem,
            {attrMsg(rvk::kLabel, number), attrDouble(rvk::kValue, v),
             attrInt(rvk::kWidth, 7), attrInt(rvk::kDecimals, 2)});
  }
  closeFactoid(f, {});
  return 0;
}

}  // namespace zov
