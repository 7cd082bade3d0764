/*
 * Keeps scratch files that exist as open descriptors with no name in the folder. open creates one
 * and records it in files_; the other calls test the handle with valid before touching it. Each
 * file carries its own position, which read and write pass to pread and pwrite and then advance,
 * so the descriptor's own offset plays no part. Failures come back as status numbers built from
 * errno.
 */
#include "host/data/utility_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace zov::host::data {

// The low 14 bits carry the errno, the rest is fixed: errno 9 gives 0x80014009. The top bit makes
// every failure negative, so size can return one where a byte count is expected.
int utilityFailure(int errorNumber) {
  return static_cast<int>(0x80014000u | (static_cast<unsigned>(errorNumber) & 0x3FFFu));
}

utilityStore::~utilityStore() {
  for (ztFile f : files_) {
    ::close(f->fd);
    delete f;
  }
}

int utilityStore::open(ztFile* file) {
  if (file == nullptr) return utilityFailure(EINVAL);
  std::string pattern = (folder_ / "zovutil-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    lastError_ = std::strerror(errno);
    return utilityFailure(errno);
  }
  ::unlink(name.data());
  // The name is already unlinked here, so the system frees the space once the descriptor is
  // closed, even if the process dies first.
  auto* f = new utilityFile;
  f->fd = fd;
  files_.insert(f);
  *file = f;
  return 0;
}

int utilityStore::close(ztFile file) {
  if (!valid(file)) return utilityFailure(EBADF);
  files_.erase(file);
  const int rc = ::close(file->fd);
  delete file;
  return rc == 0 ? 0 : utilityFailure(errno);
}

int utilityStore::read(ztFile file, void* buffer, std::int64_t bytes) {
  if (!valid(file) || buffer == nullptr || bytes < 0) return utilityFailure(EINVAL);
  auto* out = static_cast<char*>(buffer);
  std::int64_t done = 0;
  while (done < bytes) {
    const ssize_t n = ::pread(file->fd, out + done, static_cast<std::size_t>(bytes - done),
                              static_cast<off_t>(file->position + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      lastError_ = std::strerror(errno);
      return utilityFailure(errno);
    }
    // End of file stops the loop early. With position 100 and 30 bytes left, a request for 50
    // moves the position to 130 and answers kEndOfData; tell shows how much arrived.
    if (n == 0) break;
    done += n;
  }
  file->position += done;
  return done == bytes ? 0 : kEndOfData;
}

int utilityStore::write(ztFile file, const void* buffer, std::int64_t bytes) {
  if (!valid(file) || buffer == nullptr || bytes < 0) return utilityFailure(EINVAL);
  const auto* in = static_cast<const char*>(buffer);
  std::int64_t done = 0;
  while (done < bytes) {
    const ssize_t n = ::pwrite(file->fd, in + done, static_cast<std::size_t>(bytes - done),
                               static_cast<off_t>(file->position + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      lastError_ = std::strerror(errno);
      // The part already written counts, so the position stays in step with the file after a
      // failure.
      file->position += done;
      return utilityFailure(errno);
    }
    done += n;
  }
  file->position += done;
  return 0;
}

int utilityStore::seek(ztFile file, std::int64_t offset) {
  if (!valid(file)) return utilityFailure(EBADF);
  // The truncation marker is tested before the range check, so it works whatever its sign. The
  // file is cut at the current position, which stays where it is.
  if (offset == kSeekTruncate) {
    if (::ftruncate(file->fd, static_cast<off_t>(file->position)) != 0) {
      lastError_ = std::strerror(errno);
      return utilityFailure(errno);
    }
    return 0;
  }
  if (offset < 0) return utilityFailure(EINVAL);
  file->position = offset;
  return 0;
}

int utilityStore::tell(ztFile file, std::int64_t* offset) {
  if (!valid(file) || offset == nullptr) return utilityFailure(EINVAL);
  *offset = file->position;
  return 0;
}

std::int64_t utilityStore::size(ztFile file) {
  if (!valid(file)) return utilityFailure(EBADF);
  struct stat st {};
  if (::fstat(file->fd, &st) != 0) return utilityFailure(errno);
  return static_cast<std::int64_t>(st.st_size);
}

}  // namespace zov::host::data
