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
int notContained(x12MainStructure& state, const char* routine,
                 const char* caller = "gtreg") {
  xmsput(currentSession(), kCatX12, 5, {routine, caller});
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
// The list holds no regressor until the model's version lands (every
// insertion above fails the series), so no group is found.
int findGroup(x12MainStructure&, std::int32_t) { return 0; }
// Nothing to do without a prior adjustment; otherwise the series fails.
int adjsrs(x12MainStructure& state, std::int32_t&) {
  const bool asked = state.priorAdjKind > 1 || state.priorSeriesCount > 0;
  return asked ? notContained(state, "adjsrs", "EDITOR") : 0;
}
// Nothing to do without a length-of-period adjustment or a calendar effect
// to remove; otherwise the series fails.
int lomfact(x12MainStructure& state, int, int, int) {
  const bool asked =
      state.priorAdjKind > 1 || state.effTd == 1 || state.effHol == 1;
  return asked ? notContained(state, "lomfact", "EDITOR") : 0;
}
int fixsumm(x12MainStructure& state) { return notContained(state, "fixsumm"); }
int groupAnyFixed(x12MainStructure& state, int) {
  return notContained(state, "anyflg");
}

}  // namespace zov
