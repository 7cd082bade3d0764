// The data engine at the end of a run that left data sets open: the process
// must exit cleanly, outputs dropped and the members left as they were.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "host/core/testing.h"
#include "host/data/data_service.h"
#include "host/data/data_testing.h"
#include "zov/bind/datasets.h"

namespace zov::host::data {
namespace {

// Everything a step can hold open when the program stops: an input being
// read with a transfer list, a second input following its BY groups, and an
// output (a copied and a defined variable) with a record written but not
// committed.  Exits the process without finish(), so the installed engine
// is destroyed among the program's static objects.
[[noreturn]] void leaveEverythingOpenAndExit(const testing::tempLibrary& lib) {
  dataSetHandle* in = lib.open("air");
  dataSetHandle* aux = lib.open("aux");
  dataSetHandle* out = lib.open("out", kOpenOutput);
  if (in == nullptr || aux == nullptr || out == nullptr) std::_Exit(3);
  engine& e = *current();
  const std::string region = "region";
  const bool descending = false;
  if (e.setByNames(in, {&region, 1}, {&descending, 1}, false) != 0 ||
      e.attach(in, aux) != 0 || xbynext(in) != 1)
    std::_Exit(4);
  transferList* input = nullptr;
  double sales = 0;
  if (xdsilst(in, 1, &input) != 0 || xdsbind(input, 2, 0, &sales, 8) != 0 ||
      xdsidone(input) != 0)
    std::_Exit(5);
  dataSetRequest block;
  block.dataSet = in;
  if (XBYGET(&block) != 0 || xdsmvin(input, 0) != 0 || sales != 112)
    std::_Exit(6);
  transferList* output = nullptr;
  const int copied[] = {1};
  variableDescription d;
  xdsvinit(&d);
  std::memcpy(d.name, "y", 1);
  d.nameLength = 1;
  double y = 42;
  if (xdsolst(out, 2, 32, &output) != 0 ||
      xdscopyv(output, in, copied, 1, 0) != 0 ||
      xdsdefv(output, &d, 0, &y, 8) != 0 || xdsodone(output) != 0 ||
      xdsmvout(output, 0) != 0)
    std::_Exit(7);
  block.dataSet = out;
  if (out->requestRoutines[kRoutineWrite](&block) != 0) std::_Exit(8);
  std::exit(0);
}

TEST(HostDataLifetime, DataSetsLeftOpenAtExitAreClosedSoundly) {
  // The default ("fast") style forks: the child shares the library folder.
  zov::host::testing::liveHost host{&installDataServices};
  testing::tempLibrary lib;
  lib.write("air", "region,sales\nEast,112\nWest,118\n");
  lib.write("aux", "region,cost\nWest,5\nEast,4\n");
  lib.write("out", "x\n1\n");
  EXPECT_EXIT(leaveEverythingOpenAndExit(lib), ::testing::ExitedWithCode(0),
              "");
  // The unfinished output replaced nothing and left no temporary file.
  EXPECT_EQ(lib.read("out"), "x\n1\n");
  EXPECT_EQ(lib.entries(), 3);
}

// The WORK folder is made under the system's temporary folder only when a
// WORK member or a utility file needs it, once, and goes with its engine.
TEST(HostDataLifetime, WorkFolderIsMadeWhenFirstNeededAndGoesWithItsEngine) {
  namespace fs = std::filesystem;
  testing::tempLibrary scratch;
  const char* const before = std::getenv("TMPDIR");
  const std::string saved = before != nullptr ? before : "";
  ::setenv("TMPDIR", scratch.folder().c_str(), 1);
  {
    engine unused;
    EXPECT_EQ(scratch.entries(), 0);
  }
  {
    engine e;
    fs::path folder;
    ASSERT_TRUE(e.libraryFolder("work", &folder));
    EXPECT_EQ(folder.parent_path(), scratch.folder());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(e.workFolder(), folder);
    EXPECT_EQ(scratch.entries(), 1);
  }
  EXPECT_EQ(scratch.entries(), 0);
  if (before != nullptr)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}

}  // namespace
}  // namespace zov::host::data
