// The engine's observation requests: the read and write routines of every
// data set, direct access by observation number, and the end of a request.
#include "host/data/requests.h"

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include "host/data/engine.h"
#include "host/data/engine_internal.h"

namespace zov::host::data {

// Every data set alive in any engine: a request routine checks its block's
// handle here before it trusts it.  The registry is made on first use and
// never destroyed: the installed engine is a static object made before it,
// so at exit the engine is destroyed after the registry would be, and its
// destructor still releases the data sets the program left open.
std::set<dataSet*>& liveSets() {
  static auto* sets = new std::set<dataSet*>;
  return *sets;
}

dataSet* liveSet(dataSetHandle* handle) {
  auto* ds = static_cast<dataSet*>(handle);
  return handle != nullptr && liveSets().count(ds) != 0 ? ds : nullptr;
}

// ---- requests ----

int engine::readRoutine(dataSetRequest* block) {
  dataSet* ds = block != nullptr ? liveSet(block->dataSet) : nullptr;
  if (ds == nullptr) return -1;
  if (ds->output) return -1;
  switch (block->requestCode) {
    case kRequestQuery:
      return ds->owner->xdsqry(block);
    case kRequestByNumber:
    case kRequestLast:
      return ds->owner->xdsreq(block);
    case kRequestNext:
      break;
    default:
      return -1;
  }
  if (ds->position < ds->count) {
    ds->current = ds->position++;
    block->observation = const_cast<unsigned char*>(ds->record(ds->current));
    return 0;
  }
  block->observation = nullptr;
  ds->currentObservation = nullptr;
  return kEndOfData;
}

int engine::writeRoutine(dataSetRequest* block) {
  dataSet* ds = block != nullptr ? liveSet(block->dataSet) : nullptr;
  if (ds == nullptr || !ds->output) return -1;
  return ds->owner->writeRecord(*ds);
}

int engine::xdsqry(dataSetRequest* block) {
  dataSet* ds = block != nullptr ? find(block->dataSet) : nullptr;
  if (ds == nullptr) return -1;
  block->directAccess = ds->output ? ds->written : ds->current + 1;
  return 0;
}

int engine::xdsreq(dataSetRequest* block) {
  dataSet* ds = block != nullptr ? find(block->dataSet) : nullptr;
  if (ds == nullptr || ds->output) return -1;
  std::int64_t k = -1;
  switch (block->requestCode) {
    case kRequestByNumber:
      k = block->directAccess - 1;
      break;
    case kRequestLast:
      k = ds->count - 1;
      break;
    case kRequestNext:
      k = ds->position;
      break;
    default:
      return -1;
  }
  if (k < 0 || k >= ds->count) {
    block->observation = nullptr;
    return kEndOfData;
  }
  ds->current = k;
  ds->position = k + 1;
  auto* rec = const_cast<unsigned char*>(ds->record(k));
  block->observation = rec;
  ds->currentObservation = rec;
  return 0;
}

int engine::xdsvget(dataSetHandle* handle, int number, double* value) {
  dataSet* ds = find(handle);
  if (ds == nullptr || value == nullptr || ds->currentObservation == nullptr ||
      number < 1 || number > static_cast<int>(ds->vars.size()))
    return -1;
  const variable& v = ds->vars[static_cast<std::size_t>(number - 1)];
  if (v.type != kNumeric) return -1;
  *value = readDouble(ds->currentObservation + v.offset);
  return 0;
}

int engine::xdsrqst(dataSetRequest* block, int status, int mode) {
  dataSet* ds = block != nullptr ? find(block->dataSet) : nullptr;
  if (ds == nullptr) return status != 0 ? status : -1;
  ds->flags &= ~kDataSetPending;
  if (status == 0 || isEndOfData(status)) return status;
  if (!ds->failureReported) {
    ds->failureReported = true;
    const std::string name = ds->fullName();
    if (mode == 4 || ds->output) {
      // The system's reason, not only the status number.
      const std::string file = ds->path.string();
      const std::string why =
          std::strerror(ds->writeErrno != 0 ? ds->writeErrno : EIO);
      reportCannotWrite(name, file, why);
      failStep(kCommitFailedCode);
    } else {
      message(msg::kReadFailed, {name.c_str(), status});
    }
  }
  return status;
}

}  // namespace zov::host::data
