/*
 * Stands in for a diagnostics writer by passing a description to a shared helper, which logs it on
 * first use and stays silent on repeats.
 */
#include "output/pending_diag_calls.h"

#include <set>
#include <string>

#include "zov/bind/logprint.h"

namespace zov {
namespace {

void notBuilt(const char* what) {
  static std::set<std::string> written;
  // insert gives second as false for a text already in the set.
  if (!written.insert(what).second) return;
  xlogprt("NOTE: %s is not built yet; this step runs without it.", what);
}

}  // namespace

void prtspec(x12MainStructure&, int, int, const char*, const char*, const char*,
             const char*, const double*, int, int, int, int) {
  notBuilt("The spectrum table and plot (prtspec)");
}

}  // namespace zov
