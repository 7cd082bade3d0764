// Test helpers of the data engine, usable by the tests of every folder.
//
//   zov::host::testing::liveHost host(&zov::host::installDataServices);
//   zov::host::data::testing::tempLibrary lib;     // library TESTLIB
//   lib.write("air", "date,sales\n1949-01,112\n");
//   zov::dataSetHandle* ds = lib.open("air");       // or xdsopen on
//   TESTLIB.AIR
//
// The library is a fresh temporary folder, assigned in the current engine
// and removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/data/data_service.h"
#include "zov/dataset.h"

namespace zov::host::data::testing {

// The rows of a CSV text as the engine writes it: fields split at commas,
// the quotes around a quoted field removed (no field the tests read holds a
// comma), and a line that ends in a comma ending in an empty field.
std::vector<std::vector<std::string>> csvRows(std::string_view text);

class tempLibrary {
 public:
  explicit tempLibrary(std::string name = "TESTLIB");
  ~tempLibrary();
  tempLibrary(const tempLibrary&) = delete;
  tempLibrary& operator=(const tempLibrary&) = delete;

  const std::string& name() const { return name_; }
  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path file(std::string_view member) const;

  // Writes member.csv (lower case) with the given text.
  void write(std::string_view member, std::string_view content) const;
  // The text of member.csv; empty when there is none.
  std::string read(std::string_view member) const;
  bool exists(std::string_view member) const;
  // The number of entries of the folder (to see that nothing was left).
  int entries() const;

  // Opens LIB.member in the current engine (null when it fails).
  dataSetHandle* open(std::string_view member,
                      std::uint32_t mode = kOpenInput) const;

 private:
  std::string name_;
  std::filesystem::path folder_;
};

}  // namespace zov::host::data::testing
