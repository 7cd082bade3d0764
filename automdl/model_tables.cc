#include "automdl/model_tables.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "output/estimates.h"
#include "output/objects.h"

namespace zov {

namespace {

// Opens the template `x12Form` named `name` on the data object `object`;
// the table handle goes to `table`.
void openOn(x12MainStructure& s, void* object, void*& table,
            const char* x12Form, const char* name, int label,
            std::vector<outputAttribute> extra, bool fixedLayout) {
  const outputPath path = templatePath(s, x12Form);
  std::vector<outputAttribute> open = {
      attrHandle(rvk::kPositional, nullptr),
      attrHandle(rvk::kPositional, object),
      attrText(rvk::kPath, xtvlit(path.text, path.length)),
      attrLit(rvk::kName, name),
      attrMsg(rvk::kLabel, label),
      attrInt(420, 1),
      attrInt(256, 1)};
  open.insert(open.end(), extra.begin(), extra.end());
  open.push_back(attrLit(rvk::kVarName, "variable_title"));
  open.push_back(attrText(rvk::kValue, variableTitle(s)));
  if (fixedLayout) open.push_back(attrInt(280, 1));
  rvkSend(s.outputManager, rvk::kOpenTemplate, open);
  table = open[0].value.handle;
}

}  // namespace

void openModelChoice(x12MainStructure& s, int label, int extraColumns,
                     const char* x12Form, const char* name) {
  if (s.autoModel != nullptr) closeModelChoice(s);
  defamc(s, label, extraColumns);
  openOn(s, s.autoModel, s.autoModelRec.table, x12Form, name, label,
         {attrLit(rvk::kVarName, "subModel_text"), attrMsg(rvk::kValue, 1959),
          attrLit(rvk::kVarName, "subMEAS_text"), attrMsg(rvk::kValue, 1964)},
         label != 1942);
}

void best5Table(x12MainStructure& s, const bestFive& list) {
  if (s.autoModel != nullptr) closeModelChoice(s);
  defbest5(s);
  openOn(s, s.autoModel, s.autoModelRec.table, "Oqa.X12.Best5Model",
         "Best5Model", 1980,
         {attrLit(rvk::kVarName, "subModel_text"), attrMsg(rvk::kValue, 1959)},
         false);
  for (int k = 0; k < 5; ++k) {
    if (!list.filled(k) || s.autoModel == nullptr) continue;
    const orderEntry& e = list.e[k];
    s.autoModelRec.modelNumber = k + 1;
    setRowOrders(s, {e.p, e.d, e.q, e.P, e.D, e.Q});
    s.autoModelRec.bic2 = e.v;
    rvkSend(s.autoModel, rvk::kAddRow, {});
  }
  closeModelChoice(s);
}

void unitRootTable(x12MainStructure& s, int d, int D, int meanText) {
  const std::int32_t constPos = meanText != 0 ? 0 : 1;
  if (s.unitRootTest == nullptr) defurt(s, constPos, meanText != 0 ? 1 : 0);
  if (meanText != 0) {
    char text[13];
    messageText(637, meanText, text, sizeof text);
    const std::size_t n = std::strlen(text);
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
  rvkSend(s.outputManager, rvk::kCloseTemplate,
          {attrHandle(rvk::kPositional, s.unitRootRec.table)});
  s.unitRootTest = nullptr;
  s.unitRootRec.table = nullptr;
}

void closeModelChoice(x12MainStructure& s, int footnote) {
  if (s.autoModel == nullptr) return;
  rvkSend(s.autoModel, rvk::kClose, {});
  if (footnote != 0)
    rvkSend(s.outputManager, rvk::kCloseTemplate,
            {attrHandle(rvk::kPositional, s.autoModelRec.table),
             attrText(rvk::kFootnote, xtvmsga(637, footnote, {s.seriesName}))});
  else
    rvkSend(s.outputManager, rvk::kCloseTemplate,
            {attrHandle(rvk::kPositional, s.autoModelRec.table)});
  s.autoModel = nullptr;
  s.autoModelRec.table = nullptr;
}

void setRowOrders(x12MainStructure& s, const modelOrders& m) {
  std::int32_t* o = s.autoModelRec.orders;
  o[0] = m.p;
  o[1] = m.P;
  o[2] = m.d;
  o[3] = m.D;
  o[4] = m.q;
  o[5] = m.Q;
}

int prtfmc(x12MainStructure& s, const modelOrders& m, int flag) {
  const bool none =
      m.p < 0 || m.d < 0 || m.q < 0 || m.P < 0 || m.D < 0 || m.Q < 0;
  openModelChoice(s, 1949, flag, "Oqa.X12.FinalModelChoice",
                  "FinalModelChoice");
  char text[30];
  const int n = messageText(637, 1947, text, sizeof text);
  putText(s.autoModelRec.source, sizeof s.autoModelRec.source, text);
  (void)n;
  setRowOrders(s, m);
  if (s.autoModel != nullptr) rvkSend(s.autoModel, rvk::kAddRow, {});
  closeModelChoice(s, none ? 2124 : 0);
  return 0;
}

void automdlNote(x12MainStructure& s, int number, msgArgs args) {
  rvkSend(s.outputManager, rvk::kNote,
          {attrLit(rvk::kName, "AutomdlNote"),
           attrText(rvk::kNoteText, xtvmsga(637, number, args))});
}

}  // namespace zov
