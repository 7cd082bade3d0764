/*
 * Lays a series out as one row per year and one column per month or quarter. The def functions
 * create the data objects and bind their columns to fields of outputContext, so a row is written
 * by filling those fields and then sending kAddRow. prtsrs opens a table over a value object, adds
 * the year rows while gathering sums, then an optional summary row, and closes with footnotes
 * built from the sums. prtsrsn works the same way over the marks object but counts marks. The
 * objects must be in yearByPeriod before either writer runs, and the table handle stays in the
 * state from open to close.
 */
#include "output/year_by_period.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/messages.h"
#include "common/rvk_calls.h"
#include "numeric/missing.h"
#include "output/objects.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {

namespace {

// ---- the data objects ------------------------------------------------------

const char* const kMonthNames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// The mark columns are named with this mixed-case spelling, the value columns with the upper-case
// one above, so the two arrays are not interchangeable.
const char* const kMonthMarkNames[] = {"Jan", "Feb", "Mar", "Apr",
                                       "May", "Jun", "Jul", "Aug",
                                       "Sep", "Oct", "Nov", "Dec"};
const char* const kQuarterNames[] = {"Q1", "Q2", "Q3", "Q4"};

// Columns are added before the object's kCommit and rows after it.
void addColumn(void* object, std::initializer_list<outputAttribute> e) {
  rvkSend(object, rvk::kAddColumn, e);
}

// {272 width, 138 name, 296 label, 285 field, 103 type}
void numberColumn(void* object, int width, textValue name, textValue label,
                  void* field, int type) {
  addColumn(object,
            {attrInt(rvk::kWidth, width), attrText(rvk::kName, name),
             attrText(rvk::kLabel, label), attrField(rvk::kFieldKey, field),
             attrInt(rvk::kColumnType, type)});
}

// The bound field holds a calendar year in ordinary rows and a negative code, -1 to -3, in the
// summary row.
void yearColumn(outputContext& s, void* object) {
  numberColumn(object, 5, xtvlit("YEAR"), xtvmsg(kCatX12, msgno::kTextYear),
               &s.ybyYear, rvk::kColInt);
}

// The period value columns: months 637/514.., quarters 637/526..
void periodColumn(outputContext& s, void* object, bool monthly, int k) {
  // The label numbers run on without a gap: December is 514 + 11 = 525, and Q1 starts at 526. The
  // column is bound to the address of one array element, so the state must stay in place while the
  // object is in use.
  numberColumn(object, 4, xtvlit(monthly ? kMonthNames[k] : kQuarterNames[k]),
               xtvmsg(kCatX12, (monthly ? 514 : 526) + k), &s.ybyValues[k],
               rvk::kColDouble);
}

// The writers set this character for each kind of row: a blank for a year, '-' for the summary
// row.
void controlColumn(outputContext& s, void* object) {
  addColumn(object, {attrText(rvk::kName, xtvlit("control_var")),
                     attrField(rvk::kFieldKey, &s.controlVar),
                     attrInt(rvk::kColumnType, rvk::kColControl)});
}

void statColumn(outputContext& s, void* object) {
  addColumn(object,
            {attrInt(rvk::kWidth, 4), attrText(rvk::kName, xtvlit("STAT")),
             attrField(rvk::kFieldKey, &s.ybyStat),
             attrInt(rvk::kColumnType, rvk::kColDouble)});
}

// The name depends on the period alone, so the three objects of a group share it and are told
// apart by their slot in yearByPeriod.
const char* groupName(bool monthly) { return monthly ? "MTs" : "QTs"; }

void valueObject(outputContext& s, bool monthly, bool withStat) {
  void* o = createDataObject(s, xtvlit(groupName(monthly)));
  // Slot 0 is the object with STAT and slot 1 the one without; openSeriesTable picks between them
  // by the same rule.
  s.yearByPeriod[withStat ? 0 : 1] = o;
  yearColumn(s, o);
  for (int k = 0; k < (monthly ? 12 : 4); ++k) periodColumn(s, o, monthly, k);
  controlColumn(s, o);
  if (withStat) statColumn(s, o);
  rvkSend(o, rvk::kCommit, {});
}

void marksObject(outputContext& s, bool monthly) {
  void* o = createDataObject(s, xtvlit(groupName(monthly)));
  s.yearByPeriod[2] = o;
  // Both spacer columns are bound to this one field, which has to be empty before any row is
  // added.
  s.emptyText = '\0';
  for (int w = 1; w <= 2; ++w) {
    addColumn(o, {attrInt(rvk::kWidth, w),
                  attrText(rvk::kName, xtvlit(w == 1 ? "Space1" : "Space2")),
                  attrField(rvk::kFieldKey, &s.emptyText),
                  attrInt(rvk::kColumnType, rvk::kColText),
                  attrInt(rvk::kTextLength, -1)});
  }
  yearColumn(s, o);
  static const char* const kMarks[] = {"Extremes", "Outliers", "LevelShifts"};
  // The order of kMarks, of these fields and of messages 553 to 555 must agree, and prtsrsn fills
  // its marks in the same order.
  double* fields[] = {s.ybyExtremes, s.ybyOutliers, s.ybyLevelShifts};
  const int width = monthly ? 1 : 2;
  for (int k = 0; k < (monthly ? 12 : 4); ++k) {
    periodColumn(s, o, monthly, k);
    for (int m = 0; m < 3; ++m) {
      // The period name and the mark word joined without a separator.
      char name[24];
      // Gives names such as "JanExtremes" or "Q1Outliers". The longest, "JanLevelShifts", has 14
      // characters and fits the buffer; no terminator is written because the length is passed
      // along.
      const char* period = monthly ? kMonthMarkNames[k] : kQuarterNames[k];
      const std::size_t a = std::strlen(period), b = std::strlen(kMarks[m]);
      std::memcpy(name, period, a);
      std::memcpy(name + a, kMarks[m], b);
      numberColumn(o, width, xtvlit(name, static_cast<int>(a + b)),
                   xtvmsg(kCatX12, 553 + m), &fields[m][k], rvk::kColDouble);
    }
  }
  rvkSend(o, rvk::kCommit, {});
}

}  // namespace

