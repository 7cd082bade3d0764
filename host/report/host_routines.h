// The host routines of the text-value group, the output root and xbystart,
// in the form their bindings call (zov/bind/output.h), and the report
// writer they use.
#pragma once

#include <initializer_list>

#include "zov/bind/msgarg.h"
#include "zov/bind/output.h"
#include "zov/host_context.h"

namespace zov::host::report {

class reportWriter;

// The delivery system that the host's text-value and output-root services
// use (the one most recently installed), or null.
reportWriter* activeReportWriter();
void setActiveReportWriter(reportWriter* writer);

textValue hostXtvlit(const char* text, int length);
textValue hostXtvmsg(int catalogue, int number);
textValue hostXtvmsga(int catalogue, int number,
                      std::initializer_list<msgArg> args);
textValue hostXtvbuf(const char* text, int length);
int hostXoutroot(void** root, hostSession* session);
// xbystart: a new BY group of the current step.
int hostXbystart(int zero);

}  // namespace zov::host::report
