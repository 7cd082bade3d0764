// Session and supervisor services: pools, allocation failures, messages, the
// log line services, named objects, callbacks and interrupts.
#include <gtest/gtest.h>

#include <cstring>

#include "host/core/testing.h"
#include "zov/bind/hooks.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov::host {
namespace {

using testing::liveHost;

bool allZero(const void* p, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n; ++i)
    if (b[i] != 0) return false;
  return true;
}

TEST(Pools, AllocateResizeEmptyDelete) {
  liveHost host;
  allocatorOps* pool = nullptr;
  ASSERT_EQ(xmpnew(&pool, 0, 1024, 2, host.session()), 0);
  ASSERT_NE(pool, nullptr);
  auto* a =
      static_cast<double*>(xmpalloc(pool, 10 * sizeof(double), kAllocWork));
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(allZero(a, 10 * sizeof(double)));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
  for (int i = 0; i < 10; ++i) a[i] = i + 0.5;
  // Growing keeps the contents and zero-fills the rest; old size may be -1.
  auto* b =
      static_cast<double*>(xmprealloc(pool, a, -1, 20 * sizeof(double), 4));
  ASSERT_NE(b, nullptr);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(b[i], i + 0.5);
  EXPECT_TRUE(allZero(b + 10, 10 * sizeof(double)));
  // The pool is itself an allocator.
  void* c = pool->allocate(pool, 32, kAllocState);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(hostAllocator::from(pool)->outstandingBlocks(), 2u);
  EXPECT_EQ(xmpfree(pool, c, 0, 4), 0);
  EXPECT_EQ(xmpempty(pool), 0);
  EXPECT_EQ(hostAllocator::from(pool)->outstandingBlocks(), 0u);
  EXPECT_EQ(xmpdel(pool), 0);
  EXPECT_EQ(host.rt().poolCount(), 0u);
  // xmprealloc also serves the host's other allocators.
  allocatorOps* series = host.context()->seriesInputAllocator;
  void* d = xmprealloc(series, nullptr, -1, 16, 0x1006);
  ASSERT_NE(d, nullptr);
  series->release(series, d, -1, 4);
}

TEST(Pools, MisuseIsRefusedNotFatal) {
  liveHost host;
  allocatorOps* p1 = xmpmake(0, 1024, 6);
  allocatorOps* p2 = xmpmake(0, 1024, 6);
  void* block = xmpalloc(p1, 8, kAllocState);
  EXPECT_NE(xmpfree(p2, block, 0, 4), 0);  // not p2's block
  EXPECT_TRUE(host.logContains("does not hold"));
  EXPECT_EQ(xmpfree(p1, block, 0, 4), 0);
  allocatorOps notAPool{nullptr, nullptr};  // an allocator of someone else
  EXPECT_EQ(xmpalloc(&notAPool, 8, 0), nullptr);
  EXPECT_NE(xmpdel(&notAPool), 0);
  EXPECT_EQ(xmpdel(nullptr), 0);
}

// The module's out-of-memory path: null block, pending condition, message,
// return code 1016 that a later final 0 does not hide.
TEST(Pools, ForcedFailureGives1016) {
  liveHost host;
  allocatorOps* pool = nullptr;
  ASSERT_EQ(xmpnew(&pool, 0, 1024, 2, host.session()), 0);
  host.failAllocation(2);
  void* first = xmpalloc(pool, 64, kAllocWork);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(xcdpend(), 0);
  void* second = xmpalloc(pool, 4096, kAllocWork);
  EXPECT_EQ(second, nullptr);
  int code = xcdpend();
  ASSERT_EQ(code, kStatusNoMemory);
  xcdmsg(code);
  xrcset(kRcNoMemory, kRcKindInternal);
  EXPECT_TRUE(host.logContains("could not obtain a block of 4096 bytes"));
  EXPECT_EQ(xcdpend(), 0);  // reported
  xrcset(kRcOk, kRcKindPlain);
  EXPECT_EQ(host.returnCode(), kRcNoMemory);
  // The switch is one-shot: the next allocation works and clears nothing.
  EXPECT_NE(xmpalloc(pool, 8, kAllocWork), nullptr);
  // Making a pool counts as an allocation too.
  host.failAllocation(1);
  allocatorOps* none = reinterpret_cast<allocatorOps*>(1);
  EXPECT_LT(xmpnew(&none, 0, 1024, 2, host.session()), 0);
  EXPECT_EQ(none, nullptr);
  host.failAllocation(1);
  EXPECT_EQ(xmpmake(0, 1024, 6), nullptr);
  EXPECT_EQ(xcdpend(), kStatusNoMemory);
}

