#include "host/core/temp_files.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace zov::host {
namespace {

constexpr int kSlots = 256;
constexpr std::size_t kPathMax = 4096;
constexpr char kMarker[] = ".tmp-";

struct slot {
  std::atomic<bool> used{false};
  std::atomic<bool> ready{false};  // the path is complete
  char path[kPathMax];
};
slot gSlots[kSlots];

}  // namespace

int registerTempFile(const std::filesystem::path& path) {
  const std::string p = path.string();
  if (p.size() >= kPathMax) return -1;
  for (int k = 0; k < kSlots; ++k) {
    bool expected = false;
    if (!gSlots[k].used.compare_exchange_strong(expected, true)) continue;
    std::memcpy(gSlots[k].path, p.c_str(), p.size() + 1);
    gSlots[k].ready.store(true);
    return k;
  }
  return -1;
}

void forgetTempFile(int k) {
  if (k < 0 || k >= kSlots) return;
  gSlots[k].ready.store(false);
  gSlots[k].used.store(false);
}

void removeRegisteredTempFiles() {
  for (slot& s : gSlots)
    if (s.ready.load()) ::unlink(s.path);
}

std::filesystem::path tempFileFor(const std::filesystem::path& target,
                                  unsigned long long n) {
  return target.parent_path() /
         ("." + target.filename().string() + kMarker +
          std::to_string(::getpid()) + "-" + std::to_string(n));
}

void removeStaleTempFiles(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name[0] != '.') continue;
    const std::size_t at = name.rfind(kMarker);
    if (at == std::string::npos) continue;
    const char* digits = name.c_str() + at + sizeof kMarker - 1;
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(digits, &end, 10);
    if (end == digits || *end != '-' || errno != 0 || pid <= 0) continue;
    if (pid == static_cast<long>(::getpid())) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    if (entry.is_regular_file(ignored))
      std::filesystem::remove(entry.path(), ignored);
  }
}

}  // namespace zov::host
