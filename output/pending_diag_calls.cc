#include "output/pending_diag_calls.h"

#include <set>
#include <string>

#include "zov/bind/logprint.h"

namespace zov {
namespace {

void notBuilt(const char* what) {
  static std::set<std::string> written;
  if (!written.insert(what).second) return;
  xlogprt("NOTE: %s is not built yet; this step runs without it.", what);
}

}  // namespace

void defrgchi(x12MainStructure&) {
  notBuilt("The RegressorGroupChiSq data object (defrgchi)");
}

void defroots(x12MainStructure&) {
  notBuilt("The ROOTS data object (defroots)");
}

void lagroots(x12MainStructure&, const double*, int&, int&, double*, double*,
              double*, double*) {
  notBuilt("The roots of the ARMA polynomials (lagroots)");
}

void prtspec(x12MainStructure&, int, int, const char*, const char*, const char*,
             const char*, const double*, int, int, int, int) {
  notBuilt("The spectrum table and plot (prtspec)");
}

}  // namespace zov
