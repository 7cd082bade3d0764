/*
 * Stores raw bytes in temporary files through pread and pwrite, so the only file position is the
 * one kept in utilityFile. Small reads are served from a read-ahead cache, and writes that fit are
 * held back in a pending buffer. Two rules keep the buffers from disagreeing: a read flushes the
 * pending bytes before it looks at the cache, and a write empties the cache. The set of open
 * handles decides which handles are accepted, and a file's descriptor and buffers live until close
 * or the destructor releases them.
 */
#include "host/data/host_utility_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace zov::host::data {

// The top bit makes the status negative as an int, so it cannot be mistaken for 0 or for a size;
// error number 2 gives 0x80014002.
int utilityFailure(int errorNumber) {
  return static_cast<int>(0x80014000u |
                          (static_cast<unsigned>(errorNumber) & 0x3FFFu));
}

namespace {
// The longest read that goes through the cache. It must not exceed kCacheBytes, or a full cache
// could not satisfy such a read.
constexpr std::int64_t kSmallRead = 65536;
constexpr std::int64_t kCacheBytes = 1 << 20;
constexpr std::int64_t kPendingBytes = 1 << 18;

// Frees memory only: the descriptor has to be closed first, because f is gone afterwards.
void dropFile(ztFile f) {
  delete[] f->cache;
  delete[] f->pending;
  delete f;
}

// Writes `bytes` at `offset`; the count written before a failure (errno
// set), or `bytes`.
std::int64_t writeAt(int fd, const char* in, std::int64_t bytes,
                     std::int64_t offset) {
  std::int64_t done = 0;
  while (done < bytes) {
    const ssize_t n =
        ::pwrite(fd, in + done, static_cast<std::size_t>(bytes - done),
                 static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return done;
    }
    done += n;
  }
  return done;
}

// Reads up to `bytes` at `offset`; the count read, or -1 (errno set).
std::int64_t readAt(int fd, char* out, std::int64_t bytes,
                    std::int64_t offset) {
  std::int64_t done = 0;
  while (done < bytes) {
    const ssize_t n =
        ::pread(fd, out + done, static_cast<std::size_t>(bytes - done),
                static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}
}  // namespace

utilityStore::~utilityStore() {
  // Pending bytes are dropped unwritten, since the files no longer have a name through which they
  // could be read.
  for (ztFile f : files_) {
    ::close(f->fd);
    dropFile(f);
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
  auto* f = new utilityFile;
  f->fd = fd;
  files_.insert(f);
  *file = f;
  return 0;
}

int utilityStore::flush(ztFile file) {
  if (file->pendingSize == 0) return 0;
  const std::int64_t bytes = file->pendingSize;
  file->pendingSize = 0;
  if (writeAt(file->fd, file->pending, bytes, file->pendingStart) != bytes) {
    lastError_ = std::strerror(errno);
    return utilityFailure(errno);
  }
  return 0;
}

int utilityStore::close(ztFile file) {
  if (!valid(file)) return utilityFailure(EBADF);
  // The handle is released even when this flush fails; its status then takes precedence over that
  // of the descriptor's close.
  const int flushed = flush(file);
  files_.erase(file);
  const int rc = ::close(file->fd);
  dropFile(file);
  if (flushed != 0) return flushed;
  return rc == 0 ? 0 : utilityFailure(errno);
}

int utilityStore::read(ztFile file, void* buffer, std::int64_t bytes) {
  if (!valid(file) || buffer == nullptr || bytes < 0)
    return utilityFailure(EINVAL);
  if (const int rc = flush(file); rc != 0) return rc;
  auto* out = static_cast<char*>(buffer);
  std::int64_t done = 0;
  if (bytes <= kSmallRead) {
    const std::int64_t end = file->cacheStart + file->cacheSize;
    // The cache serves a read only when it holds the whole range. With 1048576 bytes cached from
    // 0, a read of 100 at 1048570 ends past them, so the cache is refilled from 1048570.
    if (file->position < file->cacheStart || file->position + bytes > end) {
      if (file->cache == nullptr) file->cache = new char[kCacheBytes];
      const std::int64_t got =
          readAt(file->fd, file->cache, kCacheBytes, file->position);
      if (got < 0) {
        file->cacheSize = 0;
        lastError_ = std::strerror(errno);
        return utilityFailure(errno);
      }
      file->cacheStart = file->position;
      file->cacheSize = got;
    }
    const std::int64_t from = file->position - file->cacheStart;
    // Only near the end of the file does the cache hold less than was asked for; the smaller count
    // then becomes kEndOfData below.
    done = std::min(bytes, file->cacheSize - from);
    std::memcpy(out, file->cache + from, static_cast<std::size_t>(done));
  } else {
    done = readAt(file->fd, out, bytes, file->position);
    if (done < 0) {
      lastError_ = std::strerror(errno);
      return utilityFailure(errno);
    }
  }
  file->position += done;
  return done == bytes ? 0 : kEndOfData;
}

int utilityStore::write(ztFile file, const void* buffer, std::int64_t bytes) {
  if (!valid(file) || buffer == nullptr || bytes < 0)
    return utilityFailure(EINVAL);
  file->cacheSize = 0;
  const auto* in = static_cast<const char*>(buffer);
  // Bytes that follow the gathered ones join them while there is room.
  if (file->pendingSize > 0 &&
      (file->position != file->pendingStart + file->pendingSize ||
       file->pendingSize + bytes > kPendingBytes))
    if (const int rc = flush(file); rc != 0) return rc;
  // A block this large has already forced out any gathered bytes above, so the direct write below
  // cannot be overtaken by older data.
  if (bytes < kPendingBytes) {
    if (file->pending == nullptr) file->pending = new char[kPendingBytes];
    if (file->pendingSize == 0) file->pendingStart = file->position;
    std::memcpy(file->pending + file->pendingSize, in,
                static_cast<std::size_t>(bytes));
    file->pendingSize += bytes;
    file->position += bytes;
    return 0;
  }
  const std::int64_t done = writeAt(file->fd, in, bytes, file->position);
  file->position += done;
  if (done != bytes) {
    lastError_ = std::strerror(errno);
    return utilityFailure(errno);
  }
  return 0;
}

int utilityStore::seek(ztFile file, std::int64_t offset) {
  if (!valid(file)) return utilityFailure(EBADF);
  if (offset == kSeekTruncate) {
    file->cacheSize = 0;
    // The flush must come before the cut: pending bytes beyond the position would otherwise
    // lengthen the file again later.
    if (const int rc = flush(file); rc != 0) return rc;
    if (::ftruncate(file->fd, static_cast<off_t>(file->position)) != 0) {
      lastError_ = std::strerror(errno);
      return utilityFailure(errno);
    }
    return 0;
  }
  if (offset < 0) return utilityFailure(EINVAL);
  // Nothing is flushed here; write compares the position with the end of the gathered bytes and
  // flushes when they no longer meet.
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
  if (const int rc = flush(file); rc != 0) return rc;
  struct stat st {};
  if (::fstat(file->fd, &st) != 0) return utilityFailure(errno);
  return static_cast<std::int64_t>(st.st_size);
}

}  // namespace zov::host::data
