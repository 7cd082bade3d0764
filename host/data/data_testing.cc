#include "host/data/data_testing.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "host/data/text.h"

namespace zov::host::data::testing {

std::vector<std::vector<std::string>> csvRows(std::string_view text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, ',')) {
      if (f.size() >= 2 && f.front() == '"' && f.back() == '"')
        f = f.substr(1, f.size() - 2);
      fields.push_back(f);
    }
    if (!line.empty() && line.back() == ',') fields.push_back("");
    rows.push_back(std::move(fields));
  }
  return rows;
}

tempLibrary::tempLibrary(std::string name) : name_(std::move(name)) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "zovlib-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) != nullptr) folder_ = buffer.data();
  if (engine* e = current()) e->assignLibrary(name_, folder_);
}

tempLibrary::~tempLibrary() {
  std::error_code ec;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
}

std::filesystem::path tempLibrary::file(std::string_view member) const {
  std::string lower(member);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folder_ / (lower + ".csv");
}

void tempLibrary::write(std::string_view member,
                        std::string_view content) const {
  std::ofstream out(file(member), std::ios::binary);
  out << content;
}

std::string tempLibrary::read(std::string_view member) const {
  std::ifstream in(file(member), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool tempLibrary::exists(std::string_view member) const {
  return std::filesystem::exists(file(member));
}

int tempLibrary::entries() const {
  int n = 0;
  for ([[maybe_unused]] const auto& e :
       std::filesystem::directory_iterator(folder_))
    ++n;
  return n;
}

dataSetHandle* tempLibrary::open(std::string_view member,
                                 std::uint32_t mode) const {
  engine* e = current();
  dataSetHandle* ds = nullptr;
  if (e == nullptr || e->open(name_, member, mode, &ds) != 0) return nullptr;
  return ds;
}

}  // namespace zov::host::data::testing
