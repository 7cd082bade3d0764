// The range check of the numeric options, driven by the grammar tables.
#include "entry/option_ranges.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {
namespace {

using grammar::option;
using grammar::valueKind;

// The name before the first '|': "A|B" gives "A". Without a bar, find returns npos and substr
// keeps the whole text.
std::string_view canonical(std::string_view names) {
  return names.substr(0, names.find('|'));
}

// Cuts the name to size - 1 characters and always ends it with a zero. size must be at least 1, or
// size - 1 wraps around.
void copyName(std::string_view name, char* out, std::size_t size) {
  const std::size_t n = std::min(name.size(), size - 1);
  std::memcpy(out, name.data(), n);
  out[n] = '\0';
}

// The node's name without its trailing blanks.
std::string_view nodeName(const statementNode& node) {
  int n = kStatementNameLength;
  while (n > 0 && node.name[n - 1] == ' ') --n;
  return {node.name, static_cast<std::size_t>(n)};
}

// Walks grammar options over one statement node and stops at the first fault. Each method returns
// true for "fault found", so a true result passes straight up through the nested calls. It keeps
// references, so the node and the fault must outlive it.
class walker {
 public:
  walker(const statementNode& node, rangeFault& fault)
      : node_(node), fault_(fault) {}

  // True when a value outside its range was found (the fault is filled).
  bool options(std::span<const option> list) {
    for (const option& o : list)
      if (one(o)) return true;
    return false;
  }
  // Picks the slot by kind: numbers and number lists are read from slot, an interval's number from
  // slot2 and as a whole number. Kinds not named here have nothing to check.
  bool one(const option& o) {
    const std::string_view name = canonical(o.names);
    switch (o.kind) {
      case valueKind::number:
      case valueKind::integer:
      case valueKind::numberList:
        return values(o.slot, o.values, o.kind == valueKind::integer, name);
      case valueKind::interval:
        return values(o.slot2, o.values, true, name);
      case valueKind::tuple:
        return elements(o.elements, name);
      case valueKind::subOptions:
        return options(o.subOptions);
      case valueKind::items:
        return items(o);
      default:
        return false;
    }
  }

 private:
  bool values(int k, const grammar::range& r, bool integer,
              std::string_view name) {
    // The index is tested before node_.slot(k) uses it; an option without a slot, without limits
    // or checked by its reader counts as in range.
    if (k < 0 || k >= kMaxOptionSlots || !r.limited || r.byReader) return false;
    const optionSlot& s = node_.slot(k);
    if (s.type == slotNumber) return check(s.value.number, r, integer, name);
    // An absent option has neither slot type and so passes.
    if (s.type == slotNumberList && s.pointer != nullptr)
      for (int i = 0; i < s.count(); ++i)
        if (check(s.numbers()[i], r, integer, name)) return true;
    return false;
  }
  bool elements(std::span<const grammar::element> list,
                std::string_view name) {
    for (const grammar::element& e : list) {
      if (e.kind == valueKind::tuple) {
        if (elements(e.sub, name)) return true;
      } else if (e.kind == valueKind::number || e.kind == valueKind::integer) {
        if (values(e.slot, e.values, e.kind == valueKind::integer, name))
          return true;
      }
    }
    return false;
  }
  // PREDEFINED= items: the parameter of item i is value i of slot2.
  bool items(const option& o) {
    if (o.slot < 0 || o.slot2 < 0) return false;
    const optionSlot& codes = node_.slot(o.slot);
    const optionSlot& params = node_.slot(o.slot2);
    if (codes.type != slotNumberList || params.type != slotNumberList ||
        codes.pointer == nullptr || params.pointer == nullptr)
      return false;
    // Codes and parameters are paired by position, so only the length both lists share is
    // compared: 3 codes and 2 parameters give 2 checks.
    const int n = std::min(codes.count(), params.count());
    for (int i = 0; i < n; ++i)
      for (const grammar::choice& c : o.choices)
        if (c.parameters != 0 && c.value == codes.numbers()[i] &&
            c.values.limited && !c.values.byReader &&
            check(params.numbers()[i], c.values, true, canonical(c.names)))
          return true;
    return false;
  }
  // Writes the fault only when the value breaks the range; otherwise the caller's structure stays
  // untouched.
  bool check(double v, const grammar::range& r, bool integer,
             std::string_view name) {
    if (grammar::inRange(r, v)) return false;
    copyName(nodeName(node_), fault_.statement, sizeof fault_.statement);
    copyName(name, fault_.option, sizeof fault_.option);
    fault_.value = v;
    fault_.range = r;
    fault_.integer = integer;
    return true;
  }

  const statementNode& node_;
  rangeFault& fault_;
};

void number(char* out, int size, double v) {
  // Fifteen digits print 0.1 as "0.1" and 240 as "240", without the noise of the binary fraction.
  std::snprintf(out, static_cast<std::size_t>(size), "%.15g", v);
}

}  // namespace

bool outOfRange(const grammar::tables& grammar, const statementNode& node,
                bool procedureNode, rangeFault& fault) {
  walker w(node, fault);
  const std::string_view name = nodeName(node);
  for (const grammar::statement& st : grammar.statements) {
    const bool own = st.into == grammar::target::own;
    // The procedure node takes the PROC statement and each statement whose values do not go to a
    // node of its own. Another node takes just the non-procedure statements with its canonical
    // name.
    const bool mine = procedureNode
                          ? st.procedure || !own
                          : own && !st.procedure && canonical(st.names) == name;
    if (!mine) continue;
    if (st.positional != nullptr && w.one(*st.positional)) return true;
    if (w.options(st.options) || w.options(st.slashOptions)) return true;
  }
  return false;
}

void rangeRule(const grammar::range& r, bool integer, char* text, int size) {
  char low[32], high[32];
  number(low, sizeof low, r.low);
  number(high, sizeof high, r.high);
  const auto out = static_cast<std::size_t>(size);
  // A bound at or beyond the largest finite number counts as no bound.
  const bool noLow = r.low <= -grammar::kLargestFinite;
  const bool noHigh = r.high >= grammar::kLargestFinite;
  // Tested first, so a whole-number rule names both ends and does not look at the open flags.
  if (integer) {
    std::snprintf(text, out, "a whole number from %s to %s", low, high);
  } else if (noLow && noHigh) {
    std::snprintf(text, out, "a finite number");
  } else if (noHigh) {
    std::snprintf(text, out, "a finite number %s %s",
                  r.lowOpen ? "above" : "of at least", low);
  } else {
    // With bounds 0 and 1, an open low end gives "above 0 and at most 1", an open high end "from 0
    // and below 1", and two closed ends "from 0 to 1".
    std::snprintf(text, out, "a number %s %s %s %s",
                  r.lowOpen ? "above" : "from", low,
                  r.highOpen ? "and below" : (r.lowOpen ? "and at most" : "to"),
                  high);
  }
}

void reportRange(const rangeFault& fault) {
  char value[40], rule[96];
  number(value, sizeof value, fault.value);
  rangeRule(fault.range, fault.integer, rule, sizeof rule);
  xmsput(currentSession(), kCatX12, 8304,
         {fault.option, value, fault.statement, rule});
}

}  // namespace zov
