// The host runtime: the host context with its service table, the session and
// task, allocators and pools, the log, message catalogues, options, the
// step's return code, conditions, named objects, callbacks and the kernel
// vector.
//
// One runtime is live at a time (runtime::current()); the host's service
// routines are plain functions that find their state through it.  Host
// components install their routines into the same table:
//
//   void installDataServices(zov::host::runtime& rt) {
//     rt.install<zov::xdsopen_fn>(zov::grpDataSets, zov::slot::xdsopen, &open);
//   }
//
// and host/install.cc calls every component's install function.  A slot left
// empty is an unbuilt service: calling it logs the service's name and sets
// the internal-error return code 9999.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/catalogue.h"
#include "host/core/memory.h"
#include "host/core/options.h"
#include "zov/bind/binding.h"
#include "zov/bind/msgarg.h"
#include "zov/bind/session.h"
#include "zov/host_context.h"
#include "zov/kernel.h"
#include "zov/module_protocol.h"
#include "zov/nonlocal.h"

namespace zov {
// The host's wrapper around a routine of the module (opaque to the module).
struct hostCallback {
  genericRoutine routine = nullptr;
};
}  // namespace zov

namespace zov::host {

// The host's own message catalogue (host/catalogues/1-host.txt).
inline constexpr int kCatHost = 1;

// An extension the kernel can load by name (kernelLoadExtension): returns
// the component, or null with `*status` set.
using extensionLoader = void* (*)(kernelContextObject* context,
                                  std::int32_t* status);

// Where log lines go besides the in-memory capture.
struct logSettings {
  std::FILE* stream = nullptr;  // e.g. stderr; not owned
  bool capture = true;          // keep every line in memory (tests)
};

class runtime {
 public:
  explicit runtime(logSettings log = {});
  ~runtime();
  runtime(const runtime&) = delete;
  runtime& operator=(const runtime&) = delete;

  // The live runtime, or null.
  static runtime* current();

  // ---- the context the module sees ----------------------------------------
  hostContext* context() { return &context_; }
  hostServiceTable& table() { return table_; }
  hostSession* session() { return &session_; }
  hostTask* task() { return &task_; }
  kernelVector* kernel() { return &kernel_; }

  template <class Fn>
  void install(int group, int slot, Fn* routine) {
    table_.install<Fn>(group, slot, routine);
  }

  // ---- steps and return codes ---------------------------------------------
  // Starts a procedure step: clears the step's return code, its record and
  // its condition handler.
  void beginStep();
  // Ends the step and gives its return code.
  int endStep();
  // Runs one procedure step through the module's main routine; a non-local
  // exit or C++ exception that reaches the host is logged and ends the step
  // with 9999.  Returns the step's return code.  The step record carries
  // the procedure's name (upper case, at most 8 characters; X12 when none
  // is given).
  int runStep(procedureMainRoutine main, std::string_view procedure = "X12");
  int stepReturnCode() const { return stepCode_; }
  // Whether memory has run out in the step: an allocation failure reported,
  // or return code 1016 recorded.
  bool stepMemoryShort() const;
  // Whether the step has said that memory ran out (its one ERROR of it).
  bool memoryTold() const { return memoryTold_; }
  void markMemoryTold() { memoryTold_ = memoryToldInRun_ = true; }
  // Whether any step of the run has said that memory ran out.
  bool memoryToldInRun() const { return memoryToldInRun_; }
  // xrcset: keeps the more severe of the step's code and `code`.  A code
  // that says a BY group failed (108, 1008) also marks the group being
  // processed as failed, until takeGroupFailure() is asked.
  void setReturnCode(int code, int kind);
  // Whether a BY group failure was marked since the last call; clears it.
  bool takeGroupFailure() { return std::exchange(groupFailed_, false); }
  // The order of severity: 0 < 108 < 1008 < 120 < 1012 < 1020 < other
  // codes (parse statuses such as 2000) < 3000 < 1016 < negative host
  // statuses < 9999.
  static int severityRank(int code);

