// The event library: event sets and their definitions, the event data sets
// they are loaded from, predefined event names, and the EVENT statement's
// selection list.
//
// An event is a named regressor shape.  A set (`eventSet`) is a doubly
// linked list of definitions (`eventDefinition`) loaded from INEVENT= data
// sets, made on demand for predefined names, and resolved once before use.
// Each set owns a predefined set filled from the data sets of the host
// option EVENTDS.  Every record comes from a host memory pool (allocation
// flags 0x2006, zero-filled) and remembers the pool it came from.
//
// Statuses shared by the routines: 0 done; 1 no pool; 2 no set; 3 no such
// event; 4 already in the list; 6 no definition; 1016 memory exhausted.
// Missing values: any value whose exponent bits are all ones.  Names: at
// most 32 characters, blank padded in the case given, compared ignoring
// case (see evnmlen and evnmeq).
#pragma once

#include <string>

#include <cstdint>

#include "common/procstate.h"
#include "interval/interval.h"
#include "tsdata/event_time_index.h"
#include "zov/dataset.h"
#include "zov/grammar.h"
#include "zov/host_context.h"

namespace zov {

inline constexpr int kEventNameMax = 32;
inline constexpr int kEventLabelMax = 256;
inline constexpr std::uint32_t kEventAllocFlags = 0x2006;
inline constexpr int kEventMaxPools = 20;
inline constexpr int kEventLoadedSlots = 5;

// Class codes of a definition.
enum eventClass : std::int32_t {
  kClassNone = 0,  // "." or blank in a data set
  kClassSimple = 1,
  kClassComb = 3,
  kClassPredef = 4,
  kClassComplex = 5,
  kClassPredefComp = 6,
  kClassDatekey = 7,
  kClassUnknown = -1,
};

// The mode of a set: an ordinary set, or a set of predefined events (the
// predefined set once its owner is resolved, and a DATEKEY step's set).
// Its own type, so that a set's mode is never compared with a code of the
// rules, types or classes beside it.
enum class eventSetMode : std::int32_t {
  kOrdinary = 0,
  kPredefined = 2,
};

// _TYPE_ codes: the shape of a simple event (not the regressor types of the
// regARIMA model, which number other things).
enum eventShape : std::int32_t {
  kShapePoint = 1,
  kShapeLs = 2,
  kShapeRamp = 3,
  kShapeTr = 4,
  kShapeTc = 5,
  kShapeLinear = 6,
  kShapeQuad = 7,
  kShapeCubic = 8,
  kShapeInverse = 9,
  kShapeLog = 10,
};

// The codes of evsetattr: which given attribute a value sets.
enum eventAttribute : int {
  kGivenValue = 3,
  kGivenTcParm = 4,
  kGivenPulse = 5,  // the value is an interval code
  kGivenDurBefore = 6,
  kGivenDurAfter = 7,
  kGivenType = 8,  // the value is an eventShape
  kGivenSlopeBefore = 9,
  kGivenSlopeAfter = 10,
  kGivenLabel = 11,
  kGivenPeriod = 12,  // the value is an interval code
  kGivenRule = 14,
  kGivenShift = 15,
};

// Timing kinds (stored times 256 in a definition).
inline constexpr int kTimeUnits = 0;  // values in the time index's own units
inline constexpr int kTimeObs = 4;
inline constexpr int kTimeDate = 8;
inline constexpr int kTimeOfDay = 9;
inline constexpr int kTimeDatetime = 10;

// Predefined-name codes.
inline constexpr int kCodeInSet = 19;
inline constexpr int kCodeAO = 101, kCodeLS = 102, kCodeTC = 105,
                     kCodeTLS = 111, kCodeCBLS = 112, kCodeNLS = 113;
inline constexpr int kCodeNthFirst = 9000, kCodeNthLast = 9419;

// A counted name: the 34-byte key item of a data-set row or definition.
struct eventKey {
  std::int16_t length = 0;
  char text[kEventNameMax] = {};
};

// One name of a member list or of the EVENT selection list.
struct eventName {
  std::int16_t nameLength = 0;
  char name[kEventNameMax] = {};  // blank padded, case kept
  std::int32_t required = 0;
  std::int32_t selOption = 0;
  double selValueA = 0;      // user type
  double selValueB = 0;      // starting value
  std::int32_t selCode = 0;  // fixed flag
  eventName* nextName = nullptr;
  allocatorOps* namePool = nullptr;
};

// The 25-column row every input event data set of a set is bound to.  Text
// lengths are set by evrowtrim (the label's only by the defaults).
struct eventRow {
  std::int16_t nameLength = 0;
  char name[32] = {};
  std::int16_t localeLength = 0;
  char locale[32] = {};
  std::int16_t labelLength = 0;
  char label[256] = {};
  std::int16_t eventClassTextLength = 0;
  char eventClassText[32] = {};
  std::int16_t keyNameLength = 0;
  char keyName[32] = {};
  double startDate = 0;
  double endDate = 0;
  std::int16_t dateIntervalLength = 0;
  char dateInterval[32] = {};
  double startDt = 0;
  double endDt = 0;
  std::int16_t dtIntervalLength = 0;
  char dtInterval[32] = {};
  double startObs = 0;
  double endObs = 0;
  double obsInterval = 0;
  std::int16_t typeTextLength = 0;
  char typeText[32] = {};
  double valueNumber = 0;
  std::int16_t pulseTextLength = 0;
  char pulseText[32] = {};
  double shiftNumber = 0;
  double durBeforeNumber = 0;
  double durAfterNumber = 0;
  std::int16_t slopeBeforeTextLength = 0;
  char slopeBeforeText[32] = {};
  std::int16_t slopeAfterTextLength = 0;
  char slopeAfterText[32] = {};
  double tcParmNumber = 0;
  std::int16_t ruleTextLength = 0;
  char ruleText[32] = {};
  std::int16_t periodTextLength = 0;
  char periodText[32] = {};
};

// The numeric attributes of one row, in this order; missing = not given.
struct eventAttrValues {
  double type, value, pulse, durBefore, durAfter, tcParm, rule, slopeBefore,
      slopeAfter, shift, period;
};

// One event data set attached to a set.
struct eventDataSet {
  dataSetRequest request;        // request.dataSet: null once closed
  transferList* list = nullptr;  // the input list of evdsbind
  // Attributes 11, 12, 14 (the data set's label) and 81 (ZTSDsNodeFill).
  dataSetDescription node;
  std::int32_t datekeyForm = 0, condense = 0, withPredefinedKeys = 0,
               predefinedKeysOption = 0, summaryGiven = 0;
  std::int16_t summaryNameLength = 0;
  char summaryName[32] = {};
  std::int32_t bound = 0;
  struct eventSet* loadedBy[kEventLoadedSlots] = {};
  eventDataSet* nextDataSet = nullptr;
};

struct eventDefinition {
  std::int64_t nameCapacity = 0;
  std::int64_t nameLen = 0;
  const char* nameText = nullptr;
  std::int16_t nameLength = 0;
  char name[kEventNameMax] = {};
  std::int16_t localeLength = 0;
  char locale[32] = {};
  std::int32_t labelKind = 0;
  std::int32_t labelLength = 0;
  const char* labelText = nullptr;
  char labelBuffer[kEventLabelMax] = {};
  std::int32_t eventClass = 0;
  std::int32_t timingCount = 0;
  std::int32_t timingListCount = 0;
  double* timings = nullptr;
  double* timingKinds = nullptr;
  std::int32_t* timingListSizes = nullptr;
  allocatorOps* timingPool = nullptr;
  std::int32_t keyCount = 0;
  std::int32_t* keyCodes = nullptr;
  eventKey* keys = nullptr;
  allocatorOps* keyPool = nullptr;
  eventName* members = nullptr;
  // Given attributes: one block, copied whole by evcopy.
  struct given {
    std::int32_t typeGiven, typeValue;
    std::int32_t valueGiven;
    double valueValue;
    std::int32_t pulseGiven;
    intervalDescriptor pulseInterval;
    std::int32_t durationGiven;
    std::int32_t durBeforeGiven, durBeforeValue;
    std::int32_t durAfterGiven, durAfterValue;
    std::int32_t shiftGiven, shiftValue;
    std::int32_t tcParmGiven;
    double tcParmValue;
    std::int32_t slopeGiven;
    std::int32_t slopeBeforeGiven, slopeBeforeValue;
    std::int32_t slopeAfterGiven, slopeAfterValue;
    std::int32_t ruleGiven, ruleValue;
    std::int32_t localeGiven;
    std::int16_t givenLocaleLength;
    char givenLocale[32];
    std::int32_t labelGiven, givenLabelLength;
    const char* givenLabelText;
    std::int32_t periodGiven;
    intervalDescriptor periodInterval;
  } g = {};
  // Resolved attributes (evsetfix, evfixone, evfixnth).
  std::int32_t type = 0;
  double value = 0;
  intervalDescriptor pulse;
  std::int32_t durBefore = 0, durAfter = 0;
  std::int32_t shift = 0;
  double tcParm = 0;
  std::int32_t rule = 0;
  std::int32_t slopeBefore = 0, slopeAfter = 0;
  intervalDescriptor period;
  eventDefinition* prev = nullptr;
  eventDefinition* next = nullptr;
  allocatorOps* defPool = nullptr;
};

// The writers' area of a set: the row every output event data set is bound
// to, and the values of one row of a dummy or occurrence data set.
struct eventWriter {
  eventRow row;
  double timeIdValue = 0;
  double* eventValues = nullptr;  // regressorEventCount + 1 (the summary)
  double* carriedValues = nullptr;
  std::int32_t carriedCount = 0;
  std::int32_t utilityFailed = 0;
};

struct eventSet {
  eventSetMode mode = eventSetMode::kOrdinary;
  std::int32_t localeOn = 0;
  std::int16_t localeLength = 0;
  char locale[256] = {};
  std::int32_t localeDotRule = 0;
  eventDefinition* first = nullptr;
  eventDefinition* last = nullptr;
  std::int32_t eventCount = 0;
  std::int32_t regressorEventCount = 0;
  eventSet* predefined = nullptr;
  allocatorOps* basePool = nullptr;
  allocatorOps* pool = nullptr;
  allocatorOps* pools[kEventMaxPools] = {};
  std::int32_t poolCount = 0;
  std::int32_t ownsPools = 0;  // the set made its pools (evsetfree deletes)
  std::int32_t dataStatementSeen = 0;
  std::int32_t inputGiven = 0;
  eventDataSet* inputs = nullptr;
  std::int32_t outputGiven = 0;
  eventDataSet* outputs = nullptr;
  std::int32_t dummyStatementSeen = 0;
  std::int32_t dummyInputGiven = 0;
  eventDataSet* auxInputs = nullptr;
  std::int32_t dummyOutputGiven = 0;
  eventDataSet* dummyOutputs = nullptr;
  std::int32_t occurrenceStatementSeen = 0;
  std::int32_t occurrenceOutputGiven = 0;
  eventDataSet* occurrenceOutputs = nullptr;
  eventRow row;
  std::int64_t rowTail[5] = {};
  std::int32_t duplicateWarnLimit = 0;
  std::int32_t duplicateWarnings = 0;
  eventWriter writer;
};

// The values of one event over a time index, from the caller's pool.
struct eventRegressor {
  double* values = nullptr;  // count values; missing values made 0
  std::int64_t count = 0;
  std::int32_t allZero = 0;   // every value 0 (also when count is 0)
  std::int32_t constant = 0;  // smallest equals largest (also count 0)
  double largestMagnitude = 0;
  double smallestNonzeroMagnitude = 0;  // 0 when all are 0
  allocatorOps* pool = nullptr;
};

// The regressors of d names as one matrix, column i at values + i * n.
struct eventRegressorMatrix {
  std::int64_t reserved[5] = {};
  double* values = nullptr;
  std::int32_t* allZero = nullptr;
  std::int32_t* constant = nullptr;
  std::int64_t n = 0;
  std::int32_t filled = 0;
  allocatorOps* pool = nullptr;
};

// Recomputes the summary fields from values and count: 0, or 10 when the
// count is 0 or negative (flags 1, magnitudes 0).
int evregsum(eventRegressor* regressor);

// ---- sets and definitions ----

// Creates a set with its predefined set (EVENTDS); null after 883/301 and
// return code 1016.  A null pool makes one.
eventSet* evsetnew(allocatorOps* pool);
// Closes the data sets of a set and of its predefined set and deletes the
// pools the set made (the end of the step).  Null is a no-op.
void evsetfree(eventSet* set);
int evpool(allocatorOps** pool, eventSet* set);
eventDefinition* evnew(eventSet* set, allocatorOps* pool, const char* name,
                       int eventClass, int* status);
int evnewsmp(eventSet* set, allocatorOps* pool, const char* name,
             const double* timings, std::int64_t count, int kind,
             const eventKey* key);
int evnewpre(eventSet* set, allocatorOps* pool, const char* name,
             const eventKey* key);
int evnewcpx(eventSet* set, allocatorOps* pool, const char* name,
             const eventKey* key);
int evnewcmb(eventSet* set, allocatorOps* pool, const char* name,
             const eventKey* key);
int evcopy(eventSet* set, const eventDefinition* from, eventDefinition* to);
// Modes of evunlink: take the definition out and free it, or only take it
// out (the caller frees it).
inline constexpr int kUnlinkAndFree = 7, kUnlinkOnly = 8;
int evunlink(eventSet* set, eventDefinition* definition, int mode);
int evfree(eventDefinition* definition);
int evnmfree(eventName** list);
eventDefinition* evfind(const eventSet* set, const char* name, int* status);
eventDefinition* evfindn(const eventSet* set, const char* name, int* n,
                         int* status);
int evsetattr(eventSet* set, const char* name, int code, double value);
// Characters before the first blank or NUL, at most 32.
std::int64_t evnmlen(const char* name);
// True when two names match: both upper-cased, compared blank padded.
bool evnmeq(const char* wanted, int wantedLength, const char* candidate,
            int candidateLength);
// Member adds: COMPLEX (the name made on demand when needed), PREDEF
// (looked up only) and COMB (added even when unknown).
int evmbradd(eventSet* set, eventName** list, const char* name);
int evmbraddp(eventSet* set, eventName** list, const char* name);
int evmbraddc(eventSet* set, eventName** list, const char* name);

// ---- data sets, rows and codes ----
int evdsadd(eventSet* set, dataSetHandle* dataSet, int kind,
            allocatorOps* pool);
int evdsbind(eventSet* set);
void evrowdflt(eventRow* row);
void evrowtrim(eventRow* row);
void evrowdt0(eventRow* row);
int evclscd(const eventRow* row);
double evtypcd(const char* text, int length);
double evrulcd(const eventRow* row);
void evtyptx(eventRow* row, const eventDefinition* definition);
void evslptx(eventRow* row, const eventDefinition* definition);
int evrultx(int rule, char* field);
int evrowcmp(const eventRow* previous, const eventRow* current);
void evattrinit(eventAttrValues* values);
int evblkfree(allocatorOps* pool, void* block);
// flags[25]: 1 the column may be left out, 0 written.
void evcolneed(const eventSet* set, int datekeyMode, int* flags);
// Writes a time value of kind 4, 8 or 10 into `buffer` (NUL-terminated);
// its length, or -1 for another kind.
int evtmfmt(double value, int kind, char* buffer);

// ---- predefined names ----
int evpdcode(const char* name, const eventSet* set);
int evseasnm(const char* name, int length, int* intervalCode);
int evnthwd(const char* name, int length, int* n, int* d, int* month);
int evoutnm(const char* name, int length, int keepCase, double* timeValue,
            int* timeKind, std::int64_t* count, int* status);
int evgrpnm(const char* name, char* out, const eventTimeIndex* index);
int evgrpmbr(eventSet* set, const eventTimeIndex* index, const char* name,
             eventName** members);
int evsort(eventSet* set);
eventDefinition* evpdmake(eventSet* set, eventSet* predefined,
                          const char* newName, const char* predefinedName,
                          int* status);

// ---- resolution ----
void evsetfix(eventSet* set, allocatorOps* pool);
int evfixone(eventSet* set, const char* name);
int evfixnth(eventSet* set, const char* name, int* n);
int evpdcomp(eventSet* set, const eventTimeIndex* index, allocatorOps* pool);

// ---- name lists and the EVENT statement ----
int evselect(const statementNode& node, eventSet* set, eventName** list);
int evseladd(eventSet* set, eventName** list, const char* name, int required,
             int selOption, double selValueA, double selValueB, int selCode,
             int mode);
// Modes of the name-list adds (evseladd, evnameadd, evnamesetv): whether a
// name that the set does not define is first made from the predefined
// events, and whether a name neither defined nor made is added anyway.
// They are not class codes, though some share their numbers.
inline constexpr int kNameMake = 6;         // made, else refused (3)
inline constexpr int kNameNoMake = 11;      // refused (3)
inline constexpr int kNameMakeOrKeep = 14;  // made, else added (also 20)
inline constexpr int kNameKeep = 25;        // added as it is
int evnameadd(eventSet* set, eventName** list, const char* name, int mode);
int evnamesetv(eventSet* set, eventName** list, const char* name, int value,
               int mode);
int evselcopy(eventSet* set, eventName** source, eventName** target);
int evoutladd(int outlierKind, double timeValue, int timeKind, char* buffer,
              eventSet* set, eventName** list);
// Number of names in a list.
int evselcount(const eventName* list);

// ---- timings ----
int evtmlist(const eventRow* row, std::int64_t* count, double** values,
             int* kind, allocatorOps* pool);
void evtmalign(const intervalDescriptor* interval, double start, double steps,
               double* value);
int evtmtext(const char* text, int length, double* value, int* kind);
int evtmnum(const char* text, int length, int kind, double* value);

// ---- loading ----
// Loads the SIMPLE, PREDEF, PREDEFCOMP, COMB and COMPLEX rows; `datekeyRows`,
// when given, counts the DATEKEY rows it passes over.
void evdsload(eventSet* set, eventDataSet* dataSet,
              std::int64_t* datekeyRows = nullptr);
// Loads an input data set into a set and warns (883/9003, with the data
// set's name) when it passes over DATEKEY rows.
void evdsloadw(eventSet* set, eventDataSet* dataSet);
int evattrput(eventSet* set, const char* name, const eventAttrValues* values);
int evaddtim(eventSet* set, allocatorOps* pool, const char* name,
             const double* values, std::int64_t count, int kind, int mode);
int evaddkey(eventSet* set, const char* name, const eventKey* key, int mode);
// The mode of evaddtim and evaddkey that adds to the last definition of the
// name (any other mode: the first).
inline constexpr int kAddToLast = 2;
// Loads the rows of the given classes; `passedOver`, when given, counts the
// rows of other classes.  A row of no class the reader knows is named
// (883/9641, the first 20 of a data set; 883/9644 counts the rest).
void evdsclass(eventSet* set, eventDataSet* dataSet, const int* classes,
               int classCount, int blankClass,
               std::int64_t* passedOver = nullptr);
void evdkrow(eventSet* set, eventDataSet* dataSet, int merge);

// ---- predefined data sets and EVENTDS ----
eventSet* evpdset(allocatorOps* pool);
void evdsdkey(eventSet* set, eventDataSet* dataSet,
              std::int64_t* passedOver = nullptr);
eventSet* evoptds(eventSet* set, allocatorOps* pool, int* status);
int evopttok(char** text, int* length, int start, int* first, int* last);
int evoptnod(char** text, int* length);
struct eventLocale {
  std::int16_t length = 0;
  char text[32] = {};
};
int evlocopt(const char* value, int valueLength, bool given, eventLocale* field,
             const eventSet* set);

// ---- regressor building: rules, positions and shapes ----

// Rule codes of _RULE_.
inline constexpr int kRuleAdd = 1, kRuleMax = 2, kRuleMin = 3, kRuleMinNz = 4,
                     kRuleMinMag = 5, kRuleMult = 6, kRuleAnd = 7, kRuleOr = 8;
// Slope codes.
inline constexpr int kSlopeDecay = 1, kSlopeGrowth = 2;

// Merges two values by a rule.  A missing operand gives the other one
// whatever the rule; otherwise an invalid rule gives "." with status 14.
// Sums and products are clamped to the largest finite double.
double evrule(double a, double b, int rule, int* status);
// Merges two arrays element by element into `result` (which may be either
// operand).  Unlike evrule, MULT and AND give "." for a missing operand and
// OR counts it as 0.  0, or 14 for an invalid rule (nothing written).
int evrulev(const double* first, const double* second, double* result,
            std::int64_t count, int rule);

// Position codes of a time value on an index.
inline constexpr std::int64_t kPosUnmapped = -1, kPosBefore = -2,
                              kPosAfter = -3, kPosNoBase = -4;
// The position (0..n-1) of a time value of a kind on the index, or a code
// above; `raw` receives the signed period number (0 without a base).
std::int64_t evtmpos(double value, int kind, const eventTimeIndex* index,
                     std::int64_t* raw);
// The observations first..last covered by one occurrence of an event, after
// its shift and durations, which count pulse intervals (the index's periods
// when the event has no pulse); begin/end (may be null) receive the widened
// occurrence in the working interval's units.  0, or 15.
int evwindow(const eventDefinition* event, double value, int kind,
             const eventTimeIndex* index, std::int64_t* first,
             std::int64_t* last, std::int64_t* rawFirst, std::int64_t* rawLast,
             double* begin, double* end);
// The reference position of a timing after the event's shift (or, when it
// has none, its key event's).  `code` receives the position code and `time`
// (may be null) the shifted time value.
std::int64_t evrefpos(const eventDefinition* event, const eventDefinition* key,
                      double value, int kind, const eventTimeIndex* index,
                      std::int64_t* code, double* time);
// Combines the event's value by its rule over the window of one occurrence.
int evapply(double value, int kind, const eventDefinition* event,
            const eventDefinition* key, const eventTimeIndex* index,
            double* values);

// Shapes: one occurrence of a timing combined into n regressor values.
// Statuses: 0, the last combination's (14), 15 an unmappable timing.
int evpoint(double value, int kind, const eventDefinition* event,
            const eventDefinition* key, const eventTimeIndex* index,
            double* values);
int evpointk(double value, int kind, const eventDefinition* event,
             const eventDefinition* key, const eventTimeIndex* index,
             double* values);
int evtrend(double value, int kind, const eventDefinition* event,
            const eventDefinition* key, int degree, const eventTimeIndex* index,
            double* values);
// 21 for a type other than INVERSE (9) and LOG (10).
int evinvlog(double value, int kind, const eventDefinition* event,
             const eventDefinition* key, const eventTimeIndex* index,
             double* values);
int evtc(double value, int kind, const eventDefinition* event,
         const eventDefinition* key, const eventTimeIndex* index,
         double* values);
// One run of the geometric pattern x*r^(k*sigma); first and k advance past
// every visited position.  10 when no observation lies in the run.
int evtcfill(double* values, std::int64_t n, std::int64_t* first,
             std::int64_t last, std::int64_t* k, double x, double r,
             double sigma, int rule);
int evramp(double value, int kind, const eventDefinition* event,
           const eventDefinition* key, const eventTimeIndex* index,
           double* values);
int evrampwin(const eventDefinition* event, double value, int kind,
              const eventTimeIndex* index, std::int64_t* first,
              std::int64_t* last, std::int64_t* rawFirst,
              std::int64_t* rawLast);
std::int64_t evposshift(std::int64_t raw, std::int64_t shift, std::int64_t n,
                        std::int64_t* code);

// ---- occurrences of recurring codes ----

// The occurrences of a holiday, n-th weekday or season code within the
// series' span (widened by the attributes' durations and shift when given),
// from `pool`; null with a status: 1 no pool, 22 the code does not apply to
// the index, -4 the span cannot be established, 13 no such code, 15 a week
// number failed, 1016 no memory.
double* evoccur(int code, const eventDefinition* attrs,
                const eventTimeIndex* index, std::int64_t* count, int* kind,
                allocatorOps* pool, int* status);
// Week number of a date in weeks that begin on weekday w (1 Sunday), week
// 1 beginning on the first such day of the year; the days before it belong
// to the previous year's last week.  Week 53 becomes week 1 of the next year
// unless keep53.  0, or 15 when a date service fails.
int evweekno(double date, int w, double* week, double* year, int keep53);

// ---- writers of event, dummy and occurrence data sets ----

// Output kinds of evdsaddout.
inline constexpr int kOutEvents = 1, kOutDummy = 2, kOutOccurrences = 3;
// Attaches an output data set of a kind; the record, or null (1016).
eventDataSet* evdsaddout(eventSet* set, dataSetHandle* dataSet, int kind);

// The input a dummy or occurrence data set is written beside: the input
// data set with its BY variables, the description of its time ID variable
// (an empty name when it has none), the variables to carry, and for each
// observation of the BY group its ID value and carried values (rows of
// carriedCount values).  Observations whose ID matches no time of the index
// get missing carried values (missingMode 100: `fill`; 11: no row).
struct eventInput {
  dataSetHandle* dataSet = nullptr;
  std::int32_t byCount = 0;
  const int* byNumbers = nullptr;
  variableDescription id;
  char idKind = kKindDate;  // the axis: kKindDate, kKindDatetime, kKindObs
  std::int32_t carriedCount = 0;
  const int* carriedNumbers = nullptr;
  const double* ids = nullptr;
  const double* carried = nullptr;
  std::int64_t rows = 0;
  std::int32_t missingMode = 0;
  double fill = 0;
};

// Prepares every output of a set: the columns of the event data sets, the
// variables of the occurrence and of the dummy data sets.
void evwrsetup(eventSet* set, const eventInput* input);
void evoutdef(eventSet* set);
void evoutcols(eventSet* set, eventDataSet* out);
// The rows of one output event data set.
void evoutrows(eventSet* set, eventDataSet* out);
void evdumdef(eventSet* set, const eventInput* input);
void evdumdef1(eventSet* set, eventDataSet* out, const eventInput* input);
// The rows of every dummy data set over the index (one BY group); the time
// values of the observations are those the index steps through.
void evdumrows(eventSet* set, const eventTimeIndex* index,
               const eventInput* input);
void evocccols(eventSet* set, const eventInput* input);
void evoccrows(eventSet* set, const eventTimeIndex* index);
// The number of definitions that give a regressor (neither COMPLEX nor
// PREDEFCOMP), counted as the writers write them.
int evregcount(const eventSet* set);

// The input of one step of the event procedures: DATA= with its ID
// variable (0 none) and INTERVAL= (code 0: inferred from each group's IDs),
// the BY variables and the VAR variables carried into dummy data sets.
struct eventStepInput {
  dataSetHandle* data = nullptr;
  int idNumber = 0;
  intervalDescriptor interval;
  std::int32_t byCount = 0;
  const int* byNumbers = nullptr;
  std::int32_t varCount = 0;
  const int* varNumbers = nullptr;
  std::int32_t missingMode = 0;
  double fill = 0;
};
// Resolves the set, prepares its outputs and writes them: the event data
// sets once, the dummy and occurrence data sets for each BY group of DATA=.
// 0; 2 no set; 3000 dummy or occurrence outputs without DATA= and an ID
// (883/485) or a group whose IDs give no time axis (883/486); 1016.
int evdrive(eventSet* set, const eventStepInput* in);

// ---- period repetitions, DATEKEY seasons and date sequences ----

// The repetitions, one period apart, of a timing of kind *kind that can
// affect the series (its span widened by the event's durations and against
// its shift), in the period's units; *kind becomes their kind.  From `pool`;
// null with a status: 1 no pool, 12 the index has no interval, 24 the
// period has none, 22 an observation-numbered index with a period other
// than OBS, 15 an unusable timing or bound, -4 a span that cannot be
// aligned, 1016 no memory.  A span holding no repetition gives an array of
// count 0 (null when none is allocated) with status 0.
double* evexpand(double timing, const eventTimeIndex* index,
                 const intervalDescriptor* period, const eventDefinition* attrs,
                 std::int64_t* count, int* kind, allocatorOps* pool,
                 int* status);
// Steps a value through an interval, settling a result that falls before
// the first period, after the last or in a gap of a custom interval by the
// policy letter (N, P, L, R, C).  0, -4 (not custom and not steppable) or
// 15; `steps` becomes the boundaries between the result and its anchor.
int evgapnx(const intervalDescriptor* D, const char* A, int* mode,
            const std::int16_t* policy, double* value, double* steps);
int evgapfix(const intervalDescriptor* D, const char* A, const int* mode,
             const std::int16_t* policy, const double* base, double* value,
             double* steps);
// The begins of the periods of a custom interval (named by the key before
// its first underscore) whose SEASON is code - 10000, within the series'
// span; *kind from the interval's display format.  Null with status 0 and
// count 0 when none; -4 span, 13 no custom interval, 22 no period count,
// 1016 no memory.
double* evdkocc(int code, const eventKey* key, const eventDefinition* attrs,
                const eventTimeIndex* index, std::int64_t* count, int* kind,
                allocatorOps* pool, int* status);
// One time value per interval from the one holding `start` to the one
// holding `end`, aligned by the first letter of `alignment` (B, M, E, or S
// the start's own position).  Status 1 no pool, 7 no memory, 22 no count
// between the two values.
double* evdtseq(const intervalDescriptor* interval, const char* alignment,
                double start, double end, std::int64_t* count,
                allocatorOps* pool, int* status);

// ---- event regressors ----

// The values of a SIMPLE or DATEKEY definition over the index into *values
// (allocated from `pool` when null): every occurrence of its timings and
// keys handed to the shape of its type; missing values become 0 and a
// DATEKEY regressor is a 0/1 indicator.  Keys naming events are looked up
// in `keySet`.  0; 1 no pool; 10 no observations; 13 a key names no event
// or leads back to its own event (883/602, 883/603); 14 an invalid rule;
// 15 an occurrence cannot be placed; 16 neither timings nor keys (15 and 16
// leave zeros); 31 another class; 1016 no memory.
int evsimple(eventDefinition* d, eventSet* keySet, const eventTimeIndex* index,
             double** values, allocatorOps* pool);
// Every occurrence of a definition with its kind, appended to the caller's
// lists (grown from `pool`): its timings (repeated by its period) and the
// occurrences of its keys, a key naming another event of `set` giving that
// event's own.  `flag` is set to 0.  The status of the last key collected;
// 13 a key names no event or leads back (883/602, 883/603); 1016.
int evtimes(const eventDefinition* d, eventSet* set,
            const eventTimeIndex* index, allocatorOps* pool, double** values,
            std::int64_t* count, int** kinds, int reserved, int* flag);
// The same build into an array the caller has prepared (normally all
// missing), without the final pass: 21 for a type outside 1 to 10, 31
// another class, 16 neither timings nor keys (values made missing).
int evsimfill(eventDefinition* d, eventSet* keySet, const eventTimeIndex* index,
              double* values);
// The values of a PREDEF definition (WEASTER: the Easter dates); 3 when it
// has no WEASTER member (zeros), 31 another class, 15 unplaceable.
int evpredef(eventDefinition* d, const eventTimeIndex* index, double** values,
             allocatorOps* pool);
// A combination whose members lead back to it.
inline constexpr int kStatusCombCycle = 32;
// The values of one definition by its class (combinations merge their
// members by the rule).  A member that names no event gives 3; at a member
// for which nothing is made (such as SEASONAL) a combination stops with 0
// and hands back the values merged so far as they stand: missing before
// any member of ADD, MAX, MIN, MINNZ and MINMAG merged, 1 under MULT and
// AND.
int evregd(eventSet* set, eventDefinition* d, const eventTimeIndex* index,
           double** values, allocatorOps* pool);
// Where a combination stopped: the member for which nothing is made and the
// combination that names it (the definition asked for, or one of its member
// combinations).  Empty when none stopped.
struct combinationStop {
  std::string member;
  std::string combination;
};
// evregd, filling *stop at the first combination that stopped.
int evregdStopped(eventSet* set, eventDefinition* d,
                  const eventTimeIndex* index, double** values,
                  allocatorOps* pool, combinationStop* stop);
// Names the stop of the regressor of d (883/9010 when d itself stopped,
// 883/9011 when a member combination did), within the set's warning limit.
void evstopwarn(eventSet* set, const eventDefinition* d,
                const combinationStop& stop);
// The regressor of a named event from the caller's pool slot (filled with
// the set's pool when empty); null with a status: 2 no set, 3 no such
// event, 10 no observations, 31 a class without a regressor (DATEKEY by
// name), 33 COMPLEX or PREDEFCOMP, or the status of the build.
eventRegressor* evregr(const char* name, eventSet* set,
                       const eventTimeIndex* index, allocatorOps** slot,
                       int* status);

// The regressor of an AO (kind 1) or LS (kind 2) outlier at a time value of
// time kind 8, 10 or 4: its outlier-style name is built into `name` (at
// least 33 characters) and handled as evregr handles a name; 21 another
// outlier kind.
eventRegressor* evrego(int outlierKind, double timeValue, int timeKind,
                       char* name, eventSet* set, const eventTimeIndex* index,
                       allocatorOps** slot, int* status);

// The regressors of a list of names as one matrix (column i at values +
// i * n), no predefined event made; on an unknown name or a failed build
// the matrix built so far (null when none) with the status.  A name whose
// class gives no regressor gets a column of zeros and status 31 or 33.
eventRegressorMatrix* evregl(eventName** list, eventSet* set,
                             const eventTimeIndex* index, allocatorOps** slot,
                             int* status);

}  // namespace zov
