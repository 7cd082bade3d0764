// Readers of the OUTPUT and TABLES statements: which numbered tables go to
// the OUT= data set, and which are printed besides the default ones.
#include <algorithm>
#include <cstring>
#include <string>

#include "entry/reader.h"
#include "entry/stmt_common.h"
#include "entry/stmt_settings.h"
#include "x11/table_dictionary.h"

namespace zov {
namespace {

// Flags table n (1..377) for every analysis variable.  Only flags that
// change from 0 to 1 are counted, so the count stays the number of set
// flags when two OUTPUT statements select the same table.
void selectTable(stepContext& state, int n) {
  if (state.outFlags == nullptr) return;
  for (int v = 0; v < state.analysisCount; ++v) {
    std::int32_t& flag = state.outFlags[v * kTableCount + (n - 1)];
    if (flag == 0) {
      flag = 1;
      ++state.outFlagCount;
    }
  }
}

}  // namespace

void x12outpt(outputLabels& labels, stepContext& step, statementNode& node) {
  step.outputGiven = 1;
  readInt(node, opt::output::yearSeasSlot, step.output.yearSeas);
  x12dslbl(labels, step, node, opt::output::outSlot);
  for (int n = 1; n <= kTableCount; ++n) {
    const int slot = tableSlot(n);
    if (slot != 0 && node.bit(slot)) selectTable(step, n);
  }
  if (step.outFlagCount == 0) {  // no table at all: A1 (table 2)
    node.setBit(opt::output::tableA1);
    selectTable(step, 2);
    message637(24);
  }
}

void x12tabls(outputLabels& labels, stepContext& step, statementNode& node) {
  const optionSlot& list = node.slot(opt::tables::tablesSlot);
  const int n = slotListCount(list);
  if (n >= 1) {
    auto* entries =
        static_cast<std::int32_t*>(readerAlloc(sizeof(std::int32_t) * n));
    if (entries == nullptr) {
      readerNoMemory(labels, step);
      return;
    }
    for (int i = 0; i < n; ++i) entries[i] = truncInt(slotListValue(list, i));
    step.tablesGiven = 1;
    labels.tables.count = n;
    labels.tables.list = entries;
  }
  if (node.bit(opt::tables::noSum)) labels.tables.noSum = 1;
}

// The tables of the X-11 passes (B to F) that a TABLES statement names in a
// step without an X11 statement: nothing prints them, so they are named.
// With SEATSDECOMP the step decomposes the series by other means, and its
// tables are left to it.
void x12tablesUnused(const outputLabels& labels, const stepContext& step) {
  if (!step.tablesGiven || step.x11Given || step.seatsGiven) return;
  std::string names;
  for (int i = 0; i < labels.tables.count; ++i) {
    char text[16];
    const int n = xmsfmt(currentSession(), text, sizeof text - 1, kCatX12,
                         1499 + labels.tables.list[i], {});
    text[std::clamp(n, 0, static_cast<int>(sizeof text) - 1)] = '\0';
    if (text[0] == '\0' || std::strchr("BCDEF", text[0]) == nullptr) continue;
    if (names.find(text) != std::string::npos) continue;
    if (!names.empty()) names += ", ";
    names += text;
  }
  if (!names.empty()) message637(9470, {names.c_str()});
}

}  // namespace zov
