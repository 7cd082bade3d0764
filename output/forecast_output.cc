/*
 * Writes forecast results to the output manager as data objects, a factoid and graphs. Columns are
 * bound to the addresses of record fields: the two table set-ups use records kept in the output
 * context, the plot routine a local record that lives until its object is closed. A plot runs in a
 * fixed order: columns and commit, the template table opened over the object, the rows, both
 * closed, and then the graph, which draws on the data reference obtained when the table was
 * opened.
 */
#include "output/forecast_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/rvk_calls.h"
#include "numeric/missing.h"
#include "output/acf.h"
#include "output/objects.h"
#include "zov/codes.h"

namespace zov {

namespace {

// {272 width, 138 name, 296 label, 285 field, 103 5}, and "dt_fmt" on the
// date column.
void forecastColumn(void* o, int width, const char* name, int label,
                    double* field, const char* dateFormat = nullptr) {
  std::vector<outputAttribute> e = {
      attrInt(rvk::kWidth, width), attrLit(rvk::kName, name),
      attrMsg(rvk::kLabel, label), attrField(rvk::kFieldKey, field),
      attrInt(rvk::kColumnType, rvk::kColDouble)};
  if (dateFormat != nullptr) {
    e.push_back(attrLit(rvk::kVarName, "dt_fmt"));
    e.push_back(attrLit(rvk::kValue, dateFormat));
  }
  rvkSend(o, rvk::kAddColumn, e);
}

// Any seasonal period other than 12 gets the quarterly format. Both names are padded with blanks
// to eight characters.
const char* dateFormatOf(const outputContext& s) {
  return s.seasonalPeriod == 12 ? "MONYY   " : "YYQ     ";
}

}  // namespace

void deffcl(outputContext& s) {
  void* o = createDataObject(s, xtvlit("ForecastCL"));
  s.forecastCl[1] = o;
  // The columns keep the addresses of these fields, so the record has to stay in place for as long
  // as rows are added to the object.
  forecastRow& r = s.fclRec;
  forecastColumn(o, 10, "Date", 257, &r.date, dateFormatOf(s));
  forecastColumn(o, 10, "Forecast", 258, &r.forecast);
  forecastColumn(o, 10, "StdErr", 502, &r.stdErr);
  forecastColumn(o, 10, "LowerCL", 259, &r.lower);
  forecastColumn(o, 10, "UpperCL", 260, &r.upper);
  // The commit comes after the last column; a column added to the table belongs above it.
  rvkSend(o, rvk::kCommit, {});
}

void deffclx(outputContext& s) {
  void* o = createDataObject(s, xtvlit("ForecastCL"));
  s.forecastCl[0] = o;
  // Six columns read this record, but the limits are read from fclRec, so a writer of this object
  // fills fclRec.lower and fclRec.upper as well before adding a row.
  forecastExtRow& r = s.fclxRec;
  forecastColumn(o, 10, "Date", 257, &r.date, dateFormatOf(s));
  forecastColumn(o, 10, "DATA", 250, &r.data);
  forecastColumn(o, 10, "Forecast", 258, &r.forecast);
  forecastColumn(o, 10, "FcstErr", 249, &r.fcstErr);
  forecastColumn(o, 10, "StdErr", 502, &r.stdErr);
  forecastColumn(o, 20, "tValue", 503, &r.tValue);
  // One pair of limit fields serves both objects.
  forecastColumn(o, 10, "LowerCL", 259, &s.fclRec.lower);
  forecastColumn(o, 10, "UpperCL", 260, &s.fclRec.upper);
  rvkSend(o, rvk::kCommit, {});
}

int prtafe(outputContext& s, const double errors[4], int flag,
           bool backcasts) {
  // The backcast title directly follows its forecast title in the catalogue: a nonzero flag gives
  // 890 or 891, a zero flag 892 or 893.
  const int title = (flag != 0 ? 890 : 892) + (backcasts ? 1 : 0);
  // Either base is the first of four consecutive messages, one per element of errors, so the order
  // of the errors has to match the catalogue.
  const int rows = backcasts ? msgno::kTextFirstYears : msgno::kTextLastYears;
  void* f = createFactoid(
      s, "oqa.x12.AvgFcstErr", "AvgFcstErr",
      {attrMsg(rvk::kLabel, title), attrMsg(rvk::kFactoidTitle, title)});
  s.avgFcstErr = f;
  for (int i = 0; i < 4; ++i)
    rvkSend(f, rvk::kAddItem,
            {attrMsg(rvk::kLabel, rows + i),
             attrDouble(rvk::kValue, errors[i]), attrInt(rvk::kWidth, 7),
             attrInt(rvk::kDecimals, 2)});
  closeFactoid(f, {attrLit(rvk::kVarName, "variable_title"),
                   attrText(rvk::kValue, variableTitle(s))});
  // The context holds the factoid while its rows are written and is cleared here, so that no
  // closed handle stays behind.
  s.avgFcstErr = nullptr;
  return 0;
}

// ---- forecast plots --------------------------------------------------------

int forecastObsWidth(int total) {
  // A negative total is taken as 0, which has one digit. The minimum then widens short totals: 250
  // has three digits and gives 4, while 12345 gives 5.
  int digits = 1;
  for (long long v = std::max(total, 0); v >= 10; v /= 10) ++digits;
  if (digits > 10) return 20;
  return std::max(digits, 4);
}

int forecastDecimals(const forecastPlotSeries& v) {
  // These starting values stand for nothing seen: without a usable value largest stays -1, and the
  // range test below returns 84.
  double largest = -1, smallest = HUGE_VAL;
  for (const double* a : {v.actual, v.predicted, v.lower, v.upper}) {
    if (a == nullptr) continue;
    for (int j = 0; j < v.count; ++j) {
      if (isMissing(a[j])) continue;
      const double x = std::fabs(a[j]);
      largest = std::max(largest, x);
      smallest = std::min(smallest, x);
    }
  }
  // A single zero makes smallest 0 and so selects 84, whatever the other values are.
  if (!(largest >= 0 && largest < 1e10 && smallest > 0.001)) return 84;
  static const double kBounds[] = {1e9, 1e8, 1e7, 1e6, 10, 0.1, 0.01, 0.001};
  static const int kDecimals[] = {0, 1, 2, 3, 4, 5, 6, 7};
  // The bounds fall, so the first one reached decides. Values from 3 to 250 stay below 1e6, reach
  // 10 and get 4 decimals.
  for (int i = 0; i < 8; ++i)
    if (largest >= kBounds[i]) return kDecimals[i];
  return 7;  // not reached: largest >= smallest > 0.001
}

namespace {

struct formInfo {
  const char* dataName;
  const char* graphName;
  int label, title;  // catalogue 881
};
// Indexed by the form number, so the rows have to stay in the order of forecastPlotForm.
constexpr formInfo kForms[] = {
    {"ForecastsOnlyData", "ForecastsOnlyPlot", 7310, 7311},
    {"ForecastsData", "ForecastsPlot", 7320, 7321},
    {"ModelForecastsData", "ModelForecastsPlot", 7330, 7331},
    {"ModelData", "ModelPlot", 7210, 7211},
};

textValue lit(const std::string& s) {
  return xtvlit(s.data(), static_cast<int>(s.size()));
}

// One row of the data object, the columns' fields.
struct plotRow {
  std::int32_t obs = 0;
  double time = 0, predict = 0, lower = 0, upper = 0, actual = 0;
};

// The horizon the graph marks: missing without rows (none at all for the
// forecasts alone), else the first forecast's time or observation number.
double plotHorizon(const forecastPlotSeries& v, int form,
                   const forecastPlotVariable& var, bool hasId) {
  // history counts the rows before the first forecast, so as a zero-based index it points at that
  // forecast's time, while the observation number is one higher: 120 rows of history give element
  // 120 or number 121. With an ID variable but no time in that row the horizon is missing.
  double horizon;
  if (form == kForecastsOnly)
    horizon = var.rows > 0 ? kMissing : 0;
  else if (var.rows <= 0)
    horizon = kMissing;
  else if (hasId)
    horizon = v.time != nullptr && var.history < v.count ? v.time[var.history]
                                                         : kMissing;
  else
    horizon = var.history + 1;
  return horizon;
}

// The ID texts: the ID variable's when there is one, else the time or the
// observation number.
struct plotIdTexts {
  std::string idName, timeLabel, idType, integerTime;
  textValue idLabel;
};

plotIdTexts plotIds(const forecastPlotSeries& v, const forecastPlotId* id,
                    bool hasId) {
  // The defaults serve a plot with neither an ID variable nor times: the axis is then the
  // observation number, linear and in whole numbers.
  std::string idName = "Obs", timeLabel = "Obs", idType = "LINEAR",
              integerTime = "TRUE";
  textValue idLabel = xtvmsg(kCatTs, 5409);
  if (hasId && id != nullptr) {
    // The length is limited to the 32 characters of the array, which has no terminator when it is
    // full.
    idName.assign(id->name, std::clamp<int>(id->nameLength, 0, 32));
    timeLabel = "Time";
    idType = "TIME";
    integerTime = "FALSE";
    // An ID variable with no label, or an empty one, is labelled with its own name.
    const int n = id->label != nullptr ? std::max<int>(id->labelLength, 0) : 0;
    idLabel = n > 0 ? xtvlit(id->label, n) : lit(idName);
  } else if (v.time != nullptr) {
    // Times without an ID variable still make a time axis, under the fixed name Time.
    idName = timeLabel = "Time";
    idType = "TIME";
    integerTime = "FALSE";
    idLabel = xtvlit("Time");
  }
  return {idName, timeLabel, idType, integerTime, idLabel};
}

// Rows of the form's range; values past the available rows are missing.
void plotRows(void* o, plotRow& row, const forecastPlotSeries& v, int form,
              int history) {
  // With 120 rows of history and 132 in all, the forecasts alone cover indexes 120 to 131, the
  // model alone 0 to 119, and the other two forms 0 to 131.
  int firstRow = 0, endRow = v.count;
  if (form == kForecastsOnly) firstRow = history;
  if (form == kModelOnly) endRow = history;
  // In the model-only form the history may reach past the available rows, so a read is checked
  // against count as well as for a null array.
  auto at = [&](const double* a, int j) {
    return a != nullptr && j < v.count ? a[j] : kMissing;
  };
  for (int j = std::max(firstRow, 0); j < endRow; ++j) {
    row.obs = j + 1;
    row.time = at(v.time, j);
    row.actual = at(v.actual, j);
    row.predict = at(v.predicted, j);
    // The two forecast forms start the confidence band at the first forecast; the two model forms
    // show the limits over the history too.
    const bool noLimits =
        (form == kForecastsOnly || form == kForecasts) && j < history;
    row.lower = noLimits ? kMissing : at(v.lower, j);
    row.upper = noLimits ? kMissing : at(v.upper, j);
    // The call carries no values. The object reads them from row, to whose fields its columns are
    // bound, so the fields have to be set first.
    rvkSend(o, rvk::kAddRow, {});
  }
}

// The graph over the template table's data.
void plotGraph(const forecastPlotOutput& out, const formInfo& fi,
               const std::string& varName, const rvkDataRef& ref) {
  // For the form kForecasts the prefix Oqa.X12 gives Oqa.X12.Graphics.ForecastsPlot, and no prefix
  // gives Oqa.Common.Graphics.ForecastsPlot.
  std::string graphPath =
      out.prefix != nullptr
          ? std::string(out.prefix, std::max(out.prefixLength, 0)) +
                ".Graphics." + fi.graphName
          : std::string("Oqa.Common.Graphics.") + fi.graphName;
  // The variable name is inserted into the form's own title unless the caller brings a finished
  // one.
  const textValue title =
      out.title != 0 ? out.title
                     : xtvmsga(kCatTs, fi.title,
                               {msgArg::chars(static_cast<int>(varName.size()),
                                              varName.data())});
  // Names given by the caller win over the form's. The data reference is passed as two words when
  // the second is filled, otherwise as the first alone.
  rvkSend(out.manager, rvk::kGraph,
          {attrText(rvk::kName,
                    out.plotName != 0 ? out.plotName : xtvlit(fi.graphName)),
           attrText(rvk::kLabel, xtvmsg(kCatTs, fi.label)),
           attrText(rvk::kPath,
                    out.graphPath != 0 ? out.graphPath : lit(graphPath)),
           attrArray(rvk::kGraphData, ref.word[1] != 0 ? 2 : 1, ref.word),
           attrLit(rvk::kVarName, "Title"), attrText(rvk::kValue, title),
           attrLit(rvk::kVarName, "Title2"), attrText(rvk::kValue, out.title2),
           attrLit(rvk::kVarName, "byline"),
           attrText(rvk::kValue,
                    out.byline != nullptr
                        ? xtvlit(out.byline, std::max(out.bylineLength, 0))
                        : 0)});
}

}  // namespace

void prtfplot(const forecastPlotOutput& out, const std::uint8_t* flag,
              const forecastPlotSeries& v, int history, int total, int form,
              const forecastPlotVariable& var, const forecastPlotId* id,
              const forecastPlotIdFormat* idf) {
  // The form indexes kForms, so it is checked before any use.
  if (form < 0 || form > 3) return;
  const formInfo& fi = kForms[form];
  const bool hasId = idf != nullptr && idf->hasId;

  const double horizon = plotHorizon(v, form, var, hasId);

  // Confidence percent as two characters, and its label.
  const int c = confidencePercent(v.alpha);
  char percent[3];
  // The confidence label below reads exactly two characters, so a single digit gets a leading
  // blank and 95 stays as it is.
  std::snprintf(percent, sizeof percent, c < 10 ? " %1i" : "%2i", c);
  const std::string percentText(percent, 2);
  const int width = forecastObsWidth(total);
  const int d = forecastDecimals(v);

  const plotIdTexts ids = plotIds(v, id, hasId);
  const std::string &idName = ids.idName, &timeLabel = ids.timeLabel,
                    &idType = ids.idType, &integerTime = ids.integerTime;
  const textValue idLabel = ids.idLabel;
  const std::string varName(var.name, std::clamp<int>(var.nameLength, 0, 32));
  const std::string varLabel(var.label,
                             std::clamp<int>(var.labelLength, 0, 256));

  // The data object.
  plotRow row;
  void* o = createDataObjectOn(
      out.manager, out.dataName != 0 ? out.dataName : xtvlit(fi.dataName),
      xtvmsg(kCatTs, 7300), labelAt::afterName);
  // The value columns share width 11 and the decimals found over all the series, so that they
  // appear in one format.
  auto numberColumn = [&](const char* name, textValue label, double* field) {
    rvkColumn(o, {attrLit(rvk::kName, name), attrText(rvk::kLabel, label),
                  attrInt(rvk::kColumnType, rvk::kColDouble),
                  attrInt(rvk::kWidth, 11), attrInt(rvk::kDecimals, d),
                  attrField(rvk::kFieldKey, field)});
  };
  rvkColumn(o, {attrLit(rvk::kName, "Obs"),
                attrText(rvk::kLabel, xtvmsg(kCatTs, 5411)),
                attrInt(rvk::kColumnType, rvk::kColIntValue),
                attrInt(rvk::kWidth, width), attrInt(rvk::kDecimals, 0),
                attrField(rvk::kFieldKey, &row.obs)});
  // An ID variable without times still gets the column; its values are then missing.
  const bool timeColumn = hasId || v.time != nullptr;
  if (timeColumn) {
    const int fl =
        idf != nullptr ? std::clamp<int>(idf->formatNameLength, 0, 32) : 0;
    rvkColumn(o,
              {attrLit(rvk::kName, "Time"), attrText(rvk::kLabel, lit(idName)),
               attrInt(rvk::kColumnType, rvk::kColDouble),
               attrText(rvk::kFormat, fl > 0 ? xtvlit(idf->formatName, fl) : 0),
               attrInt(rvk::kWidth, idf != nullptr ? idf->width : 0),
               attrField(rvk::kFieldKey, &row.time)});
  }
  numberColumn("Predict", xtvmsg(kCatTs, 5421), &row.predict);
  // A null series leaves its column out. plotRows still sets the field to missing, which has no
  // effect on the object.
  if (v.lower != nullptr)
    numberColumn("Lower", xtvmsga(kCatTs, 5414, {percent}), &row.lower);
  if (v.upper != nullptr)
    numberColumn("Upper", xtvmsga(kCatTs, 5415, {percent}), &row.upper);
  if (v.actual != nullptr) numberColumn("Actual", lit(varName), &row.actual);
  rvkSend(o, rvk::kCommit, {});

  // The template table with the graph's variables.
  std::string tablePath;
  if (out.prefix != nullptr)
    tablePath =
        std::string(out.prefix, std::max(out.prefixLength, 0)) + ".Forecasts";
  else
    tablePath = "Oqa.Common.Forecasts";
  const textValue idFormatText =
      idf != nullptr && idf->text != nullptr && idf->textLength > 0
          ? xtvlit(idf->text, idf->textLength)
          : 0;
  // Opening the table receives the address of ref and the graph reads it afterwards, so it has to
  // outlive both calls.
  rvkDataRef ref;
  std::vector<outputAttribute> open = {
      attrHandle(rvk::kPositional, nullptr), attrHandle(rvk::kDataObject, o),
      attrText(rvk::kPath, out.tablePath != 0 ? out.tablePath : lit(tablePath)),
      attrFlag(rvk::kGraphOnly, flag != nullptr && *flag != 0)};
  // A template variable travels as a name entry followed directly by a value entry. The helper
  // sets the key of the value itself, which is why its callers pass key 0.
  auto pair = [&](const char* name, outputAttribute value) {
    open.push_back(attrLit(rvk::kVarName, name));
    value.key = rvk::kValue;
    open.push_back(value);
  };
  pair("ID", attrText(0, lit(idName)));
  pair("IDLABEL", attrText(0, idLabel));
  pair("IDFORMAT", attrText(0, idFormatText));
  pair("IDTYPE", attrText(0, lit(idType)));
  pair("Variable", attrText(0, lit(varName)));
  pair("VariableLabel", attrText(0, lit(varLabel)));
  pair("Time", attrText(0, lit(timeLabel)));
  pair("IntegerTime", attrText(0, lit(integerTime)));
  // alpha becomes a percentage: 0.05 gives 95.
  pair("Confidence", attrDouble(0, 100 * (1 - v.alpha)));
  pair("ConfidenceLabel",
       attrText(0, xtvmsga(kCatTs, 5430, {msgArg::chars(2, percent)})));
  // The lead comes from the arguments total and history, for instance 132 - 120 = 12, whereas the
  // horizon and the rows use var.history, so a caller has to give the same history in both places.
  pair("Lead", attrIntValue(0, total - history));
  pair("First", attrDouble(0, var.first));
  pair("Last", attrDouble(0, var.last));
  pair("Horizon", attrDouble(0, horizon));
  open.push_back(attrPointer(rvk::kDataRef, &ref));
  rvkSend(out.manager, rvk::kOpenTemplate, open);
  // The first entry was sent as a null handle and holds the table after the call; closing the
  // template needs it.
  void* table = open[0].value.handle;

  plotRows(o, row, v, form, var.history);
  rvkSend(o, rvk::kClose, {});
  rvkSend(out.manager, rvk::kCloseTemplate,
          {attrHandle(rvk::kPositional, table)});

  plotGraph(out, fi, varName, ref);
}

}  // namespace zov
