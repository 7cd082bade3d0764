/*
 * Describes ARIMA models in the output: a ModelDescription factoid with optional forecast-error
 * and ARMA tables for one candidate, a table comparing all candidates, and rows added to a factoid
 * that the caller holds. Calls to the report writer go through rvkSend, which reports failures
 * itself, so few statuses are tested here. Table rows travel through bound fields: a writer fills
 * the row record, then sends kAddRow, and the data object takes whatever the fields hold at that
 * moment. A table is opened before its rows are added, and its data object is closed before the
 * table is.
 */
#include "output/model_rows.h"

#include <cstring>

#include "common/messages.h"
#include "common/rvk_calls.h"
#include "numeric/missing.h"
#include "numeric/series.h"
#include "output/estimates.h"
#include "output/forecast_output.h"
#include "output/objects.h"
#include "zov/codes.h"

namespace zov {

// The factoid is completed and released before `fatal` is tested, so a set flag suppresses only
// the forecast errors and the ARMA table. The flag is a reference and is read again after each
// ARMA group, which lets a value set meanwhile take effect.
int prtcand(outputContext& s, const char* arimaTitle, const int& fatal,
            const char* modelText, const double errors[4],
            const std::int32_t& armaTableFlag,
            const std::int32_t& forecastErrorFlag,
            const candidateModel& model) {
  void* f =
      createFactoid(s, "oqa.x12.ModelDescription", "ModelDescription",
                    {attrText(rvk::kFactoidTitle,
                              xtvmsga(kCatX12, msgno::kTextRegarimaModel)),
                     attrMsg(rvk::kLabel, msgno::kTextModelDescription),
                     attrMsg(rvk::kDescription, msgno::kTextModelSummary)});
  // The callback receives the handle just as createFactoid returned it, null included when the
  // creation failed, so it has to accept a null factoid.
  if (model.describeRegression) model.describeRegression(f);
  rvkSend(f, rvk::kAddItem,
          {attrLit(rvk::kLabel, arimaTitle), attrLit(rvk::kValue, modelText),
           attrInt(rvk::kWidth, 30)});
  closeFactoid(f, {attrLit(rvk::kVarName, "variable_title"),
                   attrText(rvk::kValue, variableTitle(s))});
  if (fatal != 0) return 0;
  if (forecastErrorFlag != 0) prtafe(s, errors, model.forecastErrorLabel,
                                      model.backcastErrors);
  if (armaTableFlag == 0) return 0;

  // The data object is defined on first use and stays in the state, so later candidates add their
  // rows to the same object until releaseStepObjects closes it.
  if (s.armaParameterEstimates == nullptr) defarmape(s);
  void* o = s.armaParameterEstimates;
  const textValue title = xtvmsg(kCatX12, msgno::kTextArmaEstimates);
  // A named array is needed because the call returns the table handle in entry 0; the braced-list
  // form of rvkSend works on a copy and would lose it.
  outputAttribute open[] = {attrHandle(rvk::kPositional, nullptr),
                            attrHandle(rvk::kPositional, o),
                            attrText(rvk::kLabel, title),
                            attrPath(s, "Oqa.X12.Modelid.Param3"),
                            attrLit(rvk::kName, "ARMAParameterEstimates"),
                            attrLit(rvk::kVarName, "tab_title"),
                            attrText(rvk::kValue, title),
                            attrLit(rvk::kVarName, "variable_title"),
                            attrText(rvk::kValue, variableTitle(s)),
                            attrFlag(rvk::kTemplateVariables, true)};
  rvkSend(s.outputManager, rvk::kOpenTemplate, open);
  armaEstimateRow& r = s.armaRow;
  r.table = open[0].value.handle;
  // The outer loop fixes the order of the groups and the inner one keeps the order of model.arma
  // within a group. A seasonal AR item listed before a nonseasonal MA item is therefore still
  // shown after it, and an item with any other group text gets no row.
  for (const char* group :
       {"Nonseasonal AR", "Nonseasonal MA", "Seasonal AR", "Seasonal MA"}) {
    for (const armaEstimateItem& a : model.arma) {
      if (a.group != group) continue;
      // Padding to the full width keeps the tail of a longer name, such as "Nonseasonal MA", from
      // showing behind a shorter one, such as "Seasonal AR".
      padText(r.parameter, sizeof r.parameter, group);
      r.lag = a.lag;
      r.estimate = a.estimate;
      // A candidate shows its estimates only: the columns of their
      // precision are not computed for it.
      r.stdErr = r.tValue = r.probT = kMissing;
      rvkSend(o, rvk::kAddRow, {});
    }
    if (fatal != 0) return 0;
  }
  // The kDataRowsDone entry ends the rows of this table only; closing without entries would
  // release the object that the state still holds for reuse.
  rvkSend(o, rvk::kClose, {attrInt(rvk::kDataRowsDone, 1)});
  rvkSend(s.outputManager, rvk::kCloseTemplate,
          {attrHandle(rvk::kPositional, r.table)});
  return 0;
}

namespace {

// The row record of the CandidateModels table while it is written.
struct candidateRow {
  // Room for 32 characters and the terminator, matching the text length given for this column.
  char name[33];
  char model[33];
  double errors[4];
  double ljungBoxP;
  char overdifferenced[12];
  char seasonallyOverdifferenced[12];
  char chosen[12];
};

}  // namespace

// The columns are bound to a local record, so the data object must be created, filled and released
// within this one call; it may not be kept in the state as the ARMA object is.
int prtcandtab(outputContext& s, const int& fatal,
               std::span<const candidateSummary> candidates, int chosen) {
  if (candidates.empty()) return 0;
  candidateRow r{};
  void* o = createDataObject(s, xtvlit("CandidateModels"),
                             xtvmsga(kCatX12, msgno::kTextCandidateModels),
                             labelAt::afterName);
  if (o == nullptr) return 0;
  addColumn(o, 16, "Candidate", xtvmsg(kCatX12, 1987), r.name, rvk::kColText,
            -32);
  addColumn(o, 20, "Model", xtvmsg(kCatX12, msgno::kTextModelHeading), r.model,
            rvk::kColText, -32);
  // The four headings must have consecutive message numbers: k = 3 pairs errors[3] and the name
  // "LastThreeYears" with message kTextLastYears + 3.
  for (int k = 0; k < 4; ++k) {
    static const char* const kNames[4] = {"LastYear", "LastYear1", "LastYear2",
                                          "LastThreeYears"};
    addColumn(o, 8, kNames[k], xtvmsg(kCatX12, msgno::kTextLastYears + k),
              &r.errors[k], rvk::kColDouble);
  }
  addColumn(o, 8, "LjungBoxP", xtvmsg(kCatX12, 1988), &r.ljungBoxP,
            rvk::kColDouble);
  addColumn(o, 4, "Overdifferenced", xtvmsg(kCatX12, 1990), r.overdifferenced,
            rvk::kColText, -12);
  addColumn(o, 4, "SeasonallyOverdifferenced", xtvmsg(kCatX12, 1992),
            r.seasonallyOverdifferenced, rvk::kColText, -12);
  addColumn(o, 4, "Chosen", xtvmsg(kCatX12, 1989), r.chosen, rvk::kColText,
            -12);
  rvkSend(o, rvk::kCommit, {});
  outputAttribute open[] = {attrHandle(rvk::kPositional, nullptr),
                            attrHandle(rvk::kPositional, o),
                            attrPath(s, "Oqa.X12.CandidateModels"),
                            attrLit(rvk::kName, "CandidateModels"),
                            attrMsg(rvk::kLabel, msgno::kTextCandidateModels),
                            attrLit(rvk::kVarName, "variable_title"),
                            attrText(rvk::kValue, variableTitle(s))};
  rvkSend(s.outputManager, rvk::kOpenTemplate, open);
  void* table = open[0].value.handle;
  int index = 0;
  for (const candidateSummary& c : candidates) {
    ++index;
    // The one record serves all rows, so each field is set again for each candidate; a field left
    // out would repeat the value of the candidate before.
    putText(r.name, sizeof r.name, c.name);
    putText(r.model, sizeof r.model, c.model);
    for (int k = 0; k < 4; ++k)
      r.errors[k] = c.estimated ? c.errors[k] : kMissing;
    r.ljungBoxP = c.estimated ? c.ljungBoxP : kMissing;
    // Message 0 makes messageText return an empty text, so a candidate that was not estimated
    // shows a blank instead of a verdict; otherwise 1972 stands for a condition that holds and
    // 1973 for one that does not.
    messageText(kCatX12,
                !c.estimated        ? 0
                : c.overdifferenced ? 1972
                                    : 1973,
                r.overdifferenced, sizeof r.overdifferenced);
    messageText(kCatX12,
                !c.estimated                  ? 0
                : c.seasonallyOverdifferenced ? 1972
                                              : 1973,
                r.seasonallyOverdifferenced,
                sizeof r.seasonallyOverdifferenced);
    // The index is already 1-based here: with chosen = 2 and three candidates the rows get 1973,
    // 1972, 1973, and with chosen = 0 no row matches.
    messageText(kCatX12, index == chosen ? 1972 : 1973, r.chosen,
                sizeof r.chosen);
    rvkSend(o, rvk::kAddRow, {});
    // Leaving the loop rather than the function lets the object and the table still be closed
    // after a fatal error.
    if (fatal != 0) break;
  }
  rvkSend(o, rvk::kClose, {});
  rvkSend(s.outputManager, rvk::kCloseTemplate,
          {attrHandle(rvk::kPositional, table)});
  return 0;
}

// The note goes to the output manager and not to the factoid, so a changed span is reported even
// when the factoid is null.
int prtmspan(outputContext& s, void* factoid, seriesDate start, seriesDate end,
             const std::int32_t& periods, const std::int32_t& changed) {
  char first[kDateLabelRoom], last[kDateLabelRoom];
  datlbl(start, periods, first);
  datlbl(end, periods, last);
  auto length = [](const char* label) {
    // Drops trailing blanks so that they appear neither in the note nor in the values: "JAN99"
    // followed by two blanks gives 5, and an all-blank label gives 0.
    int n = static_cast<int>(std::strlen(label));
    while (n > 0 && label[n - 1] == ' ') --n;
    return n;
  };
  const int fl = length(first), ll = length(last);
  if (changed != 0)
    rvkSend(s.outputManager, rvk::kNote,
            {attrLit(rvk::kName, "ModelNote"),
             attrText(rvk::kNoteText, xtvmsga(kCatX12, 915,
                                              {msgArg::chars(fl, first),
                                               msgArg::chars(ll, last)}))});
  if (factoid == nullptr) return 0;
  char startText[12], endText[12];
  messageText(kCatX12, 912, startText, sizeof startText);
  messageText(kCatX12, 917, endText, sizeof endText);
  // Both rows share one label message, whose argument is the start or the end word fetched above;
  // the number tells a changed span from an unchanged one.
  const int label = changed != 0 ? 913 : 914;
  rvkSend(factoid, rvk::kAddItem,
          {attrText(rvk::kLabel, xtvmsga(kCatX12, label, {startText})),
           attrText(rvk::kValue, xtvlit(first, fl)), attrInt(rvk::kWidth, 30)});
  rvkSend(factoid, rvk::kAddItem,
          {attrText(rvk::kLabel, xtvmsga(kCatX12, label, {endText})),
           attrText(rvk::kValue, xtvlit(last, ll)), attrInt(rvk::kWidth, 30)});
  return 0;
}

// The second-mode row needs either a flag of at least 1 or a mode from 2 to 4. With both flags 0,
// mode 3 and second mode 2 give rows 702 and 705, while mode 5 gives none; with a flag set, mode 0
// and second mode 3 give row 706 alone.
int prtadmod(outputContext&, void* factoid, const std::int32_t& flag1,
             const std::int32_t& flag2, const std::int32_t& mode,
             const std::int32_t& secondMode) {
  if (factoid == nullptr) return 0;
  const bool noFlags = flag1 < 1 && flag2 < 1;
  if (noFlags && mode <= 1) return 0;
  auto row = [&](int value) {
    rvkSend(factoid, rvk::kAddItem,
            {attrMsg(rvk::kLabel, 707), attrMsg(rvk::kValue, value),
             attrInt(rvk::kWidth, 30)});
  };
  if (mode >= 2 && mode <= 4) row(699 + mode);
  if (noFlags && mode > 4) return 0;
  if (secondMode == 2) row(705);
  if (secondMode == 3) row(706);
  return 0;
}

}  // namespace zov
