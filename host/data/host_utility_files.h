// Utility files: temporary files of raw bytes, addressed by 64-bit offsets.
// Each lives in the run's work folder until it is closed; its name is
// removed as soon as it is made, so nothing is left behind after a crash.
// Small writes that follow one another are gathered in a buffer and reach
// the file together; any read, truncation, size question or close writes the
// buffer out first (a failure of that write is the failure of that call).
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "zov/dataset.h"

namespace zov {
struct utilityFile {
  int fd = -1;
  std::int64_t position = 0;
  // Read-ahead of small sequential reads (rows read one after the other).
  std::int64_t cacheStart = 0;
  std::int64_t cacheSize = 0;
  char* cache = nullptr;
  // Write-behind buffer: bytes written one after the other, not yet in the
  // file, that belong at pendingStart.
  std::int64_t pendingStart = 0;
  std::int64_t pendingSize = 0;
  char* pending = nullptr;
};
}  // namespace zov

namespace zov::host::data {

// Status of a failed utility-file call: negative, with the system's error
// number in the low 16 bits.
int utilityFailure(int errorNumber);

class utilityStore {
 public:
  explicit utilityStore(std::filesystem::path folder)
      : folder_(std::move(folder)) {}
  ~utilityStore();
  utilityStore(const utilityStore&) = delete;
  utilityStore& operator=(const utilityStore&) = delete;

  int open(ztFile* file);
  int close(ztFile file);
  // Reads `bytes` at the position; the end-of-file status when fewer remain
  // (the position then moves past what was there).
  int read(ztFile file, void* buffer, std::int64_t bytes);
  int write(ztFile file, const void* buffer, std::int64_t bytes);
  // Positions at an offset >= 0, or cuts the file at the position
  // (kSeekTruncate).
  int seek(ztFile file, std::int64_t offset);
  int tell(ztFile file, std::int64_t* offset);
  // The file's size in bytes (negative status on failure).
  std::int64_t size(ztFile file);

  bool valid(ztFile file) const { return files_.count(file) != 0; }
  std::size_t openCount() const { return files_.size(); }
  const std::string& lastError() const { return lastError_; }

 private:
  // Writes the gathered bytes of a file; 0 or a failure status.
  int flush(ztFile file);

  std::filesystem::path folder_;
  std::set<ztFile> files_;
  std::string lastError_;
};

}  // namespace zov::host::data
