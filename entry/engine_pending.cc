// Placeholders of the engine stages that are not built yet (see
// entry/engine_stages.h).  None of them changes the series or invents a
// result: the per-variable driver runs around them, and the log names each
// once per step.
#include "entry/engine_stages.h"
#include "entry/stages.h"
#include "zov/bind/session.h"
#include "zov/host_context.h"

namespace zov {

void armaclr(x12MainStructure&) {}  // the ARIMA tables do not exist yet

void armaspc(x12MainStructure&, std::int32_t&, const modelOrderRecord&) {
  stage::notBuiltYet("The ARIMA model of the series (armaspc)");
}

void EDITOR(x12MainStructure&, seriesArguments&) {
  stage::notBuiltYet(
      "The series preparation (EDITOR: missing and extreme values)");
}

void mdlsave(x12MainStructure&, seriesArguments&, int, int) {}

void x11ini(x12MainStructure&) {}  // the X-11 work arrays do not exist yet

void x11ari(x12MainStructure&, seriesArguments&) {
  // A long computation starts: a pending interrupt is answered here.
  xsesspoll(currentSession());
  stage::notBuiltYet(
      "The X-11 driver (x11ari: the regARIMA stage and the X-11 passes that "
      "fill the tables)");
}

void storedModels(x12MainStructure&, bool) {
  stage::notBuiltYet("Reading stored models (ZTSMdlReadList, x12mdlin)");
}

void ZTSMdlWrite(x12MainStructure&) {
  stage::notBuiltYet("Writing fitted models to MDLINFOOUT= (ZTSMdlWrite)");
}

}  // namespace zov
