/*
 * Replaces the iteration history printer with one logged note; calls after the first do nothing.
 */
#include "regarima/report_placeholders.h"

#include "zov/bind/logprint.h"

namespace zov {
namespace {
void notBuiltYet(bool& said, const char* what) {
  if (said) return;
  said = true;
  xlogprt("NOTE: %s is not built yet; this step runs without it.", what);
}
}  // namespace

void prtiter(x12MainStructure&, const double*, int, const double*, int,
             const char*, int, int) {
  // Nothing resets this, so later series in the same process log no note.
  static bool said = false;
  notBuiltYet(said, "The iteration history table (prtiter)");
}

}  // namespace zov
