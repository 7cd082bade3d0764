// Fuzzes the CSV reader: the record splitting, the column-type inference
// and the date texts of the cells, then writes every cell back as text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/data/csv.h"
#include "host/data/host_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace zov::host::data;
  std::string_view content(reinterpret_cast<const char*>(data), size);
  csvTable table;
  csvError error;
  if (!parseCsv(content, &table, &error)) return 0;
  // Every record lies inside the table, every offset inside a record.
  const auto length = static_cast<std::size_t>(table.observationLength);
  if (table.records.size() < length * static_cast<std::size_t>(table.count))
    __builtin_trap();
  for (std::int64_t row = 0; row < table.count; ++row)
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
      const unsigned char* cell =
          table.records.data() + row * length + table.offsets[c];
      if (table.columns[c].numeric) {
        double v;
        __builtin_memcpy(&v, cell, sizeof v);
        (void)shortestNumber(v);
        (void)isoDateText(v, false);
      } else {
        std::string_view text(reinterpret_cast<const char*>(cell),
                              table.columns[c].length);
        (void)csvField(text, needsQuotesAsText(text));
      }
    }
  return 0;
}
