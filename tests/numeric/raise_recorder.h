// A stand-in host kernel for tests of the numerical library: it records the
// conditions raised through it and lets execution go on, as a host does
// whose handler resumes.
#pragma once

#include <cstdint>
#include <vector>

#include "zov/bind/binding.h"
#include "zov/kernel.h"

namespace zov::testing {

class raiseRecorder {
 public:
  raiseRecorder() {
    recorder_ = this;
    system_.raise = &raise;
    kernel_.kernelSystem = [](kernelVector*) { return &recorder_->system_; };
    saved_ = gModule.kernel;
    gModule.kernel = &kernel_;
  }
  ~raiseRecorder() {
    gModule.kernel = saved_;
    recorder_ = nullptr;
  }
  raiseRecorder(const raiseRecorder&) = delete;
  raiseRecorder& operator=(const raiseRecorder&) = delete;

  // The codes raised since the last call, oldest first.
  std::vector<std::uint32_t> take() {
    std::vector<std::uint32_t> out;
    out.swap(codes_);
    return out;
  }
  std::uint32_t lastMarker() const { return marker_; }

 private:
  static void raise(std::uint32_t code, std::uint32_t, std::uint32_t,
                    const std::uint64_t*, std::uint32_t marker) {
    recorder_->codes_.push_back(code);
    recorder_->marker_ = marker;
  }

  static inline raiseRecorder* recorder_ = nullptr;
  kernelSystemObject system_{};
  kernelVector kernel_{};
  kernelVector* saved_ = nullptr;
  std::vector<std::uint32_t> codes_;
  std::uint32_t marker_ = 0;
};

}  // namespace zov::testing
