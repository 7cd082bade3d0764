// The statement grammar shared by the module and the host's statement
// parser, and the parse result that the parser leaves for the statement
// reader.
//
// Three things live here:
//  1. The parse result: the `procInstance` that holds the chain of
//     `statementNode` records, each with its option-flag bytes and its block
//     of 24-byte `optionSlot` records; the parser's name-list chains; the
//     resolved variable lists.  The statement reader only reads these (the
//     OUTPUT reader may set one flag bit).
//  2. The grammar tables: a declarative description of every statement, its
//     options, their value kinds, flag bits, slots and semantic actions.  The
//     module keeps them as constants and hands them to the host parser
//     inside the `grammarDescriptor`; the parser is driven by them and knows
//     no statement of its own.
//  3. The semantic interface: the record and the parse state that the parser
//     passes to the module's semantic routine (`ZTSsem`) and to the host's
//     standard semantic routine (`xpssem`).
//
// Flag bits: bit b (0..319) is byte b / 8 of the flag bytes under the mask
// 0x80 >> (b % 8).  Slot k of an option block begins at byte 24 k.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zov {

struct x12MainStructure;  // procstate.h
struct dataSetHandle;     // dataset.h

// ===========================================================================
// 1. The parse result
// ===========================================================================

inline constexpr int kOptionFlagBytes = 40;  // flag bits 0 .. 319
inline constexpr int kOptionFlagBits = kOptionFlagBytes * 8;
inline constexpr int kStatementNameLength = 32;  // blank padded, no NUL
inline constexpr int kMaxOptionSlots = 48;       // slots 0 .. 47 of a block

// Type codes held in byte 0 of a slot; 0 means the option was not given, so
// the byte is also the slot's "present" byte.
enum slotType : std::uint8_t {
  slotAbsent = 0,
  slotNumber = 1,      // double at 8 (integers are stored as doubles)
  slotText8 = 2,       // 8 characters inline at 8, blank padded; the value
                       // as written (NUL-terminated) at 16, or null
  slotNumberList = 3,  // count at 8, pointer to doubles at 16
  slotText = 4,        // length at 8, pointer to the characters at 16
  slotNameList = 5,    // count at 8, parser name list (nameListBlock) at 16
  slotDataSet = 6,     // data-set handle at 8
  slotInterval = 7,    // pointer to a parsed interval descriptor at 8
  slotFlag = 8,        // given, no value
  // 10 + k: a resolved variable list whose variables are restricted to kind
  // k (varAny, varNumeric, varCharacter): count at 8, capacity at 12,
  // pointer to resolvedVariable entries at 16.  The variable-list services
  // receive the type minus 10.
  slotVariables = 10,
};

enum variableKind : std::uint8_t {
  varAny = 0,
  varNumeric = 1,
  varCharacter = 2
};

// Byte 1 of a data-set slot: how the data set is opened.  An auxiliary
// input follows the BY groups of the step's input data set (DATA=).
enum dataSetMode : std::uint8_t { dsInput = 1, dsOutput = 2, dsAuxiliary = 3 };

// Byte 1 of a name-list slot: NOTSORTED was given (BY).
inline constexpr std::uint8_t kNameListNotSorted = 0x01;

// One variable of a resolved variable list: the data-set node of the
// series-input parse context it was found in, and its variable number.
struct ztsDataSetNode;  // a data set of the parse context (entry/parse.h)
struct resolvedVariable {
  ztsDataSetNode* node = nullptr;
  std::int32_t number = 0;  // 1-based variable number in that data set
};
static_assert(sizeof(resolvedVariable) == 16);

// A 24-byte option slot.
struct optionSlot {
  std::uint8_t type = slotAbsent;  // 0: slotType; nonzero when given
  std::uint8_t code = 0;           // 1: second code byte (dataSetMode, ...)
  std::uint8_t reserved[6] = {};
  union value8 {
    double number;          // slotNumber
    char text[8];           // slotText8
    std::int32_t count[2];  // [0] count or length; [1] capacity of a list
    dataSetHandle* handle;  // slotDataSet: the host's data-set handle
    void* interval;         // slotInterval: parsed interval descriptor
  } value = {};
  void* pointer = nullptr;  // 16: list values, text, name list, entries

