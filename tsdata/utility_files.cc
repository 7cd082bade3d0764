/*
 * Moves rows of doubles between data sets and utility files, which hold them as plain fixed-length
 * records with no header, so the caller must use the same row length for writing and reading.
 * ztinit opens a pair of files and ztclose closes it; between them rows go in through ztput or
 * ztin, can be turned from rows into columns by zttrans, and come back through ztget or ztout. All
 * of these share the file's current position, so the order of calls matters. Host failures are
 * mostly reported here through xcdstat, and the caller gets a small status whose values differ
 * from routine to routine.
 */
#include "tsdata/utility_files.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "tsdata/dataset_access.h"
#include "zov/bind/datasets.h"
#include "zov/bind/supervisor.h"
#include "zov/bind/utility.h"
#include "zov/host_context.h"

namespace zov {
namespace {

constexpr std::int64_t kChunkBytes = 2097152;  // 2 MB

// Buffers of the transposition come from the host context's allocator.
void* hostAllocate(std::int64_t bytes) {
  // Without a host context or its allocator the result is null, just as when the allocator
  // refuses, so callers need only one test.
  hostContext* ctx = keptContext();
  if (ctx == nullptr || ctx->allocator == nullptr || bytes <= 0) return nullptr;
  return ctx->allocator->allocate(ctx->allocator,
                                  static_cast<std::size_t>(bytes), kAllocWork);
}

void hostRelease(void* block, std::int64_t bytes) {
  hostContext* ctx = keptContext();
  if (block == nullptr || ctx == nullptr || ctx->allocator == nullptr) return;
  ctx->allocator->release(ctx->allocator, block, bytes, 4);
}

// Speaks only when the host has a condition pending; a null from hostAllocate for a missing
// context may therefore pass without a message.
void reportAllocation() {
  const int pending = xcdpend();
  if (pending != 0) xcdmsg(pending);
}

// Opens one utility file with a fresh request.
int openUtility(ztFile* file) {
  // The names are fixed-width fields filled with blanks, so the whole field is set, not just a
  // first character.
  openRequest request;
  std::memset(request.library, ' ', sizeof request.library);
  std::memset(request.member, ' ', sizeof request.member);
  std::memcpy(request.memberType, "UTILITY ", sizeof request.memberType);
  request.mode = kOpenUtilityMode;
  const int status = xutopen(file, &request);
  if (status != 0) {
    xcdstat(nullptr, status);
    return 2;
  }
  return 0;
}

// Position 0, then cut: the file is empty and positioned at its start.
int resetFile(ztFile file) {
  int status = xutseek(file, 0);
  if (status == 0) status = xutseek(file, kSeekTruncate);
  if (status != 0) {
    xcdstat(nullptr, status);
    return status;
  }
  return 0;
}

}  // namespace

// True means that a condition was pending and has now been given to xcdmsg, so the caller need not
// report it again.
bool hostReportedUtilityFailure() {
  const int pending = xcdpend();
  if (pending == 0) return false;
  xcdmsg(pending);
  return true;
}

int ztinit(ztFile* first, ztFile* second) {
  if (first == nullptr || second == nullptr) return 1;
  if (openUtility(first) != 0) return 2;
  if (openUtility(second) != 0) return 2;
  return 0;
}

int ztclose(ztFile first, ztFile second) {
  if (first == nullptr || second == nullptr) return 1;
  int status = xutclose(first, 1);
  if (status != 0) {
    xcdstat(nullptr, status);
    return 2;
  }
  status = xutclose(second, 1);
  if (status != 0) {
    xcdstat(nullptr, status);
    return 2;
  }
  return 0;
}

// Discards whatever the file holds; use ztget with row 0 or ztout to reread from the start without
// losing the rows.
int ztreset(ztFile file) {
  if (file == nullptr) return 1;
  return resetFile(file) == 0 ? 0 : 2;
}

// Writes at the current position, so successive calls lay rows end to end. Returns 1 for bad
// arguments, 2 for a failed write.
int ztput(ztFile file, int n, const double* row) {
  if (file == nullptr || row == nullptr || n < 1) return 1;
  const int status = xutwrite(file, row, std::int64_t{8} * n);
  if (status != 0) {
    xcdstat(nullptr, status);
    return 2;
  }
  return 0;
}

// Row numbers start at 0, and -1 means the next row from the current position. With n = 5 a row
// takes 40 bytes, so row 3 is read at offset 120. Status 1 is a failed positioning only; bad
// arguments and a failed read, end of data included, give 2.
int ztget(ztFile file, std::int64_t row, int n, double* buffer) {
  if (file == nullptr || buffer == nullptr || row < -1 || n <= 0) return 2;
  const std::int64_t rowBytes = std::int64_t{8} * n;
  if (row >= 0) {
    const int status = xutseek(file, row * rowBytes);
    if (status != 0) {
      xcdstat(nullptr, status);
      return 1;
    }
  }
  const int status = xutread(file, buffer, rowBytes);
  if (status != 0) {
    xcdstat(nullptr, status);
    return 2;
  }
  return 0;
}

// Plans how many destination rows of m doubles fit in one buffer. For m = 1000 and n = 600 a row
// takes 8000 bytes, 262 rows fit in 2097152, and 3 chunks of 2096000 bytes are needed.
bool zttransChunks(std::int64_t m, std::int64_t n, zttransPlan* plan) {
  if (m <= 0 || n <= 0 || plan == nullptr) return false;
  const std::int64_t rowBytes = 8 * m;  // one destination row
  // A row longer than the chunk size raises the cap to its own length, so at least one row always
  // fits.
  const std::int64_t cap = std::max(kChunkBytes, rowBytes);
  // min(n, min(n x B, cap) / B), without forming n x B.
  const std::int64_t rows = std::min(n, cap / rowBytes);
  if (rows <= 0) return false;
  plan->rowsPerChunk = rows;
  plan->chunks = (n + rows - 1) / rows;
  plan->chunkBytes = rows * rowBytes;
  return plan->chunks > 0;
}

// Writes the transpose of m source rows as n rows of m doubles: (1,2), (3,4), (5,6) become
// (1,3,5), (2,4,6). A nonzero rowLength is the stored length of a source row when it is longer
// than the n values wanted. Returns 5 for bad arguments, 4 for a file failure, 3 for no memory and
// 2 when the source has fewer than m rows. On success the destination stands at its start and the
// source has been emptied.
int zttrans(ztFile source, ztFile destination, std::int64_t m, int n,
            int rowLength) {
  if (source == nullptr || destination == nullptr || m <= 0 || n <= 0) return 5;
  if (rowLength != 0 && rowLength < n) return 5;
  if (resetFile(destination) != 0) return 4;
  const std::int64_t sourceRowBytes = std::int64_t{8} * std::max(n, rowLength);
  auto* sourceRow = static_cast<double*>(hostAllocate(sourceRowBytes));
  if (sourceRow == nullptr) {
    reportAllocation();
    return 3;
  }
  zttransPlan plan;
  if (!zttransChunks(m, n, &plan)) {
    hostRelease(sourceRow, sourceRowBytes);
    return 3;
  }
  auto* chunk = static_cast<double*>(hostAllocate(plan.chunkBytes));
  if (chunk == nullptr) {
    reportAllocation();
    hostRelease(sourceRow, sourceRowBytes);
    return 3;
  }
  int result = 0;
  // Each pass rereads the whole source to collect destination rows r0 to r1 - 1, trading repeated
  // reads for a bounded buffer. With 600 rows and 262 per chunk the passes take 262, 262 and 76
  // rows.
  for (std::int64_t r0 = 0; r0 < n && result == 0; r0 += plan.rowsPerChunk) {
    const std::int64_t r1 = std::min<std::int64_t>(n, r0 + plan.rowsPerChunk);
    int status = xutseek(source, 0);
    if (status != 0) {
      xcdstat(nullptr, status);
      result = 4;
      break;
    }
    for (std::int64_t j = 0; j < m; ++j) {
      status = xutread(source, sourceRow, sourceRowBytes);
      if (status != 0) {
        if (isEndOfData(status)) {
          result = 2;
        } else {
          xcdstat(nullptr, status);
          result = 4;
        }
        break;
      }
      // Source row j supplies element j of every destination row in the chunk.
      for (std::int64_t r = r0; r < r1; ++r)
        chunk[(r - r0) * m + j] = sourceRow[r];
    }
    if (result != 0) break;
    // No seek is needed: the destination was emptied at the start and the chunks are written in
    // ascending row order.
    status = xutwrite(destination, chunk, (r1 - r0) * 8 * m);
    if (status != 0) {
      xcdstat(nullptr, status);
      result = 4;
    }
  }
  hostRelease(chunk, plan.chunkBytes);
  hostRelease(sourceRow, sourceRowBytes);
  if (result != 0) return result;
  const int status = xutseek(destination, 0);
  if (status != 0) {
    xcdstat(nullptr, status);
    return 4;
  }
  return resetFile(source) == 0 ? 0 : 4;
}

// Replaces the file's contents with the observations read, returning the number of rows written or
// -1. The callback sees the count written so far and decides: 0 (or no callback) writes the row, 2
// or more stops without writing it, anything else skips it. Nothing here fills row, so the
// transfer list must deliver the values there.
std::int64_t ztin(dataSetRequest* block, transferList* list, ztFile file,
                  void* context, int n, double* row, ztRowCallback callback) {
  if (file == nullptr || row == nullptr || n < 1) return -1;
  if (resetFile(file) != 0) return -1;
  std::int64_t written = 0;
  while (dsnext(block, list) != nullptr) {
    const int take =
        callback != nullptr ? callback(context, written, n, row) : 0;
    if (take == 0) {
      const int status = xutwrite(file, row, std::int64_t{8} * n);
      if (status != 0) {
        xcdstat(nullptr, status);
        return -1;
      }
      ++written;
    } else if (take >= 2) {
      return written;
    }
  }
  return written;
}

namespace {
// Travels as the context pointer so that callbacks without a context can run through ztin and
// ztout; each caller sets only the member its adapter uses.
struct noContext {
  ztRowCallbackNoContext in = nullptr;
  ztOutCallbackNoContext out = nullptr;
};
int inAdapter(void* context, std::int64_t rows, int n, double* row) {
  return static_cast<noContext*>(context)->in(rows, n, row);
}
int outAdapter(void* context, std::int64_t index, int n, double* row) {
  return static_cast<noContext*>(context)->out(index, n, row);
}
}  // namespace

std::int64_t ztinds(dataSetHandle* dataSet, transferList* list, ztFile file,
                    int n, double* row, ztRowCallbackNoContext callback) {
  dataSetRequest block;
  block.dataSet = dataSet;
  noContext adapter{callback, nullptr};
  // The adapter is passed only for a real callback, since inAdapter calls its target without a
  // test. The record can live on the stack because ztin uses it only during this call.
  return ztin(&block, list, file, &adapter, n, row,
              callback != nullptr ? &inAdapter : nullptr);
}

// Reads the file from its start to the end of data, leaving its contents in place. The callback
// may change row before it is written and answers as in ztin, but its index counts the rows read,
// skipped ones included. End of data and a stop by the callback both return 0; a file failure
// returns 1.
int ztout(dataSetHandle* dataSet, transferList* list, ztFile file,
          void* context, int n, double* row, ztOutCallback callback) {
  if (file == nullptr || row == nullptr || n < 1) return 1;
  int status = xutseek(file, 0);
  if (status != 0) {
    xcdstat(nullptr, status);
    return 1;
  }
  dataSetRequest block;
  block.dataSet = dataSet;
  for (std::int64_t index = 0;; ++index) {
    status = xutread(file, row, std::int64_t{8} * n);
    if (status != 0) {
      if (isEndOfData(status)) return 0;
      xcdstat(nullptr, status);
      return 1;
    }
    const int take = callback != nullptr ? callback(context, index, n, row) : 0;
    if (take == 0) {
      // The same request block serves all the rows, so the observation is cleared before each
      // write.
      block.observation = nullptr;
      dswrite(&block, list);
    } else if (take >= 2) {
      return 0;
    }
  }
}

int ztoutnc(dataSetHandle* dataSet, transferList* list, ztFile file, int n,
            double* row, ztOutCallbackNoContext callback) {
  noContext adapter{nullptr, callback};
  return ztout(dataSet, list, file, &adapter, n, row,
               callback != nullptr ? &outAdapter : nullptr);
}

int ztcopyv(transferList* list, dataSetHandle* input, const int* numbers,
            int count, int last) {
  // A host that asks for it (attribute 128) sees the copied variables
  // marked while xdscopyv runs.  The description comes back as a record of
  // the caller's, so the mark is set on that record; this system's host
  // never asks (its attribute 128 is 0).
  std::int32_t mark = 0;
  xdsattr(input, kAttrMarkCopies, &mark);
  // The variables marked while the copies are defined.
  auto forEach = [&](auto&& apply) {
    int total = count;
    if (numbers == nullptr) {
      std::int32_t variables = 0;
      xdsattr(input, kAttrVariables, &variables);
      total = variables;
    }
    // Without a number list the variables run from 1 to the data set's count; with one, the sign
    // of an entry is ignored here, so -3 selects variable 3.
    for (int k = 0; k < total; ++k)
      apply(numbers != nullptr ? std::abs(numbers[k]) : k + 1);
    return total;
  };
  auto setMark = [&](bool on) {
    return forEach([&](int v) {
      variableDescription d;
      const int status = xdsvinfo(input, v, &d);
      if (status != 0) {
        xcdstat(nullptr, status);
        return;
      }
      d.flags = on ? (d.flags | kVarCopyMark) : (d.flags & ~kVarCopyMark);
    });
  };
  if (mark != 0) count = setMark(true);
  const int status = xdscopyv(list, input, numbers, count, last);
  if (mark != 0) setMark(false);
  return status;
}

}  // namespace zov
