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

// The keyword of OUT= slot (selection number) `slot`, as the statements
// name it.
std::string keywordOf(int slot) {
  char text[16];
  const int n =
      xmsfmt(currentSession(), text, sizeof text - 1, kCatX12, 1499 + slot, {});
  text[std::clamp(n, 0, static_cast<int>(sizeof text) - 1)] = '\0';
  return text;
}

// Whether table n is already selected for OUT= (by an earlier OUTPUT
// statement: every variable has the same flags).
bool tableSelected(const stepContext& state, int n) {
  return state.outFlags != nullptr && state.analysisCount > 0 &&
         state.outFlags[n - 1] != 0;
}

}  // namespace

void x12outpt(outputLabels& labels, stepContext& step, statementNode& node) {
  // The tables of the earlier OUTPUT statements, each flagged alike for
  // every variable.
  bool earlier[kTableCount + 1] = {};
  if (step.outputGiven)
    for (int n = 1; n <= kTableCount; ++n) earlier[n] = tableSelected(step, n);
  step.outputGiven = 1;
  readInt(node, opt::output::yearSeasSlot, step.output.yearSeas);
  x12dslbl(labels, step, node, opt::output::outSlot);
  // A keyword that an earlier OUTPUT statement gave adds nothing: named
  // once each (the same statement names its own repeats as it is read).
  bool named[kTableCount + 1] = {};
  for (int n = 1; n <= kTableCount; ++n) {
    const int slot = tableSlot(n);
    if (slot == 0 || !node.bit(slot)) continue;
    if (earlier[n] && !named[slot]) {
      named[slot] = true;
      message637(9931, {keywordOf(slot).c_str()});
    }
    selectTable(step, n);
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
    // A later TABLES statement adds its tables to the earlier ones; a
    // table named again is printed once, and said so.
    int count = 0;
    auto add = [&](std::int32_t entry, bool warn) {
      for (int k = 0; k < count; ++k)
        if (entries[k] == entry) {
          if (warn) message637(9932, {keywordOf(entry).c_str()});
          return;
        }
      entries[count++] = entry;
    };
    if (step.tablesGiven) {
      auto* all = static_cast<std::int32_t*>(
          readerAlloc(sizeof(std::int32_t) * (labels.tables.count + n)));
      if (all == nullptr) {
        readerNoMemory(labels, step);
        return;
      }
      entries = all;
      for (int i = 0; i < labels.tables.count; ++i)
        add(labels.tables.list[i], false);
    }
    for (int i = 0; i < n; ++i) add(truncInt(slotListValue(list, i)), true);
    step.tablesGiven = 1;
    labels.tables.count = count;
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
    const std::string keyword = keywordOf(labels.tables.list[i]);
    const char* text = keyword.c_str();
    if (text[0] == '\0' || std::strchr("BCDEF", text[0]) == nullptr) continue;
    if (names.find(text) != std::string::npos) continue;
    if (!names.empty()) names += ", ";
    names += text;
  }
  if (!names.empty()) message637(9470, {names.c_str()});
}

}  // namespace zov