  bool given() const { return type != slotAbsent; }
  std::int32_t count() const { return value.count[0]; }
  const double* numbers() const { return static_cast<const double*>(pointer); }
  const char* chars() const { return static_cast<const char*>(pointer); }
  resolvedVariable* variables() const {
    return static_cast<resolvedVariable*>(pointer);
  }
};
static_assert(sizeof(optionSlot) == 24);
static_assert(offsetof(optionSlot, value) == 8);
static_assert(offsetof(optionSlot, pointer) == 16);

// A block of the parser's name-list chain.  The first block holds names
// 0 .. lastIndex, each following block the names after the previous block's
// last index.  Each name is a length byte followed by its characters; bit
// 0x80 of the length byte marks a BY name preceded by DESCENDING (read the
// length as byte & 0x7F).
inline constexpr int kNameBlockBytes = 240;
struct nameListBlock {
  nameListBlock* next = nullptr;
  std::int32_t lastIndex = -1;  // index of the last name held (-1: none)
  std::int32_t used = 0;        // bytes of `names` in use
  unsigned char names[kNameBlockBytes] = {};
};
inline constexpr unsigned char kNameDescending = 0x80;

// A parsed statement.  The name is the statement's canonical spelling (the
// first of its spellings in the grammar), blank padded to 32 characters, so
// an alias such as AUTOMODEL or EVENTS reaches the reader as AUTOMDL or
// EVENT.  Statements whose lists belong to the procedure statement (VAR, BY,
// ID, INPUT, USERDEFINED) still get a node, with no option given.
struct statementNode {
  statementNode* next = nullptr;
  char name[kStatementNameLength] = {};
  unsigned char flags[kOptionFlagBytes] = {};
  optionSlot* options = nullptr;  // kMaxOptionSlots slots, never null
  // Where the statement began in the program (1-based), for messages.
  std::int32_t line = 0;
  std::int32_t column = 0;

  bool bit(int b) const {
    return b >= 0 && b < kOptionFlagBits &&
           (flags[b / 8] & (0x80u >> (b % 8))) != 0;
  }
  void setBit(int b) {
    if (b >= 0 && b < kOptionFlagBits)
      flags[b / 8] |= static_cast<unsigned char>(0x80u >> (b % 8));
  }
  optionSlot& slot(int k) const { return options[k]; }
};

struct parseState;
struct semanticRecord;
// The semantic routine of a procedure (the module's `ZTSsem`) and the host's
// standard one (`xpssem`): (parse state, caller's argument, record) ->
// status; nonzero stops the parse of the step.
using semanticRoutine = int(parseState* state, void* argument,
                            semanticRecord* record);

// The record of the running procedure instance.  The module allocates it,
// hangs it in the host task's step record, and reads the statement chain and
// the parse status from it; the parser fills them.
struct procInstance {
  statementNode* firstStatement = nullptr;  // the PROC statement, then others
  std::int16_t parseStatus = 0;  // nonzero after a failed parse; the step
                                 // ends with it
  semanticRoutine* semantic = nullptr;  // the module's routine (ZTSsem)
  x12MainStructure* state = nullptr;    // the step's procedure state
  std::int64_t hostValue1 = 0;          // xinget1
  std::int64_t hostValue2 = 0;          // xinget2
  std::int64_t hostValue3 = 0;          // xinfill
  std::int64_t hostValue4 = 0;          // xinget3
  std::uint8_t syntaxTrace = 0;         // DEBUG holds "SYN"
  std::uint8_t semanticTrace = 0;       // DEBUG holds "SEM"
  // While the parser runs: the statement being parsed and the number of the
  // option slot being filled; two words kept for a semantic routine.
  statementNode* currentStatement = nullptr;
  std::int16_t currentSlot = -1;
  void* semanticWords[2] = {};
  // The host parser's own state of this step (its arena among others).
  void* host = nullptr;
};

