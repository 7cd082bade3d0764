/*
 * Fills the table of function pointers through which the data-set set-up reaches the table
 * dictionary, the interval check and the event selection, and turns the BY and ID names into
 * variable numbers. The event functions share one linked list, options.eventSelection, and address
 * its entries by position from 0. A position therefore holds only until removeEvent changes the
 * list.
 */
#include "entry/step_hooks.h"

#include <algorithm>
#include <cstring>

#include "entry/reader.h"
#include "entry/series_setup.h"
#include "entry/stmt_settings.h"
#include "event/event.h"
#include "event/event_remove.h"
#include "x11/out_saver.h"
#include "x11/table_dictionary.h"
#include "zov/bind/datasets.h"

namespace zov {
namespace {

// Slots count from 1, so slot 1 reads slotTableList[0]. A slot out of range gives 0, which
// tableTitle also answers with 0.
int slotTable(int slot) {
  return slot >= 1 && slot <= kSlotCount ? slotTableList[slot - 1] : 0;
}

int tableTitle(int table) {
  return table >= 1 && table <= kTableCount ? tableDictionary[table - 1].title
                                            : 0;
}

int eventCount(const statementOptions& options) {
  return evselcount(static_cast<const eventName*>(options.eventSelection));
}

// Walks i links from the head, so i = 2 reaches the third entry. Past the end it returns false and
// leaves out untouched.
bool eventAt(const statementOptions& options, int i, stepEvent* out) {
  const auto* e = static_cast<const eventName*>(options.eventSelection);
  for (; e != nullptr && i > 0; --i) e = e->nextName;
  if (e == nullptr) return false;
  out->nameLength = std::clamp<std::int16_t>(e->nameLength, 0, 32);
  std::memcpy(out->name, e->name, sizeof out->name);
  out->valueA = eventUserType(*e);
  out->valueB = e->selValueB;
  out->code = e->selCode;
  return true;
}

void removeEvent(statementOptions& options, const char* name) {
  auto* list = static_cast<eventName*>(options.eventSelection);
  // The head goes by address because removing the first entry can change it; the result is then
  // stored back.
  evselrm(&list, name);
  options.eventSelection = list;
}

// The regressor of event i of the selection over the group's time index,
// from the group's pool; null with the library's status (the reader then
// reports 637/118).
const double* eventRegressor(const statementOptions& options, int i,
                             const eventTimeIndex& index, allocatorOps* pool,
                             int* status) {
  // The status the caller gets when the selection has no entry i, since evregr is then not called.
  int st = 3;
  const auto* e = static_cast<const eventName*>(options.eventSelection);
  for (; e != nullptr && i > 0; --i) e = e->nextName;
  const zov::eventRegressor* r = nullptr;
  if (e != nullptr) {
    // Zero-filled and one byte longer than the longest copy, so the name is always terminated.
    char name[kEventNameMax + 1] = {};
    std::memcpy(name, e->name,
                static_cast<std::size_t>(
                    std::clamp<std::int16_t>(e->nameLength, 0, kEventNameMax)));
    allocatorOps* slot = pool;
    r = evregr(name, static_cast<eventSet*>(options.eventSet), &index, &slot,
               &st);
  }
  if (status != nullptr) *status = st;
  return r != nullptr ? r->values : nullptr;
}

const stepServices kServices = {.slotTable = &slotTable,
                                .tableTitle = &tableTitle,
                                .checkPeriod = &x12ckper,
                                .eventCount = &eventCount,
                                .eventAt = &eventAt,
                                .removeEvent = &removeEvent,
                                .eventRegressor = &eventRegressor,
                                .candidateRegressors = &candidateRegressors};

// The numbers of the names of a list that DATA= has.
bool numbersOf(outputLabels& labels, stepContext& step,
               const nameListBlock* names, std::int32_t*& numbers,
               std::int32_t& count) {
  // Numbers keep the order of the list, and a name that is not found is skipped without a message.
  // Of three names with the second unknown, count ends as 2, though the array has room for 3.
  const int n = nameCount(names);
  // Cleared first, so an empty list or a failed allocation leaves no earlier result behind.
  count = 0;
  numbers = nullptr;
  if (n <= 0) return true;
  numbers = static_cast<std::int32_t*>(
      readerAlloc(sizeof(std::int32_t) * static_cast<std::size_t>(n)));
  if (numbers == nullptr) {
    readerNoMemory(labels, step);
    return false;
  }
  for (int i = 0; i < n; ++i) {
    const char* text = nullptr;
    int length = 0;
    if (parsnth(names, i, &text, &length) != 0) continue;
    // The lookup is given a fixed 32 characters: a shorter name is filled with blanks, a longer
    // one cut.
    char padded[32];
    std::memset(padded, ' ', sizeof padded);
    std::memcpy(padded, text, static_cast<std::size_t>(std::min(length, 32)));
    int number = 0;
    if (xdsvnum(step.inputData, padded, 32, &number, 0) >= 0 && number > 0)
      numbers[count++] = number;
  }
  return true;
}

}  // namespace

const stepServices* moduleStepServices() { return &kServices; }

bool resolveByAndId(outputLabels& labels, stepContext& step) {
  // A failure on the BY list stops here, leaving the ID fields as they were.
  return numbersOf(labels, step, step.byList, step.byNumbers,
                   step.byNumberCount) &&
         numbersOf(labels, step, step.idList, step.idNumbers,
                   step.idNumberCount);
}

}  // namespace zov
