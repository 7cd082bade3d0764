/*
 * Moves observations between a data set's handle and the buffers bound by a transfer list, one per
 * call. Reading fetches first and then fills the buffers; writing empties the buffers first and
 * then calls the write routine. Both directions meet in the handle's currentObservation, which a
 * list's own mover needs to be non-null; otherwise the host's xdsmvin or xdsmvout does the move.
 */
#include "tsdata/dataset_access.h"

#include <cstring>

#include "zov/bind/datasets.h"
#include "zov/bind/utility.h"

namespace zov {

unsigned char* dsnext(dataSetRequest* block, transferList* list) {
  if (block == nullptr || block->dataSet == nullptr) return nullptr;
  dataSetHandle* ds = block->dataSet;
  unsigned char* observation = nullptr;
  if ((ds->flags & kDataSetByReader) != 0) {
    XBYGET(block);
    observation = ds->byObservation;
  } else {
    block->requestCode = kRequestNext;
    block->flags |= kRequestCountAndReport;
    dataSetRequestRoutine read = ds->requestRoutines != nullptr
                                     ? ds->requestRoutines[kRoutineRead]
                                     : nullptr;
    // A handle without a read routine gives -1 and so takes the same path as a failed read.
    const int status = read != nullptr ? read(block) : -1;
    ds->lastStatus = status;
    // A pending flag is reported even when the status is 0, and that observation is still
    // delivered. The report bit was set above, so the test below matters only if the read cleared
    // it.
    if (status != 0 || (ds->flags & kDataSetPending) != 0) {
      if ((block->flags & kRequestCountAndReport) != 0)
        xdsrqst(block, status, 1);
    }
    if (status != 0) {
      // The end of the data or a failure (a negative status): no
      // observation, whatever the handle held before.
      ds->currentObservation = nullptr;
      return nullptr;
    }
    if ((block->flags & kRequestCountAndReport) != 0) ++ds->observationsRead;
    ds->currentObservation = block->observation;
    observation = ds->currentObservation;
  }
  if (observation != nullptr && list != nullptr) {
    dataSetHandle* listSet = list->dataSet;
    if ((list->flags & kListInputMover) != 0 && list->mover != nullptr &&
        listSet != nullptr && listSet->currentObservation != nullptr) {
      // For input, slot 0 holds the source observation and slot 1 is null; dswrite fills these two
      // the other way round.
      list->moverArgs[1] = nullptr;
      list->moverArgs[0] = listSet->currentObservation;
      list->mover->routine(list->mover);
    } else {
      xdsmvin(list, 0);
    }
  }
  return observation;
}

void dswrite(dataSetRequest* block, transferList* list) {
  if (list != nullptr) {
    dataSetHandle* listSet = list->dataSet;
    if ((list->flags & kListOutputMover) != 0 && list->mover != nullptr &&
        listSet != nullptr && listSet->currentObservation != nullptr) {
      list->moverArgs[0] = nullptr;
      list->moverArgs[1] = listSet->currentObservation;
      list->moverArgs[2] =
          list->second != nullptr ? list->second->currentObservation : nullptr;
      list->mover->routine(list->mover);
    } else {
      xdsmvout(list, 0);
    }
  }
  if (block == nullptr || block->dataSet == nullptr) return;
  dataSetHandle* ds = block->dataSet;
  // Equal pointers need no copy, and memcpy must not be given overlapping blocks. The length test
  // keeps a negative length from becoming a huge size_t.
  if (block->observation != nullptr && ds->currentObservation != nullptr &&
      block->observation != ds->currentObservation && ds->observationLength > 0)
    std::memcpy(ds->currentObservation, block->observation,
                static_cast<std::size_t>(ds->observationLength));
  dataSetRequestRoutine write = ds->requestRoutines != nullptr
                                    ? ds->requestRoutines[kRoutineWrite]
                                    : nullptr;
  const int status = write != nullptr ? write(block) : -1;
  ds->lastStatus = status;
  if (status != 0 || (ds->flags & kDataSetPending) != 0)
    xdsrqst(block, status, 4);
}

}  // namespace zov
