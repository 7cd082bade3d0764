// Records that the module and the host exchange about data sets, transfer
// lists, variable descriptions and utility files.
//
// The request block, the words of the data-set handle and of the transfer
// list that the module touches are read and written on both sides of the
// service table, so their byte offsets are part of the interface (checked
// below for 64-bit targets).  The host's own data-set object begins with a
// `dataSetHandle`; everything after it is the host's.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zov {

struct dataSetHandle;
struct dataSetRequest;

// A data set's request routine: entry 0 of its table serves read requests,
// entry 3 writes one observation.  The result is a status: 0 success, a
// positive status at the end of the data, a negative status on failure.
using dataSetRequestRoutine = int (*)(dataSetRequest* block);

// Request codes (dataSetRequest::requestCode).
inline constexpr std::int32_t kRequestByNumber =
    3;  // xdsreq: observation directAccess
inline constexpr std::int32_t kRequestLast = 5;  // xdsreq: the last observation
inline constexpr std::int32_t kRequestQuery =
    7;  // xdsqry: current observation number
inline constexpr std::int32_t kRequestNext = 11;  // next observation

// Request flags (dataSetRequest::flags): count this read and report a failed
// one.  The caller sets it before each read; the host's routine may clear it.
inline constexpr std::uint32_t kRequestCountAndReport = 0x40;

// Entries of a data set's request-routine table.
inline constexpr int kRoutineRead = 0;
inline constexpr int kRoutineWrite = 3;
inline constexpr int kRequestRoutineCount = 4;

// Status of a read at the end of the data (positive: not a failure).  A
// utility-file read at the end of the file answers the same code; callers
// compare (status & kEndOfDataMask) with kEndOfData.
inline constexpr int kEndOfData = 0x801;
inline constexpr std::uint32_t kEndOfDataMask = 0x803FFFFF;
inline bool isEndOfData(int status) {
  return (static_cast<std::uint32_t>(status) & kEndOfDataMask) == kEndOfData;
}

// Status of xdsvnum when the data set has no variable of that name.
inline constexpr int kNoSuchVariable = static_cast<int>(0x8001F82D);
// Status of a host allocation that failed (lists, descriptions).
inline constexpr int kHostNoMemory = static_cast<int>(0x80000803);

// The request block (80 bytes, zero-filled by its owner before first use).
struct dataSetRequest {
  dataSetHandle* dataSet = nullptr;  // null: no data set; every read loop ends
  void* hostReserved0[2] = {};
  // After a successful read: the observation just read.  Before a write: an
  // observation the caller supplies, or null.
  unsigned char* observation = nullptr;
  // Observation number for direct access (xdsreq code 3); xdsqry answers the
  // current observation number here (1-based).
  std::int64_t directAccess = 0;
  std::uint32_t hostReserved1 = 0;
  std::uint32_t flags = 0;  // kRequestCountAndReport
  std::int32_t requestCode = 0;
  unsigned char hostReserved2[28] = {};
};

// Flags of a data-set handle.
inline constexpr std::uint32_t kDataSetByReader = 0x1;  // read through XBYGET
inline constexpr std::uint32_t kDataSetPending =
    0x2;  // xdsrqst must see a condition

// The words of the host's data-set handle that the module touches.
struct dataSetHandle {
  void* hostReserved0[3] = {};
  dataSetRequestRoutine* requestRoutines =
      nullptr;                                  // kRoutineRead, kRoutineWrite
  unsigned char* currentObservation = nullptr;  // null when none
  std::int32_t lastStatus = 0;                  // of the last request
  unsigned char* byObservation =
      nullptr;  // delivered by XBYGET, null at group end
  void* hostReserved1 = nullptr;
  std::int32_t observationLength = 0;  // bytes
  std::uint32_t flags = 0;             // kDataSetByReader, kDataSetPending
  std::int64_t observationsRead = 0;
};

// A transfer list's own mover: an object whose first word is its routine.
// The mover's arguments are in the list (transferList::moverArgs).
struct transferMover {
  void (*routine)(transferMover* self) = nullptr;
};

