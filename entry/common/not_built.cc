/*
 * Logs each distinct name once between resets, using one set shared by both functions.
 */
#include "entry/common/not_built.h"

#include <set>
#include <string>

#include "zov/bind/logprint.h"

namespace zov {
namespace {

// Strings compare by content, so equal text at different addresses counts once.
std::set<std::string>& written() {
  static std::set<std::string> names;
  return names;
}

}  // namespace

void notBuiltOnce(const char* what) {
  if (!written().insert(what).second) return;
  xlogprt("NOTE: %s is not built yet; this step runs without it.", what);
}

void notBuiltReset() { written().clear(); }

}  // namespace zov
