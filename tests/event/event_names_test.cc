// Predefined event names, the code tables, time texts and the EVENT
// statement's selection.
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "event/event_remove.h"
#include "event_fixture.h"
#include "numeric/missing.h"
#include "zov/bind/formats.h"

namespace zov::testing {
namespace {

// Dates: (date(y, m, d) - date(1960, 1, 1)).days in Python;
// datetimes: (datetime(...) - datetime(1960, 1, 1)).total_seconds().
constexpr double k1Jan1955 = -1826;
// The day count of 1 January 1955 turned into seconds, plus the time of day: -1826 * 86400 =
// -157766400, and 10:30 adds 37800, which gives -157728600.
constexpr double k1Jan1955At1030 = -157728600;

using EventNames = eventFixture;

TEST_F(EventNames, RecognisersAndCodes) {
  newSet();
  struct seasCase {
    const char* name;
    // In the accepted rows the code is 100 times the season count plus the season's number from 1:
    // MARCH is 12 * 100 + 3 = 1203, DTQTR_4 is 404, and HOUR0, the first of 24, is 2401. OBS_
    // counts as one season but takes numbers up to 100, so OBS_100 is 200.
    int code, interval;
  };
  // The underscore form counts seasons 1 to the interval's season count.
  const seasCase seas[] = {
      {"MARCH", 1203, 45},  {"DTMONTH_3", 1203, 45}, {"MONTH_3", 0, 0},
      {"OBS_1", 101, 1},    {"OBS_100", 200, 1},     {"OBS_101", 0, 0},
      {"DTYEAR_2", 0, 0},   {"DTYEAR_21", 0, 0},     {"DTDAY_7", 707, 25},
      {"DTDAY_8300", 0, 0}, {"DTQTR_-29", 0, 0},     {"DTQTR_4", 404, 50},
      {"SUNDAY", 701, 25},  {"QUARTER2", 402, 50},   {"HOUR0", 2401, 20}};
  for (const seasCase& c : seas) {
    // Refused names expect 0 here too, so the check passes whether evseasnm clears the interval or
    // leaves it alone.
    int interval = 0;
    EXPECT_EQ(
        evseasnm(c.name, static_cast<int>(std::strlen(c.name)), &interval),
        c.code)
        << c.name;
    EXPECT_EQ(interval, c.interval) << c.name;
  }
  // The code is 9000 + 35 * (month - 1) + 5 * (weekday - 1) + (n - 1): X1W2JANYR gives 0 + 5 + 0 =
  // 9005, and X4W5NOVYR, used further down, gives 350 + 20 + 3 = 9373. The next two names fail
  // because n stops at 5 and the weekday at 7. The three null outputs show that the code can be
  // asked for alone.
  EXPECT_EQ(evnthwd("X1W2JANYR", 9, nullptr, nullptr, nullptr), 9005);
  EXPECT_EQ(evnthwd("X6W2JANYR", 9, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(evnthwd("X1W8JANYR", 9, nullptr, nullptr, nullptr), 0);

  struct outCase {
    const char* name;
    int code, kind;
    double value;
    // The number after the time text, which only the TLS row reports: TLS10OBS3 gives 3, while the
    // 5 that ends AO01JAN1955D5 is accepted but leaves the count 0.
    std::int64_t count;
  };
  const outCase out[] = {
      {"AO2OBS", 101, 4, 2, 0},
      {"LS", 0, 0, kMissing, 0},
      {"CBLS10OBS", 112, 4, 10, 0},
      {"TLS01JAN1955D", 0, 8, k1Jan1955, 0},  // no count
      {"TLS10OBS3", 111, 4, 10, 3},
      {"AO01JAN1955D5", 101, 8, k1Jan1955, 0},
      {"tc01jan1955h10m30s00dt", 105, 10, k1Jan1955At1030, 0},
      {"TCNOTADATE", 0, 0, kMissing, 0}};
  for (const outCase& c : out) {
    double value = 0;
    // Kind, count and status start at values no row expects, so evoutnm has to write all three,
    // for a refused name as well.
    int kind = -1;
    std::int64_t count = -1;
    int status = -1;
    EXPECT_EQ(evoutnm(c.name, static_cast<int>(std::strlen(c.name)), 0, &value,
                      &kind, &count, &status),
              c.code)
        << c.name;
    EXPECT_EQ(kind, c.kind) << c.name;
    EXPECT_EQ(count, c.count) << c.name;
    EXPECT_EQ(status, c.code != 0 ? 0 : 3) << c.name;
    // A refused name is judged by its kind, count and status alone; the kMissing in its row is not
    // compared.
    if (c.code != 0) {
      EXPECT_EQ(value, c.value) << c.name;
    }
  }

  // evpdcode: predefined forms first, then the set; a 32-character name
  // defined in the set is found whole.
  const std::string long32(32, 'Q');
  evnewsmp(set, nullptr, "Strike", nullptr, 0, 0, nullptr);
  evnewsmp(set, nullptr, long32.c_str(), nullptr, 0, 0, nullptr);
  char field[32];
  // Passes the name as a blank-padded field of exactly 32 characters with no terminating null, so
  // evpdcode has to work by width. A full 32-character name leaves no blank to stop at.
  auto code = [&](const char* n) {
    std::memset(field, ' ', 32);
    std::memcpy(field, n, std::min<std::size_t>(std::strlen(n), 32));
    return evpdcode(field, set);
  };
  EXPECT_EQ(code("EASTER"), 20);
  EXPECT_EQ(code("STRIKE"), 19);
  EXPECT_EQ(code("OTHER"), 0);
  EXPECT_EQ(code(long32.c_str()), 19);
  EXPECT_EQ(code("X4W5NOVYR"), 9373);

  // Groups and ordering.
  eventName* members = nullptr;
  EXPECT_EQ(evgrpmbr(set, nullptr, "QUADTREND", &members), 0);
  EXPECT_EQ(evselcount(members), 2);
  EXPECT_EQ(evgrpmbr(set, nullptr, "HOLIDAYS", &members), 32);
  eventTimeIndex index;
  zintprs("MONTH", 5, &index.interval.interval);
  char group[33] = {};
  EXPECT_EQ(evgrpnm("SEASONAL", group, &index), 0);
  EXPECT_STREQ(group, "MONTHS");
  // SEASONAL stands for a different group at each interval, so without a time index there is
  // nothing to choose by and the call returns 12.
  EXPECT_EQ(evgrpnm("SEASONAL", group, nullptr), 12);
  evnmfree(&members);

  newSet();
  for (const char* n : {"b", "A", "c"})
    evnewsmp(set, nullptr, n, nullptr, 0, 0, nullptr);
  // The definitions are added out of order, so the sort must relink them. A, b, c is the same
  // order with or without regard to case, so this does not settle how case is treated.
  EXPECT_GT(evsort(set), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "b", "c"}));
}

TEST_F(EventNames, EveryNthWeekdayCodeRoundTrips) {
  const char* months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  // One flag for each combination of 12 months, 5 occurrences and 7 weekdays: 12 * 5 * 7 = 420.
  std::vector<bool> seen(420, false);
  for (int m = 1; m <= 12; ++m)
    for (int n = 1; n <= 5; ++n)
      for (int d = 1; d <= 7; ++d) {
        const std::string name = "X" + std::to_string(n) + "W" +
                                 std::to_string(d) + months[m - 1] + "YR";
        int n2 = 0, d2 = 0, m2 = 0;
        const int c = evnthwd(name.c_str(), 9, &n2, &d2, &m2);
        // These two must be ASSERTs: the code less kCodeNthFirst indexes the flags below, and a
        // code out of range would reach outside the vector.
        ASSERT_GE(c, kCodeNthFirst) << name;
        ASSERT_LE(c, kCodeNthLast) << name;
        // A flag already set means that two names share one code, which decoding could not tell
        // apart.
        EXPECT_FALSE(seen[static_cast<std::size_t>(c - kCodeNthFirst)]);
        seen[static_cast<std::size_t>(c - kCodeNthFirst)] = true;
        EXPECT_EQ(n2, n);
        EXPECT_EQ(d2, d);
        EXPECT_EQ(m2, m);
      }
}

TEST_F(EventNames, OutlierNamesAndTimeTextsRoundTrip) {
  newSet();
  {
    // A TLS count beyond the 64-bit range is no count.
    const char* name = "TLS10OBS99999999999999999999";
    std::int64_t count = 0;
    int status = 0;
    EXPECT_EQ(evoutnm(name, static_cast<int>(std::strlen(name)), 0, nullptr,
                      nullptr, &count, &status),
              0);
    EXPECT_EQ(status, 3);
  }
  std::mt19937 random(20261214);
  // The ends are 1 January 1900 and 31 December 2099, so both signs of the day count are drawn.
  std::uniform_int_distribution<int> day(-21914, 51134);  // 1900..2100
  std::uniform_int_distribution<int> second(0, 86399);
  std::uniform_int_distribution<int> obs(1, 100000);
  int informat[3] = {};
  // The order must match the values of which in the loop: 0 is a date (kind 8), 1 a datetime (kind
  // 10), 2 an observation number (kind 4).
  const char* informats[3] = {"DATE", "DATETIME", "INT"};
  for (int k = 0; k < 3; ++k)
    xfmfind(host.session(), informats[k],
            static_cast<int>(std::strlen(informats[k])), 'I', nullptr,
            &informat[k]);
  eventName* list = nullptr;
  for (int i = 0; i < 200; ++i) {
    // The remainder by 3 picks the kind and the remainder by 2 picks AO or LS, so any six rounds
    // in a row cover every pairing.
    const int which = i % 3;
    const int kind = which == 0 ? 8 : which == 1 ? 10 : 4;
    // Every value is a whole number small enough for a double to hold exactly, which is why the
    // comparisons after the round trip can ask for equality.
    const double value = which == 0   ? day(random)
                         : which == 1 ? day(random) * 86400.0 + second(random)
                                      : obs(random);
    char buffer[40] = {};
    // evtmfmt read back by the informat.
    const int n = evtmfmt(value, kind, buffer);
    ASSERT_GT(n, 0);
    double back = 0;
    EXPECT_EQ(xfmread(buffer, n, 0, informat[which], &back), 0) << buffer;
    EXPECT_EQ(back, value) << buffer;
    // evoutladd names read back by evoutnm.
    ASSERT_EQ(evoutladd(1 + i % 2, value, kind, buffer, set, &list), 0)
        << buffer;
    double v = 0;
    int k = 0;
    std::int64_t count = 0;
    int status = 0;
    EXPECT_EQ(evoutnm(buffer, static_cast<int>(std::strlen(buffer)), 0, &v, &k,
                      &count, &status),
              i % 2 == 0 ? kCodeAO : kCodeLS)
        << buffer;
    EXPECT_EQ(v, value) << buffer;
    EXPECT_EQ(k, kind) << buffer;
  }
  char buffer[40] = {};
  EXPECT_EQ(evtmfmt(0, 5, buffer), -1);
  EXPECT_EQ(evoutladd(3, 0, 8, buffer, set, &list), 21);
  evoutladd(1, k1Jan1955At1030, 10, buffer, set, &list);
  // The round trips would accept any spelling that reads back; this pins the text itself, with
  // small h, m and s and a capital DT.
  EXPECT_STREQ(buffer, "AO01JAN1955h10m30s00DT");
}

TEST_F(EventNames, CodeTablesBothWays) {
  EXPECT_EQ(evtypcd("TEMPRAMP", 8), 4);
  EXPECT_EQ(evtypcd("TR", 2), 4);
  EXPECT_TRUE(isMissing(evtypcd("BOGUS", 5)));
  eventDefinition d;
  d.type = 4;
  // Resolved durations are one more than the given ones, and 0 means without limit. Written back,
  // 0 becomes .A and the 3 below becomes 2.
  d.durBefore = 0;
  d.durAfter = 3;
  d.slopeBefore = 1;
  d.slopeAfter = 2;
  eventRow row;
  evtyptx(&row, &d);
  EXPECT_EQ(std::string(row.typeText, 2), "TR");
  evslptx(&row, &d);
  // Compared by bits, so that .A is told apart from other missing values.
  EXPECT_EQ(doubleBits(row.durBeforeNumber), missingBits('A'));
  EXPECT_EQ(row.durAfterNumber, 2);
  EXPECT_EQ(std::string(row.slopeBeforeText, 5), "DECAY");
  char rule[32];
  // The return value is the length of the text written, 6 for MINMAG.
  EXPECT_EQ(evrultx(5, rule), 6);
  EXPECT_EQ(std::string(rule, 6), "MINMAG");
  EXPECT_EQ(evrultx(0, rule), 1);
  // Class texts: trimmed and upper-cased first.
  evrowdflt(&row);
  std::memcpy(row.eventClassText, "  comb  ", 8);
  evrowtrim(&row);
  EXPECT_EQ(evclscd(&row), kClassComb);
  // Blanking the whole field also clears what COMB left, so that OTHER, copied in below without a
  // terminator, is followed by blanks. A blank class and an unknown one get different codes.
  std::memset(row.eventClassText, ' ', 32);
  EXPECT_EQ(evclscd(&row), kClassNone);
  std::memcpy(row.eventClassText, "OTHER", 5);
  EXPECT_EQ(evclscd(&row), kClassUnknown);
}

// What evselect made for a name: its definition's content.
struct made {
  const char* name;
  int cls;
  int keyCode;     // -1: no key
  int timingKind;  // 0: no timing
  double timing;
  int type;
  double value;
  // The pulse is an interval code, the same 25 and 45 that the day and month names give in
  // RecognisersAndCodes. The durations are the resolved ones: the count 3 of TLS01JAN1955D3
  // becomes 4, and 0 runs to the end of the series on that side.
  int pulse, durBefore, durAfter, shift;
};

TEST_F(EventNames, EventStatementMakesEveryPredefinedFamily) {
  const made cases[] = {
      {"EASTER", 1, 20, 0, 0, 1, 1, 25, 1, 1, 0},
      {"X4W5NOVYR", 1, 9373, 0, 0, 1, 1, 25, 1, 1, 0},
      {"JANUARY", 1, 1201, 0, 0, 1, 1, 45, 1, 1, 0},
      {"DTMONTH_3", 1, 1203, 0, 0, 1, 1, 45, 1, 1, 0},
      {"AO01JAN1955D", 1, -1, 8, k1Jan1955, 1, 1, 0, 1, 1, 0},
      {"LS01JAN1955D", 1, -1, 8, k1Jan1955, 2, 1, 0, 1, 0, 0},
      {"TC01JAN1955D", 1, -1, 8, k1Jan1955, 5, 1, 0, 1, 0, 0},
      {"TLS01JAN1955D3", 1, -1, 8, k1Jan1955, 2, 1, 0, 1, 4, 0},
      {"NLS01JAN1955D", 1, -1, 8, k1Jan1955, 2, -1, 0, 1, 0, 0},
      {"CBLS10OBS", 1, -1, 4, 10, 2, -1, 0, 0, 1, -1},
      {"AO01JAN1955h10m30s00DT", 1, -1, 10, k1Jan1955At1030, 1, 1, 0, 1, 1, 0},
      {"AO5OBS", 1, -1, 4, 5, 1, 1, 0, 1, 1, 0},
      {"LINEAR", 1, -1, 4, 0, 6, 1, 0, 0, 0, 0},
      {"QUAD", 1, -1, 4, 0, 7, 1, 0, 0, 0, 0},
      {"CUBIC", 1, -1, 4, 0, 8, 1, 0, 0, 0, 0},
      {"INVERSE", 1, -1, 4, 1, 9, 1, 0, 1, 0, 0},
      {"LOG", 1, -1, 4, 1, 10, 1, 0, 1, 0, 0},
      {"WEASTER", 4, -1, 0, 0, 1, 1, 25, 22, 1, 0}};
  for (const made& c : cases) {
    // Each name gets its own set, so a definition made for an earlier case cannot be found, and
    // after the last round set->first is the WEASTER definition checked below.
    newSet();
    host.clearLog();
    // The statement's node and slots point into the object itself, so it has to be used where it
    // was built and not copied.
    eventStatement statement({c.name});
    eventName* list = nullptr;
    ASSERT_EQ(evselect(statement.node, set, &list), 0) << c.name;
    EXPECT_EQ(evselcount(list), 1) << c.name;
    EXPECT_EQ(count("WARNING"), 0) << c.name << host.logText();
    eventDefinition* d = find(c.name);
    ASSERT_NE(d, nullptr) << c.name;
    EXPECT_EQ(d->eventClass, c.cls) << c.name;
    if (c.keyCode >= 0) {
      ASSERT_EQ(d->keyCount, 1) << c.name;
      EXPECT_EQ(d->keyCodes[0], c.keyCode) << c.name;
    } else {
      EXPECT_EQ(d->keyCount, 0) << c.name;
    }
    if (c.timingKind != 0) {
      ASSERT_EQ(d->timingCount, 1) << c.name;
      EXPECT_EQ(d->timings[0], c.timing) << c.name;
      // A timing's kind is stored multiplied by 256: kind 8 is 2048, kind 10 is 2560.
      EXPECT_EQ(d->timingKinds[0], c.timingKind * 256.0) << c.name;
    } else {
      EXPECT_EQ(d->timingCount, 0) << c.name;
    }
    EXPECT_EQ(d->type, c.type) << c.name;
    EXPECT_EQ(d->value, c.value) << c.name;
    EXPECT_EQ(d->pulse.code, c.pulse) << c.name;
    EXPECT_EQ(d->durBefore, c.durBefore) << c.name;
    EXPECT_EQ(d->durAfter, c.durAfter) << c.name;
    EXPECT_EQ(d->shift, c.shift) << c.name;
    if (c.type == 5) {
      EXPECT_EQ(d->slopeBefore, 2) << "GROWTH";
      EXPECT_EQ(d->slopeAfter, 1) << "DECAY";
    }
  }
  // WEASTER holds its member.
  ASSERT_NE(set->first->members, nullptr);
  EXPECT_EQ(std::string(set->first->members->name, 7), "WEASTER");

  // SEASONAL is selected with nothing made; MONTH_3 and a repeat are
  // reported.
  newSet();
  host.clearLog();
  eventStatement statement({"SEASONAL", "MONTH_3", "easter", "EASTER"});
  // Values go with names by position, and a refused name still uses up its own: SEASONAL takes 7,
  // MONTH_3 takes 8, easter 9, and the repeat EASTER replaces that with 10.
  statement.values(17, statement.a, {7, 8, 9, 10});
  statement.values(20, statement.c, {1, 0, 0, 1});
  eventName* list = nullptr;
  ASSERT_EQ(evselect(statement.node, set, &list), 0);
  EXPECT_EQ(evselcount(list), 2);
  EXPECT_EQ(set->eventCount, 1);
  EXPECT_TRUE(host.logContains("MONTH_3 is not an event")) << host.logText();
  EXPECT_TRUE(host.logContains("The event EASTER is named twice"));
  // The repeat updates the values but keeps the first code.
  const eventName* easter = list->nextName;
  EXPECT_EQ(easter->selValueA, 10);
  EXPECT_EQ(easter->selCode, 0);
  // Slot 15 was not filled in, so the second value is missing and not 0.
  EXPECT_TRUE(isMissing(easter->selValueB));
  // evselrm ignores case and frees the node.
  EXPECT_EQ(evselrm(&list, "Easter"), 0);
  EXPECT_EQ(evselrm(&list, "EASTER"), 3);
  EXPECT_EQ(evselcount(list), 1);
  // Names of 32 characters are selected and removed whole.
  const std::string long32(32, 'N');
  evnewsmp(set, nullptr, long32.c_str(), nullptr, 0, 0, nullptr);
  ASSERT_EQ(evseladd(set, &list, long32.c_str(), 0, 0, 0, 0, 0, 6), 0);
  // The first 31 characters of a 32-character name must not match it; a comparison of the shorter
  // length only would remove the wrong event.
  EXPECT_EQ(evselrm(&list, (long32.substr(0, 31)).c_str()), 3);
  EXPECT_EQ(evselrm(&list, long32.c_str()), 0);
  EXPECT_EQ(evselcount(list), 1);
}

TEST_F(EventNames, AllEventsSkipCombinations) {
  load("allev",
       "_NAME_,_CLASS_,_KEYNAME_,_STARTDATE_\n"
       "a,SIMPLE,.,1990-01-01\n"
       "c,COMB,a,\n"
       "x,COMPLEX,a,\n"
       "p,PREDEF,EASTER,\n"
       "g,PREDEFCOMP,SEASONAL,\n");
  ASSERT_NE(set, nullptr);
  eventStatement statement({}, true);
  // One value is given for three chosen events, and each of them must receive it.
  statement.values(17, statement.a, {5});
  eventName* list = nullptr;
  ASSERT_EQ(evselect(statement.node, set, &list), 0);
  std::vector<std::string> chosen;
  for (const eventName* n = list; n != nullptr; n = n->nextName) {
    chosen.emplace_back(n->name, static_cast<std::size_t>(n->nameLength));
    EXPECT_EQ(n->selValueA, 5);
  }
  // The member EASTER of p was made on demand as a SIMPLE event.
  EXPECT_EQ(chosen, (std::vector<std::string>{"a", "p", "EASTER"}));
}

}  // namespace
}  // namespace zov::testing