// Flags of a transfer list.
inline constexpr std::uint32_t kListInputMover =
    0x1;  // an input list has its own mover
inline constexpr std::uint32_t kListOutputMover =
    0x2;  // an output list has its own mover

// The words of a host transfer list (xdsilst, xdsolst) that the module
// touches.
struct transferList {
  void* hostReserved0[2] = {};
  dataSetHandle* dataSet = nullptr;  // the list's data set
  dataSetHandle* second =
      nullptr;                     // output lists: a second handle, may be null
  transferMover* mover = nullptr;  // null when the list has none
  void* moverArgs[3] = {};         // mover arguments 1, 2 and 3
  std::uint32_t flags = 0;         // kListInputMover, kListOutputMover
};

// A missing value that remembers how its cell was written.  A cell written
// as a number no value holds (nan, inf, -inf, infinity, in any case) is
// read as the ordinary missing value, and every reader takes it as one; its
// low bits keep the text, so that a message about the value can quote the
// cell as written.  A date a data set has no row for, and a date whose
// rows give two values, are marked alike.  Bits 0-1: the sign written
// (1 "+", 2 "-"); bits 2-3: the word (1 nan, 2 inf, 3 infinity); bits
// 4-11: the case of each letter (set: upper case); bit 12: no row; bit 13:
// two values.
inline constexpr std::uint64_t kMissingOrdinaryBits = 0xFFFFD10000000000ULL;
inline constexpr std::uint64_t kMissingNoRowMark = 0x1000;
inline constexpr std::uint64_t kMissingTwoValuesMark = 0x2000;
inline constexpr double kMissingNoRow =
    std::bit_cast<double>(kMissingOrdinaryBits | kMissingNoRowMark);
inline constexpr double kMissingTwoValues =
    std::bit_cast<double>(kMissingOrdinaryBits | kMissingTwoValuesMark);

// The missing value of a cell whose text reads as a number no value holds;
// the ordinary missing value when the text is none of the words.
inline double missingWritten(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::uint64_t mark = 0;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    mark = text.front() == '+' ? 1 : 2;
    text.remove_prefix(1);
  }
  const std::string_view words[] = {"nan", "inf", "infinity"};
  std::uint64_t word = 0;
  for (std::uint64_t w = 0; w < 3; ++w) {
    const std::string_view t =
        w == 0 && text.size() > 3 && text[3] == '(' ? text.substr(0, 3) : text;
    if (t.size() != words[w].size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < t.size(); ++i)
      same = same && (t[i] | 0x20) == words[w][i];
    if (same) word = w + 1;
  }
  if (word == 0) return std::bit_cast<double>(kMissingOrdinaryBits);
  mark |= word << 2;
  for (std::size_t i = 0; i < words[word - 1].size(); ++i)
    if (text[i] >= 'A' && text[i] <= 'Z') mark |= std::uint64_t{1} << (4 + i);
  return std::bit_cast<double>(kMissingOrdinaryBits | mark);
}

// A missing value read from a text that is no number where a number goes
// (a cell of a text column bound as a number: abc, 1e999, 12,5) keeps its
// text with the host that read it: bit 14 marks it, and bits 15-39 number
// the text among the texts the host keeps; xdsmtext gives the text back.
inline constexpr std::uint64_t kMissingTextMark = 0x4000;
inline constexpr int kMissingTextShift = 15;
inline constexpr std::uint64_t kMissingTextRoom = std::uint64_t{1} << 25;

// True for a missing value that keeps the text it was read from.
inline bool missingReadFromText(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  constexpr std::uint64_t kLow40 = (std::uint64_t{1} << 40) - 1;
  return (bits & ~kLow40) == kMissingOrdinaryBits &&
         (bits & (kMissingTextMark | 0x3FFF)) == kMissingTextMark;
}

