// A series-input object over a small CSV data set of a temporary library,
// defined the way a caller defines one: series, time ID, interval, then
// reset and set-up.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/series_input.h"
#include "host/core/testing.h"
#include "host/data/data_service.h"
#include "host/data/data_testing.h"
#include "interval/interval.h"
#include "tsdata/zts_object.h"
#include "zov/bind/datasets.h"

namespace zov::ztstest {

// Days from 1 January 1960 (python3: (date(y, m, d) - date(1960, 1, 1)).days).
inline constexpr double kJan1949 = -4017, kFeb1949 = -3986, kMar1949 = -3958,
                        kApr1949 = -3927, kMay1949 = -3897, kJun1949 = -3866,
                        kDec1948 = -4048, kJan1950 = -3652;

class objectTest : public ::testing::Test {
 protected:
  void TearDown() override { ZTSInRelease(&o); }

  int variable(const char* name) {
    int number = 0;
    EXPECT_EQ(xdsvnum(ds, name, static_cast<int>(std::strlen(name)), &number),
              0)
        << name;
    return number;
  }

  static intervalDescriptor interval(const char* name) {
    intervalDescriptor d;
    EXPECT_EQ(zintprs(name, -1, &d), 0) << name;
    return d;
  }

  // Opens `csv` as member "series" and defines the object over it: the
  // named series, the time ID (none when empty) and the interval (none when
  // empty).  Stops before ztsInReset.
  void define(const std::string& csv, const std::vector<std::string>& series,
              const char* id, const char* intervalName) {
    lib.write("series", csv);
    ds = lib.open("series");
    ASSERT_NE(ds, nullptr);
    ZTSInSetAllocator(&o, host.session()->allocator);
    dataSetDescription node;
    node.handle = ds;
    ASSERT_EQ(ZTSInCreate(&o, &node), 0);
    entries.assign(series.size(), seriesEntry{});
    ASSERT_EQ(
        o.methods->ztsSetVarList(
            &o, 0, nullptr, static_cast<int>(series.size()), entries.data()),
        0);
    for (std::size_t j = 0; j < series.size(); ++j)
      ASSERT_EQ(o.methods->ztsDefSeries(&o, static_cast<int>(j), 0, ds,
                                        variable(series[j].c_str()), 0, 0),
                0);
    ASSERT_EQ(o.methods->ztsSetSeriesCount(&o, 0), 0);
    if (id[0] != 0) {
      ASSERT_EQ(o.methods->ztsSetIdVar(&o, &o.dataSet.request, variable(id)),
                0);
    }
    if (intervalName[0] != 0) {
      const intervalDescriptor d = interval(intervalName);
      o.methods->ztsSetInterval(&o, &d);
    }
  }

  // Opens the stores and binds the variables.
  void prepare() {
    ASSERT_EQ(o.methods->ztsInReset(&o), 0);
    ASSERT_EQ(o.methods->ZTSInSetup(&o), 0);
  }

  // The next BY group (the whole data set without BY variables), read.
  int readGroup() {
    if (o.methods->ztsNextBy(&o) == 0) return -1;
    return o.methods->ztsReadObs(&o);
  }

  std::vector<double> series(int k) {
    std::vector<double> out(static_cast<std::size_t>(o.rowsRead));
    EXPECT_EQ(o.methods->ztsGetSeries(&o, k, out.data()), 0);
    return out;
  }

  std::vector<double> periodValues() {
    return std::vector<double>(o.periods.values,
                               o.periods.values + o.periods.size);
  }

  host::testing::liveHost host{&host::installDataServices};
  host::data::testing::tempLibrary lib;
  dataSetHandle* ds = nullptr;
  ZTSInObject o;
  std::vector<seriesEntry> entries;
};

}  // namespace zov::ztstest