TEST(Messages, TypedSlotsFallbacksAndSizes) {
  liveHost host;
  catalogue& cat = host.rt().messages();
  cat.add(kCatX12, 9001, severity::error,
          "Series {1:text} has {2:int} values, mean {3:real}.");
  cat.add(kCatX12, 9002, severity::note, "Period {1:text}.");

  xmsput(host.session(), kCatX12, 9001, {"sales%n%s", 12, 2.5});
  EXPECT_EQ(host.log().back(),
            "ERROR: Series sales%n%s has 12 values, mean 2.5.");
  xmsput0(kCatX12, 9002, {msgArg::chars(3, "X13 and more")});
  EXPECT_EQ(host.log().back(), "NOTE: Period X13.");
  // A number without a text, and a message given too few arguments.
  xmsput(host.session(), kCatX12, 9003, {7, "abc"});
  EXPECT_EQ(host.log().back(),
            "WARNING: (message 637/9003 has no text; arguments: [7] [abc])");
  xmsput(host.session(), kCatX12, 9001, {"x"});
  EXPECT_EQ(host.log().back(), "ERROR: Series x has {2:?} values, mean {3:?}.");

  // xmsfmt cuts to the size, writes no terminator, never returns < 0.
  char buf[12];
  std::memset(buf, '#', sizeof buf);
  int n = xmsfmt(host.session(), buf, 8, kCatX12, 9002, {"ABCDEF"});
  EXPECT_EQ(n, 8);
  EXPECT_EQ(std::string(buf, 9), "Period A#");
  EXPECT_GT(xmsfmt0(buf, 12, kCatX12, 9999, {}), 0);
  EXPECT_EQ(xmsfmt0(buf, 0, kCatX12, 9002, {"A"}), 0);

  const char* text = nullptr;
  int length = -1;
  EXPECT_EQ(xmstext(kCatX12, 9002, &text, &length), 0);
  EXPECT_EQ(std::string(text, length), "Period {1:text}.");
  EXPECT_NE(xmstext(kCatX12, 9003, &text, &length), 0);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(length, 0);

  // The second message output.
  std::vector<std::string> second;
  host.rt().setSecondOutput(
      [&](std::string_view l) { second.emplace_back(l); });
  xmsput2(host.session(), kCatX12, 9002, {"Q"});
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0], "NOTE: Period Q.");
}

TEST(Messages, CatalogueFileProblemsAreReported) {
  catalogue cat;
  cat.parseFile("637-demo.txt",
                "# comment\n"
                "\n"
                "1|NOTE|first\n"
                "2|LOUD|bad severity\n"
                "three|NOTE|bad number\n"
                "1|ERROR|duplicate\n"
                "4|WARNING|a|bar in text\r\n");
  cat.parseFile("notes.txt", "1|NOTE|x\n");
  ASSERT_EQ(cat.problems().size(), 4u);
  EXPECT_NE(cat.problems()[0].find("637-demo.txt:4"), std::string::npos);
  EXPECT_NE(cat.problems()[1].find("637-demo.txt:5"), std::string::npos);
  EXPECT_NE(cat.problems()[2].find("already defined"), std::string::npos);
  EXPECT_NE(cat.problems()[3].find("catalogue number"), std::string::npos);
  ASSERT_NE(cat.find(637, 4), nullptr);
  EXPECT_EQ(cat.find(637, 4)->text, "a|bar in text");
  EXPECT_EQ(cat.find(637, 1)->text, "first");
}