// The text a missing value of missingWritten was read from ("" for any
// other value).
inline std::string missingWrittenText(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const std::uint64_t word = (bits >> 2) & 3;
  if ((bits & ~std::uint64_t{0xFFF}) != kMissingOrdinaryBits || word == 0)
    return {};
  const char* words[] = {"nan", "inf", "infinity"};
  std::string t = (bits & 3) == 1 ? "+" : (bits & 3) == 2 ? "-" : "";
  const std::string w = words[word - 1];
  for (std::size_t i = 0; i < w.size(); ++i)
    t += ((bits >> (4 + i)) & 1) != 0 ? static_cast<char>(w[i] - 32) : w[i];
  return t;
}

// True for the mark of a date a data set has no row for.
inline bool missingNoRow(double v) {
  return std::bit_cast<std::uint64_t>(v) ==
         (kMissingOrdinaryBits | kMissingNoRowMark);
}
// True for the mark of a date whose rows give two values.
inline bool missingTwoValues(double v) {
  return std::bit_cast<std::uint64_t>(v) ==
         (kMissingOrdinaryBits | kMissingTwoValuesMark);
}

// Flags of xdsbind: the type a buffer is bound as (0: the variable's own).
inline constexpr int kBindAsNumber = 1;
inline constexpr int kBindAsText = 2;

// Variable types of a description.
inline constexpr std::int32_t kNumeric = 1;
inline constexpr std::int32_t kCharacter = 2;
// Description flag that ztcopyv sets while copies are defined.
inline constexpr std::uint32_t kVarCopyMark = 0x400;

// A variable description (xdsvinfo fills it; xdsvinit resets it before an
// output variable is defined from it).  Texts are blank-padded fields with
// their lengths.
struct variableDescription {
  std::int16_t nameLength = 0;
  char name[32] = {};
  std::int16_t labelLength = 0;
  char label[256] = {};
  std::int32_t type = kNumeric;  // kNumeric or kCharacter
  std::int32_t length = 8;       // bytes: 8 for numbers, the width for texts
  std::int16_t formatNameLength = 0;
  char formatName[32] = {};
  std::int16_t formatWidth = 0;  // 0: the format's default width
  std::int16_t formatDecimals = 0;
  std::int32_t formatNumber = 0;  // the format's handle (xfmfind), 0 when none
  std::int16_t informatNameLength = 0;
  char informatName[32] = {};
  std::int16_t informatWidth = 0;
  std::int16_t informatDecimals = 0;
  std::uint32_t flags = 0;  // kVarCopyMark
  // The host's own placement of the variable (its number and byte offset in
  // the observation); reset to 0 when a description is reused to define an
  // output variable.
  std::int32_t hostNumber = 0;
  std::int32_t hostOffset = 0;
};

// A list of variable numbers (xdsvres).
struct variableNumberList {
  int count = 0;
  int* numbers = nullptr;
};

// Open request of a data set or utility file (280 bytes, zero-filled and
// built afresh for each open).
struct openRequest {
  char library[8] = {};  // blank-padded
  char reserved0[40] = {};
  std::int16_t memberLength = 0;
  char member[32] = {};     // blank-padded
  char memberType[8] = {};  // "DATA    " or "UTILITY "
  char reserved1[30] = {};
  std::uint32_t mode = 0;  // kOpen* bits
  char reserved2[156] = {};
};

// Open modes.  The low byte says what is opened; the high bits are the
// callers' own words and are accepted as given (0x1000001, 0x4000001 input,
// 0x84000008 a utility file).
inline constexpr std::uint32_t kOpenInput = 0x1;
inline constexpr std::uint32_t kOpenOutput = 0x2;
inline constexpr std::uint32_t kOpenUtility = 0x8;
inline constexpr std::uint32_t kOpenUtilityMode = 0x84000008;

// A counted text attribute (codes 12 member name, 14 label, 22 set label,
// 81 full name).  The host fills the length and 32 characters for code 12,
// 41 for code 81 ("LIBRARY.MEMBER") and 256 for code 14, blank-padded, and
// writes nothing past them, so a caller may pass a record of that size.
struct attributeText {
  std::int16_t length = 0;
  char text[256] = {};
};

