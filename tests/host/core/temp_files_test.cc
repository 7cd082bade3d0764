// Temporary files of data sets being written never outlive the run: a
// SIGTERM, a SIGHUP or a third SIGINT removes them (and the run's WORK
// folder) before the process ends, and files of a process that died
// without a handler are removed later.
#include "host/core/temp_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/core/runtime.h"
#include "tests/common/files.h"

namespace zov::host {
namespace {

namespace fs = std::filesystem;

class TempFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }
  fs::path touch(const std::string& name) {
    std::ofstream(dir_ / name) << "x";
    return dir_ / name;
  }
  ::zov::testing::TempFolder folder_{"zovtemp"};
  const fs::path& dir_ = folder_.path();
};

// Runs `signals` against a child that registered a temporary file; returns
// its wait status.
int childStatus(const fs::path& file, std::vector<int> signals) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    runtime::installInterruptHandler(7);
    registerTempFile(file);
    for (int s : signals) ::raise(s);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST_F(TempFiles, SignalsThatEndTheRunRemoveThem) {
  for (int s : {SIGTERM, SIGHUP}) {
    const fs::path f = touch(".a.csv.tmp-1-1");
    const int status = childStatus(f, {s});
    ASSERT_TRUE(WIFSIGNALED(status)) << s;
    EXPECT_EQ(WTERMSIG(status), s);
    EXPECT_FALSE(fs::exists(f)) << s;
  }
  // Ctrl-C three times: the run ends with the interrupted status.
  const fs::path f = touch(".b.csv.tmp-1-1");
  const int status = childStatus(f, {SIGINT, SIGINT, SIGINT});
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_FALSE(fs::exists(f));
  // Once or twice only sets the flag: the run goes on, the file stays.
  const fs::path g = touch(".c.csv.tmp-1-1");
  const int twice = childStatus(g, {SIGINT, SIGINT});
  ASSERT_TRUE(WIFEXITED(twice));
  EXPECT_EQ(WEXITSTATUS(twice), 0);
  EXPECT_TRUE(fs::exists(g));
}

// The run's WORK folder goes with its files; a folder forgotten (the run
// removed it itself) is left alone.
TEST_F(TempFiles, SignalsRemoveTheRegisteredFolderWithItsFiles) {
  const fs::path work = dir_ / "zovwork-1";
  fs::create_directories(work);
  for (const char* name : {"a.utl", "b.utl", ".hidden"})
    std::ofstream(work / name) << "x";
  const fs::path kept = dir_ / "zovwork-2";
  fs::create_directories(kept);
  std::ofstream(kept / "c.utl") << "x";
  const fs::path file = touch(".d.csv.tmp-1-1");
  const pid_t pid = ::fork();
  if (pid == 0) {
    runtime::installInterruptHandler(7);
    registerTempFolder(work);
    forgetTempFile(registerTempFolder(kept));
    registerTempFile(file);
    ::raise(SIGTERM);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_FALSE(fs::exists(work));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(fs::exists(kept / "c.utl"));
}

TEST_F(TempFiles, StaleOnesOfDeadProcessesAreRemoved) {
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  const fs::path stale = touch(".out.csv.tmp-" + std::to_string(dead) + "-3");
  const fs::path mine = tempFileFor(dir_ / "out.csv", 1);
  std::ofstream(mine) << "x";
  const fs::path parent =
      touch(".out.csv.tmp-" + std::to_string(::getppid()) + "-1");
  const fs::path member = touch("out.csv");
  removeStaleTempFiles(dir_);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(mine));    // this process is alive
  EXPECT_TRUE(fs::exists(parent));  // so is its parent
  EXPECT_TRUE(fs::exists(member));
}

}  // namespace
}  // namespace zov::host