namespace zov::testing {
namespace {

TEST_F(EventNames, TimeTextsAndLocaleValues) {
  struct textCase {
    const char* text;
    int status, kind;
    double value;
  };
  // The suffix decides the kind: OBS, D or DT. The bare date in the last row has none and is
  // unreadable, although a date informat could read it.
  const textCase texts[] = {{"10OBS", 0, 4, 10},
                            {"01JAN1955D", 0, 8, k1Jan1955},
                            {"01JAN1955h10m30s00DT", 0, 10, k1Jan1955At1030},
                            {"01JAN1955", kUnreadable, 0, 0}};
  for (const textCase& c : texts) {
    double value = 0;
    int kind = 0;
    EXPECT_EQ(
        evtmtext(c.text, static_cast<int>(std::strlen(c.text)), &value, &kind),
        c.status)
        << c.text;
    if (c.status == 0) {
      EXPECT_EQ(kind, c.kind) << c.text;
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  double n = 0;
  // Reads the number that follows the suffix of the given kind, here D for kind 8. Texts without
  // that suffix are unreadable even when they hold digits, and the result is then set to missing,
  // replacing the 3 read before.
  EXPECT_EQ(evtmnum("X01JAN1955D3", 12, 8, &n), 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(evtmnum("123", 3, 8, &n), kUnreadable);
  EXPECT_TRUE(isMissing(n));
  EXPECT_EQ(evtmnum("ABC3", 4, 8, &n), kUnreadable);
  EXPECT_EQ(evtmnum("TLS5OBS2", 8, 4, &n), 0);
  EXPECT_EQ(n, 2);

  newSet();
  eventLocale field;
  EXPECT_EQ(evlocopt("x", 1, false, &field, set), 0);
  EXPECT_EQ(evlocopt(".", 1, true, &field, set), 1);
  // With the filter off a locale is accepted with 3, the same answer a matching locale gets once
  // the filter is on; one that differs gets 2.
  EXPECT_EQ(evlocopt("en_US", 5, true, &field, set), 3);  // no filter
  set->localeOn = 1;
  set->localeLength = 5;
  std::memcpy(set->locale, "en_US", 5);
  EXPECT_EQ(evlocopt("en_US", 5, true, &field, set), 3);
  EXPECT_EQ(evlocopt("fr_FR", 5, true, &field, set), 2);
  const std::string longer(40, 'L');
  host.clearLog();
  // The 2 comes from the filter, still en_US, which the cut text does not match; the cutting
  // itself shows only in the field's length and the log.
  EXPECT_EQ(evlocopt(longer.c_str(), 40, true, &field, set), 2);
  EXPECT_EQ(field.length, 32);
  EXPECT_TRUE(host.logContains("is 40 characters long; it is cut to 32"))
      << host.logText();
}

}  // namespace
}  // namespace zov::testing
