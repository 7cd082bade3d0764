/*
 * Forwards the host's text-value, BY-group and output-root calls to the one report writer held in
 * a file-level pointer. Each call looks that pointer up afresh, so a writer must be installed
 * first. The text and BY calls turn the exceptions they catch into return codes, 0 standing for no
 * text.
 */
#include "host/report/host_routines.h"

#include <cstring>
#include <exception>
#include <new>
#include <span>
#include <string_view>

#include "host/report/writer.h"

namespace zov::host::report {

namespace {
// Not owned: it must be cleared or replaced before the writer it points to is destroyed.
reportWriter* gActive = nullptr;
}

reportWriter* activeReportWriter() { return gActive; }
void setActiveReportWriter(reportWriter* writer) { gActive = writer; }

textValue hostXtvlit(const char* text, int length) {
  reportWriter* writer = activeReportWriter();
  if (writer == nullptr || text == nullptr) return 0;
  try {
    // A negative length means the text ends in NUL.
    const std::size_t n =
        length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    return writer->makeText(std::string_view(text, n));
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

textValue hostXtvbuf(const char* text, int length) {
  // Refused here because hostXtvlit would run strlen on a buffer that may lack a NUL.
  if (length < 0) return 0;
  return hostXtvlit(text, length);
}

textValue hostXtvmsg(int catalogue, int number) {
  reportWriter* writer = activeReportWriter();
  if (writer == nullptr) return 0;
  try {
    return writer->makeMessage(catalogue, number, {});
  } catch (const std::exception&) {
    return 0;
  }
}

textValue hostXtvmsga(int catalogue, int number,
                      std::initializer_list<msgArg> args) {
  reportWriter* writer = activeReportWriter();
  if (writer == nullptr) return 0;
  try {
    return writer->makeMessage(
        catalogue, number, std::span<const msgArg>(args.begin(), args.size()));
  } catch (const std::exception&) {
    return 0;
  }
}

int hostXbystart(int) {
  reportWriter* writer = activeReportWriter();
  if (writer == nullptr) return 0;
  try {
    writer->startByGroup(writer->currentByLine());
  } catch (const std::exception&) {
    return kRvkNoMemory;
  }
  return 0;
}

int hostXoutroot(void** root, hostSession*) {
  reportWriter* writer = activeReportWriter();
  // Unlike hostXbystart, a missing writer is an error here, and *root stays unset.
  if (writer == nullptr) return kRvkBadState;
  return writer->makeRoot(root);
}

}  // namespace zov::host::report
