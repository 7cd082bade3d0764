#include "interval/format_names.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "zov/bind/binding.h"
#include "zov/bind/formats.h"

namespace zov {
namespace {

// A host whose only service is the normal form of format names: upper case,
// trailing blanks dropped, in a 32-character blank-padded field.
int normalForm(const char* name, int length, char* out, int* outLength) {
  std::memset(out, ' ', 32);
  while (length > 0 && name[length - 1] == ' ') --length;
  if (length > 32) return -1;
  for (int i = 0; i < length; ++i)
    out[i] =
        static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  *outLength = length;
  return 0;
}

class FormatCatalogue : public testing::Test {
 protected:
  void SetUp() override {
    table_.groups[grpSession] = session_;
    table_.install<xfmnorm_fn>(grpSession, slot::xfmnorm, &normalForm);
    head_.services = &table_;
    saved_ = gModule.context;
    gModule.context = &head_;
  }
  void TearDown() override { gModule.context = saved_; }

  genericRoutine session_[kMaxSlots] = {};
  hostServiceTable table_;
  hostContextHead head_;
  hostContextHead* saved_ = nullptr;
};

TEST_F(FormatCatalogue, Categories) {
  // Categories as the catalogue lists them.
  struct Case {
    const char* name;
    int category;
    char kind;
  } const cases[] = {
      {"DATE", 8, 'd'},   {"DATETIME", 10, 's'}, {"TIME", 9, 's'},
      {"MONYY", 8, 'd'},  {"DTDATE", 10, 's'},   {"HHMM", 9, 's'},
      {"F", 4, 'o'},      {"BEST", 4, 'o'},      {"DOLLAR", 0, 0},
      {"$CHAR", 0, 0},    {"YYQC", 8, 'd'},      {"WEEKV", 8, 'd'},
      {"Z", 4, 'o'},      {"$N8601B", 8, 'd'},   {"YMDDTTM", 10, 's'},
      {"TU", 0, 0},       {"MATURITY", 0, 0},    {"ZD", 0, 0},
      {"XYZDATE", -1, 0}, {"DAT", -1, 0},        {"", -1, 0},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(std::strlen(c.name));
    EXPECT_EQ(fmtcat(c.name, n), c.category) << c.name;
    EXPECT_EQ(fmtkind(c.name, n), c.kind) << c.name;
  }
  // Trailing blanks do not count; the given name is compared as it stands
  // (lower case matches nothing, since the normal form is upper case).
  EXPECT_EQ(fmtcat("DATE     ", 9), 8);
  EXPECT_EQ(fmtcat("DATETIMEX", 8), 10);
  EXPECT_EQ(fmtcat("date", 4), -1);
  EXPECT_EQ(fmtcat(nullptr, 4), -1);
}

}  // namespace
}  // namespace zov
