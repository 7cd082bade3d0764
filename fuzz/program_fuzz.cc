// Fuzzes the program reader and the statement parser with the module's
// grammar: each input is a whole program, run through the X12/X13 main
// routine with a live host.  The program's folder holds `data/` (the
// examples' data sets) and `out/`, so the examples are seeds as they stand.
//
// A program may name folders in LIBNAME (a quoted text); inputs with a
// quoted text that could reach outside the program's folder (a '/', "..",
// '~' or a backslash in it) are skipped so that fuzzing never writes
// elsewhere.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "entry/main.h"
#include "entry/module.h"
#include "host/core/testing.h"
#include "host/install.h"
#include "host/parser/parser_service.h"

namespace {

namespace fs = std::filesystem;

struct workspace {
  fs::path folder;
  std::map<std::string, std::string> dataFiles;  // name -> content

  workspace() {
    folder = fs::temp_directory_path() /
             ("zov-fuzz-program-" + std::to_string(::getpid()));
    fs::path source = fs::path(ZOV_SOURCE_DIR) / "examples" / "data";
    for (const auto& entry : fs::directory_iterator(source))
      if (entry.path().extension() == ".csv") {
        std::ifstream in(entry.path(), std::ios::binary);
        dataFiles[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
      }
  }
  ~workspace() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  // A fresh copy of the data sets and an empty output folder: a program
  // that writes over its input must not change the next one's.
  void reset() {
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder / "data");
    fs::create_directories(folder / "out");
    for (const auto& [name, content] : dataFiles)
      std::ofstream(folder / "data" / name, std::ios::binary) << content;
  }
};

bool reachesOutside(std::string_view text) {
  char quote = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote == 0) {
      if (c == '\'' || c == '"') quote = c;
    } else if (c == quote) {
      quote = 0;
    } else if (c == '/' || c == '\\' || c == '~' ||
               (c == '.' && i + 1 < text.size() && text[i + 1] == '.')) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  static workspace* space = new workspace;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (reachesOutside(text)) return 0;
  space->reset();
  zov::host::testing::liveHost host(&zov::host::installAllServices);
  (void)zov::host::runProgramText(host.rt(), text, &zov::x12main,
                                  space->folder.string());
  return 0;
}
