/*
 * Unlinks the first selection entry whose name matches, ignoring case and the entry's trailing
 * blanks.
 */
#include "event/event_remove.h"

#include <cctype>
#include <cstring>

namespace zov {

int evselrm(eventName** list, const char* name) {
  if (list == nullptr || *list == nullptr) return 5;
  if (name == nullptr) return 3;
  const int n = static_cast<int>(std::strlen(name));
  if (n > 31) return 3;
  // Walking the links rather than the nodes lets the head be removed like any other entry.
  for (eventName** at = list; *at != nullptr; at = &(*at)->next) {
    const eventName& e = **at;
    int length = e.nameLength;
    while (length > 0 && e.name[length - 1] == ' ') --length;
    // Equal lengths keep the comparison below inside both names.
    if (length != n) continue;
    bool same = true;
    for (int i = 0; i < n && same; ++i)
      same = std::toupper(static_cast<unsigned char>(e.name[i])) ==
             std::toupper(static_cast<unsigned char>(name[i]));
    if (same) {
      *at = e.next;  // the node stays in the event set's pool
      return 0;
    }
  }
  return 3;
}

}  // namespace zov
