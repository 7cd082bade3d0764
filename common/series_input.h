// The series-input object (ZTSInObject): reads the analysis series of an
// input data set BY group by BY group through host utility files, builds the
// group's time index from its time ID variable and interval, and hands out
// each series as observations, as a pointer into a cache, or accumulated
// into periods.
//
// The object is reached through its table of 31 operations, so that the same
// interface serves an object over one data set and a composite over a
// primary data set and further data sets.  The operations live in tsdata/
// (tsdata/zts_object.h); this header holds the records, which the procedure
// state embeds.
//
// Statuses are bit flags (seriesInputStatus) so that a composite can combine
// its members' results with a bitwise or; 0 is success.
#pragma once

#include <bit>
#include <cstdint>

#include "common/interval_descriptor.h"
#include "zov/dataset.h"

namespace zov {

struct allocatorOps;       // host_context.h
struct formatDescription;  // common/blank_text.h
struct ZTSInObject;

// Accumulation statistics (codes 2 to 7 double as fill methods of the
// missing-value replacement).
enum accumulationStatistic : std::uint32_t {
  kAccumNone = 0,
  kAccumTotal = 1,
  kAccumAverage = 2,
  kAccumFirst = 3,
  kAccumLast = 4,
  kAccumMinimum = 5,
  kAccumMaximum = 6,
  kAccumMedian = 7,
  kAccumStd = 8,
  kAccumUss = 9,
  kAccumCss = 10,
  kAccumNobs = 11,
  kAccumN = 12,
  kAccumNmiss = 13,
};
// Fill methods of the replacement that are not statistics.
inline constexpr std::uint32_t kFillPrevious = 9;  // carried forward
inline constexpr std::uint32_t kFillNext = 10;     // carried backward

// seriesInputStatus bits.
namespace zts {
inline constexpr int kNotSetUp = 2;  // no allocator
inline constexpr int kNoDataSet = 4;
inline constexpr int kNoMemory = 8;
inline constexpr int kFileFailed = 16;  // utility-file reset/read/write
inline constexpr int kHostFailed = 32;  // a host data-set service failed
inline constexpr int kBadCall = 64;     // bad argument or out of order
inline constexpr int kNullObject = 65;
inline constexpr int kMissingId = 128;
inline constexpr int kOverflow = 256;  // accumulation overflow
inline constexpr int kTooManyPeriods = 512;
inline constexpr int kNoPeriods = 1024;  // no observations or no periods
inline constexpr int kOnePeriod = 2048;
inline constexpr int kCountRange = 4096;  // beyond the 32-bit range
inline constexpr int kOutOfOrder = 8192;
inline constexpr int kSharedPeriod = 0x4000;  // rows share a period, no stat
inline constexpr int kNothingRead = 0x8000;
inline constexpr int kNotPlaceable = 0x10000;
inline constexpr int kByMissing = 0x20000;
inline constexpr int kDistance = 0x40000;  // period distance not computable
inline constexpr int kDateRange = 0x80000;
inline constexpr int kNumbering = 0x100000;
inline constexpr int kFutureDate = 0x200000;
inline constexpr int kPeriodCount = 0x800000;
inline constexpr int kUnsorted = 0x1000000;
inline constexpr int kByHost = 0x2000000;
}  // namespace zts

// Largest magnitude a value may have when read (2^512 / 100); larger values
// are read as missing.
inline constexpr double kReadLimit = 1.3407807929942597e152;

// One store of series: a utility-file pair and a cache of one series.
struct seriesStore {
  std::int32_t firstHeld = -1;  // series in the cache; -1 empty
  std::int32_t perBlock = 1;    // series per cache block (always 1)
  std::int32_t seriesCount = 0;
  std::int32_t valuesPerSeries = 0;  // rows read, or periods
  double* cache = nullptr;
  std::int32_t cacheCapacity = 0;  // doubles the cache holds
  ztFile source = nullptr;         // one row per series
  ztFile companion = nullptr;      // observation rows before transposition
};

// A time axis: the time ID as read (time-ID axis) or the period dates of the
// index (period axis).
struct timeAxis {
  double current = 0;  // ID of the row just read (bound buffer)
  std::int16_t idNameLength = 0;
  char idName[32] = {};
  std::int16_t idLabelLength = 0;
  char idLabel[256] = {};
  std::int16_t formatNameLength = 0;
  char formatName[32] = {};
  std::int32_t idNumber = 0;       // 0 or negative: none
  std::int32_t formatNumber = 99;  // 99 until one is known
  std::int16_t formatWidth = 0;
  std::int16_t formatShortWidth = 0;
  std::int32_t idBound = 0;    // 1 when an ID variable was set
  std::int32_t formatSet = 0;  // 1 after ztsSetIdFormat
  std::uint8_t datetime = 0;   // 1 for a datetime interval
  std::int16_t formatTextLength = 0;
  char formatText[40] = {};
  intervalDescriptor interval;
  std::int16_t intervalNameLength = 0;
  char intervalName[32] = {};
  char alignment = 0;         // B, M, E or S; anything else acts as B
  std::int32_t anyOrder = 0;  // nonzero: IDs need not ascend
  double previous = 0;        // ID of the previous row
  double* values = nullptr;   // time IDs of the rows, or period dates
  std::int32_t size = 0;      // time-ID axis: capacity; period axis: count
  std::int32_t capacity = 0;  // period axis: capacity of values
  std::int32_t optionD = 0;
};

// Summary statistics of one series entry.  The room is kept in every entry;
// nothing in the procedure fills it.
struct ZTSSeriesStats {
  double values[8] = {};
};

// One series to read.
struct seriesEntry {
  std::int32_t number = 0;  // variable number in the entry's data set
  std::int16_t nameLength = 0;
  char name[32] = {};
  std::int16_t labelLength = 0;
  char label[256] = {};
  std::int32_t firstRow = -1;  // row (from 0) of the first value counted
  std::int32_t lastRow = -1;
  double firstId = 0;  // time ID of that row
  double lastId = 0;
  std::int32_t values = 0;   // non-missing values counted
  std::int32_t missing = 0;  // missing values counted
  ZTSSeriesStats summary;
  std::int32_t fillMethod = 0;  // of the last composite ztsAccumSeries
  double fillValue = 0;
  std::int32_t zeroMode = 0;
  std::int32_t kind = 0;  // 1: cut at the extension date
  std::int32_t callerValues[2] = {};
  std::int32_t index = 0;
  ZTSInObject* owner = nullptr;
  std::int32_t indexInOwner = 0;
};

// The object's copy of its input data set: the request block (its first
// word is the data-set handle), the input transfer list, the names that
// messages quote, and the value buffer bound to the series variables.
struct seriesInputDataSet {
  dataSetRequest request;
  transferList* list = nullptr;
  char library[8] = {};
  attributeText member;    // attribute 12
  attributeText label;     // attribute 14
  attributeText fullName;  // attribute 81
  double* values = nullptr;
  dataSetHandle* handle() const { return request.dataSet; }
};

// A composite member's alignment to the primary (observation or period
// level).
struct memberAlignment {
  std::int32_t firstOffset = 0;
  std::int32_t leadingFill = 0;
  std::int32_t skip = 0;
  std::int32_t lastOffset = 0;
  std::int32_t trailingFill = 0;
  std::int32_t tailExcess = 0;
  std::int32_t totalExcess = 0;
  std::uint8_t usable = 0;
};

// An optional meter of two host counters around utility-file passes.
struct performanceMeter {
  std::int64_t reading[2] = {};
  // Fills `reading`; null when there is no meter.
  void (*read)(performanceMeter* self) = nullptr;
  std::int64_t totals[2] = {};
  std::int64_t start[2] = {};
  std::int32_t on = 0;
};

struct compositeRecord;

// The table of operations.  `composite` is null for an object over one data
// set and points to the record at the end of a composite's table.
struct ztsMethods {
  compositeRecord* composite = nullptr;
  int (*ZTSInSetup)(ZTSInObject* o);
  int (*ztsInReset)(ZTSInObject* o);
  int (*ztsSetVarList)(ZTSInObject* o, int byCount, const std::int32_t* by,
                       int seriesCount, seriesEntry* entries);
  int (*ztsSetIdVar)(ZTSInObject* o, dataSetRequest* dataSet, int number);
  void (*ztsSetOptionA)(ZTSInObject* o, int value, double number);
  void (*ztsSetStart)(ZTSInObject* o, double date, std::uint8_t flag);
  void (*ztsSetEnd)(ZTSInObject* o, double date, std::uint8_t flag);
  void (*ztsSetExtendTo)(ZTSInObject* o, double date, std::uint8_t flag);
  void (*ztsSetInterval)(ZTSInObject* o, const intervalDescriptor* interval);
  void (*ztsSetAlign)(ZTSInObject* o, char alignment);
  int (*ztsSetAccumulate)(ZTSInObject* o, std::uint32_t statistic);
  int (*ztsExtendIndex)(ZTSInObject* o, int lead);
  int (*ztsGetSeries)(ZTSInObject* o, int k, double* buffer);
  int (*ztsGetSeriesPtr)(ZTSInObject* o, int k, double** out);
  int (*ztsAccumSeries)(ZTSInObject* o, std::uint32_t statistic,
                        std::uint32_t fillMethod, double fillValue,
                        int zeroMode, int k);
  int (*ztsGetAccSeries)(ZTSInObject* o, int k, double* buffer);
  int (*ztsGetAccVarPtr)(ZTSInObject* o, int k, double** out);
  int (*ztsNextBy)(ZTSInObject* o);
  int (*ztsReadObs)(ZTSInObject* o);
  int (*ztsFreeCache)(ZTSInObject* o);
  int (*ztsIsIdVar)(ZTSInObject* o, dataSetHandle* dataSet, int number);
  int (*ztsFindSeries)(ZTSInObject* o, int count, dataSetHandle* dataSet,
                       int number, int kind);
  int (*ztsDefSeries)(ZTSInObject* o, int k, int kind, dataSetHandle* dataSet,
                      int number, int value1, int value2);
  int (*ztsHasVar)(ZTSInObject* o, dataSetHandle* dataSet, int number);
  int (*ztsSetSeriesCount)(ZTSInObject* o, int count);
  int (*ztsSetIdFormat)(ZTSInObject* o, const formatDescription* format);
  void (*ztsSetOptionB)(ZTSInObject* o, int value, std::uint8_t flag);
  void (*ztsSetOptionC)(ZTSInObject* o, int value, std::uint8_t flag);
  int (*ztsMatchBy)(ZTSInObject* o, ZTSInObject* other, int allowPartial);
  int (*ztsAlignBy)(ZTSInObject* o, ZTSInObject* primary);
  void (*ztsSetOptionD)(ZTSInObject* o, int value);
};

// The tail of a composite's method table.
struct compositeRecord {
  ZTSInObject* owner = nullptr;
  std::int32_t memberCount = 0;  // 1 + additional data sets
  std::int32_t additional = 0;
  ZTSInObject* members = nullptr;  // the primary first
};

inline constexpr double kNoDate =
    std::bit_cast<double>(0xFFFFD10000000000ULL);  // "." : not set

struct ZTSInObject {
  const ztsMethods* methods = nullptr;
  seriesStore observations;
  seriesStore accumulated;
  allocatorOps* allocator = nullptr;
  seriesInputDataSet dataSet;
  timeAxis timeId;
  timeAxis periods;
  std::int32_t optionA = 0;
  double optionAValue = 0;
  std::int32_t optionB = 0;
  std::uint8_t optionBFlag = 0;
  std::int32_t optionC = 0;
  std::uint8_t optionCFlag = 0;
  std::int16_t accumNameLength = 0;
  char accumName[32] = {};
  std::int16_t accumLabelLength = 0;
  char accumLabel[256] = {};
  std::int32_t accumCode = 0;
  // START, END and the extension date: the missing value when not set.
  double start = kNoDate;
  std::uint8_t startFlag = 0;
  double end = kNoDate;
  std::uint8_t endFlag = 0;
  double extendTo = kNoDate;
  std::uint8_t extendFlag = 0;
  std::int32_t byCount = 0;
  const std::int32_t* byNumbers = nullptr;  // DESCENDING ones negative
  std::int32_t seriesCount = 0;
  seriesEntry* series = nullptr;  // the caller's array
  std::int32_t nextGroupResult = 0;
  std::int32_t alignResult = 0;
  std::int32_t previousAlignResult = 0;
  performanceMeter meter;
  std::int32_t trace = 0;
  std::int32_t rowsWithValue = 0;
  double* workBuffer = nullptr;        // one accumulated series
  std::int32_t workCapacity = 0;       // bytes
  std::int32_t* rowPeriods = nullptr;  // period number of each row read
  std::int32_t rowsRead = 0;
  std::int32_t rowPeriodsCapacity = 0;
  std::int32_t timeValueCapacity = 0;
  std::int32_t observationNumbersFromHost = 0;
  std::int32_t currentObservation = 0;
  std::int32_t beyondLimit = 0;  // values read as missing: too large
  std::int32_t repeatedIds = 0;
  std::int32_t gaps = 0;
  std::uint8_t extentChanged = 0;
  std::int32_t firstObservation = 0;
  std::int32_t lastObservation = 0;
  double firstTimeId = 0;  // smallest ID (ascending: first written row's)
  double lastTimeId = 0;   // largest ID (ascending: last observation's)
  double firstPeriod = 0;  // begin of the first ID's period
  double lastPeriod = 0;
  std::int32_t periodsBefore = 0;  // START's period to the first period
  std::int32_t periodsAfter = 0;   // last period to END's (see ztsExtendIndex)
  seriesInputDataSet* failureDataSet = nullptr;
  std::int16_t failureNameLength = 0;
  char failureName[32] = {};
  memberAlignment observationAlignment;
  memberAlignment periodAlignment;
};

}  // namespace zov
