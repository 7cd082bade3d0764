// The kernel vector's objects, kept by the runtime (internal to host/core).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/core/runtime.h"

namespace zov::host {

// Holds the objects that the kernel vector's functions hand out, so that they last as long as the
// runtime keeps this state. Work areas, loggers and context objects sit behind unique_ptr, which
// keeps each at its address while its container grows.
struct runtime::kernelState {
  kernelConditionObject conditions{};
  struct registration {
    std::uintptr_t id;
    kernelConditionRoutine routine;
    void* record;
  };
  std::vector<registration> registrations;
  std::uintptr_t nextRegistration = 1;

  kernelSystemObject system{};
  kernelLoggerFactory loggerFactory{};
  kernelLogger rootLogger;
  std::map<std::string, std::unique_ptr<kernelLogger>, std::less<>> loggers;
  std::map<std::string, int, std::less<>> loggerLevels;  // "" is the root
  kernelTextConverterObject converter{};

  struct workArea : kernelWorkAreaObject {
    std::string name;
    // Comes from calloc and is freed by hand; null until the area's one allocation succeeds.
    void* memory = nullptr;
  };
  std::vector<std::unique_ptr<workArea>> workAreas;

  struct contextObject : kernelContextObject {
    std::int32_t lastStatus = 0;
  };
  std::vector<std::unique_ptr<contextObject>> contextObjects;

  ~kernelState();
};

}  // namespace zov::host
