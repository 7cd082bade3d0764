// A live host with a temporary library EVLIB, event data sets written as
// CSV texts, and EVENT statements built as the host parser builds them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "event/event.h"
#include "host/core/testing.h"
#include "host/data/data_testing.h"
#include "host/install.h"
#include "zov/grammar.h"

namespace zov::testing {

// An EVENT statement: names in slot 1, per-name values in slots 17, 15, 20.
struct eventStatement {
  nameListBlock names;
  optionSlot slots[kMaxOptionSlots] = {};
  statementNode node;
  std::vector<double> a, b, c;

  explicit eventStatement(std::initializer_list<std::string_view> list,
                          bool all = false) {
    int at = 0;
    for (std::string_view n : list) {
      names.names[at++] = static_cast<unsigned char>(n.size());
      std::memcpy(names.names + at, n.data(), n.size());
      at += static_cast<int>(n.size());
      names.lastIndex += 1;
    }
    names.used = at;
    node.options = slots;
    if (list.size() > 0) {
      slots[1].type = slotNameList;
      slots[1].value.count[0] = static_cast<int>(list.size());
      slots[1].pointer = &names;
    }
    if (all) node.setBit(1);
  }
  void values(int slot, std::vector<double>& store, std::vector<double> v) {
    store = std::move(v);
    slots[slot].type = slotNumberList;
    slots[slot].value.count[0] = static_cast<int>(store.size());
    slots[slot].pointer = store.data();
  }
};

class eventFixture : public ::testing::Test {
 protected:
  host::testing::liveHost host{&host::installAllServices};
  host::data::testing::tempLibrary lib{"EVLIB"};
  eventSet* set = nullptr;

  ~eventFixture() override { evsetfree(set); }

  // A new set (EVENTDS as the option holds it now).
  eventSet* newSet() {
    evsetfree(set);
    set = evsetnew(nullptr);
    return set;
  }
  // Writes EVLIB.member and loads it into a new set, resolved.
  eventSet* load(std::string_view member, std::string_view csv) {
    lib.write(member, csv);
    return reload(member);
  }
  // Loads EVLIB.member as it stands into a new set, resolved.
  eventSet* reload(std::string_view member) {
    newSet();
    if (set == nullptr) return nullptr;
    dataSetHandle* ds = lib.open(member);
    set->inputGiven = 1;
    evdsadd(set, ds, 1, set->pool);
    evdsbind(set);
    for (eventDataSet* d = set->inputs; d != nullptr; d = d->nextDataSet)
      evdsload(set, d);
    evsetfix(set, nullptr);
    return set;
  }
  // The names of the set in order, blank-trimmed.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const eventDefinition* d = set->first; d != nullptr; d = d->next)
      out.emplace_back(d->name, static_cast<std::size_t>(d->nameLength));
    return out;
  }
  eventDefinition* find(const char* name) const {
    int st = 0;
    return evfind(set, name, &st);
  }
  // The catalogue-883 messages of the log, as "883/n" numbers in order.
  int count(std::string_view text) const {
    int n = 0;
    for (const std::string& l : host.log())
      if (l.find(text) != std::string::npos) ++n;
    return n;
  }
};

}  // namespace zov::testing
