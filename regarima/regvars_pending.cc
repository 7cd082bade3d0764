// The regression-variable list is not built yet.  Each operation below
// reports that the procedure does not contain it (internal message 637/5
// with the routine and its caller), sets return code 9999 and the series'
// fatal-error flag, so a series that needs user or predefined regressors
// fails visibly.  Each is deleted when the model's own version lands.
#include "regarima/regvars.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {
namespace {
int notContained(x12MainStructure& state, const char* routine) {
  xmsput(currentSession(), kCatX12, 5, {routine, "gtreg"});
  xrcset(kRcInternal, kRcKindInternal);
  state.fatal = 1;
  return 0;
}
}  // namespace

int addpred(x12MainStructure& state, const regressionSpec&) {
  return notContained(state, "addpred");
}
int addreg(x12MainStructure& state, double, std::int32_t, std::int32_t,
           std::int32_t, std::int32_t, std::int32_t) {
  return notContained(state, "addreg");
}
int findGroup(x12MainStructure& state, std::int32_t) {
  return notContained(state, "fndint");
}
int fixsumm(x12MainStructure& state) { return notContained(state, "fixsumm"); }
int groupAnyFixed(x12MainStructure& state, int) {
  return notContained(state, "anyflg");
}

}  // namespace zov