// Fills all three slots. Any period other than 12 gives the quarterly layout, the same rule by
// which prtsrs and prtsrsn choose their row length, so the period given here has to agree with
// seasonalPeriod.
void defmts(outputContext& s, int period) {
  const bool monthly = period == 12;
  valueObject(s, monthly, true);
  valueObject(s, monthly, false);
  if (monthly)
    defmarks(s);
  else
    marksObject(s, false);
}

void defmarks(outputContext& s) { marksObject(s, true); }
// Each of these replaces one slot and leaves the other two as they were.
void defmstat(outputContext& s) { valueObject(s, true, true); }
void defmvals(outputContext& s) { valueObject(s, true, false); }
void defqstat(outputContext& s) { valueObject(s, false, true); }
void defqvals(outputContext& s) { valueObject(s, false, false); }
void defqmarks(outputContext& s) { marksObject(s, false); }

// ---- the table writer ------------------------------------------------------

namespace {

// Sums of squares beyond this (the square root of the largest double)
// would overflow: the sum of squares becomes missing for good.
constexpr double kSquareLimit = 1.3407807929942596e154;

// Running count, sum and sum of squares of unscaled values. The writer keeps one for each row, one
// for each period and one for the whole table.
struct totals {
  int n = 0;
  double sum = 0;
  double squares = 0;
  bool squaresMissing = false;