  // ---- log
  // -------------------------------------------------------------------- Writes
  // text to the log; embedded newlines split it into lines.
  void logLine(std::string_view text);
  // The second message output (xmsput2): by default the log.
  void setSecondOutput(std::function<void(std::string_view)> sink) {
    secondOutput_ = std::move(sink);
  }
  void secondOutputLine(std::string_view text);
  // The BY line of the BY group being processed ("" outside BY groups).
  // A warning or error in a BY group, or a note of the procedure, is
  // preceded, once per group, by a note that names the group, so the user
  // can tell which group a message belongs to.
  void setByLineSource(std::function<std::string()> source) {
    byLineSource_ = std::move(source);
  }
  void announceByGroup();
  // The current log line of xlogtext / xlognum / xlogend.
  std::string& currentLine() { return currentLine_; }
  const std::vector<std::string>& logLines() const { return lines_; }
  void clearLog() { lines_.clear(); }
  void setLogStream(std::FILE* stream) { log_.stream = stream; }
  // The system's error number of the first log line that could not be
  // written to the stream (a full disk, a file over the size limit), or 0.
  int logWriteError() const { return logError_; }
  // A numbered message with its severity prefix, to the log.
  void message(int catalogue, int number, std::initializer_list<msgArg> args);
  // The same for a fault of the run's own files (the listing, the report):
  // its ERROR is not one of the running step, whose results stand.
  void runMessage(int catalogue, int number,
                  std::initializer_list<msgArg> args) {
    const int before = stepErrors_;
    message(catalogue, number, args);
    stepErrors_ = before;
  }
  std::string messageText(int catalogue, int number,
                          std::initializer_list<msgArg> args) const;

  catalogue& messages() { return catalogue_; }
  optionStore& options() { return options_; }

  // Sets an option, writing the host's error message when the name or value
  // is wrong (the OPTIONS statement and the command line use this).
  bool setOption(std::string_view name, std::string_view value);

  // ---- memory
  // ------------------------------------------------------------------- Makes
  // the n-th allocation from now fail (1: the next one); 0 turns the switch
  // off.  Counts every allocation of every host allocator, pool and work area,
  // and the making of pools.
  void failAllocation(int n) { failCountdown_ = n; }
  // Consumes one allocation of the switch; false when this one must fail.
  bool allocationAllowed();
  hostAllocator& contextAllocator() { return contextAllocator_; }
  hostAllocator& sessionAllocator() { return sessionAllocator_; }
  hostAllocator& seriesInputAllocator() { return seriesAllocator_; }
  // Pools (xmpnew, xmpmake, xmpdel).
  hostAllocator* makePool();
  bool deletePool(allocatorOps* pool);
  std::size_t poolCount() const { return pools_.size(); }

  // ---- pending condition
  // --------------------------------------------------------
  void setPending(int code, std::int64_t detail);
  void clearPending() { pending_ = 0; }
  int pending() const { return pending_; }
  // The message of a condition code (xcdmsg), with the detail of the pending
  // one when it is that code.
  void reportCondition(int code);
  // A failed status word (xcdstat).  A status the host has already
  // reported with its reason (workFileFailed) is not reported again.
  void reportStatus(int status);
  // A work file of the step could not be written for want of room or
  // permission (status: the failed call's status, already reported with
  // the file's folder and the reason): the step's outputs are dropped as
  // for a data set that cannot be written, and the run ends with exit
  // status 73.
  void workFileFailed(int status);
  bool stepWorkFileFailed() const { return workFileFailed_; }

  // ---- callbacks, named objects, conditions
  // -------------------------------------
  hostCallback* makeCallback(genericRoutine routine);
  void freeCallbacks(genericRoutine routine);
  void setStepHandler(hostCallback* handle) { stepHandler_ = handle; }
  hostCallback* stepHandler() const { return stepHandler_; }

  struct namedEntry : namedSlot {
    hostCallback* destructor = nullptr;
    std::string name;  // empty until named
  };
  namedEntry* findNamed(std::string_view name);
  namedEntry* makeSlot(void* object, hostCallback* destructor);
  bool isSlot(namedSlot* slot) const;
  int nameSlot(std::string_view name, namedSlot* slot);
  int deleteSlot(namedSlot* slot);

