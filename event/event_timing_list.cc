// evtmsem: the semantic routine that shapes the timing list of a definition
// statement while the host parser reads it.  The parser appends the values
// themselves; this routine adds the kind of each value and the size of
// each group, in the two lists the definition statement names.
#include <cstdint>
#include <cstring>

#include "event/event_statements.h"
#include "zov/bind/parser.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {
namespace {

// The two words the instance keeps for this routine: the kinds and sizes
// slots (first word), and the kind and the value count at the start of
// the open group (second word).
std::int64_t word(const procInstance& p, int i) {
  std::int64_t w = 0;
  std::memcpy(&w, &p.semanticWords[i], sizeof w);
  return w;
}
void setWord(procInstance& p, int i, std::int64_t w) {
  std::memcpy(&p.semanticWords[i], &w, sizeof w);
}
static_assert(sizeof(void*) == sizeof(std::int64_t));

// Appends `value` `times` times to the number list of slot k; false (with
// the parse status set) when the parser cannot.
bool append(parseState* ps, void* argument, int k, int value,
            std::int64_t times) {
  while (times > 0) {
    const auto now = static_cast<std::int16_t>(times > 32767 ? 32767 : times);
    semanticRecord r{
        semAppendValue,
        3,
        {static_cast<std::int16_t>(k), static_cast<std::int16_t>(value), now}};
    const int st = xpssem(ps, argument, &r);
    if (st != 0) {
      ps->instance->parseStatus =
          static_cast<std::int16_t>(st == -1 ? kRcNoMemory : kRcStatements);
      return false;
    }
    times -= now;
  }
  return true;
}

}  // namespace

int evtmsem(parseState* ps, void* argument, semanticRecord* record) {
  procInstance* instance = ps != nullptr ? ps->instance : nullptr;
  if (instance == nullptr || record == nullptr) return 0;
  if (instance->parseStatus != 0) xrcset(instance->parseStatus, 0);
  if (record->code != semTimingList) return 0;
  const statementNode* node = instance->currentStatement;
  const int v = instance->currentSlot;
  if (node == nullptr || v < 0 || v >= kMaxOptionSlots) {
    instance->parseStatus = static_cast<std::int16_t>(kRcStatements);
    return 0;
  }
  const optionSlot& values = node->options[v];
  const std::int64_t count = values.type == slotNumberList ? values.count() : 0;
  switch (record->args[0]) {
    case 1:  // the list begins: the kinds and sizes slots
      setWord(*instance, 0, record->args[1] * 256 + record->args[2]);
      break;
    case 2: {  // a group begins with a value of this class and subclass
      const int cls = record->args[1];
      if (cls != kTimeObs && cls != kTimeDate && cls != kTimeOfDay &&
          cls != kTimeDatetime) {
        instance->parseStatus = static_cast<std::int16_t>(kRcStatements);
        return 0;
      }
      const std::int64_t kind = cls * 256 + record->args[2];
      setWord(*instance, 1, (kind << 32) | count);
      break;
    }
    case 3: {  // the group ends: its size, and its kind for each value
      const std::int64_t open = word(*instance, 1);
      const auto kind = static_cast<int>(open >> 32);
      const std::int64_t n = count - (open & 0xFFFFFFFF);
      const std::int64_t slots = word(*instance, 0);
      const int kindSlot = static_cast<int>(slots / 256);
      const int sizeSlot = static_cast<int>(slots % 256);
      if (n < 0 || n > 32767) {
        instance->parseStatus = static_cast<std::int16_t>(kRcStatements);
        return 0;
      }
      if (!append(ps, argument, sizeSlot, static_cast<int>(n), 1)) return 0;
      append(ps, argument, kindSlot, kind, n);
      break;
    }
    default:
      break;
  }
  return 0;
}

}  // namespace zov
