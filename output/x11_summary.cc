/*
 * Defines and fills the tables that summarise an X-11 seasonal adjustment, and reports the
 * seasonal and trend filters used. The define functions create a data object, keep its handle in
 * the output context and bind its columns to a record there; a row is sent by setting the record's
 * fields and then adding a row without arguments. prte4 and prtd9a define their object when it is
 * missing and write a whole table per call, while prtanova builds one table over several calls.
 * The filter functions turn the chosen filters into factoid items and, for the seasonal ones,
 * statistics rows.
 */
#include "output/x11_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/messages.h"
#include "common/rvk_calls.h"
#include "common/table_numbers.h"
#include "numeric/missing.h"
#include "output/objects.h"
#include "tsdata/step_data.h"
#include "zov/codes.h"

namespace zov {

namespace {

// A seasonal period other than 12 gets the quarterly layout throughout.
bool monthly(const outputContext& s) { return s.seasonalPeriod == 12; }

textValue msg(int number) { return xtvmsg(kCatX12, number); }

// Returns a string by value, so the c_str() passed to addColumn stays valid until that call ends.
// The buffer fits the short stems used here with a number of any size.
std::string numbered(const char* stem, int i) {
  char b[24];
  std::snprintf(b, sizeof b, "%s%d", stem, i);
  return b;
}

// The slot is a reference to a handle in the context, so the object can be found again by later
// calls. A label of 0 creates the object without a label position.
void* create(outputContext& s, void*& slot, const char* name, textValue label) {
  slot = createDataObject(s, xtvlit(name), label,
                          label != 0 ? labelAt::beforeName : labelAt::none);
  return slot;
}

// Each definition sends this after its last column, and rows are added only to a committed object.
void commit(void* o) { rvkSend(o, rvk::kCommit, {}); }

}  // namespace

void deff2a(outputContext& s, DecompositionMode decompositionMode,
            const std::int32_t& indicator) {
  void* o = create(
      s, s.f2a, "F2A",
      msg(decompositionMode == DecompositionMode::kMultiplicative ? 1399
                                                                  : 1400));
  s.f2aIndicator = indicator;
  f2aRow& r = s.f2aRec;
  const bool m = monthly(s);
  addColumn(o, 6, "F2A_C1", msg(m ? 1401 : 1413), &r.c1, rvk::kColInt);
  // The value array starts at column 2, so column i is bound to c[i - 2]: F2A_C2 to c[0] and
  // F2A_C12 to c[10]. Code that fills the record relies on this shift.
  addColumn(o, 6, "F2A_C2", xtvmsga(kCatX12, indicator == 1 ? 1419 : 1418),
            &r.c[0], rvk::kColDouble);
  // Columns 3 to 8 take messages 1403 to 1408. Columns 2 and 9 stay outside the loops because
  // their labels depend on the indicator and on the seasonal period.
  for (int i = 3; i <= 8; ++i)
    addColumn(o, 6, numbered("F2A_C", i).c_str(), msg(1400 + i), &r.c[i - 2],
              rvk::kColDouble);
  addColumn(o, 6, "F2A_C9", msg(m ? 1409 : 1402), &r.c[7], rvk::kColDouble);
  for (int i = 10; i <= 12; ++i)
    addColumn(o, 6, numbered("F2A_C", i).c_str(), msg(1400 + i), &r.c[i - 2],
              rvk::kColDouble);
  commit(o);
}

void deff2b(outputContext& s) {
  void* o = create(s, s.f2b, "F2B", msg(msgno::kTextPercentChangeVariance));
  f2bRow& r = s.f2bRec;
  addColumn(o, 6, "F2B_C1", msg(monthly(s) ? 1421 : 1429), &r.c1, rvk::kColInt);
  // Same shift as in F2A: columns 2 to 8 take messages 1422 to 1428 and are bound to c[0] to c[6].
  for (int i = 2; i <= 8; ++i)
    addColumn(o, 6, numbered("F2B_C", i).c_str(), msg(1420 + i), &r.c[i - 2],
              rvk::kColDouble);
  commit(o);
}

void deff2c(outputContext& s) {
  void* o = create(s, s.f2c, "F2C", msg(msgno::kTextSpanAverages));
  f2cRow& r = s.f2cRec;
  addColumn(o, 6, "F2C_C1", msg(monthly(s) ? 1401 : 1413), &r.c1, rvk::kColInt);
  // The twelve value columns form six pairs: each even column has label 252 and the odd one after
  // it 253. The pair in columns 2 and 3 is c[0] and c[1].
  for (int i = 2; i <= 13; ++i)
    addColumn(o, 6, numbered("F2C_C", i).c_str(), msg(i % 2 == 0 ? 252 : 253),
              &r.c[i - 2], rvk::kColDouble);
  commit(o);
}

void deff2d(outputContext& s) {
  void* o = create(s, s.f2d, "F2D", msg(msgno::kTextAverageRunDuration));
  f2dRow& r = s.f2dRec;
  // There is no leading period column here, so the value array starts at column 1 and the shift is
  // i - 1, not i - 2.
  for (int i = 1; i <= 3; ++i)
    addColumn(o, 6, numbered("F2D_C", i).c_str(), msg(1354 + i), &r.c[i - 1],
              rvk::kColDouble);
  addColumn(o, 6, "F2D_C4", msg(monthly(s) ? 1358 : 1351), &r.c[3],
            rvk::kColDouble);
  commit(o);
}

namespace {

// F2E and F2G: "F2E_C0" and the numbered value columns labelled "1", "2"...
void f2eColumns(void* o, f2eRow& r, int count) {
  addColumn(o, 6, "F2E_C0", msg(1414), r.c0, rvk::kColText, 4);
  // Both tables use the same row type, so its value array must have room for the larger count,
  // which is 14 for a monthly F2G.
  for (int i = 1; i <= count; ++i)
    addColumn(o, 6, numbered("F2E_C", i).c_str(),
              xtvlit(std::to_string(i).c_str()), &r.c[i - 1], rvk::kColDouble);
}

}  // namespace

void deff2e(outputContext& s) {
  void* o = create(s, s.f2e, "F2E", msg(monthly(s) ? 2303 : 2304));
  f2eColumns(o, s.f2eRec, monthly(s) ? 12 : 4);
  commit(o);
}

void deff2f(outputContext& s) {
  void* o = create(s, s.f2f, "F2F", msg(msgno::kTextStationaryVariance));
  // The label numbers do not run in sequence, so they are listed. Entry i - 1 labels column i,
  // bound to c[i - 1]; a change of order here must be matched where the record is filled.
  static const int kLabels[] = {1356, 1357, 1354, 1353, 1352, 251};
  for (int i = 1; i <= 6; ++i)
    addColumn(o, 6, numbered("F2F_C", i).c_str(), msg(kLabels[i - 1]),
              &s.f2fRec.c[i - 1], rvk::kColDouble);
  commit(o);
}

void deff2g(outputContext& s) {
  // This one count sets both the number in the title and the number of columns, which keeps them
  // in step.
  const int count = monthly(s) ? 14 : 6;
  void* o = create(s, s.f2g, "F2G",
                   xtvmsga(kCatX12, msgno::kTextIrregularAcf, {count}));
  f2eColumns(o, s.f2gRec, count);
  commit(o);
}

void deff2i(outputContext& s) {
  void* o =
      create(s, s.f2i, "F2I", xtvmsga(kCatX12, msgno::kTextSeasonalityTests));
  f2iRow& r = s.f2iRec;
  addColumn(o, 80, "F2I_C0", 0, r.c0, rvk::kColText, 80);
  addColumn(o, 8, "F2I_C1", msg(2314), &r.c[0], rvk::kColDouble);
  addColumn(o, 8, "F2I_C2", msg(256), &r.c[1], rvk::kColDouble);
  commit(o);
}

void deff3(outputContext& s) {
  void* o = create(s, s.f3, "F3", xtvmsga(kCatX12, 2317));
  f3Row& r = s.f3Rec;
  addColumn(o, 4, "ITEM", 0, &r.item, rvk::kColInt);
  addColumn(o, 4, "DESC", 0, r.desc, rvk::kColText, 160);
  addColumn(o, 4, "NAME", 0, r.name, rvk::kColText, 4);
  addColumn(o, 8, "VALUE", 0, &r.value, rvk::kColDouble);
  commit(o);
}

void deff4(outputContext& s) {
  void* o = create(s, s.f4, "F4", msg(msgno::kTextDayOfWeekDifferences));
  f4Row& r = s.f4Rec;
  addColumn(o, 16, "Component", msg(monthly(s) ? 1478 : 1479), r.component,
            rvk::kColText, 16);
  static const char* const kDays[] = {"MON", "TUE", "WED", "THU",
                                      "FRI", "SAT", "SUN"};
  // The week starts on Monday: day[0] is MON with message 538 and day[6] is SUN with 544.
  for (int i = 0; i < 7; ++i)
    addColumn(o, 6, kDays[i], msg(538 + i), &r.day[i], rvk::kColDouble);
  commit(o);
}

void defd9a(outputContext& s) {
  void* o = create(s, s.d9a, "D9A", msg(1650));
  d9aRow& r = s.d9aRec;
  addColumn(o, 6, "D9A_C1", 0, r.c1, rvk::kColText, 5);
  const bool m = monthly(s);
  // Column 1 holds the row label, so the periods start at D9A_C2. Monthly labels are messages 514
  // to 525, quarterly ones 526 to 529.
  for (int i = 0; i < (m ? 12 : 4); ++i)
    addColumn(o, 6, numbered("D9A_C", i + 2).c_str(), msg((m ? 514 : 526) + i),
              &r.c[i], rvk::kColDouble);
  commit(o);
}

void defd8a(outputContext& s) {
  void* o = create(s, s.d8aAnova, "D8A_ANOVA", 0);
  d8aRow& r = s.d8aRec;
  addColumn(o, 16, "FT_SRC", 0, r.source, rvk::kColText, 16);
  addColumn(o, 6, "FT_SS", msg(226), &r.ss, rvk::kColDouble);
  addColumn(o, 6, "FT_DF", msg(msgno::kTextDf), &r.df, rvk::kColInt);
  addColumn(o, 6, "FT_MS", msg(228), &r.ms, rvk::kColDouble);
  addColumn(o, 6, "FT_F", msg(229), &r.f, rvk::kColDouble);
  addColumn(o, 2, "FT_AST", 0, r.marks, rvk::kColText, 2);
  commit(o);
}

// ---- tables ----------------------------------------------------------------

namespace {

// The title message of table n of the table dictionary (0 when the step
// has no dictionary to ask).
int tableTitle(const stepServices* hooks, int n) {
  return hooks != nullptr && hooks->tableTitle != nullptr ? hooks->tableTitle(n)
                                                          : 0;
}

}  // namespace

void prte4(outputContext& s, const stepServices* hooks,
           DecompositionMode decompositionMode, const double* first,
           const double* second, int firstYear, int firstIndex, int lastIndex) {
  // Modes other than multiplicative have a fixed title; the multiplicative one asks the table
  // dictionary. If that gives 0, the table has no title text.
  const int titleMessage =
      decompositionMode != DecompositionMode::kMultiplicative
          ? 1290
          : tableTitle(hooks, kTableE4);
  const textValue title = titleMessage != 0 ? msg(titleMessage) : 0;
  e4Row& r = s.e4Rec;
  // The object is created once and reused, so its own label stays that of the first call. The
  // title is therefore sent again with each template that is opened.
  if (s.e4 == nullptr) {
    void* o = s.e4 =
        createDataObject(s, xtvlit("E4"), title, labelAt::afterName);
    addColumn(o, 6, "Year", msg(msgno::kTextYear), &r.year, rvk::kColInt);
    addColumn(o, 6, "Unmodified", msg(536), &r.unmodified, rvk::kColDouble);
    addColumn(o, 6, "Modified", msg(535), &r.modified, rvk::kColDouble);
    commit(o);
  }
  outputAttribute open[] = {attrHandle(rvk::kPositional, nullptr),
                            attrHandle(rvk::kPositional, s.e4),
                            attrPath(s, "oqa.x12.e4"),
                            attrText(rvk::kLabel, title),
                            attrLit(rvk::kName, "E4"),
                            attrLit(rvk::kVarName, "tab_title"),
                            attrText(rvk::kValue, title),
                            attrLit(rvk::kVarName, "variable_title"),
                            attrText(rvk::kValue, variableTitle(s))};
  rvkSend(s.outputManager, rvk::kOpenTemplate, open);
  r.table = open[0].value.handle;
  // firstYear belongs to the row of firstIndex, and the indices count from 1 with both ends
  // included. With firstYear 1990 and indices 2 to 4, the rows are first[1] to first[3] for 1990
  // to 1992. If lastIndex is below firstIndex, the table has no rows.
  r.year = firstYear;
  for (int i = firstIndex; i <= lastIndex; ++i) {
    r.unmodified = first[i - 1];
    r.modified = second[i - 1];
    rvkSend(s.e4, rvk::kAddRow, {});
    ++r.year;
  }
  rvkSend(s.e4, rvk::kClose, {attrInt(rvk::kDataRowsDone, 1)});
  rvkSend(s.outputManager, rvk::kCloseTemplate,
          {attrHandle(rvk::kPositional, r.table)});
}

int prtd9a(outputContext& s, const stepServices* hooks, int x11PrintOff,
           const double* msrValues, int period) {
  if (x11PrintOff != 0) return 0;
  // The columns are laid out from the context's seasonal period, but the template and the number
  // of values per row follow the period argument, so the two must agree.
  if (s.d9a == nullptr) defd9a(s);
  const int n = period == 12 ? 12 : 4;
  const int titleMessage = tableTitle(hooks, kTableD9A);
  const textValue title = titleMessage != 0 ? msg(titleMessage) : 0;
  d9aRow& r = s.d9aRec;
  outputAttribute open[] = {
      attrHandle(rvk::kPositional, nullptr),
      attrHandle(rvk::kPositional, s.d9a),
      attrPath(s, period == 12 ? "oqa.x12.month.d9a" : "oqa.x12.qtr.d9a"),
      attrLit(rvk::kName, "D9A"),
      attrText(rvk::kLabel, title),
      attrLit(rvk::kVarName, "tab_title"),
      attrText(rvk::kValue, title),
      attrLit(rvk::kVarName, "variable_title"),
      attrText(rvk::kValue, variableTitle(s))};
  rvkSend(s.outputManager, rvk::kOpenTemplate, open);
  r.table = open[0].value.handle;
  for (int row = 0; row < 3; ++row) {
    char label[81];
    const int l = messageText(kCatX12, 283 + row, label, sizeof label);
    padText(r.c1, sizeof r.c1, label, l);
    for (int i = 0; i < n; ++i) {
      // The values lie row by row, n to a row: for quarters the second row starts at index 4 and
      // the last value is at 2 * 4 + 3 = 11.
      double v = msrValues[row * n + i];
      // Values within rounding of zero print as 0; a ratio that could not
      // be formed is missing.
      if (std::fabs(v) <= 1e-8) v = 0;
      r.c[i] = v;
    }
    rvkSend(s.d9a, rvk::kAddRow, {});
  }
  rvkSend(s.d9a, rvk::kClose, {attrInt(rvk::kRowsDone, 1)});
  rvkSend(s.outputManager, rvk::kCloseTemplate,
          {attrHandle(rvk::kPositional, r.table)});
  return 0;
}

void prtanova(outputContext& s, const stepServices* hooks, int title,
              int footnote, int rowLabel, double sumOfSquares, std::int32_t df,
              double meanSquare, double f, std::int32_t marks) {
  // Adds one row per call. A nonzero title opens the table before the row and a nonzero footnote
  // closes it after the row, so a table can span several calls. The template handle is kept in the
  // record between them, which means the first call of a table must carry a title and the last a
  // footnote.
  d8aRow& r = s.d8aRec;
  if (title != 0) {
    // Title 629 gets the heading each time, title 620 only while no heading has been written.
    // Either one sets the flag, so a 620 table after a 629 table has no heading.
    const bool heading =
        title == 629 || (title == 620 && s.d8aHeadingDone == 0);
    if (s.d8aAnova == nullptr) defd8a(s);
    const textValue t = msg(title);
    // A vector, since the subtitle is added only for a heading. The open call writes the handle
    // into its first element.
    std::vector<outputAttribute> open = {
        attrHandle(rvk::kPositional, nullptr),
        attrHandle(rvk::kPositional, s.d8aAnova),
        attrPath(s, "oqa.x12.ft0"),
        attrLit(rvk::kName, "D8A"),
        attrText(rvk::kLabel, t),
        attrChar(rvk::kCloseChar, 'l'),
        attrLit(rvk::kVarName, "tab_title"),
        attrText(rvk::kValue, t)};
    if (heading) {
      const int headingMessage = tableTitle(hooks, kTableD8A);
      open.push_back(attrText(
          rvk::kSubtitle, headingMessage != 0
                              ? xtvmsga(kCatX12, headingMessage, {s.seriesName})
                              : 0));
      s.d8aHeadingDone = 1;
    }
    rvkSend(s.outputManager, rvk::kOpenTemplate, open);
    r.table = open[0].value.handle;
  }
  char source[21];
  const int n = messageText(kCatX12, rowLabel, source, sizeof source);
  padText(r.source, sizeof r.source, source, n);
  r.ss = sumOfSquares;
  r.df = df;
  r.ms = meanSquare;
  r.f = f;
  // Room for two marks: a larger count is shown as two.
  padText(r.marks, sizeof r.marks, "**", std::clamp<int>(marks, 0, 2));
  rvkSend(s.d8aAnova, rvk::kAddRow, {});
  // With footnote 0 the table stays open for the row of the next call.
  if (footnote != 0) {
    rvkSend(s.d8aAnova, rvk::kClose, {attrInt(rvk::kRowsDone, 1)});
    rvkSend(
        s.outputManager, rvk::kCloseTemplate,
        {attrHandle(rvk::kPositional, r.table),
         attrMsg(rvk::kFootnote, footnote), attrChar(rvk::kCloseChar, 'c')});
  }
}

// ---- filter factoids -------------------------------------------------------

namespace {

// The catalogue message of a seasonal filter code: 0..5 are 1280..1285,
// 6 (no filter given: the 3x5 of the X-11 default choice) is 1282, 7 (3x1)
// is 1286; another code has the text of message 1287.
int filterMessage(int code) {
  if (code >= 0 && code <= 5) return 1280 + code;
  if (code == 6) return 1282;
  if (code == 7) return 1286;
  return 1287;
}

int periodsOf(const outputContext& s) { return monthly(s) ? 12 : 4; }

// The filter text (80 characters at most) and the factoid's text: the filter
// text followed by the suffix of message 1289, within 80 characters.
struct filterTexts {
  std::string plain;
  std::string shown;
};
filterTexts textsOf(int message) {
  char b[81];
  const int l = messageText(kCatX12, message, b, sizeof b);
  filterTexts t;
  t.plain.assign(b, l);
  char suffix[81];
  // The room for the suffix shrinks as the filter text grows: a text of 30 characters leaves 81 -
  // 30 = 51 bytes, counting the terminating zero.
  const int n = messageText(kCatX12, 1289, suffix, 81 - l);
  t.shown = t.plain + std::string(suffix, n);
  return t;
}

}  // namespace

// Period 1 takes no part in the test: a list whose only odd entry is the
// first one is shown as one filter for all periods, as table D10's title is.
bool filtersByPeriod(const seasonalFilterChoice& c, int periods) {
  // An entry of 0 or one equal to settingAll makes no difference. With settingAll 2, {2, 2, 0, 2}
  // is one filter for all periods and {2, 2, 5, 2} is a list by period. At most 12 entries are
  // read.
  for (int k = 2; k <= periods && k <= 12; ++k) {
    const int code = c.perPeriod[k - 1];
    if (code != 0 && code != c.settingAll) return true;
  }
  return false;
}

std::vector<statRow> seasonalFilterRows(const outputContext& s,
                                        const seasonalFilterChoice& c) {
  std::vector<statRow> rows;
  // The ratio is the numeric row and has no text; the filter rows are character rows with a
  // missing value as their number.
  rows.push_back({"ISRatio", "NUM", c.isRatio, ""});
  const int n = periodsOf(s);
  if (filtersByPeriod(c, n)) {
    // Once one period differs, all of them are listed, the first included. A period with code 0
    // gets the text of message 1280.
    for (int k = 1; k <= n; ++k) {
      const int code = c.perPeriod[k - 1];
      rows.push_back({"SMA_" + std::to_string(k), "CHAR", kMissing,
                      textsOf(filterMessage(code)).plain});
    }
  } else {
    // The filter in use is numbered from 1, unlike the codes per period: used 3 gives message
    // 1282, the one filterMessage gives for code 2.
    rows.push_back({"SMA_ALL", "CHAR", kMissing, textsOf(1279 + c.used).plain});
  }
  return rows;
}

int prtsfilt(outputContext& s, stepContext& step,
             const seasonalFilterChoice& c) {
  if (s.outputManager == nullptr && step.outStat.handle == nullptr) return 0;
  // The statistics rows below do not depend on this: they are passed on even when printing is off,
  // and the factoid alone is held back.
  const bool show = s.outputManager != nullptr && s.printOff == 0;
  for (const statRow& r : seasonalFilterRows(s, c))
    x12stat(step, s, r.name.c_str(), static_cast<int>(r.name.size()),
            r.kind.c_str(), static_cast<int>(r.kind.size()), r.value,
            r.text.c_str(), static_cast<int>(r.text.size()));
  if (!show) return 0;
  void* f = createFactoid(s, "Oqa.X12.SeasonalFilters", "SeasonalFilter",
                          {attrMsg(rvk::kFactoidTitle, 615)});
  const int n = periodsOf(s);
  auto item = [&](int label, const std::string& text) {
    rvkSend(
        f, rvk::kAddItem,
        {attrLit(rvk::kName, "SeasonalFilters"), attrMsg(rvk::kLabel, label),
         attrText(rvk::kValue,
                  xtvlit(text.data(), static_cast<int>(text.size())))});
  };
  // The same test as in seasonalFilterRows, so the factoid and the statistics rows agree on one
  // filter or a list. The factoid shows the text with its suffix, the rows the plain one.
  if (filtersByPeriod(c, n)) {
    for (int k = 1; k <= n; ++k) {
      const int code = c.perPeriod[k - 1];
      // k counts from 1, so the bases are one below the first label: 513 + 1 = 514 for months and
      // 525 + 1 = 526 for quarters, the same labels as the columns of D9A.
      item((n == 12 ? 513 : 525) + k, textsOf(filterMessage(code)).shown);
    }
  } else {
    item(609, textsOf(1279 + c.used).shown);
  }
  closeFactoid(f, {attrLit(rvk::kVarName, "variable_title"),
                   attrText(rvk::kValue, variableTitle(s))});
  return 0;
}

int prttfilt(outputContext& s, int trendLength, double icRatio) {
  // There are no statistics rows for the trend filter, so without an output manager or with
  // printing off nothing is written.
  if (s.outputManager == nullptr || s.printOff != 0) return 0;
  void* f = createFactoid(s, "Oqa.X12.TrendFilter", "TrendFilter",
                          {attrMsg(rvk::kFactoidTitle, 3080)});
  rvkSend(f, rvk::kAddItem,
          {attrLit(rvk::kName, "TrendFilter"), attrMsg(rvk::kLabel, 3081),
           attrIntValue(rvk::kValue, trendLength)});
  rvkSend(f, rvk::kAddItem,
          {attrLit(rvk::kName, "I/C Ratio"), attrMsg(rvk::kLabel, 3083),
           attrDouble(rvk::kValue, icRatio)});
  closeFactoid(f, {attrLit(rvk::kVarName, "variable_title"),
                   attrText(rvk::kValue, variableTitle(s))});
  return 0;
}

}  // namespace zov
