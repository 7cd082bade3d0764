// Loading the procedure module and reading its descriptor.
//
// The host opens the shared module by name (dlopen), calls its vaz_main with
// the runtime's context, follows the returned marker to the image block and
// the descriptor, checks the marker text and the module name "zovx12  ",
// and keeps the procedure main routine.  The version is asked through
// qzvercn1.  A module linked into the program itself (tests) is attached
// through the same checks from its two entry points.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/core/runtime.h"
#include "zov/module_protocol.h"

namespace zov::host {

inline constexpr char kModuleName[] = "zovx12  ";
inline constexpr char kModuleFile[] = "libzovx12.so";

class loadedModule {
 public:
  // Unloading ends the session's ties to the module first (named objects'
  // destructors run while the module's code is still there).
  ~loadedModule();
  loadedModule(const loadedModule&) = delete;
  loadedModule& operator=(const loadedModule&) = delete;

  // Opens the shared module at `path`, starts it and checks it; null with
  // `*error` set when it cannot.
  static std::unique_ptr<loadedModule> open(runtime& rt,
                                            const std::string& path,
                                            std::string* error);
  // Tries every path of `candidates` in turn; `*error` lists what failed.
  static std::unique_ptr<loadedModule> openFirst(
      runtime& rt, const std::vector<std::string>& candidates,
      std::string* error);
  // A module linked into this program.
  static std::unique_ptr<loadedModule> attach(runtime& rt, vazMainEntry entry,
                                              versionQueryEntry version,
                                              std::string* error);

  const moduleDescriptor& descriptor() const { return *descriptor_; }
  procedureMainRoutine mainRoutine() const { return descriptor_->main; }
  // The version record, copied through qzvercn1.
  versionRecord version() const;
  const std::string& path() const { return path_; }

 private:
  loadedModule() = default;
  bool start(runtime& rt, vazMainEntry entry, std::string* error);

  runtime* runtime_ = nullptr;
  void* handle_ = nullptr;  // dlopen handle, null for an attached module
  versionQueryEntry versionEntry_ = nullptr;
  const moduleDescriptor* descriptor_ = nullptr;
  std::string path_;
};

// Where the command looks for the module, in order: $ZOV_MODULE_PATH (a file,
// or a folder holding libzovx12.so), the build tree beside the executable
// (../entry/), the installed layout (../lib/zov/), the executable's folder,
// and last the plain name (the system's library search).
std::vector<std::string> moduleCandidates(const std::string& executablePath);

// The path of the running executable.
std::string executablePath();

}  // namespace zov::host
