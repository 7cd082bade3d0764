/*
 * Finds a name by index in a chain of packed name blocks, and fills a data-set description from
 * its handle.
 */
#include "common/parsed_lists.h"

#include <cstring>

#include "zov/bind/datasets.h"

namespace zov {

int parsnth(const nameListBlock* list, int n, const char** text, int* length) {
  int first = 0;
  for (const nameListBlock* b = list; b != nullptr; b = b->next) {
    if (n <= b->lastIndex) {
      int at = 0;
      // Each name is a length byte, of which only the low 7 bits count, followed by its text; with
      // first 5 and n 7 this steps over two names.
      for (int i = first; i < n; ++i) at += 1 + (b->names[at] & 0x7F);
      *length = b->names[at] & 0x7F;
      *text = reinterpret_cast<const char*>(b->names + at + 1);
      return 0;
    }
    first = b->lastIndex + 1;
  }
  return 1;
}

void ZTSDsNodeFill(dataSetDescription* description, dataSetHandle* dataSet) {
  *description = dataSetDescription{};
  description->handle = dataSet;
  if (dataSet == nullptr) return;
  std::memset(description->library, ' ', sizeof description->library);
  xdsattr(dataSet, kAttrLibrary, description->library);
  xdsattr(dataSet, kAttrMember, &description->member);
  xdsattr(dataSet, kAttrLabel, &description->label);
  xdsattr(dataSet, kAttrFullName, &description->fullName);
}

}  // namespace zov