// The values of xdsattr codes 36 and 37.
struct attributeLine {
  std::int64_t observation = 0;
  std::int64_t line = 0;
};
struct attributeFirstText {
  std::int32_t variable = 0;
  std::int64_t line = 0;
  attributeText text;  // up to 256 characters
};

// Data-set attribute codes (xdsattr).  The value's type is given with each.
inline constexpr int kAttrObservations = 2;  // int64: observations
inline constexpr int kAttrObservationsKnown =
    3;                                      // int64: observations, -1 unknown
inline constexpr int kAttrLibrary = 11;     // char[8], blank-padded
inline constexpr int kAttrMember = 12;      // attributeText (32 characters)
inline constexpr int kAttrLabel = 14;       // attributeText
inline constexpr int kAttrObsNumbers = 17;  // int32: 1 xdsqry gives numbers
inline constexpr int kAttrSetLabel = 22;    // attributeText in: sets the label
inline constexpr int kAttrSequential = 23;  // int32: 1 readable in sequence
inline constexpr int kAttrLogicalCount = 24;  // int64: observations
inline constexpr int kAttrView = 35;         // int32: 1 for a view (never here)
inline constexpr int kAttrFullName = 81;     // attributeText: "LIBRARY.MEMBER"
inline constexpr int kAttrVariables = 95;    // int32: number of variables
inline constexpr int kAttrMarkCopies = 128;  // int32: 1 copies must be marked
// attributeLine in and out: the line of the data set's file on which the
// observation `observation` (1-based) starts.
inline constexpr int kAttrObservationLine = 36;
// attributeFirstText in and out: of the character variable `variable`, the
// first value that is no number and no date, with its line.  A negative
// status when the variable has none.
inline constexpr int kAttrFirstText = 37;
// xdsattrn codes (attributes that take a list of variable numbers).
inline constexpr int kAttrnTimeId = 66;  // the time-ID variable

// xbyrwnd modes.
inline constexpr int kRewindGroup =
    66;  // back to the first observation of the group
inline constexpr int kFollowPrimary = 70;  // follow the primary's new group

// A utility file (opaque; xutopen fills the handle).
struct utilityFile;
using ztFile = utilityFile*;
// xutseek offsets with a meaning of their own.
inline constexpr std::int64_t kSeekTruncate =
    -2;  // cut the file at the position

// What xfmfind tells about a format besides its handle (optional).
struct formatAnswer {
  std::int16_t defaultWidth = 0;
  std::int16_t shortWidth = 0;  // the smallest width that shows the value whole
  std::int16_t maxWidth = 0;
  std::int16_t defaultDecimals = 0;
};

#if INTPTR_MAX == INT64_MAX
static_assert(sizeof(dataSetRequest) == 80);
static_assert(offsetof(dataSetRequest, observation) == 24);
static_assert(offsetof(dataSetRequest, directAccess) == 32);
static_assert(offsetof(dataSetRequest, flags) == 44);
static_assert(offsetof(dataSetRequest, requestCode) == 48);
static_assert(offsetof(dataSetHandle, requestRoutines) == 24);
static_assert(offsetof(dataSetHandle, currentObservation) == 32);
static_assert(offsetof(dataSetHandle, lastStatus) == 40);
static_assert(offsetof(dataSetHandle, byObservation) == 48);
static_assert(offsetof(dataSetHandle, observationLength) == 64);
static_assert(offsetof(dataSetHandle, flags) == 68);
static_assert(offsetof(dataSetHandle, observationsRead) == 72);
static_assert(offsetof(transferList, dataSet) == 16);
static_assert(offsetof(transferList, second) == 24);
static_assert(offsetof(transferList, mover) == 32);
static_assert(offsetof(transferList, moverArgs) == 40);
static_assert(offsetof(transferList, flags) == 64);
static_assert(sizeof(openRequest) == 280);
static_assert(offsetof(openRequest, member) == 50);
static_assert(offsetof(openRequest, memberType) == 82);
static_assert(offsetof(openRequest, mode) == 120);
#endif

}  // namespace zov
