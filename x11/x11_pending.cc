#include "x11/x11_pending.h"

#include "entry/common/not_built.h"

namespace zov {
namespace {

void notBuiltYet(const char* what) { notBuiltOnce(what); }

}  // namespace

int x11spc(x12MainStructure&, int) {
  notBuiltYet(
      "Diagnostics: residual checks, spectra and seasonality tests (x11spc)");
  return 0;
}

int prtf2sum(x12MainStructure&, const double*, int) {
  notBuiltYet("The F2 summary measures tables (prtf2sum)");
  return 0;
}

}  // namespace zov