  void add(double x, bool withSquares) {
    ++n;
    sum += x;
    if (!withSquares) return;
    // The test comes before the multiplication, so the overflowing square is never formed. The
    // flag is not reset by later values, while the count and the sum stay usable.
    if (std::fabs(x) > kSquareLimit)
      squaresMissing = true;
    else
      squares += x * x;
  }
};

// Builds the title with up to three inserted texts, each read from the message numbered in args.
// The first -1 ends the list: {5, -1, 7} inserts only the text of message 5. secondArg goes into
// the second inserted text, not into the title itself.
textValue titleValue(int title, const int (&args)[3],
                     const char* secondArg = nullptr) {
  if (args[0] == -1) return xtvmsg(kCatX12, title);
  char a[32], b[96], c[40];
  messageText(kCatX12, args[0], a, sizeof a);
  if (args[1] == -1) return xtvmsga(kCatX12, title, {a});
  if (secondArg != nullptr)
    messageText(kCatX12, args[1], b, sizeof b, {secondArg});
  else
    messageText(kCatX12, args[1], b, sizeof b);
  if (args[2] == -1) return xtvmsga(kCatX12, title, {a, b});
  messageText(kCatX12, args[2], c, sizeof c);
  return xtvmsga(kCatX12, title, {a, b, c});
}

// Opens a year-by-period table over `object` with {0 table out, 0 object,
// 339 path, 138 name, 296 title, "tab_title", "tab_title2",
// "variable_title"} and the writer's further entries; the state keeps the
// table handle until the table is closed.
void openYearTable(outputContext& s, void* object, const char* x12Form,
                   textValue title, int nameMessage, int percent,
                   std::initializer_list<outputAttribute> extra) {
  const outputPath path = templatePath(s, x12Form);
  // Room for three characters and the terminator.
  char name[4];
  const int nameLength = messageText(kCatX12, nameMessage, name, sizeof name);
  // The order of entries matters: each kVarName is followed by the kValue that belongs to it, and
  // the first entry must stay first because the table handle is read back from it.
  std::vector<outputAttribute> open = {
      attrHandle(rvk::kPositional, nullptr),
      attrHandle(rvk::kPositional, object),
      attrText(rvk::kPath, xtvlit(path.text, path.length)),
      attrText(rvk::kName, xtvlit(name, nameLength)),
      attrText(rvk::kLabel, title),
      attrText(rvk::kVarName, xtvlit("tab_title")),
      attrText(rvk::kValue, title),
      attrText(rvk::kVarName, xtvlit("tab_title2")),
      attrText(rvk::kValue, percent ? xtvmsg(kCatX12, 263) : 0),
      attrText(rvk::kVarName, xtvlit("variable_title")),
      attrText(rvk::kValue, variableTitle(s))};
  open.insert(open.end(), extra.begin(), extra.end());
  rvkSend(s.outputManager, rvk::kOpenTemplate, open);
  // The call returns the new table through the first entry of the list, so the vector has to
  // outlive the call. The close at the end of each writer uses this handle.
  s.yearByPeriodTable = open[0].value.handle;
}

// Keeps rounding residue from being printed as a tiny number; a value exactly at the tolerance
// also becomes zero.
double zeroWithin(double v, double tolerance) {
  return std::fabs(v) <= tolerance ? 0.0 : v;
}

// What the steps of prtsrs share: the table's shape and the sums gathered
// over its rows.
struct tableWork {
  int period = 12;
  // Compared with values before they are multiplied by scale, so a percent table uses the same
  // threshold as a plain one.
  double tol = 0;
  double scale = 1;
  int rowStat = kStatNone;
  int footnote = 0;
  // How much to sum: 0 nothing, 1 count and sum, 2 or more also the squares.
  int counting = 0;
  void* object = nullptr;
  totals grand;
  // Filled only when there is a row statistic; the summary row takes its figures from here.
  totals byPeriod[12];
  // Set by the year rows, the summary row or the grand footnote; it brings up the note with
  // message 270.
  bool missingStat = false;
};

// The row statistic asked for, or none (with a note) when it is not one.
int checkedRowStat(const ybyTable& t) {
  // An unknown statistic does not stop the table: it is reported with message 680 and the table is
  // shown without STAT. The result is also a valid index for kStatTypes.
  int rowStat = t.rowStat;
  if (rowStat < 0 || rowStat > 7) {
    xmsput(currentSession(), kCatX12, 680, {rowStat});
    rowStat = kStatNone;
  }
  if (rowStat == kStatYearArray) rowStat = kStatNone;  // nothing fills it
  return rowStat;
}

// Open the table over the object with STAT when there is a statistic.
void openSeriesTable(outputContext& s, const ybyTable& t, tableWork& w) {
  const int rowStat = w.rowStat;
  // The rows must go to the same object the table is opened over, so the choice is kept in w for
  // the later steps.
  w.object = s.yearByPeriod[rowStat != kStatNone ? 0 : 1];
  const char* x12Form =
      w.period == 12
          ? (t.percent ? "oqa.x12.month.series_percent"
                       : "oqa.x12.month.series")
          : (t.percent ? "oqa.x12.qtr.series_percent" : "oqa.x12.qtr.series");
  // Indexed by the row statistic. Entry 0 is not used, since no statistic means no text, and entry
  // 4 cannot be reached after checkedRowStat.
  static const int kStatTypes[] = {0, 251, 252, 253, 253, 253, 253, 253};
  openYearTable(
      s, w.object, x12Form, titleValue(t.title, t.titleArgs, t.secondTitleArg),
      t.nameMessage, t.percent,
      {attrText(rvk::kVarName, xtvlit("stat_type")),
       attrText(rvk::kValue, rowStat != kStatNone
                                 ? xtvmsg(kCatX12, kStatTypes[rowStat])
                                 : 0)});
}

// STAT of the row r.
double rowStatistic(const ybyTable& t, const tableWork& w, const totals& row,
                    int r) {
  // The result stays missing for a year without values, and for the three statistics built on
  // squares when a square would have overflowed. Total and mean do not need the squares and are
  // still given.
  const int rowStat = w.rowStat;
  const double tol = w.tol, scale = w.scale;
  double stat = kMissing;
  const int n = row.n;
  const double sum = row.sum, q = row.squares;
  if (rowStat == kStatCaller) {
    // The caller's array is indexed by row, not by value, so it needs an entry for each row of the
    // table, including partly filled first and last years.
    stat = t.yearValues != nullptr ? t.yearValues[r] * scale : kMissing;
  } else if (rowStat != kStatNone && n > 0 &&
             !(row.squaresMissing &&
               (rowStat == kStatRms || rowStat == kStatStdDev ||
                rowStat == kStatRmsAbout1))) {
    switch (rowStat) {
      case kStatTotal:
        stat = zeroWithin(sum, tol);
        break;
      case kStatMean:
        stat = zeroWithin(sum / n, tol) * scale;
        break;
      case kStatRms: {
        const double v = q / n;
        stat = zeroWithin(v <= 0 ? 0 : std::sqrt(v), tol) * scale;
        break;
      }
      case kStatStdDev: {
        // Population form, dividing by n. For 1 and 3 the sum is 4 and the squares 10, so v = (10
        // - 16 / 2) / 2 = 1. Rounding can make v slightly negative, hence the test before the
        // root.
        const double v = (q - sum * sum / n) / n;
        stat = zeroWithin(v <= 0 ? 0 : std::sqrt(v), tol) * scale;
        break;
      }
      case kStatRmsAbout1: {
        // The mean of (x - 1) squared, expanded so that the gathered sums are enough. For 1.1 and
        // 0.9: (2.02 + 2 - 2 * 2) / 2 = 0.01, whose root is 0.1, shown as 10 in a percent table.
        const double v = (q + n - 2 * sum) / n;
        stat = zeroWithin(v <= 0 ? 0 : std::sqrt(v), tol) * scale;
        break;
      }
    }
  }
  return stat;
}

// The years: a row each, with its statistic, summed for the summary row and
// the footnotes.
void addYearRows(outputContext& s, const ybyTable& t, tableWork& w) {
  const int period = w.period;
  const int rowStat = w.rowStat, footnote = w.footnote, counting = w.counting;
  const int start = std::max(t.start, 0);
  const int count = t.values != nullptr ? std::max(t.count, 0) : 0;
  // Rounds up to whole years, counting the empty places before the first value. With start 2,
  // count 24 and period 12 this is 37 / 12 = 3 rows.
  const int rows = (start + count + period - 1) / period;
  s.controlVar = ' ';
  s.ybyYear = t.firstYear;
  int next = 0;  // the next value to place
  for (int r = 0; r < rows; ++r) {
    std::fill(s.ybyValues, s.ybyValues + period, kMissing);
    totals row;
    // Only the first row begins at start; places before the first value and after the last keep
    // the missing value filled in above.
    for (int p = r == 0 ? start : 0; p < period && next < count; ++p) {
      const double x = t.values[next++];
      // A missing value still uses up its place, because next has already moved on, but it enters
      // neither the sums nor the counts.
      if (isMissing(x)) continue;
      s.ybyValues[p] = x * w.scale;
      if (counting < 1) continue;
      // The sums take the unscaled x; scale is applied to the finished statistics.
      row.add(x, counting >= 2);
      if (rowStat != kStatNone) w.byPeriod[p].add(x, counting >= 2);
    }
    // STAT of the row.
    const double stat = rowStatistic(t, w, row, r);
    s.ybyStat = stat;
    if (footnote >= 1) {
      w.grand.n += row.n;
      w.grand.sum += row.sum;
    }
    if (footnote >= 2) {
      w.grand.squares += row.squares;
      w.grand.squaresMissing = w.grand.squaresMissing || row.squaresMissing;
    }
    // A year without any value also counts here, so it brings up the note on missing statistics.
    if (rowStat != kStatNone && isMissing(stat)) w.missingStat = true;
    // Sends what the bound fields hold now, so the values, STAT and the year must all be set
    // before this call.
    rvkSend(w.object, rvk::kAddRow, {});
    ++s.ybyYear;
  }
}

// The summary row.
void addSummaryRow(outputContext& s, const ybyTable& t, tableWork& w) {
  const int period = w.period;
  const double tol = w.tol, scale = w.scale;
  // Runs after the year rows, since it needs the finished sums by period. An unknown summary code
  // is reported with message 681 and leaves year at 0, which means no row.
  if (t.summary != kSumNone && s.tables.noSum == 0) {
    int year = 0;
    switch (t.summary) {
      case kSumTotal:
        year = -1;
        break;
      case kSumMean:
        year = -2;
        break;
      case kSumRms:
      case kSumRootMean:
      case kSumRmsAbout1:
        year = -3;
        break;
      default:
        xmsput(currentSession(), kCatX12, 681, {t.summary});
        break;
    }
    if (year != 0) {
      // The year column carries the kind of summary: -1 total, -2 mean, -3 any of the root forms.
      s.ybyYear = year;
      std::fill(s.ybyValues, s.ybyValues + period, kMissing);
      s.ybyStat = kMissingUnderscore;
      s.controlVar = '-';
      for (int p = 0; p < period; ++p) {
        const totals& c = w.byPeriod[p];
        // A period that had no values stays missing and does not bring up the note.
        if (c.n < 1) continue;
        const double n = c.n;
        double v = kMissing;
        switch (t.summary) {
          case kSumTotal:
            // The total is held against a fixed threshold, not the print tolerance used for the
            // other summaries.
            v = std::fabs(c.sum) <= 1e-08 ? 0 : c.sum;
            break;
          case kSumMean:
            v = zeroWithin(c.sum / n, tol);
            break;
          case kSumRms:
            if (!c.squaresMissing) {
              const double m = c.squares / n;
              v = m <= 0 ? 0 : std::sqrt(m);
            }
            break;
          case kSumRootMean: {
            // The root of the mean of the values themselves, not of their squares: 4 and 14 have
            // mean 9 and give 3.
            const double m = c.sum / n;
            v = m <= 0 ? 0 : std::sqrt(m);
            break;
          }
          case kSumRmsAbout1:
            if (!c.squaresMissing) {
              const double m = (c.squares + n - 2 * c.sum) / n;
              v = m <= 0 ? 0 : std::sqrt(m);
            }
            break;
        }
        if (isMissing(v)) {
          w.missingStat = true;
        } else {
          // Total and mean were already set to zero where needed; the root forms cannot be
          // negative, so a plain comparison is enough.
          if (t.summary != kSumTotal && t.summary != kSumMean && v < tol) v = 0;
          v *= scale;
        }
        s.ybyValues[p] = v;
      }
      rvkSend(w.object, rvk::kAddRow, {});
    }
  }
}

// The first footnote: the total, or the total, mean and statistic of every
// value of the table (0 when there is none).
textValue grandFootnote(const ybyTable& t, tableWork& w) {
  // Expects the grand sums to be complete. Footnote 1 uses only the total; footnote 2 also uses
  // the squares, which are gathered because counting is then at least 2.
  const int footnote = w.footnote;
  const double tol = w.tol, scale = w.scale;
  const totals& grand = w.grand;
  textValue note1 = 0;
  if (footnote == 1 || footnote == 2) {
    const int number = footnote == 1 ? 262 : 261;
    // With no values at all the total, mean and statistic are shown as missing, and the divisions
    // by n below are avoided.
    if (grand.n == 0) {
      note1 =
          xtvmsga(kCatX12, number, {kMissing, kMissing, kMissing, 0.0, 0.0});
    } else if (footnote == 1) {
      const double total = std::fabs(grand.sum) > tol ? grand.sum : 0.0;
      note1 = xtvmsga(kCatX12, number, {total, 0.0, 0.0, 0.0, 0.0});
    } else {
      const double n = grand.n;
      const double total = std::fabs(grand.sum) > tol ? grand.sum : 0.0;
      const double mean = zeroWithin(grand.sum / n, tol);
      double stat;
      if (grand.squaresMissing) {
        stat = kMissing;
        w.missingStat = true;
      } else {
        const double q = grand.squares / n;
        // For the values 1 and 3, q is 5 and the mean 2: the RMS is the root of 5, the RMS about 1
        // the root of 5 + 1 - 4 = 2, and the standard deviation the root of 5 - 4 = 1.
        const double radicand = t.grandStat == 0   ? q
                                : t.grandStat == 1 ? q + 1 - 2 * mean
                                                   : q - mean * mean;
        stat = radicand <= 0 ? 0 : std::sqrt(radicand);
        if (stat <= tol) stat = 0;
      }
      const double e1 = zeroWithin(t.extra1, tol),
                   e2 = zeroWithin(t.extra2, tol);
      // Leaves a missing statistic as it is, so that the multiplication is done only on real
      // numbers.
      auto scaled = [&](double v) { return isMissing(v) ? v : v * scale; };
      note1 = xtvmsga(
          kCatX12, number,
          {scaled(total), scaled(mean), scaled(stat), scaled(e1), scaled(e2)});
    }
  }
  return note1;
}

}  // namespace

