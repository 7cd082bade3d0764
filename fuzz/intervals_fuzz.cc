// Fuzzes interval names and custom-interval data.  The first line is an
// interval name; the rest is the CSV data set of the custom interval CUST
// (BEGIN, END, SEASON), registered through INTERVALDS.  The name is parsed,
// written back, and used to step, align, count and number a few dates.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "host/core/testing.h"
#include "host/data/data_service.h"
#include "host/data/data_testing.h"
#include "host/intervals/component.h"
#include "interval/custom.h"
#include "interval/interval.h"
#include "interval/step.h"

namespace {

void installBoth(zov::host::runtime& rt) {
  zov::host::installDataServices(rt);
  zov::host::installIntervalServices(rt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace zov;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\n');
  std::string name(input.substr(0, cut));
  std::string_view rows = cut == std::string_view::npos ? std::string_view()
                                                        : input.substr(cut + 1);

  // A fresh host each time: the component keeps the tables it loaded.
  host::testing::liveHost host(&installBoth);
  host::data::testing::tempLibrary lib;
  lib.write("cust", rows);
  host.setOption("INTERVALDS", "(CUST=TESTLIB.CUST)");

  intervalDescriptor d;
  if (zintprs(name.c_str(), static_cast<int>(name.size()), &d) != 0) return 0;
  char text[64];
  int length = sizeof text;
  (void)zinttxt(text, &length, &d);
  char format[kFormatNameMax];
  std::memset(format, ' ', sizeof format);
  std::int16_t nameLength, width, shortWidth;
  zintfmt(&d, format, &nameLength, &width, &shortWidth);
  intervalDescriptor shift;
  (void)zintshf(&d, &shift);
  const double values[] = {-138061, -1, 0, 31, 59.5, 366, 14610, 6589335};
  for (double v : values)
    for (double n : {-3.0, 0.0, 1.0, 25.0}) {
      (void)zintnx2(&d, v, n);
      for (const char* a : {"B", "M", "E", "S"})
        (void)zintnxa(&d, v, n, a, nullptr);
    }
  for (double a : values)
    for (double b : values) (void)zintck2(&d, a, b);
  intervalDescriptor month;
  if (zintprs("MONTH", -1, &month) == 0) {
    (void)zintc(&d, &month);
    (void)zintc(&month, &d);
  }
  std::int64_t numbers[8], largest;
  double first, last;
  (void)zintpn64(&d, "B", values, 8, values[0], 1, numbers, &largest, &first,
                 &last);
  return 0;
}
