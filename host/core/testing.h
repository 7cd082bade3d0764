// A live host for tests, usable by the tests of every folder.
//
//   zov::host::testing::liveHost host;          // core services only
//   zov::host::testing::liveHost host(&zov::host::installAllServices);
//
// While it lives, the module's bindings reach it (gModule.context and
// gModule.kernel are set), a task with its session and step record runs, and
// the log is captured in memory.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/runtime.h"
#include "zov/bind/binding.h"

namespace zov::host::testing {

class liveHost {
 public:
  explicit liveHost(void (*install)(runtime&) = nullptr) {
    if (install != nullptr) install(rt_);
    gModule.context = rt_.context();
    gModule.kernel = rt_.kernel();
    gModule.moduleHandle = this;
    rt_.beginStep();
  }
  ~liveHost() {
    gModule.context = nullptr;
    gModule.kernel = nullptr;
    gModule.moduleHandle = nullptr;
  }
  liveHost(const liveHost&) = delete;
  liveHost& operator=(const liveHost&) = delete;

  runtime& rt() { return rt_; }
  hostContext* context() { return rt_.context(); }
  hostSession* session() { return rt_.session(); }

  // The step's return code so far (the most severe one set).
  int returnCode() const { return rt_.stepReturnCode(); }
  // Starts a new step: return code 0, fresh step record.
  void newStep() { rt_.beginStep(); }

  // The captured log, one entry per line.
  const std::vector<std::string>& log() const { return rt_.logLines(); }
  void clearLog() { rt_.clearLog(); }
  // True when some log line contains `text`.
  bool logContains(std::string_view text) const {
    const auto& lines = rt_.logLines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(text) != std::string::npos;
    });
  }
  std::string logText() const {
    std::string out;
    for (const std::string& l : rt_.logLines()) out += l + "\n";
    return out;
  }

  // Makes the n-th allocation from now fail (1: the next one).
  void failAllocation(int n) { rt_.failAllocation(n); }
  // Sets a host option (as the OPTIONS statement would).
  bool setOption(std::string_view name, std::string_view value) {
    return rt_.setOption(name, value);
  }

 private:
  runtime rt_{logSettings{nullptr, true}};
};

}  // namespace zov::host::testing
