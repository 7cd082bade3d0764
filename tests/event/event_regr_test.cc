// Event regressors by name: classes, combinations, keys and statuses.
//
// Easter dates: the anonymous Gregorian algorithm in Python,
//   python3 -c "
//   def e(y):
//       a=y%19;b,c=divmod(y,100);d,f=divmod(b,4);g=(b+8)//25;h=(b-g+1)//3
//       i=(19*a+b-d-h+15)%30;k,l=divmod(c,4);m=(32+2*f+2*k-i-l)%7
//       n=(a+11*i+22*m)//451;return divmod(i+m-7*n+114,31)
//   print([e(y) for y in (2000,2001)])"   -> [(4, 22), (4, 14)]
// (month, day - 1): 23 April 2000 and 15 April 2001.
#include <cstring>
#include <vector>

#include "event_fixture.h"
#include "numeric/missing.h"
#include "zov/bind/session.h"

namespace zov::testing {
namespace {

class EventRegr : public eventFixture {
 protected:
  allocatorOps* pool = xmpmake(0, 1024, 6);
  eventTimeIndex index;
  ~EventRegr() override { xmpdel(pool); }

  void SetUp() override {
    zintprs("MONTH", 5, &index.interval.interval);
    index.first = 14610;  // January 2000
    index.count = 24;
    load(
        "regr",
        "_NAME_,_CLASS_,_KEYNAME_,_STARTDATE_,_TYPE_,_VALUE_,_RULE_,_DUR_"
        "AFTER_\n"
        "p,SIMPLE,.,2000-03-15,POINT,2,ADD,0\n"
        "l,SIMPLE,.,2000-06-01,LS,3,ADD,.A\n"
        "sum,COMB,p,,,,ADD,\nsum,COMB,l,,,,ADD,\n"
        "prod,COMB,p,,,,MULT,\nprod,COMB,l,,,,MULT,\n"
        "bad,COMB,p,,,,ADD,\n"
        "seas,COMB,p,,,,ADD,\nseas,COMB,SEASONAL,,,,ADD,\n"
        "y,COMB,z,,,,ADD,\nz,COMB,y,,,,ADD,\n"
        "x,COMPLEX,p,,,,,\n"
        "mix,COMB,p,,,,ADD,\nmix,COMB,WEASTER,,,,ADD,\nmix,COMB,dk2,,,,ADD,\n");
  }
  // The regressor's values, or empty with the status.
  std::vector<double> regr(const char* name, int* status) {
    allocatorOps* slot = pool;
    eventRegressor* r = evregr(name, set, &index, &slot, status);
    if (r == nullptr) return {};
    return {r->values, r->values + r->count};
  }
  static std::vector<double> marks(std::initializer_list<int> at, double x,
                                   std::initializer_list<int> from = {}) {
    std::vector<double> v(24, 0.0);
    for (int i : at) v[static_cast<std::size_t>(i)] = x;
    for (int i : from)
      for (std::size_t j = static_cast<std::size_t>(i); j < 24; ++j) v[j] = x;
    return v;
  }
};

TEST_F(EventRegr, StatusesGiveNull) {
  ASSERT_NE(set, nullptr);
  evnewsmp(set, nullptr, "none", nullptr, 0, 0, nullptr);
  const double beyond = 1e12;  // no calendar date
  evnewsmp(set, nullptr, "far", &beyond, 1, kTimeDate, nullptr);
  evfixone(set, "far");
  evfixone(set, "none");
  evnewsmp(set, nullptr, "dk", nullptr, 0, 0, nullptr);
  find("dk")->eventClass = kClassDatekey;
  find("bad")->rule = 0;
  struct Case {
    const char* name;
    int status;
  };
  const Case cases[] = {
      {"nosuch", 3},
      {"bad", 14},
      {"far", 15},
      {"none", 16},
      {"dk", 31},
      {"x", 33},
      {"y", kStatusCombCycle},
  };
  for (const Case& c : cases) {
    int status = -1;
    EXPECT_TRUE(regr(c.name, &status).empty()) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
  }
  int status = 0;
  allocatorOps* slot = pool;
  EXPECT_EQ(evregr("p", nullptr, &index, &slot, &status), nullptr);
  EXPECT_EQ(status, 2);
  index.count = 0;
  EXPECT_TRUE(regr("p", &status).empty());
  EXPECT_EQ(status, 10);
}

TEST_F(EventRegr, ShapesCombinationsAndHolidays) {
  int status = -1;
  EXPECT_EQ(regr("p", &status), marks({2}, 2));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(regr("l", &status), marks({}, 3, {5}));
  // ADD is the sum of the members, MULT their product (a missing operand
  // gives a missing product, made 0).
  std::vector<double> sum = marks({}, 3, {5});
  sum[2] = 2;
  EXPECT_EQ(regr("sum", &status), sum);
  EXPECT_EQ(regr("prod", &status), marks({}, 0));
  // A member that makes nothing (SEASONAL) stops the combination with the
  // values merged before it.
  EXPECT_EQ(regr("seas", &status), marks({2}, 2));
  EXPECT_EQ(status, 0);
  // Empty combinations: 0 under ADD, 1 under MULT.
  evnewcmb(set, nullptr, "emptyadd", nullptr);
  evnewcmb(set, nullptr, "emptymult", nullptr);
  evfixone(set, "emptyadd");
  evfixone(set, "emptymult");
  find("emptyadd")->rule = kRuleAdd;
  find("emptymult")->rule = kRuleMult;
  EXPECT_EQ(regr("emptyadd", &status), marks({}, 0));
  EXPECT_EQ(regr("emptymult", &status), marks({}, 1, {0}));
  // Predefined names made on demand: Christmas in the Decembers, Easter's
  // window in the months it touches.
  EXPECT_EQ(regr("CHRISTMAS", &status), marks({11, 23}, 1));
  EXPECT_EQ(status, 0);
  const std::vector<double> easter = regr("EASTER", &status);
  EXPECT_EQ(easter, marks({3, 15}, 1));
}

TEST_F(EventRegr, KeysLeadingBackAreCycles) {
  // A DATEKEY event keyed on itself, and two keyed on each other.
  eventKey self;
  self.length = 2;
  std::memset(self.text, ' ', 32);
  std::memcpy(self.text, "ka", 2);
  evnewsmp(set, nullptr, "ka", nullptr, 0, 0, &self);
  eventKey other = self;
  other.text[1] = 'b';
  evnewsmp(set, nullptr, "kb", nullptr, 0, 0, &self);
  evnewsmp(set, nullptr, "kc", nullptr, 0, 0, &other);
  for (const char* n : {"ka", "kb", "kc"}) {
    evfixone(set, n);
    eventDefinition* d = find(n);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->keyCount, 1);
    d->keyCodes[0] = kCodeInSet;
    d->eventClass = kClassDatekey;
  }
  find("ka")->keys[0] = other;  // ka -> kb -> ka
  find("kb")->keys[0] = self;
  std::memcpy(find("kc")->keys[0].text, "kc", 2);  // kc -> kc
  for (const char* n : {"ka", "kc"}) {
    double* values = nullptr;
    EXPECT_EQ(evsimple(find(n), set, &index, &values, pool), 13) << n;
    ASSERT_NE(values, nullptr);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(values[i], 0.0) << n;
  }
}

TEST_F(EventRegr, MatrixOfNames) {
  // The list as the caller hands it: an unknown name stops the matrix.
  eventName nodes[5];
  const char* names[] = {"p", "x", "l", "nosuch", "sum"};
  for (int i = 0; i < 5; ++i) {
    nodes[i].nameLength = static_cast<std::int16_t>(std::strlen(names[i]));
    std::memset(nodes[i].name, ' ', 32);
    std::memcpy(nodes[i].name, names[i], std::strlen(names[i]));
    nodes[i].nextName = i < 4 ? &nodes[i + 1] : nullptr;
  }
  eventName* list = nodes;
  int status = -1;
  allocatorOps* slot = pool;
  const eventRegressorMatrix* m = evregl(&list, set, &index, &slot, &status);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(status, 3);  // stopped at the unknown name
  ASSERT_EQ(m->filled, 3);
  const std::vector<double> p(m->values, m->values + 24);
  const std::vector<double> x(m->values + 24, m->values + 48);
  const std::vector<double> l(m->values + 48, m->values + 72);
  EXPECT_EQ(p, marks({2}, 2));
  EXPECT_EQ(x, marks({}, 0));  // COMPLEX: zeros, not p's values
  EXPECT_EQ(l, marks({}, 3, {5}));
  EXPECT_EQ(m->allZero[1], 1);
  EXPECT_EQ(m->constant[0], 0);
}

TEST_F(EventRegr, FailedAllocationsGiveNull) {
  // A combination of a SIMPLE, a PREDEF and a DATEKEY member.
  const double fair = 14610 + 200;
  evnewsmp(set, nullptr, "dk2", &fair, 1, kTimeDate, nullptr);
  evfixone(set, "dk2");
  find("dk2")->eventClass = kClassDatekey;
  int status = -1;
  const std::vector<double> whole = regr("mix", &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(find("WEASTER")->eventClass, kClassPredef);
  std::vector<double> want = marks({2}, 2);
  want[3] += 1;  // the Easter window of 2000 and 2001 (April, March-April)
  want[14] += 1;
  want[15] += 1;
  want[6] += 1;  // dk2: 19 July 2000
  EXPECT_EQ(whole, want);
  for (int k = 1;; ++k) {
    host.failAllocation(k);
    const std::vector<double> v = regr("mix", &status);
    host.failAllocation(0);
    if (status == 0) {
      EXPECT_EQ(v, want);
      EXPECT_GT(k, 3);
      break;
    }
    EXPECT_TRUE(v.empty()) << k;
    EXPECT_GE(status, 1016) << k;
    ASSERT_LT(k, 100);
  }
}

}  // namespace
}  // namespace zov::testing
