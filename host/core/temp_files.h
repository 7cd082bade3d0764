// Temporary files that a fatal signal must not leave behind.
//
// A data set is written to a temporary file beside its member and renamed
// over it when it is complete.  A run ended by SIGTERM, SIGHUP or a repeated
// SIGINT never reaches that rename, so the signal handler removes every file
// registered here (with unlink, which is safe in a handler) before the
// process ends.  A file left by a process that died without a handler
// (SIGKILL) is removed by a later run (removeStaleTempFiles).
#pragma once

#include <signal.h>

#include <filesystem>

namespace zov::host {

// Holds back the signals that end a run (SIGINT, SIGTERM, SIGHUP) for its
// lifetime: a file made and registered under it is never left behind by a
// signal that arrives between the two.
class endingSignalsHeld {
 public:
  endingSignalsHeld();
  ~endingSignalsHeld();
  endingSignalsHeld(const endingSignalsHeld&) = delete;
  endingSignalsHeld& operator=(const endingSignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// Registers a temporary file; returns its slot (-1 when the table is full:
// the file is then only removed by a later run).
int registerTempFile(const std::filesystem::path& path);
// Forgets a slot once its file is renamed or removed.
void forgetTempFile(int slot);
// Registers a folder of the run's own (WORK and its utility files): the
// handler removes the files in it, then the folder.  Returns its slot (-1
// when the table is full); forget it with forgetTempFile.
int registerTempFolder(const std::filesystem::path& path);
// Removes every registered file, then every registered folder with the
// files in it.  Async-signal-safe.
void removeRegisteredTempFiles();

// The name of a temporary file beside `target`: ".NAME.tmp-PID-N".
std::filesystem::path tempFileFor(const std::filesystem::path& target,
                                  unsigned long long n);
// Removes the temporary files in `folder` whose process (the PID in their
// name) no longer exists.
void removeStaleTempFiles(const std::filesystem::path& folder);

}  // namespace zov::host
