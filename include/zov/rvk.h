// The RVK output-object protocol shared by the module and the host's output
// delivery system.
//
// An output object is a host object whose first word points to its class.
// A class has a parent (or none), an array of buckets with a mask, and two
// routines called directly rather than by key: the attribute query
// (operation 2) and the release (operation 4).  Each bucket is a chain of
// method entries; the module finds a method by walking the bucket at
// (key AND mask) of the class and then of each parent.  Every method takes
// the object, a data word, an integer of its own and an array of attribute
// entries.
//
// The attribute entry is 32 bytes and both sides read it, so its layout is
// fixed here and checked with static_asserts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zov {

// A text value made by the host text services (xtvlit, xtvmsg, xtvmsga,
// xtvbuf) for an entry of type 66; 0 stands for an empty value.
using textValue = std::uint64_t;

// One attribute entry of a keyed call.
//   offset 0  key (16 bits)
//   offset 2  value type (8 bits)
//   offset 8  value: character (type 1), 32-bit integer (3, 4), double (5),
//             handle (12), bound-field address (17), text value (66),
//             pointer (67)
//   offset 12 flag of type 13 (inside the value word)
//   offset 16 length or count of types 20 and 27
//   offset 24 pointer of types 20 and 27
struct outputAttribute {
  std::uint16_t key = 0;
  std::uint8_t type = 0;
  std::uint8_t reserved[5] = {};
  union value8 {
    char character;
    std::int32_t integer;
    double real;
    void* handle;
    void* field;
    textValue text;
    void* pointer;
    struct {
      std::int32_t low;
      std::int32_t flag;
    } word;
  } value = {};
  std::int64_t count = 0;
  const void* data = nullptr;
};
static_assert(sizeof(outputAttribute) == 32);
static_assert(offsetof(outputAttribute, type) == 2);
static_assert(offsetof(outputAttribute, value) == 8);
static_assert(offsetof(outputAttribute, count) == 16);
static_assert(offsetof(outputAttribute, data) == 24);

// A method routine: (object, data word, the method record's integer, number
// of entries, entries) -> status, negative on failure.  The directly called
// query and release routines have the same form, with the class word as the
// data word and the operation (2 or 4) as the integer.
using rvkMethod = int(void* object, void* data, int integer, int count,
                      outputAttribute* entries);

struct rvkMethodRecord {
  rvkMethod* routine = nullptr;
  std::int32_t integer = 0;
};

struct rvkMethodEntry {
  const rvkMethodEntry* next = nullptr;
  void* data = nullptr;
  const rvkMethodRecord* record = nullptr;
  std::uint32_t key = 0;
};

struct rvkClass {
  const rvkClass* parent = nullptr;
  const rvkMethodEntry* const* buckets = nullptr;
  std::uint32_t mask = 0;
  void* classWord = nullptr;
  rvkMethod* query = nullptr;    // operation 2: answer attributes
  rvkMethod* release = nullptr;  // operation 4: close and release
};

// What an output object's handle points to.
struct rvkObjectHead {
  const rvkClass* cls = nullptr;
};