void prtsrs(outputContext& s, const ybyTable& t) {
  tableWork w;
  w.period = s.seasonalPeriod == 12 ? 12 : 4;
  w.tol = s.printTolerance;
  w.scale = t.percent ? 100.0 : 1.0;
  w.rowStat = checkedRowStat(t);
  w.footnote = std::clamp(t.footnote, 0, 2);
  // The larger demand wins: a row total (1) with footnote 2 gathers squares too, while no
  // statistic and no footnote skips the sums altogether.
  w.counting = std::max(w.rowStat, w.footnote);

  // Open the table over the object with STAT when there is a statistic.
  openSeriesTable(s, t, w);
  // The years.
  addYearRows(s, t, w);
  // The summary row.
  addSummaryRow(s, t, w);

  // Close the rows of the table, then the table with its footnotes.
  rvkSend(w.object, rvk::kClose, {attrInt(rvk::kRowsDone, 1)});
  // Must come before note2, because building the grand statistic can itself set missingStat.
  const textValue note1 = grandFootnote(t, w);
  const textValue note2 = w.missingStat ? xtvmsg(kCatX12, 270) : 0;
  rvkSend(s.outputManager, rvk::kCloseTemplate,
          {attrHandle(rvk::kPositional, s.yearByPeriodTable),
           attrText(rvk::kFootnote, note1), attrText(rvk::kFootnote, note2),
           attrChar(rvk::kCloseChar, 'c')});
}

