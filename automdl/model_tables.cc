#include "automdl/model_tables.h"

#include <vector>

#include "output/estimates.h"
#include "output/objects.h"

namespace zov {

void openModelChoice(x12MainStructure& s, int label, int extraColumns,
                     const char* x12Form, const char* name) {
  if (s.autoModel != nullptr) closeModelChoice(s);
  defamc(s, label, extraColumns);
  const outputPath path = templatePath(s, x12Form);
  std::vector<outputAttribute> open = {
      attrHandle(rvk::kPositional, nullptr),
      attrHandle(rvk::kPositional, s.autoModel),
      attrText(rvk::kPath, xtvlit(path.text, path.length)),
      attrLit(rvk::kName, name),
      attrMsg(rvk::kLabel, label),
      attrInt(420, 1),
      attrInt(256, 1),
      attrLit(rvk::kVarName, "subModel_text"),
      attrMsg(rvk::kValue, 1959),
      attrLit(rvk::kVarName, "subMEAS_text"),
      attrMsg(rvk::kValue, 1964),
      attrLit(rvk::kVarName, "variable_title"),
      attrText(rvk::kValue, variableTitle(s))};
  if (label != 1942) open.push_back(attrInt(280, 1));
  rvkSend(s.outputManager, rvk::kOpenTemplate, open);
  s.autoModelRec.table = open[0].value.handle;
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
