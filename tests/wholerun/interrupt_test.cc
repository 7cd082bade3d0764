// Interrupts of a whole run: SIGINT sent to a zov command adjusting a long
// BY-group data set.  One interrupt abandons the series that is running
// (or the next one to start) with its two messages, the run goes on with
// the next series and writes every data set; a third within five seconds
// ends the run at once and leaves no data set half written, the old one in
// place and no temporary file behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::csvTable;
using zov::testing::groupRows;
using zov::testing::occurrences;
using zov::testing::scratchRun;
using zov::testing::seasonalWalk;

// Enough groups that the run outlasts the interrupts the tests send (a group
// of 60 months takes about a millisecond in an optimised build).
constexpr int kGroups = 400;
constexpr int kMonths = 60;

// The zov command as a child process whose standard error (the log) the
// test reads line by line while it runs.
class runningCommand {
 public:
  runningCommand(const std::string& program, const std::string& listing,
                 const std::filesystem::path& temporary) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], STDERR_FILENO);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::close(fds[0]);
      ::close(fds[1]);
      ::setenv("TMPDIR", temporary.c_str(), 1);
      ::execl(ZOV_COMMAND, ZOV_COMMAND, program.c_str(), "--listing",
              listing.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    fd_ = fds[0];
  }
  ~runningCommand() {
    if (fd_ >= 0) ::close(fd_);
    if (pid_ > 0 && status_ == -2) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  runningCommand(const runningCommand&) = delete;
  runningCommand& operator=(const runningCommand&) = delete;

  bool started() const { return pid_ > 0 && fd_ >= 0; }

  // Reads the log until a line holds `text` (true) or the log ends.
  bool waitFor(const std::string& text) {
    for (;;) {
      const std::size_t at = log_.find(text, scanned_);
      if (at != std::string::npos) {
        scanned_ = at + text.size();
        return true;
      }
      if (!readMore()) return false;
    }
  }

  void interrupt() const { signal(SIGINT); }
  void signal(int number) const { ::kill(pid_, number); }

  // Reads the rest of the log; the exit status (-1 when killed by a
  // signal, which endedBy() then gives).
  int finish() {
    while (readMore()) {
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    endedBy_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return status_;
  }
  int endedBy() const { return endedBy_; }

  const std::string& log() const { return log_; }

 private:
  bool readMore() {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n > 0) {
        log_.append(buffer, static_cast<std::size_t>(n));
        return true;
      }
      if (n < 0 && errno == EINTR) continue;
      return false;
    }
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  int status_ = -2;
  int endedBy_ = 0;
  std::string log_;
  std::size_t scanned_ = 0;
};

class Interrupts : public ::testing::Test {
 protected:
  Interrupts() : run_("interrupt") {}

  void SetUp() override {
    std::string text = "g,date,y\n";
    for (int g = 0; g < kGroups; ++g) {
      char name[8];
      std::snprintf(name, sizeof name, "g%03d", g);
      text += groupRows(name, 12, seasonalWalk(kMonths, 12, 100 + g));
    }
    run_.writeText("groups", text);
    std::filesystem::create_directories(temporary());
    program_ = run_.program(
        "proc x13 data=d.groups date=date outstat=d.stat;\n by g;\n var y;\n"
        " transform function=log; arima model=((0,1,1)(0,1,1));\n"
        " x11; output out=d.out a1 d10 d11;\nrun;\n");
  }

  std::filesystem::path temporary() const { return run_.folder() / "tmp"; }
  std::string listing() const { return (run_.folder() / "prog.lst").string(); }

  // Per group of OUT=: whether every row has D11.
  std::vector<bool> adjustedGroups(const csvTable& out) const {
    std::vector<bool> adjusted;
    std::vector<std::size_t> rows;
    for (std::size_t i = 1; i < out.size(); ++i) {
      const std::size_t g = std::stoul(out[i][0].substr(1));
      if (g >= adjusted.size())
        adjusted.resize(g + 1, true), rows.resize(g + 1);
      ++rows[g];
      if (out[i][4].empty()) adjusted[g] = false;
    }
    for (std::size_t g = 0; g < rows.size(); ++g)
      EXPECT_EQ(rows[g], static_cast<std::size_t>(kMonths)) << g;
    return adjusted;
  }

  // The groups the log names as those of the interrupts: the BY-group
  // note last written before each interrupt message.
  static std::vector<std::size_t> lostGroups(const std::string& log) {
    const std::string note =
        "NOTE: The messages that follow are for the BY group g=g";
    std::vector<std::size_t> lost;
    for (std::size_t at = log.find("The run was interrupted by the user.");
         at != std::string::npos;
         at = log.find("The run was interrupted by the user.", at + 1)) {
      const std::size_t n = log.rfind(note, at);
      if (n == std::string::npos) continue;
      lost.push_back(std::stoul(log.substr(n + note.size(), 3)));
    }
    return lost;
  }

