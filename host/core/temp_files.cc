/*
 * Keeps a fixed table of temporary paths that can be removed without allocating memory, and names
 * temporary files so that a later run can recognise them. Registration claims a slot, fills in the
 * path and only then marks it ready; removal looks at ready slots alone, and forgetting withdraws
 * the mark before it gives the slot up. That order lets a signal handler read the table at any
 * moment.
 */
#include "host/core/temp_files.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace zov::host {
namespace {

constexpr int kSlots = 256;
// Counts the terminating null, so the longest path that can be registered has 4095 bytes.
constexpr std::size_t kPathMax = 4096;
// Written by tempFileFor and searched for by removeStaleTempFiles.
constexpr char kMarker[] = ".tmp-";

// `used` claims the slot and `ready` publishes it. The folder flag and the path are plain data,
// written only between those two steps.
struct slot {
  std::atomic<bool> used{false};
  std::atomic<bool> ready{false};  // the path is complete
  bool folder = false;
  char path[kPathMax];
};
slot gSlots[kSlots];

int registerPath(const std::filesystem::path& path, bool folder) {
  const std::string p = path.string();
  if (p.size() >= kPathMax) return -1;
  for (int k = 0; k < kSlots; ++k) {
    bool expected = false;
    // Claims the slot in one step, so two threads cannot take the same one. A failed exchange
    // overwrites `expected`, which is why it is set anew on each turn.
    if (!gSlots[k].used.compare_exchange_strong(expected, true)) continue;
    std::memcpy(gSlots[k].path, p.c_str(), p.size() + 1);
    gSlots[k].folder = folder;
    // Comes last: a handler that runs earlier skips the slot and does not read half a path.
    gSlots[k].ready.store(true);
    return k;
  }
  return -1;
}

// Empties a folder of files and removes it, with the system calls alone
// (opendir allocates, so the entries are read with getdents64).
void removeFolder(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  alignas(8) char buffer[4096];
  // Entries unlinked while the folder is read can move the others past the
  // reading position: the folder is read again from its start until a pass
  // finds nothing left (a few passes at most).
  for (int pass = 0, removed = 1; pass < 16 && removed > 0; ++pass) {
    removed = 0;
    ::lseek(fd, 0, SEEK_SET);
    for (;;) {
      const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
      if (n <= 0) break;
      for (long at = 0; at < n;) {
        // Mirrors the record layout that getdents64 fills in; the name starts at byte 19, right
        // after the type.
        struct entry {
          std::uint64_t inode;
          std::int64_t offset;
          unsigned short length;
          unsigned char type;
          char name[1];
        };
        const auto* e = reinterpret_cast<const entry*>(buffer + at);
        // Advances before the "." and ".." test, since the `continue` there would otherwise meet
        // the same entry forever.
        at += e->length;
        const char* name = e->name;
        if (name[0] == '.' &&
            (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
          continue;
        // Only successful removals count, so an entry that cannot be unlinked does not keep the
        // passes going.
        if (::unlinkat(fd, name, 0) == 0) ++removed;
      }
    }
  }
  ::close(fd);
  ::rmdir(path);
}

}  // namespace

endingSignalsHeld::endingSignalsHeld() {
  sigset_t ending;
  sigemptyset(&ending);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, s);
  pthread_sigmask(SIG_BLOCK, &ending, &before_);
}

// Puts back the earlier mask instead of unblocking the three signals, so a hold nested in another
// leaves the outer one in force.
endingSignalsHeld::~endingSignalsHeld() {
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

int registerTempFile(const std::filesystem::path& path) {
  return registerPath(path, false);
}

int registerTempFolder(const std::filesystem::path& path) {
  return registerPath(path, true);
}

void forgetTempFile(int k) {
  // Accepts the -1 of a failed registration, so callers need not test for it.
  if (k < 0 || k >= kSlots) return;
  // Withdrawn before the slot is given up; in the other order a new owner could be writing its
  // path while the slot still looked ready.
  gSlots[k].ready.store(false);
  gSlots[k].used.store(false);
}

void removeRegisteredTempFiles() {
  for (slot& s : gSlots)
    if (s.ready.load() && !s.folder) ::unlink(s.path);
  for (slot& s : gSlots)
    if (s.ready.load() && s.folder) removeFolder(s.path);
}

std::filesystem::path tempFileFor(const std::filesystem::path& target,
                                  unsigned long long n) {
  // For target "d/a.dat", process 321 and n 2 this gives "d/.a.dat.tmp-321-2".
  return target.parent_path() /
         ("." + target.filename().string() + kMarker +
          std::to_string(::getpid()) + "-" + std::to_string(n));
}

void removeStaleTempFiles(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name[0] != '.') continue;
    // Takes the last marker, so a target whose own name contains ".tmp-" is still read correctly.
    const std::size_t at = name.rfind(kMarker);
    if (at == std::string::npos) continue;
    const char* digits = name.c_str() + at + sizeof kMarker - 1;
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(digits, &end, 10);
    // Demands digits, a following '-' and a positive number. For kill, 0 and negative numbers
    // stand for groups of processes.
    if (end == digits || *end != '-' || errno != 0 || pid <= 0) continue;
    if (pid == static_cast<long>(::getpid())) continue;
    // Signal 0 only asks whether the process exists. Just ESRCH proves that it is gone; a refusal
    // for lack of permission means it is alive, and the file stays.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    if (entry.is_regular_file(ignored))
      std::filesystem::remove(entry.path(), ignored);
  }
}

}  // namespace zov::host
