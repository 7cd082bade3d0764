// Statement readers and grammar tables that are not built yet.
//
// Each placeholder writes a log line naming what is missing and sets the
// internal-error return code, so a step that needs it never looks like a
// success.  Each is deleted when its real definition lands.
#include "entry/parse.h"
#include "entry/reader.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {
namespace {
void notBuilt(const char* what) {
  xlogprt("ERROR: the %s is not built yet.", what);
  xrcset(kRcInternal, kRcKindInternal);
}
}  // namespace

// The grammar: without statements the parser rejects every step.
const grammar::tables kX12Grammar{};

void x12proc(x12MainStructure&, statementNode&) { notBuilt("PROC X12/X13 statement reader"); }
void x12x11(x12MainStructure&, statementNode&) { notBuilt("X11 statement reader"); }
void x12trans(x12MainStructure&, statementNode&) { notBuilt("TRANSFORM statement reader"); }
void x12seats(x12MainStructure&, statementNode&) { notBuilt("SEATSDECOMP statement reader"); }
void x12fcst(x12MainStructure&, statementNode&) { notBuilt("FORECAST statement reader"); }
void x12arima(x12MainStructure&, statementNode&) { notBuilt("ARIMA statement reader"); }
void x12estim(x12MainStructure&, statementNode&) { notBuilt("ESTIMATE statement reader"); }
void x12amdl(x12MainStructure&, statementNode&) { notBuilt("AUTOMDL statement reader"); }
void x12pick(x12MainStructure&, statementNode&) { notBuilt("PICKMDL statement reader"); }
void x12ident(x12MainStructure&, statementNode&) { notBuilt("IDENTIFY statement reader"); }
void x12check(x12MainStructure&, statementNode&) { notBuilt("CHECK statement reader"); }
void x12outl(x12MainStructure&, statementNode&) { notBuilt("OUTLIER statement reader"); }
void x12regr(x12MainStructure&, statementNode&) { notBuilt("REGRESSION statement reader"); }
void x12adjst(x12MainStructure&, statementNode&) { notBuilt("ADJUST statement reader"); }
void x12event(x12MainStructure&, statementNode&) { notBuilt("EVENT statement reader"); }
void x12outpt(x12MainStructure&, statementNode&) { notBuilt("OUTPUT statement reader"); }
void x12tabls(x12MainStructure&, statementNode&) { notBuilt("TABLES statement reader"); }
void x12uvars(x12MainStructure&, statementNode&) { notBuilt("user regression variable reader"); }
void x12amdfn(x12MainStructure&) { notBuilt("AUTOMDL completion check"); }
bool arimaRead(const x12MainStructure&) { return false; }
bool pickmdlRead(const x12MainStructure&) { return false; }
bool pickmdlArimaStmt(const x12MainStructure&) { return false; }

}  // namespace zov