  scratchRun run_;
  std::string program_;
};

const char* const kAccepted = "The X13 statements were read and accepted.";
const char* const kInterrupted =
    "PROC X13 was interrupted while it adjusted the series y.";
const char* const kNotAdjusted = "The series y is not adjusted.";

// One interrupt, then a second once the first is answered: each abandons
// one series, the others are adjusted and every data set is written.
TEST_F(Interrupts, EachInterruptAbandonsOneSeries) {
  for (int presses = 1; presses <= 2; ++presses) {
    SCOPED_TRACE(presses);
    std::filesystem::remove(run_.folder() / "out.csv");
    runningCommand zov(program_, listing(), temporary());
    ASSERT_TRUE(zov.started());
    ASSERT_TRUE(zov.waitFor(kAccepted)) << zov.log();
    zov.interrupt();
    if (presses == 2) {
      ASSERT_TRUE(zov.waitFor(kNotAdjusted)) << zov.log();
      zov.interrupt();
    }
    // Exit status 7: the user interrupted the run.
    EXPECT_EQ(zov.finish(), 7) << zov.log();
    const std::string& log = zov.log();
    EXPECT_EQ(occurrences(log, "The run was interrupted by the user."),
              static_cast<std::size_t>(presses))
        << log;
    EXPECT_EQ(occurrences(log, kInterrupted), static_cast<std::size_t>(presses))
        << log;
    EXPECT_EQ(occurrences(log, kNotAdjusted), static_cast<std::size_t>(presses))
        << log;
    // The abandoned series fails its group like any series that is not
    // adjusted: the step ends with 108, and the log names each lost group
    // (the last BY-group note before each interrupt).
    EXPECT_NE(log.find("ended with return code 108."), std::string::npos)
        << log;
    const std::vector<std::size_t> lost = lostGroups(log);
    EXPECT_EQ(lost.size(), static_cast<std::size_t>(presses)) << log;
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    ASSERT_TRUE(run_.exists("out")) << log;
    const std::vector<bool> adjusted = adjustedGroups(run_.read("out"));
    ASSERT_EQ(adjusted.size(), static_cast<std::size_t>(kGroups));
    int abandoned = 0;
    for (bool a : adjusted) abandoned += a ? 0 : 1;
    // The run went on after each: every other series is adjusted.
    EXPECT_EQ(abandoned, presses);
    for (std::size_t g : lost) {
      ASSERT_LT(g, adjusted.size()) << log;
      EXPECT_FALSE(adjusted[g]) << "g" << g << " named but adjusted\n" << log;
    }
    EXPECT_TRUE(run_.exists("stat"));
  }
}

// Three interrupts within five seconds end the run at once: the data sets
// of the step are not written, the old OUT= stays as it was, and neither a
// temporary data set nor the WORK folder is left behind.
TEST_F(Interrupts, ThirdInterruptEndsTheRunAndLeavesNothingBehind) {
  const std::string old = "g,date,y_A1\ng000,1990-01-01,1\n";
  run_.writeText("out", old);
  runningCommand zov(program_, listing(), temporary());
  ASSERT_TRUE(zov.started());
  ASSERT_TRUE(zov.waitFor(kAccepted)) << zov.log();
  for (int press = 0; press < 3; ++press) {
    zov.interrupt();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(zov.finish(), 7) << zov.log();
  EXPECT_NE(zov.log().find("The run was interrupted three times and ends now"),
            std::string::npos)
      << zov.log();
  EXPECT_EQ(zov::testing::readFile(run_.folder() / "out.csv"), old);
  EXPECT_FALSE(run_.exists("stat"));
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(run_.folder()))
    left.push_back(e.path().filename().string());
  for (const std::string& name : left)
    EXPECT_TRUE(name == "groups.csv" || name == "out.csv" ||
                name == "prog.zov" || name == "prog.lst" || name == "tmp")
        << name;
  for (const auto& e :
       std::filesystem::recursive_directory_iterator(temporary()))
    ADD_FAILURE() << e.path();
}

