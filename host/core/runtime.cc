#include "host/core/runtime.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <stdexcept>

#include "host/core/kernel_state.h"
#include "host/core/kernel_vector.h"
#include "host/core/message_format.h"
#include "host/core/services.h"
#include "host/core/temp_files.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/dataset.h"
#include "zov/rvk.h"

namespace zov::host {
namespace {

runtime* gCurrent = nullptr;
// Set by the POSIX interrupt handler; read and cleared by poll().
volatile std::sig_atomic_t gInterruptFlag = 0;

struct characterTables {
  unsigned char upper[256];
  unsigned char charClass[256];
  characterTables() {
    for (int c = 0; c < 256; ++c) {
      upper[c] =
          static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      charClass[c] = 0;
      if (c >= '0' && c <= '9') charClass[c] = kCharDigit;
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        charClass[c] = kCharAlpha;
    }
  }
};
const characterTables kTables;

void unbuiltService(int group, int slot, const char* name) {
  if (gCurrent != nullptr) gCurrent->reportUnbuilt(group, slot, name);
}

// UTF-8 (the host character set) to UTF-16; -1 when the text is not valid
// UTF-8 or does not fit.
int textToUtf16(const char* text, int length, char16_t* out, int capacity) {
  if (text == nullptr || length < 0 || out == nullptr) return -1;
  int n = 0;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  for (int i = 0; i < length;) {
    std::uint32_t cp;
    int extra;
    unsigned char c = s[i];
    if (c < 0x80) {
      cp = c;
      extra = 0;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      return -1;
    }
    if (extra > 0 && i + extra >= length) return -1;  // cut short
    for (int k = 1; k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return -1;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    i += extra + 1;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    if (cp >= 0x10000) {
      if (n + 2 > capacity) return -1;
      cp -= 0x10000;
      out[n++] = static_cast<char16_t>(0xD800 + (cp >> 10));
      out[n++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      if (n + 1 > capacity) return -1;
      out[n++] = static_cast<char16_t>(cp);
    }
  }
  return n;
}

// UTF-16 to UTF-8; -1 when the text has a lone surrogate or does not fit.
int utf16ToText(const char16_t* text, int length, char* out, int capacity) {
  if (text == nullptr || length < 0 || out == nullptr) return -1;
  int n = 0;
  for (int i = 0; i < length; ++i) {
    std::uint32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 1 >= length || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
        return -1;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      return -1;
    }
    unsigned char buf[4];
    int len;
    if (cp < 0x80) {
      buf[0] = static_cast<unsigned char>(cp);
      len = 1;
    } else if (cp < 0x800) {
      buf[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
      buf[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
      len = 2;
    } else if (cp < 0x10000) {
      buf[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
      buf[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
      buf[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
      len = 3;
    } else {
      buf[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
      buf[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
      buf[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
      buf[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
      len = 4;
    }
    if (n + len > capacity) return -1;
    for (int k = 0; k < len; ++k) out[n++] = static_cast<char>(buf[k]);
  }
  return n;
}

// Ctrl-C pressed a third time within kAbortWindow seconds ends the run at
// once: the data sets being written are removed, none is committed.
constexpr long kAbortPresses = 3;
constexpr long kAbortWindow = 5;
volatile std::sig_atomic_t gAbortStatus = 7;
volatile long gPresses = 0;
volatile long gFirstPress = 0;

// Where a signal handler writes its last line: the log's file descriptor,
// and standard error as well when the log goes to a file.
volatile std::sig_atomic_t gLogDescriptor = STDERR_FILENO;

// The last log line of a run ended by SIGTERM or SIGHUP, rendered from the
// catalogue when the handlers are installed (a handler can neither format
// nor allocate).  Empty when no runtime was live then.
constexpr std::size_t kSignalLineSize = 512;
char gTerminationLine[2][kSignalLineSize] = {};

void writeAll(int fd, const char* text) {
  std::size_t n = 0;
  while (text[n] != '\0') ++n;
  while (n > 0) {
    const ssize_t w = ::write(fd, text, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    text += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Writes a line of a signal handler to the log, and to standard error when
// the log is a file, keeping errno for the code the signal interrupted.
void writeSignalLine(const char* text) {
  const int saved = errno;
  const int fd = gLogDescriptor;
  writeAll(fd, text);
  if (fd != STDERR_FILENO) writeAll(STDERR_FILENO, text);
  errno = saved;
}

void onInterruptSignal(int) {
  gInterruptFlag = 1;
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  if (gPresses > 0 && now.tv_sec - gFirstPress > kAbortWindow) gPresses = 0;
  if (gPresses == 0) gFirstPress = now.tv_sec;
  gPresses = gPresses + 1;
  if (gPresses < kAbortPresses) return;
  removeRegisteredTempFiles();
  writeSignalLine(
      "\nERROR: The run was interrupted three times and ends now; the data "
      "sets of the running step are not written.\n");
  ::_exit(gAbortStatus);
}

// SIGTERM and SIGHUP: the temporary files of the data sets being written
// are removed and the log gets a last line that says why the run ended,
// then the signal ends the process as it would have (a shell reports 143
// for SIGTERM and 129 for SIGHUP).
void onTerminationSignal(int signal) {
  removeRegisteredTempFiles();
  const char* line = gTerminationLine[signal == SIGHUP ? 1 : 0];
  if (line[0] != '\0') writeSignalLine(line);
  struct sigaction sa {};
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  sigaction(signal, &sa, nullptr);
  ::raise(signal);
}

// Renders the termination lines of the live runtime's catalogue.
void prepareTerminationLines(runtime& rt) {
  const struct {
    const char* name;
    int signal;
  } signals[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
  for (int k = 0; k < 2; ++k) {
    const std::string line =
        "ERROR: " +
        rt.messageText(kCatHost, 15,
                       {signals[k].name,
                        static_cast<long long>(128 + signals[k].signal)}) +
        "\n";
    const std::size_t n = std::min(line.size(), kSignalLineSize - 1);
    std::memcpy(gTerminationLine[k], line.data(), n);
    gTerminationLine[k][n] = '\0';
  }
}

std::string hex(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}

std::string statusMeaning(int status) {
  // A failed system call: the status carries errno in its low bits.
  if ((static_cast<std::uint32_t>(status) & 0xFFFFC000u) == 0x80014000u &&
      (status & 0x3FFF) != 0)
    return std::string("a file could not be written or read: ") +
           std::strerror(status & 0x3FFF);
  switch (static_cast<std::uint32_t>(status)) {
    case 0x80008001u:
      return "the output object has no method for that key";
    case static_cast<std::uint32_t>(kStatusNoSuchName):
      return "no session object has that name";
    case static_cast<std::uint32_t>(kStatusNoMemory):
    case static_cast<std::uint32_t>(kRvkNoMemory):
      return "out of memory";
    case static_cast<std::uint32_t>(kStatusBadArgument):
      return "a host service was given an argument it cannot use";
    case 0x8000080Bu:  // an interval data set without rows
      return "the interval data set has no observations";
    case static_cast<std::uint32_t>(kNoSuchVariable):
      return "a variable that the step needs is not in its data set (an "
             "interval data set of INTERVALDS= needs a BEGIN variable)";
    case kConditionInterrupt:
      return "interrupted by the user";
    case kFloatOverflow:
      return "floating-point overflow";
    case kFloatInvalid:
      return "floating-point invalid operation";
    case kNegativeBase:
      return "a negative number raised to a non-integer power";
    default:
      return "a status of the host";
  }
}

}  // namespace

runtime::runtime(logSettings log)
    : log_(log),
      contextAllocator_(this, "context", false),
      sessionAllocator_(this, "session", false),
      seriesAllocator_(this, "series-input", false),
      kernelState_(std::make_unique<kernelState>()) {
  if (gCurrent != nullptr)
    throw std::logic_error("a host runtime is already live");
  gCurrent = this;
  for (int g = 0; g < grpCount; ++g) {
    groups_.push_back(std::make_unique<genericRoutine[]>(kMaxSlots));
    table_.groups[g] = groups_.back().get();
  }
  table_.unbuilt = &unbuiltService;

  session_.allocator = &sessionAllocator_;
  task_.step = &step_;
  task_.session = &session_;
  converters_.textToUtf16 = &textToUtf16;
  converters_.utf16ToText = &utf16ToText;

  context_.services = &table_;
  context_.task = &task_;
  context_.allocator = &contextAllocator_;
  context_.upperCase = kTables.upper;
  context_.charClass = kTables.charClass;
  context_.nls = nullptr;
  context_.seriesInputAllocator = &seriesAllocator_;
  context_.converters = &converters_;
  context_.kernel = &kernel_;

  catalogue_.loadEmbedded();
  for (const std::string& p : catalogue_.problems())
    message(kCatHost, 6, {p.c_str()});

  installCoreServices(*this);
  installKernel(*this);
}

runtime::~runtime() {
  // Named objects first: their destructors are module routines that may
  // still call host services.
  endSession();
  pools_.clear();
  kernelState_.reset();
  gCurrent = nullptr;
}

runtime* runtime::current() { return gCurrent; }

void runtime::enableNls(bool upperCase, bool collating) {
  nls_.upperCase = upperCase;
  nls_.collating = collating;
  context_.nls = (upperCase || collating) ? &nls_ : nullptr;
}

// ---- steps ----------------------------------------------------------------

void runtime::beginStep() {
  memoryLine_ = std::string(severityPrefix(severity::error)) +
                messageText(kCatHost, 20, {});
  stepCode_ = 0;
  stepErrors_ = 0;
  groupFailed_ = false;
  stepInterrupted_ = false;
  workFileFailed_ = false;
  reportedStatus_ = 0;
  memoryTold_ = false;
  memoryShort_ = false;
  step_ = hostStepRecord{};
  stepHandler_ = nullptr;
  pending_ = 0;
  announcedByLine_.clear();
}

int runtime::endStep() {
  stepHandler_ = nullptr;
  if (!currentLine_.empty()) {
    logLine(currentLine_);
    currentLine_.clear();
  }
  return stepCode_;
}

int runtime::runStep(procedureMainRoutine main, std::string_view procedure) {
  beginStep();
  procedure = procedure.substr(0, sizeof step_.procedureName - 1);
  std::memcpy(step_.procedureName, procedure.data(), procedure.size());
  memoryNote_ = std::string(severityPrefix(severity::note)) +
                messageText(kCatHost, 9580, {std::string(procedure).c_str()});
  try {
    main(&context_, &task_, &step_, nullptr);
  } catch (const hostCondition& c) {
    message(kCatHost, 10,
            {(hex(c.code) + ", " + statusMeaning(static_cast<int>(c.code)))
                 .c_str()});
    setReturnCode(kRcInternal, kRcKindInternal);
  } catch (const std::bad_alloc&) {
    // Memory that ran out in the host's own code (its containers) ends the
    // step as any allocation failure does.  The message was rendered when
    // the step began: with no memory left it is written as it stands.
    setReturnCode(kRcNoMemory, kRcKindPlain);
    ++stepErrors_;
    // Under the BY line of the group being read, when one is known and
    // there is memory to write it; then that the step ends there, as the
    // procedure says it when its own allocations fail.
    try {
      announceByGroup();
    } catch (const std::bad_alloc&) {
    }
    sayMemoryOut(20, 0);
    writePrepared(memoryNote_);
  } catch (const std::exception& e) {
    message(kCatHost, 10, {e.what()});
    setReturnCode(kRcInternal, kRcKindInternal);
  }
  // A step that ends with 1016 has said that memory ran out, once, whatever
  // the allocation that met it (the procedure's own log line for a
  // structure it could not have is not an ERROR).
  if (stepCode_ == kRcNoMemory) sayMemoryOut(20, 0);
  // A step that logged an ERROR never ends as a success; the errors of a
  // series the user interrupted are the user's choice (the run's exit
  // status says it was interrupted).
  if (stepErrors_ > 0 && stepCode_ == kRcOk && !stepInterrupted_)
    setReturnCode(kRcDataError, kRcKindPlain);
  return endStep();
}

// That memory ran out, once for the step: 1/2 with the size of the block
// refused, 1/20 or 1/21 without one.  With no memory left to render it, the
// line rendered when the step began (1/20) stands for it.
void runtime::sayMemoryOut(int number, long long bytes) {
  if (memoryTold_) return;
  memoryTold_ = memoryToldInRun_ = true;
  try {
    announceByGroup();
  } catch (const std::bad_alloc&) {
  }
  try {
    if (number == 2)
      message(kCatHost, 2, {bytes});
    else
      message(kCatHost, number, {});
  } catch (const std::bad_alloc&) {
    ++stepErrors_;
    writePrepared(memoryLine_);
  }
}

// A line rendered before memory ran out, written without taking more.
void runtime::writePrepared(const std::string& line) {
  if (log_.capture) {
    try {
      lines_.push_back(line);
    } catch (const std::bad_alloc&) {
    }
  }
  if (log_.stream != nullptr) {
    std::fputs(line.c_str(), log_.stream);
    std::fputc('\n', log_.stream);
  }
}

bool runtime::stepMemoryShort() const {
  return memoryShort_ || stepCode_ == kRcNoMemory;
}

int runtime::severityRank(int code) {
  switch (code) {
    case kRcOk:
      return 0;
    case kRcByGroupFailedBy:
      return 10;
    case kRcByGroupFailed:
      return 20;
    case kRcOutputCall:
      return 30;
    case kRcDataError:
      return 40;
    case kRcEventFiles:
      return 50;
    case kRcStatements:
      return 70;
    case kRcNoMemory:
      return 80;
    case kRcInternal:
      return 90;
    default:
      return code < 0 ? 85 : 60;
  }
}

// A status word of the host that a caller passes on as a return code: a
// step's return code is always one of the documented codes, so memory that
// ran out is 1016 and any other failed status 9999, the status reported
// with its meaning unless it was already.
static bool isMemoryStatus(int code) {
  return code == kStatusNoMemory || code == kRvkNoMemory;
}

void runtime::setReturnCode(int code, int) {
  if (code < 0) {
    if (!isMemoryStatus(code)) reportStatus(code);
    code = isMemoryStatus(code) ? kRcNoMemory : kRcInternal;
  }
  if (code == kRcByGroupFailed || code == kRcByGroupFailedBy)
    groupFailed_ = true;
  if (severityRank(code) > severityRank(stepCode_)) stepCode_ = code;
}

// ---- log ------------------------------------------------------------------

void runtime::logLine(std::string_view text) {
  while (true) {
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (line.starts_with("ERROR")) ++stepErrors_;
    if (log_.capture) lines_.emplace_back(line);
    if (log_.stream != nullptr) {
      // One write per line, so that a signal handler's last line never
      // lands inside a line.
      std::string whole;
      whole.reserve(line.size() + 1);
      whole.append(line).push_back('\n');
      errno = 0;
      const bool ok = std::fwrite(whole.data(), 1, whole.size(), log_.stream) ==
                          whole.size() &&
                      !std::ferror(log_.stream);
      if (!ok && logError_ == 0) logError_ = errno != 0 ? errno : EIO;
    }
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
}

void runtime::announceByGroup() {
  if (!byLineSource_) return;
  std::string line = byLineSource_();
  if (line.empty() || line == announcedByLine_) return;
  announcedByLine_ = std::move(line);
  message(kCatHost, 11, {announcedByLine_.c_str()});
}

void runtime::secondOutputLine(std::string_view text) {
  if (secondOutput_) {
    secondOutput_(text);
  } else {
    logLine(text);
  }
}

std::string runtime::messageText(int cat, int number,
                                 std::initializer_list<msgArg> args) const {
  return catalogue_.render(cat, number, {args.begin(), args.size()});
}

void runtime::message(int cat, int number, std::initializer_list<msgArg> args) {
  const messageEntry* e = nullptr;
  std::string text =
      catalogue_.render(cat, number, {args.begin(), args.size()}, &e);
  logLine(
      std::string(severityPrefix(e != nullptr ? e->level : severity::warning)) +
      text);
}

bool runtime::setOption(std::string_view name, std::string_view value) {
  std::string why;
  optionStore::result r = options_.set(name, value, &why);
  std::string n(name), v(value);
  if (r == optionStore::result::unknownName) {
    message(kCatHost, 4, {n.c_str()});
    return false;
  }
  if (r == optionStore::result::badValue) {
    message(kCatHost, 5, {n.c_str(), v.c_str(), why.c_str()});
    return false;
  }
  return true;
}

// ---- memory -----------------------------------------------------------------

bool runtime::allocationAllowed() {
  if (failCountdown_ <= 0) return true;
  if (--failCountdown_ == 0) return false;
  return true;
}

hostAllocator* runtime::makePool() {
  clearPending();
  if (!allocationAllowed()) {
    setPending(kStatusNoMemory, 0);
    return nullptr;
  }
  pools_.push_back(std::make_unique<hostAllocator>(this, "pool", true));
  return pools_.back().get();
}

bool runtime::deletePool(allocatorOps* pool) {
  for (auto it = pools_.begin(); it != pools_.end(); ++it) {
    if (it->get() == pool) {
      pools_.erase(it);
      return true;
    }
  }
  return false;
}

// ---- conditions
// ---------------------------------------------------------------

void runtime::setPending(int code, std::int64_t detail) {
  pending_ = code;
  pendingDetail_ = detail;
}

void runtime::reportCondition(int code) {
  if (code == kStatusNoMemory) {
    // Said once for the step: once memory runs out, many allocations after
    // it fail for the same reason, and the step ends with 1016 whatever
    // their number.
    memoryShort_ = true;
    // The size asked for, when the refused request left it; without it,
    // that the step could not have the memory it needed.  Under the BY
    // line of the group whose series met it, which then fails and ends the
    // step.
    const long long bytes = code == pending_ ? pendingDetail_ : 0;
    sayMemoryOut(bytes > 0 ? 2 : 20, bytes);
  } else if (static_cast<std::uint32_t>(code) == kConditionInterrupt) {
    message(kCatHost, 7, {});
  } else {
    reportStatus(code);
  }
  if (code == pending_) clearPending();
}

void runtime::workFileFailed(int status) {
  workFileFailed_ = true;
  reportedStatus_ = status;
}

void runtime::reportStatus(int status) {
  if (status != 0 && status == reportedStatus_) return;
  // An output object the host could not make for want of memory: said once
  // for the step, which ends with 1016 as for every allocation failure.
  // Memory that ran out where the procedure met it outside the host's
  // allocator (its own containers: 1/20) or an output object the host
  // could not make (1/21): said once for the step, which ends with 1016 as
  // for every allocation failure.
  if (isMemoryStatus(status)) {
    memoryShort_ = true;
    setReturnCode(kRcNoMemory, kRcKindPlain);
    sayMemoryOut(status == kRvkNoMemory ? 21 : 20, 0);
    return;
  }
  // A handle or argument of an object that could not be made for want of
  // memory: the out-of-memory was said, and the handle is bad only because
  // of it.
  if ((status == kRvkBadHandle || status == kStatusBadArgument) &&
      memoryShort_)
    return;
  message(kCatHost, 3,
          {hex(static_cast<std::uint32_t>(status)).c_str(),
           statusMeaning(status).c_str()});
}

hostCallback* runtime::makeCallback(genericRoutine routine) {
  callbacks_.push_back(std::make_unique<hostCallback>());
  callbacks_.back()->routine = routine;
  return callbacks_.back().get();
}

void runtime::freeCallbacks(genericRoutine routine) {
  for (auto it = callbacks_.begin(); it != callbacks_.end();) {
    if ((*it)->routine == routine) {
      if (stepHandler_ == it->get()) stepHandler_ = nullptr;
      for (auto& n : named_)
        if (n->destructor == it->get()) n->destructor = nullptr;
      it = callbacks_.erase(it);
    } else {
      ++it;
    }
  }
}

runtime::namedEntry* runtime::findNamed(std::string_view name) {
  for (auto& n : named_)
    if (!n->name.empty() && n->name == name) return n.get();
  return nullptr;
}

runtime::namedEntry* runtime::makeSlot(void* object, hostCallback* destructor) {
  named_.push_back(std::make_unique<namedEntry>());
  named_.back()->object = object;
  named_.back()->destructor = destructor;
  return named_.back().get();
}

bool runtime::isSlot(namedSlot* slot) const {
  for (const auto& n : named_)
    if (n.get() == slot) return true;
  return false;
}

int runtime::nameSlot(std::string_view name, namedSlot* slot) {
  if (!isSlot(slot) || name.empty()) return kStatusBadArgument;
  namedEntry* other = findNamed(name);
  if (other != nullptr && other != slot) return kStatusBadArgument;
  static_cast<namedEntry*>(slot)->name = std::string(name);
  return 0;
}

int runtime::deleteSlot(namedSlot* slot) {
  if (!isSlot(slot)) return kStatusBadArgument;
  auto* entry = static_cast<namedEntry*>(slot);
  if (entry->destructor != nullptr && entry->object != nullptr) {
    auto* destroy =
        reinterpret_cast<namedObjectDestructor*>(entry->destructor->routine);
    destroy(&session_, entry);
  }
  for (auto it = named_.begin(); it != named_.end(); ++it) {
    if (it->get() == entry) {
      named_.erase(it);
      break;
    }
  }
  return 0;
}

void runtime::destroyNamedObjects() {
  while (!named_.empty()) {
    try {
      deleteSlot(named_.back().get());
    } catch (...) {
      // A destructor that leaves by an exception must not stop the others.
      if (!named_.empty()) named_.pop_back();
    }
  }
}

void runtime::endSession() {
  destroyNamedObjects();
  stepHandler_ = nullptr;
  callbacks_.clear();
  kernelState_->registrations.clear();
}

void runtime::requestInterrupt() { gInterruptFlag = 1; }

void runtime::installInterruptHandler(int abortStatus) {
  gAbortStatus = abortStatus;
  if (gCurrent != nullptr) {
    std::FILE* log = gCurrent->log_.stream;
    gLogDescriptor = log != nullptr ? ::fileno(log) : STDERR_FILENO;
    prepareTerminationLines(*gCurrent);
  }
  sigset_t endingSignals;
  sigemptyset(&endingSignals);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&endingSignals, s);
  struct sigaction sa {};
  sa.sa_handler = &onInterruptSignal;
  sa.sa_mask = endingSignals;
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
  struct sigaction term {};
  term.sa_handler = &onTerminationSignal;
  term.sa_mask = endingSignals;
  sigaction(SIGTERM, &term, nullptr);
  sigaction(SIGHUP, &term, nullptr);
  // A file grown past the size limit (ulimit -f) must not kill the run
  // unannounced: with SIGXFSZ ignored the write fails with EFBIG, which is
  // reported like a full disk.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

int runtime::poll() {
  if (gInterruptFlag == 0) return 0;
  gInterruptFlag = 0;
  interrupted_ = true;
  stepInterrupted_ = true;
  // The group whose series is abandoned is named before the interrupt.
  announceByGroup();
  message(kCatHost, 7, {});
  if (stepHandler_ != nullptr) {
    hostConditionRecord record;
    record.code = kConditionInterrupt;
    reinterpret_cast<stepConditionHandler*>(stepHandler_->routine)(&record);
    return 1;
  }
  hostInterrupt e;
  e.code = kConditionInterrupt;
  throw e;
}

void runtime::raise(std::uint32_t code, std::uint32_t,
                    const std::uint64_t* args) {
  // Kernel condition routines, the most recent registration first.  A copy:
  // a routine may remove registrations while it runs.
  auto registrations = kernelState_->registrations;
  for (auto it = registrations.rbegin(); it != registrations.rend(); ++it) {
    int r = it->routine(&kernelState_->conditions, it->record, code,
                        const_cast<std::uint64_t*>(args));
    if (r != kConditionDecline) return;  // handled: execution goes on
  }
  if (stepHandler_ != nullptr) {
    hostConditionRecord record;
    record.code = code;
    reinterpret_cast<stepConditionHandler*>(stepHandler_->routine)(&record);
  }
  message(kCatHost, 8,
          {hex(code).c_str(), statusMeaning(static_cast<int>(code)).c_str()});
  floatingException e;
  e.code = code;
  throw e;
}

void runtime::addExtension(std::u16string name, extensionLoader loader) {
  extensions_[std::move(name)] = loader;
}

extensionLoader runtime::findExtension(std::u16string_view name) const {
  auto it = extensions_.find(name);
  return it == extensions_.end() ? nullptr : it->second;
}

void runtime::reportUnbuilt(int, int, const char* name) {
  unbuilt_.emplace_back(name != nullptr ? name : "?");
  message(kCatHost, 1, {name});
  setReturnCode(kRcInternal, kRcKindInternal);
}

}  // namespace zov::host
