// Test fixture of the statement readers: a live host whose numbered
// messages are recorded by (catalogue, number), a procedure state, and
// statement nodes built by hand (tests/common/statement_node.h).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "common/procstate.h"
#include "entry/reader.h"
#include "host/core/testing.h"
#include "host/install.h"
#include "tests/common/statement_node.h"
#include "zov/bind/supervisor.h"
#include "zov/grammar.h"

namespace zov::testing {

struct recordedMessage {
  int catalogue;
  int number;
};

// The messages issued since the fixture started, by (catalogue, number).
inline std::vector<recordedMessage>& recorded() {
  static std::vector<recordedMessage> messages;
  return messages;
}
inline int recordMessage(hostSession*, int catalogue, int number, msgArgs) {
  recorded().push_back({catalogue, number});
  return 0;
}

class statementTest : public ::testing::Test {
 protected:
  statementTest() : host_(&zov::host::installAllServices) {
    host_.rt().install<xmsput_fn>(grpSupervisor, slot::xmsput, &recordMessage);
    host_.rt().install<xmsput2_fn>(grpSupervisor, slot::xmsput2,
                                   &recordMessage);
    recorded().clear();
    state_ = std::make_unique<x12MainStructure>();
    std::memcpy(state_->procName, "X12", 4);
    state_->accepted = 1;
    // The step's instance, through which the reader's memory is kept.
    instance_.state = state_.get();
    host_.context()->task->step->procInstance = &instance_;
  }
  ~statementTest() override {
    readerRelease(*state_);
    host_.context()->task->step->procInstance = nullptr;
  }

  x12MainStructure& state() { return *state_; }
  zov::host::testing::liveHost& host() { return host_; }

  // True when message 637/number (or catalogue/number) was issued.
  static bool issued(int number, int catalogue = 637) {
    for (const recordedMessage& m : recorded())
      if (m.catalogue == catalogue && m.number == number) return true;
    return false;
  }
  static int messageCount() { return static_cast<int>(recorded().size()); }

 private:
  zov::host::testing::liveHost host_;
  std::unique_ptr<x12MainStructure> state_;
  procInstance instance_;
};

}  // namespace zov::testing
