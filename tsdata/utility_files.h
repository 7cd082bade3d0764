// Utility files of rows of doubles: the series of a BY group go row by row
// into a host utility file, are transposed so that each variable becomes one
// row, and are fetched by row number; output data sets are made the same way
// in reverse.
//
// A file holds raw rows of n doubles (8n bytes each) without header or
// separators; row k (from 0) starts at byte 8kn.  The caller knows n.  Byte
// offsets and sizes are 64-bit throughout, so a file may pass 2 GB.
//
// Statuses (small codes; no routine sets a return code or issues a catalogue
// message, host failures are reported once through xcdstat where they
// happen):
//   ztinit, ztclose  0; 1 a null argument; 2 a host open or close failed
//   ztreset          0; 1 null file; 2 positioning failed
//   ztput            0; 1 n < 1 or a null argument; 2 the write failed
//   ztget            0; 1 positioning failed; 2 a bad argument or the read
//                    failed (the end of the file included)
//   zttrans          0; 2 the source ended early; 3 memory; 4 a host
//                    positioning, read or write failed; 5 a bad argument
//   ztin, ztinds     rows written, or -1 after a failure
//   ztout, ztoutnc   0 at the end of the file or when the callback stops;
//                    1 after a positioning or read failure
//
// Row callbacks answer 0 to take a row, 1 or any negative value to skip it,
// 2 or more to stop.
#pragma once

#include <cstdint>

#include "zov/dataset.h"

namespace zov {

using ztRowCallback = int (*)(void* context, std::int64_t rowsWritten, int n,
                              double* row);
using ztRowCallbackNoContext = int (*)(std::int64_t rowsWritten, int n,
                                       double* row);
using ztOutCallback = int (*)(void* context, std::int64_t rowIndex, int n,
                              double* row);
using ztOutCallbackNoContext = int (*)(std::int64_t rowIndex, int n,
                                       double* row);

// Opens the two utility files of a BY group (rows in, rows transposed).
int ztinit(ztFile* first, ztFile* second);
// After a utility-file routine failed: true when the host left the failure
// pending because it has already reported it with its reason (a work file
// that cannot be made or written for want of room or permission); its
// condition is then taken, and the caller writes no line of its own.
bool hostReportedUtilityFailure();
// Closes the two utility files that ztinit opened.
int ztclose(ztFile first, ztFile second);
// Empties a file and positions it at its first row.
int ztreset(ztFile file);
// Appends one row of n doubles to the file.
int ztput(ztFile file, int n, const double* row);
// Reads row `row` (from 0) of n doubles into `buffer`;
// row -1 reads the row after the last one read.
int ztget(ztFile file, std::int64_t row, int n, double* buffer);

// Transposes a source of m rows of n doubles into a destination of n rows of
// m doubles (destination row r holds element r of every source row, in
// source order).  With a rowLength above n the source rows hold rowLength
// doubles each, of which the first n are transposed.  Memory is bounded: one
// source row plus a chunk of at most max(2 MB, one destination row), never
// more than the whole destination; a larger destination re-reads the source
// once per chunk.  Afterwards the destination is positioned at its first row
// and the source is empty.
int zttrans(ztFile source, ztFile destination, std::int64_t m, int n,
            int rowLength = 0);

// The chunking of zttrans: destination rows per chunk and the number of
// chunks; false when they cannot be formed (m or n not positive).
struct zttransPlan {
  std::int64_t rowsPerChunk = 0;
  std::int64_t chunks = 0;
  std::int64_t chunkBytes = 0;
};
bool zttransChunks(std::int64_t m, std::int64_t n, zttransPlan* plan);

// Copies the observations of an input data set (read with dsnext through
// the caller's block and list, whose bound buffers are the row buffer) into
// the file, after resetting it.
std::int64_t ztin(dataSetRequest* block, transferList* list, ztFile file,
                  void* context, int n, double* row, ztRowCallback callback);
// ztin for a whole data set with a callback that takes no context.
std::int64_t ztinds(dataSetHandle* dataSet, transferList* list, ztFile file,
                    int n, double* row, ztRowCallbackNoContext callback);

// Copies the rows of the file into an output data set (the output list
// binds the row buffer), one observation per row taken.  A failed write
// does not stop the copy.
int ztout(dataSetHandle* dataSet, transferList* list, ztFile file,
          void* context, int n, double* row, ztOutCallback callback);
// ztout with a callback that takes no context.
int ztoutnc(dataSetHandle* dataSet, transferList* list, ztFile file, int n,
            double* row, ztOutCallbackNoContext callback);

// Defines output variables as copies of input variables (xdscopyv), marking
// the variables while it runs when the input asks for it (attribute 128).
int ztcopyv(transferList* list, dataSetHandle* input, const int* numbers,
            int count, int last);

}  // namespace zov
