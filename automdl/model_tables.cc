/*
 * Writes the tables and notes of the automatic model choice to the output manager. A table is made
 * by defining a data object, opening a template on it, filling the shared row record and sending
 * an add-row request without arguments, then closing object and template. The model choice, model
 * row and best-five tables share the autoModel handle, so each opener first closes a table left
 * open. The unit root table has its own handle and is opened and closed in one call.
 */
#include "automdl/model_tables.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "automdl/fit_support.h"
#include "automdl/model_checks.h"
#include "common/messages.h"
#include "numeric/missing.h"
#include "output/estimates.h"
#include "output/objects.h"

namespace zov {

namespace {

// Opens the template `x12Form` named `name` on the data object `object`;
// the table handle goes to `table`.
void openOn(const outputContext& s, void* object, void*& table,
            const char* x12Form, const char* name, int label,
            std::vector<outputAttribute> extra, bool fixedLayout) {
  const outputPath path = templatePath(s, x12Form);
  // The first handle starts null and is read back from open[0] after the send, so it must stay the
  // first attribute.
  std::vector<outputAttribute> open = {
      attrHandle(rvk::kPositional, nullptr),
      attrHandle(rvk::kPositional, object),
      attrText(rvk::kPath, xtvlit(path.text, path.length)),
      attrLit(rvk::kName, name),
      attrMsg(rvk::kLabel, label),
      attrInt(rvk::kModelTable, 1),
      attrInt(rvk::kTemplateVariables, 1)};
  // Template variables go in as pairs, each name directly followed by its value; extra must hold
  // whole pairs in that order.
  open.insert(open.end(), extra.begin(), extra.end());
  open.push_back(attrLit(rvk::kVarName, "variable_title"));
  open.push_back(attrText(rvk::kValue, variableTitle(s)));
  if (fixedLayout) open.push_back(attrInt(rvk::kLayout, 1));
  rvkSend(s.outputManager, rvk::kOpenTemplate, open);
  table = open[0].value.handle;
}

}  // namespace

void openModelChoice(outputContext& s, int label, int extraColumns,
                     const char* x12Form, const char* name) {
  // Only one table can use the handle at a time; without this close, the handles of the open one
  // would be overwritten and it could no longer be closed.
  if (s.autoModel != nullptr) closeModelChoice(s);
  defamc(s, label, extraColumns);
  openOn(s, s.autoModel, s.autoModelRec.table, x12Form, name, label,
         {attrLit(rvk::kVarName, "subModel_text"),
          attrMsg(rvk::kValue, msgno::kTextModelHeading),
          attrLit(rvk::kVarName, "subMEAS_text"),
          attrMsg(rvk::kValue, msgno::kTextMeasures)},
         label != 1942);
}

void openModelRows(outputContext& s, bool search) {
  if (s.autoModel != nullptr) closeModelChoice(s);
  std::vector<outputAttribute> extra = {
      attrLit(rvk::kVarName, "subModel_text"),
      attrMsg(rvk::kValue, msgno::kTextModelHeading),
      attrLit(rvk::kVarName, "subARMA_text"),
      attrMsg(rvk::kValue, msgno::kTextArma)};
  if (search) {
    defacm(s);
    extra.push_back(attrLit(rvk::kVarName, "subMEAS_text"));
    extra.push_back(attrMsg(rvk::kValue, msgno::kTextMeasures));
    openOn(s, s.autoModel, s.autoModelRec.table, "Oqa.X12.AutoChoiceModel",
           "AutoChoiceModel", 1962, extra, false);
  } else {
    defurtm(s);
    openOn(s, s.autoModel, s.autoModelRec.table, "Oqa.X12.UnitRootTestModel",
           "UnitRootTestModel", 1954, extra, false);
  }
  // Numbering starts again with each table; modelRows raises the number after each model.
  s.autoModelRec.modelNumber = 1;
}

void modelRows(outputContext& out, arimaModelTables& arima, int method,
               bool withCriteria, double bic, double bic2) {
  // Without an open table nothing is sent and the model number does not move.
  if (out.autoModel == nullptr) return;
  autoModelRow& r = out.autoModelRec;
  // Method 0 leaves the method text of the previous call in the record.
  if (method != 0) {
    // The copy takes the full size of r.method whatever the length of the message, so that field
    // must not grow beyond these 12 bytes; the zero fill defines the unused ones.
    char text[12] = {};
    messageText(637, method, text, sizeof text);
    std::copy_n(text, sizeof r.method, r.method);
  }
  // The record keeps its values between rows, so the criteria are blanked here to keep those of
  // the previous model out of the coefficient rows.
  r.estimate = r.bic = r.bic2 = kMissing;
  std::fill_n(r.parameterName, sizeof r.parameterName, '\0');
  setRowOrders(out, ordersOf(out, arima));
  // Rows in the order nonseasonal AR, seasonal AR, nonseasonal MA, seasonal
  // MA, each by increasing lag.
  const std::int32_t* G = arima.factorGroups;
  constexpr int kLabels[4] = {1881, 1884, 1882, 1885};
  for (int kind = 0; kind < 4; ++kind) {
    const bool ma = kind >= 2, seasonal = kind % 2 == 1;
    // Kind 3, for example, scans the MA factors from G[2] up to G[3] and takes those with a period
    // above 1.
    for (int f = G[ma ? 2 : 1]; f < G[ma ? 3 : 2]; ++f) {
      if ((arima.factorPeriods[f] > 1) != seasonal) continue;
      for (int k = arima.factorPointers[f - 1]; k < arima.factorPointers[f];
           ++k) {
        char name[13] = {};
        // The lag is shown as stored, not divided by the period: the first seasonal lag of period
        // 12 appears as 12.
        messageText(637, kLabels[kind], name, sizeof name,
                    {arima.arimaLags[k]});
        std::copy_n(name, sizeof r.parameterName, r.parameterName);
        r.estimate = arima.arimaCoefficients[k];
        rvkSend(out.autoModel, rvk::kAddRow, {});
      }
    }
  }
  // The criteria get a row of their own after the coefficients, with the parameter name and
  // estimate blanked again.
  if (withCriteria) {
    std::fill_n(r.parameterName, sizeof r.parameterName, '\0');
    r.estimate = kMissing;
    r.bic = bic;
    r.bic2 = bic2;
    rvkSend(out.autoModel, rvk::kAddRow, {});
  }
  // Raised once per call, so all rows of one model carry the same number.
  ++r.modelNumber;
}

void best5Table(outputContext& s, const bestFive& list) {
  if (s.autoModel != nullptr) closeModelChoice(s);
  defbest5(s);
  openOn(s, s.autoModel, s.autoModelRec.table, "Oqa.X12.Best5Model",
         "Best5Model", 1980,
         {attrLit(rvk::kVarName, "subModel_text"),
          attrMsg(rvk::kValue, msgno::kTextModelHeading)},
         false);
  for (int k = 0; k < 5; ++k) {
    // An empty place is skipped without renumbering: with places 0, 1 and 3 filled, the rows are
    // numbered 1, 2 and 4.
    if (!list.filled(k) || s.autoModel == nullptr) continue;
    const orderEntry& e = list.e[k];
    s.autoModelRec.modelNumber = k + 1;
    setRowOrders(s, {e.p, e.d, e.q, e.P, e.D, e.Q});
    s.autoModelRec.bic2 = e.v;
    rvkSend(s.autoModel, rvk::kAddRow, {});
  }
  closeModelChoice(s);
}

void unitRootTable(outputContext& s, int d, int D, int meanText) {
  const std::int32_t constPos = meanText != 0 ? 0 : 1;
  // The object is defined anew on each call that finds the handle null, which is how the end of
  // this function leaves it.
  if (s.unitRootTest == nullptr) defurt(s, constPos, meanText != 0 ? 1 : 0);
  if (meanText != 0) {
    char text[13];
    messageText(637, meanText, text, sizeof text);
    // Relies on messageText ending the text with a zero inside the buffer.
    const std::size_t n = std::strlen(text);
    // The field is padded with blanks and gets no terminating zero; a longer text is cut to the
    // field size.
    std::fill_n(s.unitRootRec.meanSignificant,
                sizeof s.unitRootRec.meanSignificant, ' ');
    std::copy_n(text, std::min(n, sizeof s.unitRootRec.meanSignificant),
                s.unitRootRec.meanSignificant);
  }
  openOn(s, s.unitRootTest, s.unitRootRec.table, "Oqa.X12.UnitRootTest",
         "UnitRootTest", 1970, {}, false);
  s.unitRootRec.regularOrder = d;
  s.unitRootRec.seasonalOrder = D;
  if (s.unitRootTest != nullptr) {
    rvkSend(s.unitRootTest, rvk::kAddRow, {});
    rvkSend(s.unitRootTest, rvk::kClose, {});
  }
  // Sent even when there is no data object, since the template was opened regardless.
  rvkSend(s.outputManager, rvk::kCloseTemplate,
          {attrHandle(rvk::kPositional, s.unitRootRec.table)});
  s.unitRootTest = nullptr;
  s.unitRootRec.table = nullptr;
}

void closeModelChoice(outputContext& s, int footnote) {
  // Makes a second close harmless, so callers may close without knowing whether a table is open.
  if (s.autoModel == nullptr) return;
  rvkSend(s.autoModel, rvk::kClose, {});
  // A footnote can only be given with the request that closes the template, so it has to be chosen
  // by then.
  if (footnote != 0)
    rvkSend(s.outputManager, rvk::kCloseTemplate,
            {attrHandle(rvk::kPositional, s.autoModelRec.table),
             attrText(rvk::kFootnote, xtvmsga(637, footnote, {s.seriesName}))});
  else
    rvkSend(s.outputManager, rvk::kCloseTemplate,
            {attrHandle(rvk::kPositional, s.autoModelRec.table)});
  // The null handle is what the other functions test to see whether a table is open.
  s.autoModel = nullptr;
  s.autoModelRec.table = nullptr;
}

// The record interleaves regular and seasonal orders, unlike modelOrders: (2,1,1)(0,1,1) is stored
// as 2, 0, 1, 1, 1, 1.
void setRowOrders(outputRows& s, const modelOrders& m) {
  std::int32_t* o = s.autoModelRec.orders;
  o[0] = m.p;
  o[1] = m.P;
  o[2] = m.d;
  o[3] = m.D;
  o[4] = m.q;
  o[5] = m.Q;
}

int prtfmc(outputContext& out, regressionLists& regression,
           const modelOrders& m, int flag, const char* candidate,
           double confidence, double residualSe) {
  // A single negative order means that no model was chosen.
  const bool none =
      m.p < 0 || m.d < 0 || m.q < 0 || m.P < 0 || m.D < 0 || m.Q < 0;
  openModelChoice(out, msgno::kTextFinalModelChoice, flag,
                  "Oqa.X12.FinalModelChoice", "FinalModelChoice");
  char text[30];
  // The candidate is named only when there is a model; otherwise the general text is used even if
  // a name was passed.
  if (candidate != nullptr && !none)
    messageText(637, 1991, text, sizeof text, {candidate});
  else
    messageText(637, 1947, text, sizeof text);
  putText(out.autoModelRec.source, sizeof out.autoModelRec.source, text);
  setRowOrders(out, m);
  // The statistics of the model the row names, none for no model.
  out.autoModelRec.plbox = none ? kMissing : confidence;
  out.autoModelRec.rvr = none ? kMissing : residualSe;
  // Counted from the regressors present at this moment, so the regression lists must already be
  // those of the model in the row.
  out.autoModelRec.naut = none ? 0 : identifiedOutliers(regression);
  if (out.autoModel != nullptr) rvkSend(out.autoModel, rvk::kAddRow, {});
  closeModelChoice(out, none ? 2124 : 0);
  return 0;
}

// Goes straight to the output manager and touches no table handle, so it can be sent whether or
// not a table is open.
void automdlNote(outputObjects& s, int number, msgArgs args) {
  rvkSend(s.outputManager, rvk::kNote,
          {attrLit(rvk::kName, "AutomdlNote"),
           attrText(rvk::kNoteText, xtvmsga(637, number, args))});
}

}  // namespace zov