// The embedded catalogues are read once and shared: every catalogue finds
// the same entries, whose texts are C strings (the module reads them
// through xmstext); what one catalogue adds or parses stays its own.
TEST(Messages, EmbeddedEntriesAreSharedAndOwnEntriesStayApart) {
  catalogue a, b;
  a.loadEmbedded();
  b.loadEmbedded();
  struct Case {
    int cat, number;
    const char* start;
  };
  // The last lines of host/catalogues/1-host.txt, 150-data.txt,
  // 637-regarima.txt and 883-eventselect.txt.
  const Case kCases[] = {
      {1, 11, "The messages that follow are for the BY group "},
      {150, 42, "The data set {1:text} ({2:text}) has no observation"},
      {637, 2075, "The regression of the series {1:text} leaves no r"},
      {883, 434, "Locale"},
  };
  for (const Case& c : kCases) {
    const messageEntry* e = a.find(c.cat, c.number);
    ASSERT_NE(e, nullptr) << c.cat << "/" << c.number;
    EXPECT_EQ(e, b.find(c.cat, c.number));
    EXPECT_EQ(e->text.substr(0, std::strlen(c.start)), c.start);
    EXPECT_EQ(std::strlen(e->text.data()), e->text.size()) << c.number;
  }
  // Numbers past a catalogue's last, below 0, and an unknown catalogue.
  for (const auto& [cat, number] :
       {std::pair{637, 8402}, {637, 70000}, {1, -1}, {999, 1}})
    EXPECT_EQ(a.find(cat, number), nullptr) << cat << "/" << number;
  a.add(1, 11, severity::error, "replaced");
  EXPECT_EQ(a.find(1, 11)->text, "replaced");
  EXPECT_EQ(a.find(1, 11)->level, severity::error);
  EXPECT_EQ(b.find(1, 11)->level, severity::note);
  b.parseFile("1-more.txt", "11|NOTE|again\n9000|WARNING|new\r\n");
  ASSERT_EQ(b.problems().size(), 1u);
  EXPECT_NE(b.problems()[0].find("already defined in 1-host.txt"),
            std::string::npos);
  ASSERT_NE(b.find(1, 9000), nullptr);
  EXPECT_EQ(std::strlen(b.find(1, 9000)->text.data()), 3u);
  EXPECT_EQ(a.find(1, 9000), nullptr);
  EXPECT_TRUE(a.problems().empty());
}

TEST(Log, LinesAndFormats) {
  liveHost host;
  xlogprt("No memory obtained for main structure.");
  EXPECT_EQ(host.log().back(), "No memory obtained for main structure.");
  // Already formatted text: printed as it stands, percent signs included.
  xlogprt("Series 100%s %n done");
  EXPECT_EQ(host.log().back(), "Series 100%s %n done");
  xlogprt("zintnx2: bad intcode=%i", 77);
  EXPECT_EQ(host.log().back(), "zintnx2: bad intcode=77");
  xlogfmt("%n Current List:");
  EXPECT_EQ(host.log()[host.log().size() - 2], "");
  EXPECT_EQ(host.log().back(), " Current List:");
  xlogfmt("%*s required=%d", 4, "ABCDEF", 1);
  EXPECT_EQ(host.log().back(), "ABCD required=1");
  // Piecewise line: text, numbers, end.
  xlogtext(host.session(), "row 3:");
  xlognum(host.session(), 0.25, 10, 10, 0);
  xlognum(host.session(), -2.0, 10, 10, 0);
  xlogend(host.session());
  EXPECT_EQ(host.log().back(), "row 3:      0.25        -2");
  xlogtext(host.session(), "a%nb");
  xlogend(host.session());
  EXPECT_EQ(host.log()[host.log().size() - 2], "a");
  EXPECT_EQ(host.log().back(), "b");
}

int gDestroyed = 0;
void destroyCounter(hostSession*, namedSlot* slot) {
  ++gDestroyed;
  delete static_cast<int*>(slot->object);
}