// The parser mode handed to xpsrun: 2 for the syntax trace plus 1 for the
// semantic trace.
inline int parserMode(const procInstance& p) {
  return (p.syntaxTrace ? 2 : 0) + (p.semanticTrace ? 1 : 0);
}

// ===========================================================================
// 3. The semantic interface
// ===========================================================================

// A semantic record: the code and its 16-bit arguments.
struct semanticRecord {
  std::int16_t code = 0;
  std::int16_t count = 0;  // arguments used
  std::int16_t args[8] = {};
};

// Semantic codes.  77-83 go to the procedure's routine; the procedure's
// routine hands 77, 79/80 and 81 on to the host's standard routine as 9, 17
// and 18.
enum semanticCode : std::int16_t {
  semNameElement = 9,    // standard: append the current name to the slot's
                         // name list                     (arg 0: slot)
  semOpenDataSet = 17,   // standard: open the data set named in the parse
                         // state into the slot            (arg 0: slot)
  semDefaultInput = 18,  // standard: when the slot was not given, open the
                         // most recently created data set (arg 0: slot);
                         // the slot's data set becomes the step's input
  semByVariables = 19,   // standard: the step's input data set is read in
                         // BY groups of the name list in slot arg 0
  semAppendValue = 20,   // standard: append the value arg 1 to the number
                         // list of slot arg 0, arg 2 times
  semTimingList = 41,    // procedure: a timing list (arg 0: 1 the list
                         // begins, args 1-2 its kinds and sizes slots; 2 a
                         // group begins, args 1-2 the class and subclass of
                         // its first value; 3 the group ends)
  semProcName = 77,      // one name of a name list        (arg 0: slot)
  semVariable = 78,      // one element of a variable list (arg 0: slot,
                         // arg 1: the element's form)
  semAddData = 79,       // a data set added to the lists  (arg 0: slot)
  semInputData = 80,     // the input data set (DATA=)     (arg 0: slot)
  semDefaultData = 81,   // DATA= at the end of the statement (arg 0: slot,
                         // arg 1: switch, 1 to add it as the input)
  semCopySlots = 82,     // arg 0: flag bit to set; then pairs (source,
                         // destination): copy when the source is given,
                         // else mark the destination not given
  semClearSlots = 83,    // args: slots marked not given
};

// The form of one element of a variable list.
enum variableForm : std::int16_t {
  formSingle = 1,          // A
  formNumbered = 2,        // A1-A9
  formRange = 3,           // A--B
  formRangeNumeric = 4,    // A-NUMERIC-B
  formRangeCharacter = 5,  // A-CHARACTER-B
  formPrefix = 6,          // A:
  formNumeric = 7,         // _NUMERIC_
  formCharacter = 8,       // _CHARACTER_ or _CHAR_
  formAll = 9,             // _ALL_
};

inline constexpr int kMaxNameLength = 32;

// What the parser shows the semantic routines while it runs.
struct parseState {
  procInstance* instance = nullptr;
  statementNode* node = nullptr;  // the node that receives the options
  // The statement as written: its own node (differs from `node` for VAR,
  // BY, INPUT and the like, whose options land in the PROC node).
  const statementNode* statement = nullptr;
  optionSlot* slot = nullptr;  // the option slot being filled
  std::int16_t slotNumber = -1;
  // The current element of a name or variable list, or the data-set name of
  // a data-set option: first and second name with their lengths (a length
  // of -1 means no name).
  std::int32_t nameLength1 = -1;
  char name1[kMaxNameLength + 1] = {};
  std::int32_t nameLength2 = -1;
  char name2[kMaxNameLength + 1] = {};
  // Library part of a data-set name (blank when none).
  char library[9] = {};
  // Where the current element began (1-based), for messages.
  std::int32_t line = 0;
  std::int32_t column = 0;
  void* host = nullptr;  // the host parser's own state
};

