// The records that the module and the host's custom-interval component
// ("qzecintc") exchange.
//
// A custom interval is an interval whose periods are listed, one observation
// per period, in a data set of the user's (variables BEGIN, optional END and
// SEASON), registered through the host option INTERVALDS as name =
// [library.]member.  The component is loaded through the kernel vector
// (kernelLoadExtension) into a host context object; it makes one interval
// service for that object, which registers names, resolves them into a key
// with library and member, fills period tables through the module's row
// callback and keeps the tables it filled.  Texts passed to the component are
// UTF-16 with a count of characters.
#pragma once

#include <cstdint>

namespace zov {

struct kernelContextObject;  // kernel.h

// A UTF-16 text: characters and their count.  For answers the caller gives
// the buffer and presets the count; the service writes both.
struct utf16Text {
  char16_t* text = nullptr;
  std::int32_t count = 0;
};

// Name, library and member of a custom interval.
struct intervalNameTriple {
  utf16Text name;
  utf16Text library;
  utf16Text member;
};

// Capacities (characters) of the answer buffers of `resolve`.
inline constexpr int kCustomKeyMax = 32;
inline constexpr int kCustomLibraryMax = 8;
inline constexpr int kCustomMemberMax = 32;

// The loaded period table of one custom interval.  Made and owned by the
// component; the module fills the arrays through its row callback and reads
// them.  Row i (1-based) is period i of the interval, in data-set order.
struct customIntervalTable {
  void* owner = nullptr;  // the component's
  // Gives the caller's hold on the table back; the result is 0.
  int (*release)(customIntervalTable* table) = nullptr;
  void* ownerData[2] = {};  // the component's
  std::int32_t rowCount = 0;
  double* begin = nullptr;   // BEGIN of each row
  double* end = nullptr;     // END of each row, or null without END
  double* season = nullptr;  // SEASON of each row, or null without SEASON
};

// Presence flags of a table description.
inline constexpr std::uint32_t kTableHasEnd = 0x1;
inline constexpr std::uint32_t kTableHasSeason = 0x2;

// What the module tells the component about the data set whose rows it is
// about to deliver.
struct customTableDescription {
  std::uint32_t flags = 0;    // kTableHasEnd, kTableHasSeason
  std::int32_t rowCount = 0;  // observations of the data set (room to make)
  utf16Text library;          // the answer of `resolve`
  utf16Text member;
  utf16Text format;               // BEGIN's format name, null and 0 when none
  std::int32_t formatWidth = -1;  // BEGIN's format width, -1 when none
  std::int32_t formatWidth2 = -1;
};

// The module's row callback: (request block, description, table) -> 0, or
// a negative status when reading the data set failed.  It stores the rows
// into the table's arrays (sized for the description's row count) and sets
// the table's row count.
using customRowCallback = int(void* requestBlock,
                              const customTableDescription* description,
                              customIntervalTable* table);

struct customIntervalService;

// The service's requests, in this order.  Every request answers 0 when it
// succeeded and a nonzero status when it failed.
struct customIntervalServiceOps {
  // Makes a table for the description and has `rows` fill it; the table is
  // kept under the key made from the description's library and member.
  int (*fill)(customIntervalService* self,
              const customTableDescription* description,
              customRowCallback* rows, void* requestBlock,
              kernelContextObject* context);
  // The table kept under a key, or null in *table when none is; a table
  // handed out is held for the caller until its release routine is called.
  int (*find)(customIntervalService* self, const char16_t* key, int count,
              customIntervalTable** table);
  // Registers an INTERVALDS pair: name, library (count 0 when none), member.
  int (*registerName)(customIntervalService* self,
                      const intervalNameTriple* pair);
  // Resolves an interval name (with its multiplier and shift counted from 0)
  // into key, library and member.  A name that is not a custom interval
  // answers 0 with a key count of 0.
  int (*resolve)(customIntervalService* self, const char16_t* name, int count,
                 int multiplier, int shift, intervalNameTriple* answer,
                 std::int32_t* more1, std::int32_t* more2);
  // 0 when the name (without multiplier or shift) is registered; the 48-byte
  // record receives details the module does not read.
  int (*lookup)(customIntervalService* self, const char16_t* name, int count,
                void* answers);
  // Releases the service (tables still held by callers stay valid).
  void (*release)(customIntervalService* self);
};

struct customIntervalService {
  const customIntervalServiceOps* ops = nullptr;
};

// The component as kernelLoadExtension hands it back.
struct customIntervalComponent {
  // The interval service of a context object, or null.
  customIntervalService* (*makeService)(customIntervalComponent* self,
                                        kernelContextObject* context) = nullptr;
  void (*release)(customIntervalComponent* self) = nullptr;
};

// Name of the component for kernelLoadExtension.
inline constexpr char16_t kCustomComponentName[] = u"qzecintc";
inline constexpr int kCustomComponentNameLength = 8;

}  // namespace zov
