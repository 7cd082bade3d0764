// What each numeric cell of a row of a model-information data set
// (MDLINFOIN=) holds, by the kind of the row: a whole number, a flag or a
// real, its range and what a blank (missing) cell means.  The reader checks
// every cell of a row against its kind's rules before it takes the row, and
// the whole-run check of the columns walks the same table, so a cell added
// here is read and checked alike.
//
// The text cells (_NAME_, _MODELTYPE_, _MODELPART_, _COMPONENT_,
// _PARMTYPE_, _DSVAR_) choose the row kind; tsdata/model_info.h lists every
// column and its canonical name, which the writer writes whatever case the
// input had.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>

#include "tsdata/model_info.h"

namespace zov {

// The kinds of rows of a stored model, as _MODELTYPE_, _COMPONENT_ and
// _PARMTYPE_ name them.
enum class modelRowKind : std::uint8_t {
  reg,             // REG, SCALE, a regressor type
  adjust,          // ADJUST, an operation, a use
  noiseVariance,   // ARIMA, MODEL, NOISEVAR
  constant,        // ARIMA, CONSTANT, SCALE
  boxCox,          // ARIMA, TRANSFORM, BOXCOX
  transform,       // ARIMA, TRANSFORM, NONE LOG SQRT LOGIT
  difference,      // ARIMA, NONSEASONAL, DIF
  seasonalDiff,    // ARIMA, SEASONAL, DIF
  arma,            // ARIMA, NONSEASONAL, AR or MA
  seasonalArma,    // ARIMA, SEASONAL, AR or MA
};

enum class cellKind : std::uint8_t {
  whole,  // a whole number from low to high
  flag,   // 0 or 1
  real,   // any finite number from low to high
};

// What a blank cell (a missing value) means.
enum class blankMeans : std::uint8_t {
  nothing,     // a value to come (a statistic, an estimate to start from)
  estimated,   // the flag 0: the coefficient is estimated
  lagOne,      // lag 1, said in a WARNING
  factorOne,   // factor 1 (every unnumbered row of a component in one factor)
  seasons,     // the series' number of seasons
  rowSkipped,  // the row cannot be used: skipped with a WARNING
};

struct modelCellRule {
  modelRowKind row;
  int column;  // modelInfoColumnNumber
  cellKind kind;
  double low;
  double high;
  blankMeans blank;
};

// Lags a stored AR or MA coefficient and a differencing may reach: the
// degree limits of the model's lag polynomials.
inline constexpr int kStoredArmaLagLimit = 36;
inline constexpr int kStoredDiffLagLimit = 144;
// The range of a real cell that any finite number may take.
inline constexpr double kAnyReal = 1.7976931348623157e308;

// A coefficient's _EST_ when its _NOEST_ is 1: the value it is held at, so
// that a blank there skips the row (blankMeans::rowSkipped under a fixed
// flag; blankMeans::nothing when it is estimated).  See modelFixedNeedsValue.
inline constexpr modelCellRule kModelCellRules[] = {
    // REG: _VALUE_ is the key of the regressor (a window, a day, a
    // frequency), checked as a whole number by the regressor's kind.
    {modelRowKind::reg, kColValue, cellKind::real, -kAnyReal, kAnyReal,
     blankMeans::nothing},
    {modelRowKind::reg, kColNoEst, cellKind::flag, 0, 1,
     blankMeans::estimated},
    {modelRowKind::reg, kColEst, cellKind::real, -kAnyReal, kAnyReal,
     blankMeans::nothing},
    {modelRowKind::adjust, kColValue, cellKind::real, -kAnyReal, kAnyReal,
     blankMeans::nothing},
    {modelRowKind::noiseVariance, kColStdErr, cellKind::real, 0, kAnyReal,
     blankMeans::nothing},
    {modelRowKind::constant, kColNoEst, cellKind::flag, 0, 1,
     blankMeans::estimated},
    {modelRowKind::constant, kColEst, cellKind::real, -kAnyReal, kAnyReal,
     blankMeans::nothing},
    // The power's range, that of TRANSFORM POWER=, is checked where the
    // transformation is taken: a power beyond it refuses the ARIMA part.
    {modelRowKind::boxCox, kColValue, cellKind::real, -kAnyReal, kAnyReal,
     blankMeans::rowSkipped},
    {modelRowKind::difference, kColLag, cellKind::whole, 1,
     kStoredDiffLagLimit, blankMeans::lagOne},
    {modelRowKind::seasonalDiff, kColLag, cellKind::whole, 1,
     kStoredDiffLagLimit, blankMeans::lagOne},
    {modelRowKind::seasonalDiff, kColValue, cellKind::whole, 1,
     kStoredDiffLagLimit, blankMeans::seasons},
    {modelRowKind::arma, kColFactor, cellKind::whole, 1, kStoredArmaLagLimit,
     blankMeans::factorOne},
    {modelRowKind::arma, kColLag, cellKind::whole, 1, kStoredArmaLagLimit,
     blankMeans::lagOne},
    {modelRowKind::arma, kColNoEst, cellKind::flag, 0, 1,
     blankMeans::estimated},
    {modelRowKind::arma, kColEst, cellKind::real, -kAnyReal, kAnyReal,
     blankMeans::nothing},
    {modelRowKind::seasonalArma, kColFactor, cellKind::whole, 1,
     kStoredArmaLagLimit, blankMeans::factorOne},
    {modelRowKind::seasonalArma, kColLag, cellKind::whole, 1,
     kStoredArmaLagLimit, blankMeans::lagOne},
    {modelRowKind::seasonalArma, kColValue, cellKind::whole, 1,
     kStoredArmaLagLimit, blankMeans::seasons},
    {modelRowKind::seasonalArma, kColNoEst, cellKind::flag, 0, 1,
     blankMeans::estimated},
    {modelRowKind::seasonalArma, kColEst, cellKind::real, -kAnyReal, kAnyReal,
     blankMeans::nothing},
};

// The row kind as the messages name it.
constexpr const char* modelRowKindName(modelRowKind k) {
  switch (k) {
    case modelRowKind::reg:
      return "REG";
    case modelRowKind::adjust:
      return "ADJUST";
    case modelRowKind::noiseVariance:
      return "ARIMA MODEL NOISEVAR";
    case modelRowKind::constant:
      return "ARIMA CONSTANT";
    case modelRowKind::boxCox:
      return "ARIMA TRANSFORM BOXCOX";
    case modelRowKind::transform:
      return "ARIMA TRANSFORM";
    case modelRowKind::difference:
      return "ARIMA NONSEASONAL DIF";
    case modelRowKind::seasonalDiff:
      return "ARIMA SEASONAL DIF";
    case modelRowKind::arma:
      return "ARIMA NONSEASONAL AR or MA";
    case modelRowKind::seasonalArma:
      return "ARIMA SEASONAL AR or MA";
  }
  return "";
}

// A cell's value as the messages give it: every digit it needs to be told
// from its neighbours (1.000000000001 is not 1).
inline std::string modelCellText(double v) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  return std::string(text, end);
}

// The row kinds whose coefficient _NOEST_ can hold fixed: the value it is
// held at is _EST_, so _NOEST_ 1 with a blank _EST_ skips the row.
constexpr bool modelFixedNeedsValue(modelRowKind k) {
  return k == modelRowKind::reg || k == modelRowKind::constant ||
         k == modelRowKind::arma || k == modelRowKind::seasonalArma;
}

}  // namespace zov