// ===========================================================================
// 2. The grammar tables
// ===========================================================================
namespace grammar {

// What follows an option keyword (after "=" where the kind takes one).
enum class valueKind : std::uint8_t {
  flag,        // the keyword alone
  number,      // a number -> double in `slot`
  integer,     // an integer -> double in `slot`
  numberList,  // a number or ( numbers ), each optionally followed by F when
               // `slot2` >= 0 (1 appended to slot2 for F, else 0); values
               // appended to `slot`
  text8,       // a date text: quoted string, name or token such as 1990Q1;
               // first 8 characters inline in `slot`
  name,        // one name -> slotText in `slot`
  nameList,    // names (bare to the end of the statement, or in parentheses
               // after "=") -> name list in `slot`; keywords of `choices` in
               // the list apply their effects instead of being names
  variables,   // variable-list elements -> resolved list in `slot`, each
               // element handed to the semantic code `semantic` (78)
  dataSet,     // [library.]member -> slotDataSet in `slot`, opened by the
               // actions (79/80 through the module) or, without actions, by
               // the standard routine; `mode` input or output
  interval,    // an interval name -> slotInterval in `slot`; an integer in
               // its place -> slotNumber in `slot2`
  choice,      // a keyword of `choices`, or several when `many` (bare or in
               // parentheses); see `choice`
  tuple,       // ( elements ), see `element`
  items,       // a list of `choices` items, each with its parameters:
               // PREDEFINED=( TD EASTER(8) SINCOS(4,5) ... )
  text,        // a quoted string or a name -> slotText in `slot`
  subOptions,  // ( NAME=value ... ) of the options `subOptions`
  assignment,  // positional: a name -> name list `slot`, then optionally
               // "=" and names up to "/" or an option keyword -> name list
               // `slot2` (the option's `bit` set when names follow); one
               // name after "=" unless `many` (a name again is used once)
  timings,     // positional: a name -> name list `slot`, "=", then items up
               // to "/": date, time and datetime literals and integers ->
               // number list `slot2`, a parenthesised list of them being one
               // group; a name is a key: 19 appended to `keySlot` and the
               // name to the name list `keyNameSlot`, or, for a keyword of
               // `choices`, the keyword's value alone.  The procedure's
               // semantic code 41 shapes the groups (`kindSlot`,
               // `sizeSlot`).
};

// What a keyword, an option or the end of a statement does to the node.
enum class effectKind : std::uint8_t {
  none,
  setBit,          // set flag bit `target`
  setValue,        // slot `target` := value (slotNumber)
  appendValue,     // append value to the number list of slot `target`
  appendCount,     // append the count of slot `value` to slot `target`
  markDescending,  // the next name of the list is marked DESCENDING
  markNotSorted,   // byte 1 of the list's slot gets kNameListNotSorted
};
struct effect {
  effectKind kind = effectKind::none;
  std::int16_t target = -1;
  double value = 0;
};
inline constexpr int kMaxEffects = 4;
using effects = std::array<effect, kMaxEffects>;

constexpr effect bit(int b) {
  return {effectKind::setBit, static_cast<std::int16_t>(b), 0};
}
constexpr effect set(int slot, double v) {
  return {effectKind::setValue, static_cast<std::int16_t>(slot), v};
}
constexpr effect append(int slot, double v) {
  return {effectKind::appendValue, static_cast<std::int16_t>(slot), v};
}
constexpr effect appendCount(int endSlot, int ofSlot) {
  return {effectKind::appendCount, static_cast<std::int16_t>(endSlot),
          static_cast<double>(ofSlot)};
}

// A semantic action run after an option (or at the end of a statement):
// the parser builds a semanticRecord from it and calls the procedure's
// routine (codes 77-83) or the standard routine (codes below 77).
struct action {
  std::int16_t code = 0;
  std::int16_t count = 0;
  std::array<std::int16_t, 8> args = {};
};

// The values a numeric option accepts: a number, an integer, each value of
// a number list, the integer of an interval option, a tuple element, an
// item's parameter.  Every numeric option of a grammar has one (a test walks
// the grammars to hold to that).  `byReader` false: the statement reader
// refuses a value outside before it reads the statement, with message
// 637/8304 that states the range (entry/option_ranges.h).  `byReader` true:
// the reader or the checks of each series refuse it with a message of their
// own that states the range, and the range here is what they accept at most.
struct range {
  bool limited = false;
  double low = 0;
  double high = 0;
  bool lowOpen = false;  // low itself is outside
  bool highOpen = false;
  bool byReader = false;
};
inline constexpr double kLargestFinite = 1.7976931348623157e308;
inline constexpr double kLargestInt32 = 2147483647.0;
// low to high, both included.
constexpr range from(double low, double high) {
  return {.limited = true, .low = low, .high = high};
}
// Above low (excluded) up to high (included).
constexpr range above(double low, double high = kLargestFinite) {
  return {.limited = true, .low = low, .high = high, .lowOpen = true};
}
// Strictly between low and high.
constexpr range between(double low, double high) {
  return {.limited = true,
          .low = low,
          .high = high,
          .lowOpen = true,
          .highOpen = true};
}
// Any finite number.
inline constexpr range kFinite = from(-kLargestFinite, kLargestFinite);
// The same range, refused by the reader with its own message.
constexpr range byReader(range r) {
  r.byReader = true;
  return r;
}
constexpr bool inRange(const range& r, double v) {
  if (!r.limited) return true;
  if (!(v >= r.low && v <= r.high)) return false;  // NaN and infinities too
  if (r.lowOpen && v == r.low) return false;
  if (r.highOpen && v == r.high) return false;
  return true;
}

struct choice;
struct element;

// What an option given more than once does with its earlier value, in one
// statement and in a later statement of its kind where the statement does
// not add (a statement that adds keeps each statement's own values).
enum class repeatRule : std::uint8_t {
  // The later value replaces the whole earlier one: nothing of an earlier
  // tuple, list, keyword set or sub-option list stays (MODEL=((0,1,1)(0,1,1))
  // MODEL=((2,1,0)) is MODEL=((2,1,0))).  A WARNING names both (129/76).
  replace,
  // The later keywords join the earlier ones, as if both were one list
  // (PLOTS=NONE PLOTS=ALL is PLOTS=(NONE ALL)), with a WARNING (129/91).
  join,
  // Each value adds to the earlier ones (the regressors of PREDEFINED=,
  // the variables of USERVAR=): both are used.
  add,
};

// A keyword value of a choice, items, nameList or prefix option.
struct choice {
  // Spellings separated by '|', the first one canonical: "HISTOGRAM|HIST".
  std::string_view names;
  // Stored in the option's `slot` (choice) or appended to it (items).
  double value = 0;
  // Appended to the option's `listSlot` when the option has one.
  effects does = {};  // bits and values set when the keyword is given
  // A parenthesised sub-list after the keyword: SERIES(ACF PACF).
  std::span<const choice> sub = {};
  // items only: parameters in parentheses after the keyword: 0 none,
  // 1 exactly one integer, -1 one or more (one item per parameter).
  std::int8_t parameters = 0;
  // items only: NAME=value sub-options accepted and ignored: TD(START=...).
  bool subOptions = false;
  // items only: the values each parameter may take.
  range values = {};
};

// One element of a tuple: ( p d q ), ( lower , upper ), (( p d q ) ( P D Q )
// s).
struct element {
  valueKind kind = valueKind::number;  // number, integer, text8 or tuple
  std::int16_t slot = -1;
  std::span<const element> sub = {};  // kind tuple
  bool optional = true;
  range values = {};  // number and integer elements
};

struct option {
  // Spellings separated by '|', the first one canonical: "DATE|DATEVAR".
  // Empty for a statement's positional value.
  std::string_view names;
  valueKind kind = valueKind::flag;
  std::int16_t bit = -1;      // flag bit set when the option is given
  std::int16_t slot = -1;     // value slot (-1: none)
  std::int16_t slot2 = -1;    // interval: slot of an integer value;
                              // numberList: F flags; items: parameters
  std::int16_t endSlot = -1;  // after each occurrence, append the count of
                              // `slot` (PREDEFINED= list ends, B= ends)
  // choice: each keyword's value is appended here; when the keywords are
  // in parentheses `listBit` is set as well.
  std::int16_t listSlot = -1;
  std::int16_t listBit = -1;
  bool many = false;  // choice: several keywords (with or without parens);
                      // assignment: several names after "="
  // choice with `many`: each keyword stands for one item of another list
  // (USERTYPE= one per variable, SEASONALMA= one per period), so a keyword
  // may come again; in any other keyword list it is used once, with a
  // WARNING (129/93).
  bool oneEach = false;
  bool valueOptional = false;  // the "=" and its value may be left out
  std::span<const choice> choices = {};    // choice, items, nameList keywords
  std::span<const choice> prefix = {};     // ( ONLY ) between keyword and "="
  std::span<const element> elements = {};  // tuple
  effects does = {};                       // further effects when given
  std::span<const action> actions = {};    // after the value is parsed
  dataSetMode mode = dsInput;              // dataSet
  // One value for the step even in a statement whose repetition adds (the
  // OUT= of OUTPUT, REGRESSION EASTERMEANS=): a later statement's value
  // replaces it, with the WARNING of a repeat.
  bool once = false;
  variableKind variables = varAny;         // variables
  std::int16_t semantic = 0;  // nameList: 77 (else the standard routine);
                              // variables: 78
  std::span<const option> subOptions = {};  // subOptions
  // timings: the slots of the key codes, the key names, the kind of each
  // value and the size of each group.
  std::int16_t keySlot = -1;
  std::int16_t keyNameSlot = -1;
  std::int16_t kindSlot = -1;
  std::int16_t sizeSlot = -1;
  // number, integer, numberList (each value) and interval (its integer).
  range values = {};
  // What a value given again does to the one given before (repeatRule):
  // the parser clears or keeps the earlier value by it, names the repeat by
  // it, and the guide's table of repeats is made from it.
  repeatRule repeat = repeatRule::replace;
  // The value the option's default stands for, written as a user writes
  // it; empty where the default is no single value (found from the series,
  // none, off).  Giving it must run as leaving the option out does.
  std::string_view byDefault = {};
};

enum class target : std::uint8_t {
  own,        // options land in the statement's own node
  procedure,  // options, positional value and end effects land in the PROC
              // statement's node; the statement's own node stays empty
};

// A statement may stand in the table more than once with the same names
// (alternative forms, e.g. REGRESSION PREDEFINED=... and REGRESSION
// USERVAR=...): the parser takes the first entry with an option or a
// positional value that fits the first token after the statement keyword.
struct statement {
  // Spellings separated by '|', the first canonical: "AUTOMDL|AUTOMODEL".
  std::string_view names;
  bool procedure = false;  // the PROC statement (X12, X13): the step's first
  target into = target::own;
  // A value that follows the keyword without an option name: the variable
  // list of VAR, the names of BY and EVENT, the table keywords of TABLES.
  // It is tried before the options at every position.
  const option* positional = nullptr;
  std::span<const option> options = {};       // before "/"
  std::span<const option> slashOptions = {};  // after "/" (empty: no "/")
  // At the end of every statement: group ends, group kinds.
  effects atEnd = {};
  std::span<const action> endActions = {};  // at the end, after atEnd
  // A later statement of this kind adds to the earlier ones (variable
  // lists, regressors, events, tables), so an option given again in a
  // later statement is not a replacement; within one statement it is.
  bool adds = false;
};

// The token classes and punctuation at the head of the keyword list.
inline constexpr std::array<std::string_view, 19> kTokenClasses = {
    "ENDJB",     "NAMEX",     "QS",        "INT",      "NBR",
    "COMPOUND",  "FMT",       "DATE",      "TIME",     "DATETIME",
    "MISSING",   "VLITERAL",  "CATNAME",   "ZOVDS",    "RESERVED1",
    "RESERVED2", "RESERVED3", "RESERVED4", "RESERVED5"};
inline constexpr std::array<std::string_view, 7> kPunctuation = {
    "(", ")", ",", "-", "/", ":", "="};
inline constexpr int kKeywordCount = 305;
inline constexpr int kVocabularyEntries = 19 + 7 + kKeywordCount;   // 331
inline constexpr int kKeywordListEntries = kVocabularyEntries + 1;  // + $$$

// The keyword list in its stored form: each entry a length byte followed by
// its characters, the last entry "$$$", with the offset of every entry.
// Build it at compile time from the keyword spellings (with their "$"):
//   constexpr auto kList = grammar::makeKeywordList(kKeywords);
template <std::size_t Bytes>
struct keywordList {
  std::array<unsigned char, Bytes> bytes = {};
  std::array<std::uint16_t, kKeywordListEntries> offsets = {};
};

constexpr std::size_t keywordListBytes(
    std::span<const std::string_view, kKeywordCount> keywords) {
  std::size_t n = 0;
  for (auto t : kTokenClasses) n += 1 + t.size();
  for (auto p : kPunctuation) n += 1 + p.size();
  for (auto k : keywords) n += 1 + k.size();
  return n + 4;  // "$$$"
}

template <std::size_t Bytes>
constexpr keywordList<Bytes> makeKeywordList(
    std::span<const std::string_view, kKeywordCount> keywords) {
  keywordList<Bytes> out{};
  std::size_t at = 0;
  int entry = 0;
  auto put = [&](std::string_view s) {
    out.offsets[entry++] = static_cast<std::uint16_t>(at);
    out.bytes[at++] = static_cast<unsigned char>(s.size());
    for (char c : s) out.bytes[at++] = static_cast<unsigned char>(c);
  };
  for (auto t : kTokenClasses) put(t);
  for (auto p : kPunctuation) put(p);
  for (auto k : keywords) put(k);
  put("$$$");
  return out;
}

// The module's grammar: its statements and its keyword list.
struct tables {
  std::span<const statement> statements;
  const unsigned char* keywordList = nullptr;     // stored form, above
  const std::uint16_t* keywordOffsets = nullptr;  // kKeywordListEntries
};

}  // namespace grammar

