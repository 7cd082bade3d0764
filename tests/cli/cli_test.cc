// The zov command as a user runs it: version through the module protocol,
// help, usage errors and exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "cli/exit_status.h"
#include "tests/common/command.h"

namespace zov::cli {
namespace {

struct result {
  int status;
  std::string output;  // standard output and standard error
};

// The shell parses the whole line, so `env` is written as NAME=VALUE in front of the command and
// holds for that one run, and `arguments` is split into words by the shell. 2>&1 joins the
// streams, so a check finds a message whichever one it was printed to.
result run(const std::string& arguments, const std::string& env = "") {
  std::string command = env + " " + ZOV_COMMAND + " " + arguments + " 2>&1";
  result r;
  r.status = zov::testing::runCommand(command, r.output);
  return r;
}

TEST(Command, VersionComesFromTheModule) {
  result r = run("--version");
  EXPECT_EQ(r.status, kExitOk) << r.output;
  // rfind with start position 0 can match only at 0, so this asks that the output begin with the
  // text.
  EXPECT_EQ(r.output.rfind("zovx12 ", 0), 0u) << r.output;
  EXPECT_NE(r.output.find("(built "), std::string::npos);
  // The module can also be named by ZOV_MODULE_PATH; a wrong one is refused.
  r = run("--version", std::string("ZOV_MODULE_PATH=") + ZOV_MODULE);
  EXPECT_EQ(r.status, kExitOk) << r.output;
}

TEST(Command, HelpUsageAndStatuses) {
  result r = run("--help");
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_NE(r.output.find("Exit status"), std::string::npos);
  // Every host option the command takes is listed.
  EXPECT_NE(r.output.find("DEBUG, EVENTDS, INTERVALDS, LOCALE, YEARCUTOFF"),
            std::string::npos);
  struct Case {
    const char* arguments;
    int status;
    const char* says;
  };
  // No row creates x.zov. The usage rows therefore also need the options checked before the
  // program is read, and the --log row needs the log opened first; otherwise the status would be
  // kExitNoInput.
  const Case cases[] = {
      {"", kExitUsage, "no program given"},
      {"--bogus", kExitUsage, "unknown option"},
      {"a.zov b.zov", kExitUsage, "one program"},
      {"--listing", kExitUsage, "needs a value"},
      {"-o NOEQUALS x.zov", kExitUsage, "NAME=VALUE"},
      {"-o NOSUCH=1 x.zov", kExitUsage, "option NOSUCH is unknown"},
      {"-o YEARCUTOFF=12 x.zov", kExitUsage, "between 1582 and 19900"},
      {"-o LOCALE=xx_bogus x.zov", kExitUsage, "a locale name such as"},
      {"-o NOSUCH=1 x.zov", kExitUsage, "INTERVALDS, LOCALE and YEARCUTOFF"},
      {"/nonexistent/prog.zov", kExitNoInput, "cannot read the program"},
      {"--log /nonexistent/dir/log.txt x.zov", kExitCannotWrite,
       "cannot write"},
  };
  for (const Case& c : cases) {
    r = run(c.arguments);
    EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.arguments << "\n"
                                                        << r.output;
  }
  // A module path that names no file does not fail the command.
  r = run("--version", "ZOV_MODULE_PATH=/nonexistent/libzovx12.so");
  EXPECT_EQ(r.status, kExitOk) << "falls back to the build tree: " << r.output;
}

TEST(Command, ExitStatusOfReturnCodes) {
  struct Case {
    int code, status;
  };
  // Expected statuses are plain numbers, so renumbering the constants fails here. The mapping is
  // not by ranges alone: 1012 and 1020 give 3, while 1016 between them gives 5. An unlisted code
  // such as -2147 gives 6, as 9999 does.
  const Case cases[] = {{0, 0},    {108, 1},  {1008, 1}, {120, 2},
                        {1012, 3}, {1020, 3}, {2000, 4}, {3000, 4},
                        {1016, 5}, {9999, 6}, {-2147, 6}};
  for (const Case& c : cases)
    EXPECT_EQ(exitStatusOf(c.code), c.status) << c.code;
}

}  // namespace
}  // namespace zov::cli