  // Ends the session's ties to module code: calls the destructors of the
  // named objects and forgets every callback.  Runs before the module is
  // unloaded (loadedModule does it) and at the runtime's end.
  void endSession();

  // Interrupts: the POSIX handler only sets the flag; poll() acts on it.
  // Three SIGINTs within a few seconds end the process at once with
  // `abortStatus`; SIGTERM and SIGHUP end it as they would, both after
  // removing the registered temporary files (host/core/temp_files.h) and
  // writing a last line to the log (a line rendered beforehand from the
  // live runtime's catalogue).  SIGXFSZ is ignored, so that a file over the
  // size limit fails its write with EFBIG.
  static void requestInterrupt();
  static void installInterruptHandler(int abortStatus);
  // Calls the step's condition handler when an interrupt is pending, after
  // the log names the BY group (the handler may leave by throwing
  // engineJump); with no handler, throws hostInterrupt.  Returns 1 after an
  // interrupt was answered, else 0.
  int poll();
  bool interrupted() const { return interrupted_; }

  // Raises a condition (the kernel system object's raise).
  void raise(std::uint32_t code, std::uint32_t argc, const std::uint64_t* args);

  // ---- kernel objects
  // ---------------------------------------------------------
  void addExtension(std::u16string name, extensionLoader loader);
  extensionLoader findExtension(std::u16string_view name) const;
  // Loggers: records of `level` and above are written for that logger name
  // ("" for the root logger).  Default: no logger writes.
  void setLoggerLevel(std::string name, int level);

  // The binding of an empty slot reports here.
  void reportUnbuilt(int group, int slot, const char* name);
  const std::vector<std::string>& unbuiltCalls() const { return unbuilt_; }

  // Kernel internals reach these (kernel_vector.cc).
  struct kernelState;
  kernelState& kernelInternals() { return *kernelState_; }

 private:
  void destroyNamedObjects();

  logSettings log_;
  std::vector<std::string> lines_;
  std::string currentLine_;
  std::function<void(std::string_view)> secondOutput_;
  std::function<std::string()> byLineSource_;
  std::string announcedByLine_;  // the BY line last named in the log
  int logError_ = 0;             // see logWriteError()

  hostServiceTable table_;
  std::vector<std::unique_ptr<genericRoutine[]>> groups_;
  hostContext context_;
  hostSession session_;
  hostTask task_;
  hostStepRecord step_;
  kernelVector kernel_{};
  textConverters converters_{};
  nlsObject nls_;

  hostAllocator contextAllocator_;
  hostAllocator sessionAllocator_;
  hostAllocator seriesAllocator_;
  std::vector<std::unique_ptr<hostAllocator>> pools_;
  int failCountdown_ = 0;

  catalogue catalogue_;
  optionStore options_;

  int stepCode_ = 0;
  int stepErrors_ = 0;        // ERROR lines logged since the step began
  bool groupFailed_ = false;  // a BY group failure marked (setReturnCode)
  bool stepInterrupted_ = false;
  bool workFileFailed_ = false;  // a work file of the step was not written
  int reportedStatus_ = 0;       // a status already reported with its reason
  // Memory that ran out, said: one ERROR for the step, whichever of the
  // block, the memory the step needed or the output objects met it first.
  bool memoryTold_ = false;
  bool memoryToldInRun_ = false;
  void sayMemoryOut(int number, long long bytes);
  void writePrepared(const std::string& line);
  bool memoryShort_ = false;       // the step ran out of memory somewhere
  std::string memoryLine_;  // the log line of a step out of memory
  std::string memoryNote_;  // and the note that the step ends there
  int pending_ = 0;
  std::int64_t pendingDetail_ = 0;

  std::vector<std::unique_ptr<hostCallback>> callbacks_;
  hostCallback* stepHandler_ = nullptr;
  std::vector<std::unique_ptr<namedEntry>> named_;
  bool interrupted_ = false;

  std::map<std::u16string, extensionLoader, std::less<>> extensions_;
  std::vector<std::string> unbuilt_;
  std::unique_ptr<kernelState> kernelState_;

 public:
  // National-language settings of the session (null in the context until
  // enabled).
  void enableNls(bool upperCase, bool collating);
};

}  // namespace zov::host
