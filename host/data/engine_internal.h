// The engine's records of data sets and transfer lists (host/data only).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/data/csv.h"
#include "host/data/engine.h"
#include "zov/dataset.h"

namespace zov::host::data {

// Message numbers of catalogue kCatData (host/catalogues/150-data.txt).
namespace msg {
constexpr int kLibraryNotAssigned = 1;
constexpr int kBadLibraryName = 2;
constexpr int kBadMemberName = 3;
constexpr int kNoSuchDataSet = 4;
constexpr int kCannotRead = 5;
constexpr int kNoFolder = 6;
constexpr int kWorkReserved = 7;
constexpr int kNotAFolder = 43;
constexpr int kLibraryDropped = 44;
constexpr int kNotSorted = 20;
constexpr int kByVariableMissing = 21;
constexpr int kCannotWrite = 22;
// The same where no data set of the name was there, or where the folder
// does not tell.
constexpr int kCannotWriteNew = 32;
constexpr int kCannotWriteUnseen = 33;
constexpr int kWritten = 23;
constexpr int kNotReplaced = 24;
constexpr int kDroppedWithOther = 50;
constexpr int kDuplicateVariable = 25;
constexpr int kBadVariableName = 26;
constexpr int kReadFailed = 27;
constexpr int kNotNumeric = 30;
constexpr int kByTypeMismatch = 31;
constexpr int kNoObservations = 42;
constexpr int kSameNameFiles = 7050;
constexpr int kTempFolderUnusable = 9580;
}  // namespace msg

inline double readDouble(const unsigned char* p) {
  double v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

struct variable {
  std::string name;
  std::string label;
  std::int32_t type = kNumeric;
  std::int32_t length = 8;
  std::int32_t offset = 0;
  std::string format;
  int formatWidth = 0, formatDecimals = 0;
  std::string informat;
  int informatWidth = 0, informatDecimals = 0;
  std::uint32_t flags = 0;
};

class dataSet : public dataSetHandle {
 public:
  engine* owner = nullptr;
  std::string library, member;  // upper case
  std::filesystem::path path;
  bool output = false;
  std::string label;
  std::vector<variable> vars;  // grown only through addVariable
  // Each variable's place in vars by its name in upper case without blanks,
  // so that finding a name costs the same however many columns there are
  // (an OUT= data set of a wide step has tens of thousands).
  std::unordered_map<std::string, int> nameIndex;

  void addVariable(variable v);
  // The 0-based place of the variable of that name (case and surrounding
  // blanks ignored), or -1.
  int findVariable(std::string_view name) const;

  // Input: the file was checked whole at the open (its columns, count and
  // where each block of records starts); the records themselves are read a
  // block at a time when asked for, and blocks below the lowest record still
  // in use (the current BY group, the current observation) are given back,
  // so memory follows the largest BY group, not the file.
  std::unique_ptr<csvInput> source;
  csvTable layout;  // records empty
  std::vector<csvCheckpoint> checkpoints;
  std::map<std::int64_t, std::unique_ptr<unsigned char[]>> blocks;
  std::int64_t count = 0;
  std::int64_t position = 0;  // the next observation (0-based)
  std::int64_t current = -1;  // the current observation (0-based), -1 none
  bool failureReported = false;

  // BY groups.
  std::vector<int> by;  // signed variable numbers (negative: DESCENDING)
  bool notSorted = false;
  bool grouped = false;  // groups have started
  std::int64_t groupStart = 0, groupEnd = 0;
  bool groupsDone = false;
  dataSet* primary = nullptr;  // followed data set (xbyadd, xbyset)
  std::vector<int> primaryBy;  // the primary's BY variables this one matches
  std::string byLine;
  // A follower's blocks of rows matched to the primary's groups, each with
  // its BY line, the primary's name, and whether the primary's last group
  // was matched (so that rows never matched were never wanted).
  struct readBlock {
    std::int64_t start = 0, end = 0;
    std::string byLine;
  };
  std::vector<readBlock> readBlocks;
  std::string primaryName;
  bool followedToEnd = false;
  int timeId = 0;
  std::vector<int> resolved;  // xdsvres default lists

  // Output.
  std::vector<unsigned char> outRecord;
  bool created = false;
  std::FILE* file = nullptr;
  std::filesystem::path temp;
  std::int64_t written = 0;
  // Rows of BY groups that succeeded, and `written` when the last group
  // ended (engine::endGroup).
  std::int64_t goodRows = 0;
  std::int64_t groupFirstRow = 0;
  bool writeFailed = false;
  int writeErrno = 0;  // errno of the failed write
  int tempSlot = -1;   // registration of `temp` (host/core/temp_files.h)
  list* definition = nullptr;

  std::array<dataSetRequestRoutine, kRequestRoutineCount> routines{};

  std::string fullName() const { return library + "." + member; }
  // Input record k (0 <= k < count); valid while k is at or above the
  // current BY group and the current observation.
  const unsigned char* record(std::int64_t k);
};

class list : public transferList {
 public:
  struct binding {
    int var = 0;  // 0-based index in the data set
    unsigned char* buffer = nullptr;
    int length = 0;
    int as = 0;  // kBindAsNumber, kBindAsText, or 0: the variable's own type
  };
  struct definitionEntry {
    int var = 0;  // 0-based index in the output data set
    unsigned char* buffer = nullptr;
    int length = 0;
    data::dataSet* source = nullptr;  // a copied variable: its input data set
    int sourceVar = -1;
  };
  bool input = true;
  bool done = false;
  int capacity = 0;
  data::dataSet* owner = nullptr;
  std::vector<binding> bindings;
  std::vector<definitionEntry> definitions;
};

}  // namespace zov::host::data
