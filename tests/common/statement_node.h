// A statement node built by hand as the host parser builds it: the name,
// the option bits and flag bytes, and the option slots with storage for
// their lists and texts.  The tests of every statement reader use it.
//
//   zov::testing::node x11("X11");
//   x11.bit(3).number(2, 1.5).list(6, {3, 9}).text8(12, "MULT");
//   reader(x11);                       // converts to statementNode&
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "zov/grammar.h"

namespace zov::testing {

class node {
 public:
  explicit node(std::string_view name) {
    std::memset(n_.name, ' ', sizeof n_.name);
    std::memcpy(n_.name, name.data(), std::min(name.size(), sizeof n_.name));
    n_.options = slots_.data();
  }
  node(const node&) = delete;
  node& operator=(const node&) = delete;

  // Option bit b (as statementNode::bit reads it).
  node& bit(int b) {
    n_.setBit(b);
    return *this;
  }
  // The masks of flag bytes 1 and 2, for readers that test the bytes.
  node& flag1(unsigned mask) {
    n_.flags[0] |= static_cast<unsigned char>(mask);
    return *this;
  }
  node& flag2(unsigned mask) {
    n_.flags[1] |= static_cast<unsigned char>(mask);
    return *this;
  }
  node& number(int k, double v) {
    slots_[k].type = slotNumber;
    slots_[k].value.number = v;
    return *this;
  }
  node& list(int k, std::vector<double> v) {
    const std::vector<double>& store = lists_.emplace_back(std::move(v));
    slots_[k].type = slotNumberList;
    slots_[k].value.count[0] = static_cast<std::int32_t>(store.size());
    slots_[k].pointer = const_cast<double*>(store.data());
    return *this;
  }
  // A name list in one block of the parser's chain.
  node& names(int k, std::initializer_list<std::string_view> list) {
    nameListBlock& b = names_.emplace_back();
    for (std::string_view n : list) {
      b.names[b.used++] = static_cast<unsigned char>(n.size());
      std::memcpy(b.names + b.used, n.data(), n.size());
      b.used += static_cast<std::int32_t>(n.size());
      b.lastIndex += 1;
    }
    slots_[k].type = slotNameList;
    slots_[k].value.count[0] = static_cast<std::int32_t>(list.size());
    slots_[k].pointer = &b;
    return *this;
  }
  // A text of at most eight characters, blank padded in the slot itself.
  node& text8(int k, std::string_view t) {
    slots_[k].type = slotText8;
    std::memset(slots_[k].value.text, ' ', 8);
    std::memcpy(slots_[k].value.text, t.data(),
                std::min<std::size_t>(8, t.size()));
    return *this;
  }
  node& text(int k, std::string t) {
    std::string& store = texts_.emplace_back(std::move(t));
    slots_[k].type = slotText;
    slots_[k].value.count[0] = static_cast<std::int32_t>(store.size());
    slots_[k].pointer = store.data();
    return *this;
  }
  node& dataSet(int k, dataSetHandle* h) {
    slots_[k].type = slotDataSet;
    slots_[k].value.handle = h;
    return *this;
  }

  statementNode& get() { return n_; }
  operator statementNode&() { return n_; }

 private:
  std::array<optionSlot, kMaxOptionSlots> slots_{};
  std::deque<std::vector<double>> lists_;
  std::deque<nameListBlock> names_;
  std::deque<std::string> texts_;
  statementNode n_;
};

// Chains statements in order; the first.
inline statementNode* chain(std::initializer_list<node*> list) {
  statementNode* prev = nullptr;
  statementNode* first = nullptr;
  for (node* s : list) {
    if (prev != nullptr) prev->next = &s->get();
    if (first == nullptr) first = &s->get();
    prev = &s->get();
  }
  return first;
}

}  // namespace zov::testing
