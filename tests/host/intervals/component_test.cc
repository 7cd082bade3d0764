// The custom-interval component on its own: registrations, name matching,
// filling and sharing tables.

#include "host/intervals/component.h"

#include <gtest/gtest.h>

#include <string>

namespace zov::host::intervals {
namespace {

utf16Text text(std::u16string& s) {
  return {s.data(), static_cast<std::int32_t>(s.size())};
}

class Component : public ::testing::Test {
 protected:
  void SetUp() override {
    std::int32_t status = 0;
    component_ =
        static_cast<customIntervalComponent*>(loadComponent(nullptr, &status));
    ASSERT_NE(component_, nullptr);
    service_ = component_->makeService(component_, nullptr);
    ASSERT_NE(service_, nullptr);
  }
  void TearDown() override {
    service_->ops->release(service_);
    component_->release(component_);
  }

  int add(std::u16string name, std::u16string library, std::u16string member) {
    intervalNameTriple t{text(name), text(library), text(member)};
    return service_->ops->registerName(service_, &t);
  }

  // Resolves a name: the key, or "" when it is not a custom interval.
  std::u16string resolve(std::u16string name, std::u16string* library,
                         std::u16string* member) {
    char16_t key[kCustomKeyMax], lib[kCustomLibraryMax], mem[kCustomMemberMax];
    intervalNameTriple answer{{key, -1}, {lib, 0}, {mem, 0}};
    std::int32_t a = 0, b = 0;
    EXPECT_EQ(service_->ops->resolve(service_, name.data(),
                                     static_cast<int>(name.size()), 1, 0,
                                     &answer, &a, &b),
              0);
    *library = std::u16string(lib, answer.library.count);
    *member = std::u16string(mem, answer.member.count);
    return std::u16string(key, answer.name.count);
  }

  int lookup(std::u16string name) {
    unsigned char answers[48];
    return service_->ops->lookup(service_, name.data(),
                                 static_cast<int>(name.size()), answers);
  }

  customIntervalComponent* component_ = nullptr;
  customIntervalService* service_ = nullptr;
};

TEST_F(Component, NamesResolveWithTheirSuffixes) {
  ASSERT_EQ(add(u"MYCAL", u"WORK", u"CAL"), 0);
  ASSERT_EQ(add(u"MYCAL2", u"", u"OTHER"), 0);    // a name ending in a digit
  ASSERT_EQ(add(u"MYCAL", u"LIB", u"LATER"), 0);  // the first pair stands
  EXPECT_NE(add(u"", u"", u"X"), 0);
  EXPECT_NE(add(u"NOMEMBER", u"LIB", u""), 0);

  EXPECT_EQ(lookup(u"MYCAL"), 0);
  EXPECT_EQ(lookup(u"mycal"), 0);
  EXPECT_NE(lookup(u"MYCAL3"), 0);  // lookups take bare names
  EXPECT_NE(lookup(u"OTHER"), 0);

  struct Case {
    std::u16string name, key, library, member;
  } const cases[] = {
      {u"MYCAL", u"MYCAL", u"WORK", u"CAL"},
      {u"mycal3.2", u"MYCAL", u"WORK", u"CAL"},
      {u"MYCAL.1", u"MYCAL", u"WORK", u"CAL"},
      {u"MYCAL2", u"MYCAL2", u"WORK", u"OTHER"},   // exact name first
      {u"MYCAL24", u"MYCAL2", u"WORK", u"OTHER"},  // the longest name
      {u"MYCALX", u"", u"", u""},
      {u"MYCAL2.", u"", u"", u""},  // "2." and "." are no suffixes
      {u"OTHER3", u"", u"", u""},
  };
  for (const Case& c : cases) {
    std::u16string library, member;
    const std::u16string key = resolve(c.name, &library, &member);
    EXPECT_TRUE(key == c.key) << std::string(c.name.begin(), c.name.end());
    if (!c.key.empty()) {
      EXPECT_EQ(library, c.library);
      EXPECT_EQ(member, c.member);
    }
  }
}

// A row callback that stores rows 10, 20, 30 ... and more than asked for.
int fiveRows(void* block, const customTableDescription* d,
             customIntervalTable* t) {
  int* calls = static_cast<int*>(block);
  ++*calls;
  for (int i = 0; i < d->rowCount; ++i) {
    t->begin[i] = 10.0 * (i + 1);
    if (t->end != nullptr) t->end[i] = 10.0 * (i + 1) + 9;
  }
  t->rowCount = d->rowCount + 1;  // claims more than there is room for
  return 0;
}

int failingRows(void*, const customTableDescription*, customIntervalTable*) {
  return static_cast<int>(0x803FC009u);
}

TEST_F(Component, TablesAreFilledFoundAndShared) {
  ASSERT_EQ(add(u"A", u"WORK", u"CAL"), 0);
  ASSERT_EQ(add(u"B", u"", u"cal"), 0);  // the same data set
  std::u16string key = u"A", library = u"WORK", member = u"CAL";
  customIntervalTable* t = nullptr;
  EXPECT_EQ(service_->ops->find(service_, key.data(), 1, &t), 0);
  EXPECT_EQ(t, nullptr);  // nothing loaded yet

  customTableDescription d;
  d.flags = kTableHasEnd;
  d.rowCount = 5;
  d.library = text(library);
  d.member = text(member);
  int calls = 0;
  ASSERT_EQ(service_->ops->fill(service_, &d, &fiveRows, &calls, nullptr), 0);
  EXPECT_EQ(calls, 1);

  customIntervalTable* viaA = nullptr;
  customIntervalTable* viaB = nullptr;
  std::u16string b = u"b";
  ASSERT_EQ(service_->ops->find(service_, key.data(), 1, &viaA), 0);
  ASSERT_EQ(service_->ops->find(service_, b.data(), 1, &viaB), 0);
  ASSERT_NE(viaA, nullptr);
  EXPECT_EQ(viaA, viaB);
  EXPECT_EQ(viaA->rowCount, 5);
  EXPECT_EQ(viaA->begin[4], 50);
  EXPECT_EQ(viaA->end[4], 59);
  EXPECT_EQ(viaA->season, nullptr);

  // A failed fill keeps the table that was there.
  EXPECT_NE(service_->ops->fill(service_, &d, &failingRows, nullptr, nullptr),
            0);
  customIntervalTable* again = nullptr;
  service_->ops->find(service_, key.data(), 1, &again);
  EXPECT_EQ(again, viaA);

  // Holders keep the table alive after the service is gone (AddressSanitizer
  // sees a use after free otherwise).
  EXPECT_EQ(viaB->release(viaB), 0);
  EXPECT_EQ(again->release(again), 0);
  service_->ops->release(service_);
  service_ = component_->makeService(component_, nullptr);
  EXPECT_EQ(viaA->begin[0], 10);
  EXPECT_EQ(viaA->release(viaA), 0);
}

}  // namespace
}  // namespace zov::host::intervals
