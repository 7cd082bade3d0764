// Runs small programs of the statement language through the whole step:
// the program runner, the host parser over the module's grammar, x12main
// and the statement readers, with a live host (every service installed)
// and a library T of CSV files in a temporary folder.
//
//   zov::testing::programFixture f;
//   f.csv("sales", "date,y\n2000-01-01,1\n...");
//   auto out = f.run("proc x12 data=t.sales start=jan2000; var y; run;");
//   EXPECT_EQ(out.steps[0].returnCode, 0);
//   const x12MainStructure& s = f.state(0);  // copy taken before release
//
// The state copy keeps every scalar setting; pointers in it refer to memory
// the step has given back, except the copies kept here (outFlags).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/procstate.h"
#include "entry/main.h"
#include "entry/module.h"
#include "host/core/testing.h"
#include "host/install.h"
#include "host/parser/parser_service.h"
#include "tests/common/monthly_csv.h"

namespace zov::testing {

class programFixture {
 public:
  programFixture() : host_(&host::installAllServices) {
    static std::atomic<int> counter{0};
    folder_ = std::filesystem::temp_directory_path() /
              ("zov-f1-" + std::to_string(::getpid()) + "-" +
               std::to_string(counter++));
    std::filesystem::create_directories(folder_);
    captured().clear();
    stepInspector = &capture;
  }
  ~programFixture() {
    stepInspector = nullptr;
    captured().clear();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  programFixture(const programFixture&) = delete;
  programFixture& operator=(const programFixture&) = delete;

  // Writes T.member (member.csv in the library folder).
  void csv(const std::string& member, std::string_view text) {
    std::ofstream out(folder_ / (member + ".csv"), std::ios::binary);
    out << text;
  }

  // Runs a program after "LIBNAME T '<folder>';".
  host::programOutcome run(std::string_view program) {
    captured().clear();
    std::string text = "libname t '" + folder_.string() + "';\n";
    text += program;
    return host::runProgramText(host_.rt(), text, &x12main);
  }

  // The state of the n-th step that read its statements.
  const x12MainStructure& state(std::size_t n = 0) const {
    return *captured().at(n).state;
  }
  // The OUT= flag table of that step (377 flags per analysis variable).
  const std::vector<std::int32_t>& outFlags(std::size_t n = 0) const {
    return captured().at(n).outFlags;
  }
  std::size_t statesCaptured() const { return captured().size(); }

  host::testing::liveHost& host() { return host_; }
  bool logContains(std::string_view text) const {
    return host_.logContains(text);
  }
  std::string logText() const { return host_.logText(); }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  struct snapshot {
    std::unique_ptr<x12MainStructure> state;
    std::vector<std::int32_t> outFlags;
  };
  static std::vector<snapshot>& captured() {
    static std::vector<snapshot> s;
    return s;
  }
  static void capture(const x12MainStructure& s) {
    snapshot shot;
    shot.state = std::make_unique<x12MainStructure>(s);
    if (s.outFlags != nullptr && s.analysisCount > 0)
      shot.outFlags.assign(s.outFlags, s.outFlags + 377 * s.analysisCount);
    captured().push_back(std::move(shot));
  }

  host::testing::liveHost host_;
  std::filesystem::path folder_;
};

}  // namespace zov::testing
