// The numberings of the decomposition, each a type of its own so that a
// code of one cannot be compared with a number of another: the X11
// statement's MODE= codes, the decomposition mode of a series, the mode
// of its prior factors, and the transformation of the series.  They number the
// same choices differently (ADD is 2 on the statement, 1 in the decomposition
// and 2 for the prior factors), so a bare number says nothing about which is
// meant.
#pragma once

#include <cstdint>

#include "common/statements.h"

namespace zov {

// The X11 statement's MODE= as written: none of them, MULT, ADD, LOGADD,
// PSEUDOADD.  Read only where the statement is translated into the settings
// of a series.
enum class X11StatementMode : std::int32_t {
  kNone = 0,
  kMult = 1,
  kAdd = 2,
  kLogAdd = 3,
  kPseudoAdd = 4,
};

inline X11StatementMode x11StatementMode(const intSetting& mode) {
  return mode.given != 0 ? static_cast<X11StatementMode>(mode.value)
                         : X11StatementMode::kNone;
}

// The decomposition mode of a series: ratios in the multiplicative mode
// (the pseudo-additive decomposition runs in it too, with its own switch),
// differences in the additive one, and differences of logarithms in the
// log-additive one; unset until the settings are checked.
enum class DecompositionMode : std::int32_t {
  kMultiplicative = 0,
  kAdditive = 1,
  kLogAdditive = 2,
  kUnset = zov::kUnset,
};

// The mode of the prior factors of a series and of its adjustment: open
// (not yet known), applied by ratios, applied by differences.
enum class PriorFactorMode : std::int32_t {
  kOpen = 0,
  kMultiplicative = 1,
  kAdditive = 2,
};

// The transformation of a series as its settings hold it (`transformCode`,
// the power in `transformPower`): chosen by TRANSFORM or a stored model,
// and by the automatic test for AUTO.  Two other numberings name the same
// choices: the stored model's transformation kinds (kStoredNone 0, log 1,
// square root 2, logistic 3, power 4) and the likelihood's engine codes
// (kEngineTransformLogit 3, none 4, any other a power), so a settings code
// is read through this type and never compared with a bare number.
enum class SeriesTransform : std::int32_t {
  kAuto = 0,           // the automatic test chooses the log or none
  kLog = 1,            // power 0
  kLogistic = 3,       // no power
  kNone = 4,           // power 1
  kPower = 5,          // POWER=
  kSqrtOrInverse = 6,  // FUNCTION=SQRT (power 0.5) or INVERSE (power -1)
  kUnset = zov::kUnset,
};

// The transformation a settings code stands for, and the code of one.
constexpr SeriesTransform seriesTransform(std::int32_t code) {
  return static_cast<SeriesTransform>(code);
}
constexpr std::int32_t codeOf(SeriesTransform transform) {
  return static_cast<std::int32_t>(transform);
}

}  // namespace zov
