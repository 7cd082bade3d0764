// The runtime: service table, group-used marks, unbuilt services, return
// codes, options and the embedded catalogues.
#include <gtest/gtest.h>

#include "host/core/testing.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov::host {
namespace {

using testing::liveHost;

// A binding of a slot that no component fills (a data-set service).
using xdsclose_fn = int(void* dataSet);
inline int probeUnbuilt(void* ds) {
  return ZOV_BOUND(grpDataSets, xdsclose).orFail(-1, ds);
}

TEST(Runtime, BindingReachesHostAndMarksGroup) {
  liveHost host;
  EXPECT_EQ(host.context()->groupUsed[grpSupervisor], 0);
  EXPECT_EQ(xrcset(kRcOutputCall, kRcKindPlain), 0);
  EXPECT_EQ(host.context()->groupUsed[grpSupervisor], 1);
  EXPECT_EQ(host.context()->groupUsed[grpDataSets], 0);
  EXPECT_EQ(host.returnCode(), kRcOutputCall);
}

TEST(Runtime, UnbuiltServiceLogsItsNameAndSets9999) {
  liveHost host;
  EXPECT_EQ(probeUnbuilt(nullptr), -1);
  EXPECT_EQ(host.context()->groupUsed[grpDataSets], 1);
  EXPECT_TRUE(host.logContains("xdsclose is not built yet")) << host.logText();
  EXPECT_EQ(host.returnCode(), kRcInternal);
  EXPECT_EQ(host.rt().unbuiltCalls().size(), 1u);
}

TEST(Runtime, ReturnCodeKeepsTheMostSevere) {
  struct Case {
    std::initializer_list<int> codes;
    int expected;
  };
  // Severity order documented in runtime.h.
  const Case cases[] = {
      {{0}, 0},
      {{1016, 0}, 1016},
      {{9999, 1016, 0}, 9999},
      {{120, 0}, 120},
      {{108, 1008}, 1008},
      {{1008, 108}, 1008},
      {{3000, 2000}, 3000},
      {{2000, 1012}, 2000},
      {{1012, 120}, 1012},
      // A host status word passed as a return code is 9999 (1016 for
      // memory that ran out): never a number outside the documented codes.
      {{-5, 1016}, 9999},
      {{-5, 9999}, 9999},
      {{static_cast<int>(0x80008005u), 120}, 1016},
  };
  liveHost host;
  for (const Case& c : cases) {
    host.newStep();
    for (int code : c.codes) xrcset(code, kRcKindPlain);
    EXPECT_EQ(host.returnCode(), c.expected)
        << "first code " << *c.codes.begin();
  }
}

// A code that says a BY group failed marks the group being processed; the
// data engine takes the mark as the group ends, and a new step clears it.
TEST(Runtime, GroupFailureCodesMarkTheGroup) {
  struct Case {
    int code;
    bool marks;
  };
  const Case cases[] = {{0, false},   {108, true},   {1008, true},
                        {120, false}, {1012, false}, {9999, false}};
  liveHost host;
  for (const Case& c : cases) {
    host.newStep();
    xrcset(c.code, kRcKindPlain);
    EXPECT_EQ(host.rt().takeGroupFailure(), c.marks) << c.code;
    EXPECT_FALSE(host.rt().takeGroupFailure()) << c.code;
  }
  xrcset(kRcByGroupFailed, kRcKindPlain);
  host.newStep();
  EXPECT_FALSE(host.rt().takeGroupFailure());
}

TEST(Runtime, EmbeddedCataloguesParseCleanly) {
  liveHost host;
  EXPECT_TRUE(host.rt().messages().problems().empty())
      << host.rt().messages().problems().front();
  EXPECT_NE(host.rt().messages().find(kCatHost, 1), nullptr);
}

TEST(Runtime, OnlyOneRuntimeAtATime) {
  liveHost host;
  EXPECT_THROW(runtime second, std::logic_error);
  EXPECT_EQ(runtime::current(), &host.rt());
}

TEST(Options, SetReadAndRefuse) {
  liveHost host;
  std::intptr_t aux = 7;
  EXPECT_EQ(xopval("DEBUG", &aux), nullptr);
  EXPECT_TRUE(host.setOption("debug", "syn sem"));
  EXPECT_STREQ(xopval("DEBUG", &aux), "syn sem");

  EXPECT_FALSE(host.setOption("NOSUCH", "1"));
  EXPECT_TRUE(host.logContains("option NOSUCH is unknown"));
  EXPECT_FALSE(host.setOption("YEARCUTOFF", "19x"));
  EXPECT_FALSE(host.setOption("YEARCUTOFF", "1500"));
  EXPECT_TRUE(host.logContains("between 1582 and 19900"));
  // LOCALE takes a locale name and refuses anything else.
  // An empty value sets no locale.
  for (const char* good :
       {"en_US", "de_CH.UTF-8", "sr_RS@latin", "fr", "C", "", "es_419"})
    EXPECT_TRUE(host.setOption("LOCALE", good)) << good;
  for (const char* bad : {"xx_bogus", "EN_us", "e", "en_", "en_US.", "en-US",
                          "english", "en_US.this_codeset_is_far_too_long"})
    EXPECT_FALSE(host.setOption("LOCALE", bad)) << bad;
  EXPECT_TRUE(host.logContains("a locale name such as en_US"));
  std::intptr_t localeAux = 0;
  EXPECT_STREQ(xopval("LOCALE", &localeAux), "es_419");

  // xopfetch hands out a copy that xoprel releases.
  host.setOption("EVENTDS", "NODEFAULTS mylib.ev");
  char* text = nullptr;
  int length = -1;
  EXPECT_EQ(
      xopfetch("EVENTDS", 7, 0, 0, 0x100, &text, &length, 0, host.session()),
      0);
  ASSERT_NE(text, nullptr);
  // EVENTDS is handed framed, written with its parentheses or not.
  EXPECT_EQ(std::string(text, length), "(NODEFAULTS mylib.ev)");
  EXPECT_EQ(xoprel(host.session(), text), 0);
  host.setOption("EVENTDS", "(A.B)");
  ASSERT_EQ(
      xopfetch("EVENTDS", 7, 0, 0, 0x100, &text, &length, 0, host.session()),
      0);
  EXPECT_EQ(std::string(text, length), "(A.B)");
  EXPECT_EQ(xoprel(host.session(), text), 0);
  // Known but unset: no text, status 0; unknown: negative.
  EXPECT_EQ(xopfetch("INTERVALDS", 10, 0, 0, 0x100, &text, &length, 0,
                     host.session()),
            0);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_LT(
      xopfetch("BOGUS", 5, 0, 0, 0x100, &text, &length, 0, host.session()), 0);
}

// The two readers of the year cutoff see one setting.
TEST(Options, YearCutoffReadersAgree) {
  liveHost host;
  std::int64_t viaNumber = -1;
  std::int64_t viaKernel = 1950;
  int size = 8;
  kernelVector* k = host.rt().kernel();
  const char16_t name[] = u"QZ_NAME_YEARCUTOFF";
  EXPECT_NE(xopnum(kOptionYearCutoff, &viaNumber), 0);  // unset: both fail
  EXPECT_NE(k->kernelOption(k, name, 18, kOptionInteger, &viaKernel, &size), 0);
  EXPECT_EQ(viaKernel, 1950);  // untouched

  ASSERT_TRUE(host.setOption("yearcutoff", "1940"));
  EXPECT_EQ(xopnum(kOptionYearCutoff, &viaNumber), 0);
  EXPECT_EQ(k->kernelOption(k, name, 18, kOptionInteger, &viaKernel, &size), 0);
  EXPECT_EQ(viaNumber, 1940);
  EXPECT_EQ(viaKernel, 1940);
  EXPECT_EQ(size, 8);
  ASSERT_TRUE(host.setOption("QZ_NAME_YEARCUTOFF", "2000"));
  std::intptr_t aux;
  EXPECT_STREQ(xopval("YEARCUTOFF", &aux), "2000");
}

}  // namespace
}  // namespace zov::host
