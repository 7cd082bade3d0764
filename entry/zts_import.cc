/*
 * Walks the circular list of data sets held in the step's context, picks out the input one and the
 * additional ones that supplied variables, and hands pointers to their descriptions to the
 * series-input constructors. The second routine reads one resolved variable back by index. Neither
 * changes the list or its nodes.
 */
#include "entry/zts_import.h"

#include "tsdata/zts_object.h"
#include "zov/bind/logprint.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/host_context.h"

namespace zov {
namespace {

constexpr int kLocalRoom = 32;  // additional data sets held without a block
constexpr std::uint32_t kArrayFlags = 0x3002;

}  // namespace

int ZTSIOImport(ZTSInObject* object, ztsProc* handle) {
  if (handle == nullptr || handle->context == nullptr) {
    xlogprt("ZTSIOImport: No ZTS_PROC context established");
    xrcset(kRcInternal, kRcKindPlain);
    return 1;
  }
  ztsContext* context = handle->context;
  ztsDataSetNode* head = &context->head;
  // The context's head is the sentinel, so a head linked to itself means an empty list. A null
  // link counts as empty too and must be caught here, because the loops below would dereference
  // it.
  if (head->next == nullptr || head->next == head)
    return ZTSInCreate(object, nullptr);

  // The additional data sets: a local array, or a block when there are many.
  int room = 0;
  // Counts every node, the input one included, so this is an upper bound: 1 input and 32
  // additional give 33 and take a block.
  for (ztsDataSetNode* n = head->next; n != head; n = n->next) ++room;
  const dataSetDescription* local[kLocalRoom];
  const dataSetDescription** extra = local;
  allocatorOps* a = object != nullptr ? object->allocator : nullptr;
  if (room > kLocalRoom) {
    extra = a != nullptr
                ? static_cast<const dataSetDescription**>(a->allocate(
                      a, sizeof(void*) * static_cast<std::size_t>(room),
                      kArrayFlags))
                : nullptr;
    if (extra == nullptr) return zts::kNoMemory;
  }
  const dataSetDescription* primary = nullptr;
  int additional = 0;
  for (ztsDataSetNode* n = head->next; n != head; n = n->next) {
    if (n->kind == kDataSetKindInput)
      primary = &n->description;
    else if (n->kind == kDataSetKindAdditional && n->variablesTaken > 0)
      extra[additional++] = &n->description;
  }
  const int status = additional > 0
                         ? ZTSInCreateMulti(object, primary, additional, extra)
                         : ZTSInCreate(object, primary);
  // Only the pointer array is released, not the descriptions, which belong to the context's nodes.
  if (extra != local) a->release(a, extra, -1, 4);
  return status;
}

int ZTSVarListEntry(const optionSlot* list, int n, dataSetHandle** dataSet,
                    int* number) {
  if (list == nullptr || n < 0 || n >= list->count() ||
      list->variables() == nullptr)
    return 1;
  const resolvedVariable& v = list->variables()[n];
  // A variable without a node gives a null handle, still with status 0.
  if (dataSet != nullptr)
    *dataSet = v.node != nullptr ? v.node->description.handle : nullptr;
  if (number != nullptr) *number = v.number;
  return 0;
}

}  // namespace zov
