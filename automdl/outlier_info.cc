// The OutlierDetection factoid, the span rule of the outlier search and the
// regression rows of the ModelDescription factoid.
#include <algorithm>
#include <cstring>

#include "automdl/outliers.h"
#include "numeric/series.h"
#include "output/objects.h"
#include "regarima/engine_helpers.h"
#include "regarima/labels.h"
#include "regarima/regressor_codes.h"
#include "zov/bind/output.h"
#include "zov/codes.h"

namespace zov {
namespace {

// Where the span shown and searched starts (offset from the model span
// start, never before it) and how many observations it counts: the periods
// from its start to the span end, plus one when AO is searched, at most the
// observations left.
struct searchSpan {
  seriesDate start, end;
  int count = 0;
};

searchSpan spanOf(const outputLabels& labels, const seriesSpans& spans,
                  const seriesDate& spanStart, const seriesDate& spanEnd,
                  bool ao) {
  const int p = labels.seasonalPeriod;
  const int offset = std::max(0, dtdiff(spanStart, spans.modelSpanStart, p));
  searchSpan r;
  r.start = dtadd(spans.modelSpanStart, p, offset);
  r.count = dtdiff(spanEnd, r.start, p) + (ao ? 1 : 0);
  r.count = std::min(r.count, spans.modelSpanLength - offset);
  r.end = dtadd(r.start, p, r.count - 1);
  return r;
}

textValue countedText(const char* text) {
  return xtvlit(text, static_cast<int>(std::strlen(text)));
}

}  // namespace

void outlierSpanRule(const outputLabels& labels, const seriesSpans& spans,
                     const seriesDate& spanStart, const seriesDate& spanEnd,
                     std::int32_t& aoOn, std::int32_t& lsOn,
                     std::int32_t& tcOn) {
  const searchSpan span = spanOf(labels, spans, spanStart, spanEnd, aoOn != 0);
  if (span.count <= 1) lsOn = 0;
  if (span.count <= 0) aoOn = tcOn = 0;
}

int prtoinf(automdlWork& automdl, outputContext& out, seriesSpans& spans,
            const seriesDate& spanStart, const seriesDate& spanEnd,
            std::int32_t& aoOn, std::int32_t& lsOn, std::int32_t& tcOn,
            const std::int32_t& method, const double critical[3]) {
  if (automdl.outlierInfoDone != 0) return 0;
  automdl.outlierInfoDone = 1;
  const searchSpan span = spanOf(out, spans, spanStart, spanEnd, aoOn != 0);
  const int p = out.seasonalPeriod;
  char start[kDateLabelRoom], end[kDateLabelRoom];
  datlbl(span.start, p, start);
  datlbl(span.end, p, end);
  // The labels without their padding ("1960Q1", not "1960Q1 ").
  for (char* label : {start, end})
    for (std::size_t n = std::strlen(label); n > 0 && label[n - 1] == ' '; --n)
      label[n - 1] = '\0';
  void* f = createFactoid(
      out, "oqa.x12.outlier.info", "OutlierDetection",
      {attrText(rvk::kFactoidTitle, xtvmsga(kCatX12, 2010, {start, end})),
       attrChar(rvk::kFactoidAlign, 'r')});
  auto textItem = [&](int label, const char* text) {
    rvkSend(
        f, rvk::kAddItem,
        {attrMsg(rvk::kLabel, label), attrText(rvk::kValue, countedText(text)),
         attrInt(rvk::kWidth, 10)});
  };
  textItem(2018, start);
  textItem(2019, end);
  rvkSend(f, rvk::kAddItem,
          {attrMsg(rvk::kLabel, 2014), attrIntValue(rvk::kValue, span.count),
           attrInt(rvk::kWidth, 10), attrInt(rvk::kDecimals, 0)});
  if (span.count <= 1) lsOn = 0;
  if (span.count <= 0) aoOn = tcOn = 0;
  rvkSend(f, rvk::kAddItem,
          {attrMsg(rvk::kLabel, 2011),
           attrMsg(rvk::kValue, method != 0 ? 2012 : 2013),
           attrInt(rvk::kWidth, 10)});
  const std::int32_t on[3] = {aoOn, lsOn, tcOn};
  for (int k = 0; k < 3; ++k)
    if (on[k] != 0)
      rvkSend(
          f, rvk::kAddItem,
          {attrMsg(rvk::kLabel, 2015 + k), attrDouble(rvk::kValue, critical[k]),
           attrInt(rvk::kWidth, 10), attrLit(rvk::kFormat, "BEST8.")});
  closeFactoid(f, {attrLit(rvk::kVarName, "variable_title"),
                   attrText(rvk::kValue, variableTitle(out))});
  return 0;
}

int prtmdsc(const outputLabels& labels, regarimaWork& regression,
            const seriesSpans& spans, stepControl& control, void* factoid) {
  char label[60];
  auto row = [&](int heading) {
    if (factoid == nullptr) return;
    rvkSend(factoid, rvk::kAddItem,
            {attrMsg(rvk::kLabel, heading),
             attrCounted(rvk::kValue, label,
                         static_cast<std::int64_t>(std::strlen(label))),
             attrInt(rvk::kWidth, 30)});
  };
  for (int g = 1; g <= regression.groupCount; ++g) {
    grpname(regression, control, g, label, sizeof label);
    if (control.fatal) return 0;
    row(759);
  }
  for (int i = 1; i <= regression.heldCount; ++i) {
    const int slot = regression.heldPointers[i - 1];
    int group = 0;
    for (int g = 1; g <= regression.heldGroupCount; ++g)
      if (regression.heldGroupPointers[g - 1] <= i &&
          i < regression.heldGroupPointers[g])
        group =
            regression.heldGroupCodes[regression.heldGroupCodePointers[g - 1]];
    // A member of the user-defined group is named by its variable whatever
    // user type it was given: its label code is the variable's entry.
    const int type =
        group == kGroupUserDefined ? kTypeUserDefined : regression.heldTypes[i];
    if (type == kTypeStockTradingDay) {
      // The held-out regressor's group code names it, with its parameter.
      labelText(label, 24, group, {regression.heldParameters[slot]});
    } else {
      // A label code outside the list is fatal.
      int length = sizeof label - 1;
      x12gtstr(control, 1, regression.heldLabelCodes,
               regression.heldPointers[regression.heldCount] - 1, slot, label,
               length);
      if (control.fatal) return 0;
      // Named as in the regression table: a user-defined regressor (a
      // stored event such as AO01JUL1970D) by its variable, an outlier by
      // its date, a holiday with its window ("Easter[8]"), the others by
      // their label.
      refusedName(labels, regression, spans, type,
                  regression.heldLabelCodes[slot],
                  regression.heldParameters[slot], label, sizeof label);
    }
    row(732);
  }
  return 0;
}

}  // namespace zov