TEST(NamedObjects, FindCreateSetDelete) {
  gDestroyed = 0;
  {
    liveHost host;
    hostSession* s = host.session();
    namedSlot* slot = nullptr;
    std::intptr_t aux = 0;
    EXPECT_EQ(xnofind(s, 0, "_ZTSXSPARSE_", 12, &slot, &aux),
              kStatusNoSuchName);
    hostCallback* destructor = nullptr;
    ASSERT_EQ(xcbmake(&destroyCounter, &destructor, s, nullptr), 0);
    ASSERT_EQ(xnoslot(s, &slot, nullptr, destructor), 0);
    ASSERT_EQ(xnoname(s, 1, "_ZTSXSPARSE_", 12, slot), 0);
    EXPECT_LT(xnoname(s, 1, "_ZTSXSPARSE_", 12, slot + 0) - 1, 0);
    EXPECT_GE(xnoset(s, slot, new int(5)), 0);
    namedSlot* found = nullptr;
    ASSERT_EQ(xnofind(s, 2, "_ZTSXSPARSE_", 12, &found, &aux), 0);
    EXPECT_EQ(found, slot);
    EXPECT_EQ(*static_cast<int*>(found->object), 5);
    // A second slot may not take the same name.
    namedSlot* other = nullptr;
    ASSERT_EQ(xnoslot(s, &other, nullptr, nullptr), 0);
    EXPECT_LT(xnoname(s, 1, "_ZTSXSPARSE_", 12, other), 0);
    EXPECT_EQ(xnodel(s, slot), 0);
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_EQ(xnofind(s, 0, "_ZTSXSPARSE_", 12, &found, &aux),
              kStatusNoSuchName);
    // One more left for the end of the session.
    namedSlot* last = nullptr;
    ASSERT_EQ(xnoslot(s, &last, new int(6), destructor), 0);
    ASSERT_EQ(xnoname(s, 1, "_ZQZECINTC_", 11, last), 0);
  }
  EXPECT_EQ(gDestroyed, 2);
  // Before a module is unloaded its objects go (once): endSession.
  {
    liveHost host;
    hostCallback* destructor = nullptr;
    namedSlot* slot = nullptr;
    xcbmake(&destroyCounter, &destructor, host.session(), nullptr);
    xnoslot(host.session(), &slot, new int(1), destructor);
    host.rt().endSession();
    EXPECT_EQ(gDestroyed, 3);
  }
  EXPECT_EQ(gDestroyed, 3);
}

int gHandlerCalls = 0;
int answerInterrupt(hostConditionRecord* record) {
  ++gHandlerCalls;
  record->status = 0x80003036u;
  return static_cast<int>(0x8000301Fu);
}
int jumpOnInterrupt(hostConditionRecord* record) {
  engineJump e;
  e.code = record->code;
  throw e;
}

TEST(Interrupts, PollCallsTheStepHandler) {
  liveHost host;
  EXPECT_EQ(xsesspoll(host.session()), 0);  // nothing pending
  hostCallback* handle = nullptr;
  ASSERT_EQ(xcbmake(&answerInterrupt, &handle, host.session(), nullptr), 0);
  xcbcond(handle);
  gHandlerCalls = 0;
  runtime::requestInterrupt();
  EXPECT_EQ(xsesscall(host.session(), 0), 1);
  EXPECT_EQ(gHandlerCalls, 1);
  EXPECT_TRUE(host.rt().interrupted());
  // A handler that jumps: the exception reaches the guard (here, the test).
  hostCallback* jumper = nullptr;
  xcbmake(&jumpOnInterrupt, &jumper, host.session(), nullptr);
  xcbcond(jumper);
  runtime::requestInterrupt();
  EXPECT_THROW(xsesspoll(host.session()), engineJump);
  // With no handler the host throws its own interrupt.
  xcbfree(&jumpOnInterrupt);
  EXPECT_EQ(host.rt().stepHandler(), nullptr);
  runtime::requestInterrupt();
  EXPECT_THROW(host.rt().kernel()->kernelPoll(host.rt().task(), 0),
               hostInterrupt);
}

TEST(Comparisons, HostTextServices) {
  liveHost host;
  EXPECT_EQ(xstcmp("EASTER", "EASTER", 6), 0);
  EXPECT_LT(xstcmp("EASTER", "EASTES", 6), 0);
  EXPECT_EQ(xstcmp("AB", "AC", 1), 0);
  // Collation: case-insensitive with blank padding.
  EXPECT_EQ(xstcoll("abc", 3, "ABC  ", 5, nullptr), 0);
  EXPECT_LT(xstcoll("abc", 3, "ABD", 3, nullptr), 0);
  EXPECT_GT(xstcoll("AB!", 3, "ab", 2, nullptr), 0);
  EXPECT_NE(xstcolleq("Sales", 5, "SALES", 5), 0);
  EXPECT_EQ(xstcolleq("Sales", 5, "SALEZ", 5), 0);
}

}  // namespace
}  // namespace zov::host
