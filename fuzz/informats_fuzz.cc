// Fuzzes the informats and the format names: the first line is a format
// name (with width and decimals), the rest a value text read with it and
// with every informat of the catalogue, and written back with its format.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/data/host_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace zov::host::data;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\n');
  std::string_view name = input.substr(0, cut);
  std::string_view text = cut == std::string_view::npos ? std::string_view()
                                                        : input.substr(cut + 1);

  std::string base;
  int width = 0, decimals = 0;
  splitFormatName(name, &base, &width, &decimals);
  if (int h = findFormat(name, 'I'); h != 0) {
    double v;
    if (const formatSpec* f = formatOfHandle(h);
        f != nullptr && readValue(*f, text, &v, 1940))
      (void)writeValue(*f, v, width, decimals);
  }
  (void)findFormat(name, 'F');
  // Every informat on the value text, and its format on what it read.
  for (int h = 1;; h += 2) {
    const formatSpec* f = formatOfHandle(h);
    if (f == nullptr) break;
    double v;
    if (f->hasInformat && readValue(*f, text, &v, 1920)) {
      (void)writeValue(*f, v, 0, 0);
      (void)writeValue(*f, v, f->maxWidth, f->defaultDecimals);
    }
  }
  double day;
  if (parseDateText(text, &day) != dateText::none) {
    (void)isoDateText(day, false);
    (void)isoDatetimeText(day);
  }
  return 0;
}
