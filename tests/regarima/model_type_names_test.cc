// The type names the model-information output gives each regression group
// and each user regressor type (its _PARMTYPE_): every name must be the
// one its own kind is read back as, so a stored model keeps the kind of
// each of its regressors.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "fixture.h"
#include "regarima/labels.h"
#include "regarima/regression_list.h"
#include "regarima/stored_models.h"

namespace zov {
namespace {

using testing::engineFixture;

struct typeNamesFixture : engineFixture {
  std::vector<double> X = std::vector<double>(81 * 200);
  typeNamesFixture() {
    s.seriesStart = {2000, 1};
    s.modelSpanLength = 36;
    s.seasonalPeriod = 12;
    s.designMatrix = X.data();
  }
};

// The code a stored model's reader gives a type name (0: none).
int readerTypeCode(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(c));
  return userTypeCode(upper.c_str(), static_cast<int>(upper.size()));
}

TEST(ModelTypeNames, PredefinedGroups) {
  // Label, parameter, group and type codes as the predefined regressors
  // enter the list; the group's name and the reader's code of that name.
  struct groupCase {
    const char* request;
    int label, parameter, group, type;
    const char* name;
    int code;
  };
  const groupCase cases[] = {
      {"const", 300, 0, 300, 1, "constant", 1},
      {"seasonal", 514, 0, 301, 2, "seasonal", 2},
      {"sincos", 352, 1, 302, 3, "sincos", 0},
      {"td", 538, 0, 303, 4, "td", 3},
      {"tdnolpyear", 543, 0, 303, 4, "td", 3},
      {"td1coef", 545, 0, 303, 41, "td", 3},
      {"lom", 304, 0, 304, 5, "LOM", 4},
      {"loq", 305, 0, 305, 6, "LOQ", 5},
      {"lpyear", 306, 0, 306, 7, "LPYEAR", 6},
      {"tdstock", 538, 15, 307, 8, "tdstock", 7},
      {"lomstock", 308, 0, 308, 9, "lomstock", 8},
      {"easter", 347, 8, 309, 10, "easter", 9},
      {"labor", 349, 8, 310, 11, "labor", 10},
      {"thank", 350, 3, 311, 12, "thanks", 11},
      {"sceaster", 348, 8, 328, 29, "sceaster", 16},
  };
  for (const groupCase& c : cases) {
    typeNamesFixture f;
    addreg(f.s, f.s, f.s, f.s, 0, c.label, c.parameter, c.group, c.type, 0);
    ASSERT_EQ(f.s.groupCount, 1) << c.request;
    char b[40] = {};
    const int n = grpmdl(f.s, 1, b, sizeof b);
    const std::string name(b, static_cast<std::size_t>(n));
    EXPECT_EQ(name, c.name) << c.request;
    EXPECT_EQ(readerTypeCode(name), c.code) << c.request;
  }
}

TEST(ModelTypeNames, UserTypesReadBackAsThemselves) {
  // USERTYPE= values 1..18 (the reader's codes) with the regression type
  // each gives a user regressor.
  const int typeOf[18] = {1,  38, 4,  5,  6,  7,  8,  9,  10,
                          11, 12, 13, 14, 15, 49, 29, 18, 39};
  typeNamesFixture f;
  addreg(f.s, f.s, f.s, f.s, 0, 1, 0, 317, 18, 0);
  for (int code = 1; code <= 18; ++code) {
    f.s.userRegressorTypes[0] = typeOf[code - 1];
    char b[40] = {};
    const int n = usrmdl(f.s, f.s, 1, b, sizeof b);
    const std::string name(b, static_cast<std::size_t>(n));
    EXPECT_EQ(readerTypeCode(name), code)
        << "USERTYPE " << code << ": " << name;
  }
}

}  // namespace
}  // namespace zov
