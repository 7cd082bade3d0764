// A live host with a step and its output manager, as the main routine makes
// them, and the procedure state of one series; shared by the writer tests.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/rvk_calls.h"
#include "host/core/testing.h"
#include "host/install.h"
#include "host/report/report_service.h"
#include "output/likelihood.h"
#include "output/objects.h"
#include "zov/codes.h"

namespace zov::testing {

inline bool missing(double v) {
  return (std::bit_cast<std::uint64_t>(v) >> 48) == 0xFFFF;
}

struct OutputFixture : ::testing::Test {
  host::testing::liveHost host{&host::installAllServices};
  host::report::reportWriter& writer = *host::report::current();
  std::unique_ptr<x12MainStructure> state =
      std::make_unique<x12MainStructure>();

  void SetUp() override { begin("X12", 12); }

  void begin(const char* proc, int period) {
    x12MainStructure& s = *state;
    std::memcpy(s.procName, proc, 4);
    s.printTolerance = 0.0001;
    s.proc.period = period;
    s.seasonalPeriod = period;
    std::strcpy(s.seriesName, "air");
    ASSERT_EQ(xoutroot(&s.outputRoot, host.session()), 0);
    outputAttribute e[] = {attrCounted(rvk::kSystem, "rvk", 3),
                           attrCounted(rvk::kClassWord, "manager", 7),
                           attrHandle(rvk::kHandleOut, nullptr),
                           attrInt(rvk::kCatalogue, 637)};
    ASSERT_EQ(rvkCall(s.outputRoot, nullptr, rvk::kCreate, 4, e), 0);
    s.outputManager = e[2].value.handle;
  }

  // Message texts as "[number] arguments", reals to 12 digits, so the tests
  // read the values the writer passed.
  void numericTexts() {
    writer.setFormatter([](int, int number, std::span<const msgArg> args) {
      std::string t = "[" + std::to_string(number) + "]";
      for (const msgArg& a : args) {
        char b[512];
        if (a.type == msgArg::real && missing(a.d))
          std::snprintf(b, sizeof b, " .");
        else if (a.type == msgArg::real)
          std::snprintf(b, sizeof b, " %.12g", a.d);
        else if (a.type == msgArg::integer)
          std::snprintf(b, sizeof b, " %lld", static_cast<long long>(a.i));
        else if (a.type == msgArg::counted)
          std::snprintf(b, sizeof b, " %.*s", a.length, a.s);
        else
          std::snprintf(b, sizeof b, " %s", a.s == nullptr ? "" : a.s);
        t += b;
      }
      return t;
    });
  }

  // The recorded calls of `f`, one line each, without their call numbers.
  template <class F>
  std::vector<std::string> record(F&& f) {
    writer.clearRecorded();
    writer.setRecording(true);
    f();
    writer.setRecording(false);
    std::vector<std::string> out;
    for (const std::string& l : writer.recorded())
      out.push_back(l.substr(l.find(' ') + 1));
    return out;
  }
  static std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
  }
  // Lines whose text contains `what`.
  static std::vector<std::string> grep(const std::vector<std::string>& lines,
                                       const std::string& what) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l.find(what) != std::string::npos) out.push_back(l);
    return out;
  }

  // Names of the columns that the recorded calls added, in order.
  static std::vector<std::string> columns(
      const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const std::string& l : grep(calls, "rvkAddColumn")) {
      const auto n = l.find("138:66=\"");
      out.push_back(l.substr(n + 8, l.find('"', n + 8) - n - 8));
    }
    return out;
  }

  const host::report::item& lastItem() {
    const auto& children = writer.document().steps.back()->root.children;
    return *children.back();
  }
  // Items of the step of a given kind, in order.
  std::vector<const host::report::item*> items(host::report::item::kind k) {
    std::vector<const host::report::item*> out;
    for (const auto& c : writer.document().steps.back()->root.children)
      if (c->type == k) out.push_back(c.get());
    return out;
  }

  // The HTML report parses as XML.
  void expectWellFormedHtml(const std::string& name) {
    const std::string file =
        std::string(ZOV_BINARY_DIR) + "/tests/output/" + name + ".html";
    std::ofstream(file) << writer.htmlText();
    const std::string cmd =
        "python3 -c \"import sys, xml.etree.ElementTree as E; "
        "E.parse(sys.argv[1])\" '" +
        file + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << file;
  }
};

// A CSV column of numbers after its header line.
inline std::vector<double> readColumn(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  std::vector<double> v;
  while (std::getline(in, line)) v.push_back(std::stod(line));
  return v;
}

// The airline model of log passengers: 144 observations, 13 lost to the
// differencing, three parameters (two MA coefficients and the variance).
// L from R 4.2.2 (/work data README): arima(diff(diff(log(AirPassengers)),
// 12), order=c(0,0,1), seasonal=list(order=c(0,0,1), period=12),
// include.mean=FALSE, method="ML")$loglik = 244.6964868.
inline mleInputs airlineFit() {
  mleInputs in;
  in.n = 144;
  in.m = 13;
  in.freeArma = 2;
  in.variance = 0.001348034;
  in.logLikelihood = 244.6964868;
  in.likelihoodAvailable = true;
  in.hasMa = true;
  return in;
}

}  // namespace zov::testing
