// Event regressors: merging two arrays by a rule against a plain
// std::transform, and the regressor of a combination of the 25 holidays,
// the 12 month dummies, a level shift and a temporary change over a daily
// axis from 1950 to 2100 (55 152 days).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "event/event.h"
#include "host/core/testing.h"
#include "host/install.h"
#include "interval/holiday.h"
#include "zov/bind/session.h"

namespace {

// The array a is both first input and result, as in plainTransform, so the two loops touch the
// same memory and their times can be compared.
void rulevAdd(benchmark::State& run) {
  std::vector<double> a(1000000, 1.5), b(1000000, 2.5);
  for (auto _ : run) {
    zov::evrulev(a.data(), b.data(), a.data(), 1000000, zov::kRuleAdd);
    benchmark::DoNotOptimize(a.data());
  }
}
BENCHMARK(rulevAdd);

void plainTransform(benchmark::State& run) {
  std::vector<double> a(1000000, 1.5), b(1000000, 2.5);
  for (auto _ : run) {
    // The sums build up from pass to pass: 1.5, 4.0, 6.5 and so on.
    std::transform(a.begin(), a.end(), b.begin(), a.begin(),
                   [](double x, double y) { return x + y; });
    benchmark::DoNotOptimize(a.data());
  }
}
BENCHMARK(plainTransform);

void combinationDaily(benchmark::State& run) {
  zov::host::testing::liveHost host{&zov::host::installAllServices};
  zov::eventSet* set = zov::evsetnew(nullptr);
  zov::evnewcmb(set, nullptr, "all", nullptr);
  // Taken now, while the combination is the newest definition, because evnewsmp adds others to the
  // set below.
  zov::eventDefinition* all = set->last;
  for (int code = zov::kFirstHoliday; code <= zov::kLastHoliday; ++code)
    zov::evmbraddc(set, &all->members, zov::holname(code));
  for (const char* m :
       {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY",
        "AUGUST", "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"})
    zov::evmbraddc(set, &all->members, m);
  // Days count from 1 January 1960: 30 years of 365 days and 8 leap days make 10958.
  const double day = 10958;  // 1 January 1990
  zov::evnewsmp(set, nullptr, "shift", &day, 1, zov::kTimeDate, nullptr);
  zov::evnewsmp(set, nullptr, "change", &day, 1, zov::kTimeDate, nullptr);
  zov::evmbraddc(set, &all->members, "shift");
  zov::evmbraddc(set, &all->members, "change");
  for (const char* n : {"all", "shift", "change"}) zov::evfixone(set, n);
  int st = 0;
  zov::eventDefinition* ls = zov::evfind(set, "shift", &st);
  ls->type = 2;
  ls->durAfter = 0;
  zov::eventDefinition* tc = zov::evfind(set, "change", &st);
  tc->type = 5;
  tc->durAfter = 0;
  tc->slopeAfter = zov::kSlopeDecay;
  // Members that overlap add up; 1 January 1990, for one, lies in JANUARY and is also the day of
  // the shift and the change.
  all->rule = zov::kRuleAdd;
  zov::eventTimeIndex index;
  zov::zintprs("DAY", 3, &index.interval.interval);
  // Ten years of 365 days and 2 leap days lie before 1960, so the event day comes 14610 days after
  // the start of the axis.
  index.first = -3652;  // 1 January 1950
  // 151 years of 365 days make 55115, and 37 leap days bring it to 55152; 2100 is not a leap year.
  index.count = 55152;  // to 31 December 2100
  for (auto _ : run) {
    // A pool of its own for each pass keeps memory from growing with the number of passes; making
    // and deleting it is part of the time measured.
    zov::allocatorOps* pool = zov::xmpmake(0, 1024, 6);
    zov::eventRegressor* r = zov::evregr("all", set, &index, &pool, &st);
    benchmark::DoNotOptimize(r);
    zov::xmpdel(pool);
  }
  if (st != 0) run.SkipWithError("the combination gave no regressor");
  zov::evsetfree(set);
}
BENCHMARK(combinationDaily)->Unit(benchmark::kMillisecond);

}  // namespace
