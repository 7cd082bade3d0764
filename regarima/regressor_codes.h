// The codes of the regression-variable list: the type code of each
// regressor (the design-matrix builder dispatches on it) and the code of
// each regression group.
#pragma once

#include <cstdint>

namespace zov {

// Regressor type codes.  A type above 100 is read as the type 100 below it.
// The change-of-regime variants (19 to 26, 30 to 37, 42, 43, 47, 48) are
// read as their base type by the design-matrix builder.
enum regressorType : std::int32_t {
  kTypeConstant = 1,
  kTypeSeasonal = 2,       // seasonal contrasts
  kTypeTrigonometric = 3,  // trigonometric seasonal
  kTypeTradingDay = 4,
  kTypeLengthOfMonth = 5,
  kTypeLengthOfQuarter = 6,
  kTypeLeapYear = 7,
  kTypeStockTradingDay = 8,
  kTypeStockLengthOfMonth = 9,
  kTypeEaster = 10,
  kTypeLabor = 11,
  kTypeThanksgiving = 12,
  kTypeAO = 13,  // outliers given by the user
  kTypeLS = 14,
  kTypeRamp = 15,
  kTypeFoundAO = 16,  // outliers found by the outlier search
  kTypeFoundLS = 17,
  kTypeUserDefined = 18,
  kTypeEasterFold = 27,  // Easter with the March/April fold
  kTypeMissingValue = 28,
  kTypeScEaster = 29,
  kTypeUserSeasonal = 38,
  kTypeTC = 39,
  kTypeFoundTC = 40,
  kTypeTradingDay1Coef = 41,
  kTypeLsKind44 = 44,  // level-shift and ramp kinds that no statement
  kTypeLsKind45 = 45,  // of this system produces
  kTypeStockTradingDay1Coef = 46,
  kTypeUserHoliday = 49,
  kTypeUserKind50 = 50,  // user-data kinds that no statement of this
  kTypeUserKind51 = 51,  // system produces
  kTypeUserKind52 = 52,
  kTypeUserKind53 = 53,
  kTypeLsKind54 = 54,
  kTypeOutlierKind55 = 55,
  kTypeUserKind56 = 56,
};

// Regression group codes (each a catalogue message naming the group).
inline constexpr std::int32_t kGroupConstant = 300;
inline constexpr std::int32_t kGroupTradingDay = 303;
inline constexpr std::int32_t kGroupLengthOfMonth = 304;
inline constexpr std::int32_t kGroupLengthOfQuarter = 305;
inline constexpr std::int32_t kGroupLeapYear = 306;
inline constexpr std::int32_t kGroupStockTradingDay = 307;
inline constexpr std::int32_t kGroupStockLengthOfMonth = 308;
inline constexpr std::int32_t kGroupHoliday = 309;
inline constexpr std::int32_t kGroupUserDefined = 317;
inline constexpr std::int32_t kGroupMissingValues = 327;
inline constexpr std::int32_t kGroupHoliday2 = 328;  // SCEASTER
inline constexpr std::int32_t kGroupOutliers = 341;

// The outlier and missing-value regressors: each is a pulse, step, ramp or
// decaying change at one date of the series.
constexpr bool datedEffectType(int type) {
  switch (type) {
    case kTypeAO:
    case kTypeLS:
    case kTypeRamp:
    case kTypeFoundAO:
    case kTypeFoundLS:
    case kTypeMissingValue:
    case kTypeTC:
    case kTypeFoundTC:
      return true;
    default:
      return false;
  }
}

}  // namespace zov