namespace rvk {

// Operations of the directly called class routines.
inline constexpr int kOpQuery = 2;
inline constexpr int kOpRelease = 4;

// Method keys.
enum method : std::uint32_t {
  kCreate = 147,
  kAddColumn = 338,
  kCommit = 298,
  kAddItem = 164,
  kOpenTemplate = 422,
  kAddRow = 329,
  kClose = 299,
  kCloseTemplate = 428,
  kOpenGroup = 300,
  kNote = 358,
  kGraph = 2826,
  kMarkOutput = 2385,
  kTitle = 439,
  kBegin = 435,
};

// Value types.
enum valueType : std::uint8_t {
  kChar = 1,
  kInt = 3,
  kIntValue = 4,
  kDouble = 5,
  kHandle = 12,
  kFlag = 13,
  kField = 17,
  kCounted = 20,
  kArray = 27,
  kText = 66,
  kPointer = 67,
};

// Attribute keys.
enum key : std::uint16_t {
  kPositional = 0,  // type 12: table handle out, then data object in
  kDecimals = 270,
  kWidth = 272,
  kCloseChar = 273,        // 'l' or 'c'
  kFactoidAlign = 369,     // character 'r' of the OutlierDetection factoid
  kModelTable = 420,       // integer 1 at the opening of the model tables
  kGroupVariableOn = 286,  // flag: the group's members carry kGroupVariable
  kValue = 287,            // value of a template variable or a factoid row
  kGroupVariable = 288,  // variable naming the members: "_NAME_", "_SCALE_"...
  kTextLength = 289,
  kFieldKey = 285,  // bound field of a column
  kRowsDone = 291,
  kLabel = 296,
  kDataRowsDone = 300,  // kRowsDone of the estimation, ACF and spectrum data
  kDescription = 310,   // a description line under the title, at opening
  kVarName = 311,       // name of a template variable; 287 follows
  kFormat = 340,
  kColumnIndex = 376,
  kNoteFlag = 371,  // integer 1 of the notes that head a section (and F4)
  kLayout = 280,    // integer: 1 a fixed layout, 2 the F4 layout
  kGroupVariableValue = 437,  // double value of kGroupVariable
  kSubtitle = 377,            // a heading or note line under the title
  kFootnote = 378,
  kCatalogue = 383,
  kColumnType = 103,
  kName = 138,
  kSystem = 143,  // "rvk"
  kHandleOut = 144,
  kClassWord = 146,  // "manager", "data", "factoid"
  kMinusOne = 148,
  kFactoidTitle = 267,
  kPath = 339,
  kGroupOpenFlag = 435,  // flag every group opening gives (0)
  kTopGroupFlag = 436,   // flag of the step's top group (1)
  kTitleLevel = 440,     // integer of the procedure title (1)
  kDataObject = 504,
  kNoteText = 577,
  kDataRef = 784,            // type 67: receives the table's data reference
  kGraphsOn = 1334,          // the manager's graphics flag (query)
  kMarked = 2386,            // flag answered by rvkMarkOutput
  kMarkedOther = 2532,       // kMarked of the outputs other than F2A
  kTitleFlag = 2558,         // flag of the procedure title (1)
  kGraphOnly = 2640,         // the table only carries a graph's data
  kGraphData = 2829,         // count and pointer of data references
  kTemplateVariables = 256,  // the opening gives template variables
};

// Column types of attribute 103.
enum columnType : int {
  kColControl = 1,
  kColInt = 3,
  kColIntValue = 4,
  kColDouble = 5,
  kColText = 6,
};

}  // namespace rvk

// Statuses of the output system.  A status is negative on failure; its
// facility is (status AND 0x3FF800) and its code (status AND 0x7FF).
inline constexpr int kRvkNoMethod = static_cast<int>(0x80008001u);
inline constexpr int kRvkBadArgument = static_cast<int>(0x80008002u);
inline constexpr int kRvkBadState = static_cast<int>(0x80008003u);
inline constexpr int kRvkBadHandle = static_cast<int>(0x80008004u);
inline constexpr int kRvkNoMemory = static_cast<int>(0x80008005u);
// The listing or the report file could not be written.
inline constexpr int kRvkWriteFailed = static_cast<int>(0x80008006u);
// The one status a caller tolerates: facility 0x1F800, code 0x35 (the
// request was understood and nothing was shown, e.g. a graph while graphics
// are off).
inline constexpr int kRvkNotShown = static_cast<int>(0x8001F835u);

// A table's data reference, written through a type-67 entry of key 784 and
// handed to a graph (key 2829) as a list of its nonzero words.
struct rvkDataRef {
  std::uint64_t word[2] = {0, 0};
};

}  // namespace zov
