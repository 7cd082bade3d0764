/*
 * Turns a path, a name and a title into one create call on the output manager, whose result comes
 * back through the attribute array itself.
 */
#include "output/factoid.h"

#include "common/rvk_calls.h"
#include "zov/rvk.h"

namespace zov {

void* factoidCreate(void* manager, const char* path, const char* name,
                    textValue title) {
  if (manager == nullptr) return nullptr;
  outputAttribute e[] = {attrCounted(rvk::kSystem, "rvk", 3),
                         attrCounted(rvk::kClassWord, "factoid", 7),
                         attrHandle(rvk::kHandleOut, nullptr),
                         attrText(rvk::kPath, xtvlit(path)),
                         attrInt(rvk::kMinusOne, -1),
                         attrText(rvk::kName, xtvlit(name)),
                         attrText(rvk::kFactoidTitle, title)};
  const int status = rvkCall(manager, nullptr, rvk::kCreate, 7, e);
  if (status < 0) {
    rvkFailed(status);
    return nullptr;
  }
  // Element 2 is the kHandleOut entry that was sent as null, so reordering the array means
  // changing this index too.
  return e[2].value.handle;
}

}  // namespace zov