// SIGTERM and SIGHUP end the run at once: the process ends by the signal
// (a shell reports 143 and 129), the log's last line says so and is a whole
// line, no data set of the running step replaces the old one, and no
// temporary file is left behind.
TEST_F(Interrupts, TerminationSignalsEndTheRunWithALastLogLine) {
  const struct {
    int number;
    const char* line;
  } signals[] = {
      {SIGTERM,
       "ERROR: The run was ended by the signal SIGTERM (exit status "
       "143)"},
      {SIGHUP,
       "ERROR: The run was ended by the signal SIGHUP (exit status "
       "129)"},
  };
  const std::string old = "g,date,y_A1\ng000,1990-01-01,1\n";
  for (const auto& s : signals) {
    SCOPED_TRACE(s.line);
    run_.writeText("out", old);
    runningCommand zov(program_, listing(), temporary());
    ASSERT_TRUE(zov.started());
    ASSERT_TRUE(zov.waitFor(kAccepted)) << zov.log();
    zov.signal(s.number);
    EXPECT_EQ(zov.finish(), -1) << zov.log();
    EXPECT_EQ(zov.endedBy(), s.number) << zov.log();
    const std::string& log = zov.log();
    const std::size_t last = log.rfind(s.line);
    ASSERT_NE(last, std::string::npos) << log;
    EXPECT_TRUE(last == 0 || log[last - 1] == '\n') << log;
    EXPECT_EQ(log.find('\n', last), log.size() - 1) << log;
    EXPECT_EQ(zov::testing::readFile(run_.folder() / "out.csv"), old);
    EXPECT_FALSE(run_.exists("stat"));
    for (const auto& e : std::filesystem::directory_iterator(run_.folder()))
      EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos)
          << e.path();
    for (const auto& e :
         std::filesystem::recursive_directory_iterator(temporary()))
      ADD_FAILURE() << e.path();
  }
}

// A run ended by a signal leaves the listing of the steps that ended before
// it, and nothing of an earlier run's listing; a run whose only step was
// running leaves an empty one.
TEST_F(Interrupts, TerminationLeavesTheListingOfTheEndedSteps) {
  run_.writeSeries("first", 12, seasonalWalk(kMonths, 12, 7));
  const std::string earlier = "the listing of an earlier run\n";
  for (const bool before : {true, false}) {
    SCOPED_TRACE(before ? "a step before" : "one step");
    const std::string program = run_.program(
        std::string(before ? "proc x12 data=d.first date=date; var y; x11;"
                             " run;\n"
                           : "") +
        "proc x13 data=d.groups date=date;\n by g;\n var y;\n"
        " transform function=log; arima model=((0,1,1)(0,1,1));\n"
        " x11;\nrun;\n");
    std::ofstream(listing()) << earlier;
    runningCommand zov(program, listing(), temporary());
    ASSERT_TRUE(zov.started());
    ASSERT_TRUE(zov.waitFor(kAccepted)) << zov.log();
    zov.signal(SIGTERM);
    EXPECT_EQ(zov.finish(), -1) << zov.log();
    EXPECT_NE(zov.log().find("the listing holds the steps, BY groups and "
                             "series that ended before the signal"),
              std::string::npos)
        << zov.log();
    const std::string listed = zov::testing::readFile(listing());
    EXPECT_EQ(listed.find(earlier), std::string::npos) << listed;
    EXPECT_EQ(listed.find("The X12 Procedure") != std::string::npos, before)
        << listed;
  }
}

// A step without BY lists each series as it ends: a signal in the middle
// of its VAR list leaves the listing of the series that ended, each whole,
// and not the series that was running.
TEST_F(Interrupts, TerminationLeavesTheListingOfTheEndedSeries) {
  constexpr int kSeries = 2000;
  std::vector<std::vector<double>> series;
  std::string text = "date";
  for (int k = 0; k < kSeries; ++k) {
    text += ",y" + std::to_string(k + 1);
    series.push_back(seasonalWalk(kMonths, 12, 500 + k));
  }
  text += "\n";
  for (int m = 0; m < kMonths; ++m) {
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-01", 1990 + m / 12, m % 12 + 1);
    text += date;
    for (const auto& y : series) text += "," + std::to_string(y[m]);
    text += "\n";
  }
  run_.writeText("wide", text);
  const std::string program = run_.program(
      "proc x13 data=d.wide date=date;\n var y1-y" + std::to_string(kSeries) +
      ";\n transform function=log; arima model=((0,1,1)(0,1,1));\n x11;\n"
      "run;\n");
  std::filesystem::remove(listing());
  runningCommand zov(program, listing(), temporary());
  ASSERT_TRUE(zov.started());
  ASSERT_TRUE(zov.waitFor(kAccepted)) << zov.log();
  // The listing of the third series is there once the fourth has begun.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (zov::testing::readFile(listing()).find("Variable y3\n") ==
             std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  zov.signal(SIGTERM);
  ASSERT_EQ(zov.finish(), -1) << "the run ended before the signal";
  EXPECT_EQ(zov.endedBy(), SIGTERM);
  const std::string listed = zov::testing::readFile(listing());
  // Each series listed is whole: its last table is there.
  int whole = 0;
  for (int k = 1; k <= kSeries; ++k) {
    const std::size_t at =
        listed.find("Variable y" + std::to_string(k) + "\n");
    if (at == std::string::npos) break;
    const std::size_t next =
        listed.find("Variable y" + std::to_string(k + 1) + "\n", at);
    const std::string part = listed.substr(at, next - at);
    EXPECT_NE(part.find("Spectrum of the Irregular for y" + std::to_string(k)),
              std::string::npos)
        << "y" << k << " is cut short";
    ++whole;
  }
  EXPECT_GE(whole, 3);
  EXPECT_LT(whole, kSeries);
}

}  // namespace