// The module converts interval names for the parser: (name, length,
// descriptor to fill) -> 0 when the name is a valid interval.  The parser
// gives it a zeroed block of `intervalSize` bytes.
using intervalNameParser = int(const char* name, int length, void* descriptor);

// The grammar descriptor handed to xpsrun: built per parse from a constant
// template (the four numbers, the fifteen table references and the three
// numbers below are the template's).
struct grammarDescriptor {
  std::uint16_t header[4] = {1, 333, 332, 2800};
  // The fifteen table references.  The host parser of this system reads the
  // statement tables (tableStatements) and the keyword list with its
  // offsets; the other references are null.
  enum : int {
    tableStatements = 0,
    tableKeywords = 8,
    tableKeywordOffsets = 9
  };
  const void* tables[15] = {};
  std::uint16_t numbers[4] = {127, 63, 254, 0};
  void* hookHandle = nullptr;      // callback handle of xpshook
  void* semanticHandle = nullptr;  // callback handle of xpssem
  std::int32_t tokenClasses = 19;
  void* auxiliary = nullptr;  // xpsaux()
  // Interval names (the host holds no interval code of its own).
  intervalNameParser* intervalParser = nullptr;
  std::int32_t intervalSize = 0;

  const grammar::tables* statements() const {
    return static_cast<const grammar::tables*>(tables[tableStatements]);
  }
};

}  // namespace zov