void prtsrs(outputContext& state, int title, int nameMessage, int rowStat,
            int summary, int footnote, int grandStat, int firstYear, int start,
            int count, const double* values, double extra1, double extra2,
            int percent, const double* yearValues, int titleArg1, int titleArg2,
            int titleArg3, const char* secondTitleArg) {
  // Many neighbouring arguments are plain ints, so a swapped pair would still compile; keep the
  // assignments in step with the parameter order.
  ybyTable t;
  t.title = title;
  t.nameMessage = nameMessage;
  t.rowStat = rowStat;
  t.summary = summary;
  t.footnote = footnote;
  t.grandStat = grandStat;
  t.firstYear = firstYear;
  t.start = start;
  t.count = count;
  t.values = values;
  t.extra1 = extra1;
  t.extra2 = extra2;
  t.percent = percent;
  t.yearValues = yearValues;
  t.titleArgs[0] = titleArg1;
  t.titleArgs[1] = titleArg2;
  t.titleArgs[2] = titleArg3;
  t.secondTitleArg = secondTitleArg;
  prtsrs(state, t);
}

void prtsrsn(outputContext& s, const ybyNotesTable& t) {
  const int period = s.seasonalPeriod == 12 ? 12 : 4;
  const double scale = t.percent ? 100.0 : 1.0;
  // The marks object has no STAT column and is the only one with the mark columns filled below.
  void* object = s.yearByPeriod[2];
  openYearTable(
      s, object,
      period == 12 ? "oqa.x12.month.series_notes" : "oqa.x12.qtr.series_notes",
      titleValue(t.title, t.titleArgs), t.nameMessage, t.percent, {});

  double* markFields[3] = {s.ybyExtremes, s.ybyOutliers, s.ybyLevelShifts};
  int tally[3] = {0, 0, 0};
  const int start = std::max(t.start, 0);
  const int count = t.values != nullptr ? std::max(t.count, 0) : 0;
  const int rows = (start + count + period - 1) / period;
  s.controlVar = ' ';
  s.ybyYear = t.firstYear;
  int next = 0;
  for (int r = 0; r < rows; ++r) {
    std::fill(s.ybyValues, s.ybyValues + period, kMissing);
    for (double* f : markFields) std::fill(f, f + period, kMissing);
    // next advances in the loop header, so it moves past a missing value too and keeps values and
    // marks aligned.
    for (int p = r == 0 ? start : 0; p < period && next < count; ++p, ++next) {
      const double x = t.values[next];
      if (isMissing(x)) continue;  // no value: its marks are not shown
      s.ybyValues[p] = x * scale;
      for (int m = 0; m < 3; ++m) {
        // A kind without a mark array counts as unmarked. Otherwise the array is indexed like
        // values and needs count entries.
        const std::int32_t mark = t.marks[m] != nullptr ? t.marks[m][next] : 0;
        markFields[m][p] = mark;
        // Zero and negative marks are stored in the row but not counted.
        if (mark > 0) ++tally[m];
      }
    }
    rvkSend(object, rvk::kAddRow, {});
    ++s.ybyYear;
  }
  rvkSend(object, rvk::kClose, {attrInt(rvk::kRowsDone, 1)});
  // A footnote appears only when its message is given and at least one mark of that kind was
  // counted. Marks on missing values are not in the tally.
  textValue notes[3];
  for (int m = 0; m < 3; ++m)
    notes[m] =
        t.footnotes[m] != 0 && tally[m] > 0
            ? xtvmsga(kCatX12, t.footnotes[m], {static_cast<double>(tally[m])})
            : 0;
  rvkSend(s.outputManager, rvk::kCloseTemplate,
          {attrHandle(rvk::kPositional, s.yearByPeriodTable),
           attrText(rvk::kFootnote, notes[0]), attrChar(rvk::kCloseChar, 'l'),
           attrText(rvk::kFootnote, notes[1]), attrChar(rvk::kCloseChar, 'l'),
           attrText(rvk::kFootnote, notes[2]), attrChar(rvk::kCloseChar, 'l')});
}

}  // namespace zov
