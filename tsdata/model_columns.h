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

#include <cstdint>

#include "common/column_table.h"
#include "tsdata/model_info.h"

namespace zov {

// The kinds of rows of a stored model, as _MODELTYPE_, _COMPONENT_ and
// _PARMTYPE_ name them.
enum class modelRowKind : std::uint8_t {
  reg,            // REG, SCALE, a regressor type
  adjust,         // ADJUST, an operation, a use
  noiseVariance,  // ARIMA, MODEL, NOISEVAR
  constant,       // ARIMA, CONSTANT, SCALE
  boxCox,         // ARIMA, TRANSFORM, BOXCOX
  transform,      // ARIMA, TRANSFORM, NONE LOG SQRT LOGIT
  difference,     // ARIMA, NONSEASONAL, DIF
  seasonalDiff,   // ARIMA, SEASONAL, DIF
  arma,           // ARIMA, NONSEASONAL, AR or MA
  seasonalArma,   // ARIMA, SEASONAL, AR or MA
};

// A rule of the common column description (common/column_table.h) with
// the row kind it holds for and the column's number in the row.  Every cell
// outside its rule skips the row.
struct modelCellRule : columnRule {
  modelRowKind row;
  int column;  // modelInfoColumnNumber; its name is the rule's name
};

// Lags a stored AR or MA coefficient and a differencing may reach: the
// degree limits of the model's lag polynomials.
inline constexpr int kStoredArmaLagLimit = 36;
inline constexpr int kStoredDiffLagLimit = 144;
// The range of a real cell that any finite number may take.
inline constexpr double kAnyReal = kColumnAnyNumber;

constexpr modelCellRule modelCell(modelRowKind row, int column,
                                  const char* name, cellHolds holds, double low,
                                  double high, blankMeans blank) {
  return {
      {name, holds, low, high, {}, blank, badCell::rowSkipped}, row, column};
}

// A coefficient's _EST_ when its _NOEST_ is 1: the value it is held at, so
// that a blank there skips the row (blankMeans::rowSkipped under a fixed
// flag; blankMeans::nothing when it is estimated).  See modelFixedNeedsValue.
inline constexpr modelCellRule kModelCellRules[] = {
    // REG: _VALUE_ is the key of the regressor (a window, a day, a
    // frequency), checked as a whole number by the regressor's kind.
    modelCell(modelRowKind::reg, kColValue, "_VALUE_", cellHolds::real,
              -kAnyReal, kAnyReal, blankMeans::nothing),
    modelCell(modelRowKind::reg, kColNoEst, "_NOEST_", cellHolds::flag, 0, 1,
              blankMeans::estimated),
    modelCell(modelRowKind::reg, kColEst, "_EST_", cellHolds::real, -kAnyReal,
              kAnyReal, blankMeans::nothing),
    modelCell(modelRowKind::adjust, kColValue, "_VALUE_", cellHolds::real,
              -kAnyReal, kAnyReal, blankMeans::nothing),
    modelCell(modelRowKind::noiseVariance, kColStdErr, "_STDERR_",
              cellHolds::real, 0, kAnyReal, blankMeans::nothing),
    modelCell(modelRowKind::constant, kColNoEst, "_NOEST_", cellHolds::flag, 0,
              1, blankMeans::estimated),
    modelCell(modelRowKind::constant, kColEst, "_EST_", cellHolds::real,
              -kAnyReal, kAnyReal, blankMeans::nothing),
    // The power's range, that of TRANSFORM POWER=, is checked where the
    // transformation is taken: a power beyond it refuses the ARIMA part.
    modelCell(modelRowKind::boxCox, kColValue, "_VALUE_", cellHolds::real,
              -kAnyReal, kAnyReal, blankMeans::rowSkipped),
    modelCell(modelRowKind::difference, kColLag, "_LAG_", cellHolds::whole, 1,
              kStoredDiffLagLimit, blankMeans::lagOne),
    modelCell(modelRowKind::seasonalDiff, kColLag, "_LAG_", cellHolds::whole, 1,
              kStoredDiffLagLimit, blankMeans::lagOne),
    modelCell(modelRowKind::seasonalDiff, kColValue, "_VALUE_",
              cellHolds::whole, 1, kStoredDiffLagLimit, blankMeans::seasons),
    modelCell(modelRowKind::arma, kColFactor, "_FACTOR_", cellHolds::whole, 1,
              kStoredArmaLagLimit, blankMeans::factorOne),
    modelCell(modelRowKind::arma, kColLag, "_LAG_", cellHolds::whole, 1,
              kStoredArmaLagLimit, blankMeans::lagOne),
    modelCell(modelRowKind::arma, kColNoEst, "_NOEST_", cellHolds::flag, 0, 1,
              blankMeans::estimated),
    modelCell(modelRowKind::arma, kColEst, "_EST_", cellHolds::real, -kAnyReal,
              kAnyReal, blankMeans::nothing),
    modelCell(modelRowKind::seasonalArma, kColFactor, "_FACTOR_",
              cellHolds::whole, 1, kStoredArmaLagLimit, blankMeans::factorOne),
    modelCell(modelRowKind::seasonalArma, kColLag, "_LAG_", cellHolds::whole, 1,
              kStoredArmaLagLimit, blankMeans::lagOne),
    modelCell(modelRowKind::seasonalArma, kColValue, "_VALUE_",
              cellHolds::whole, 1, kStoredArmaLagLimit, blankMeans::seasons),
    modelCell(modelRowKind::seasonalArma, kColNoEst, "_NOEST_", cellHolds::flag,
              0, 1, blankMeans::estimated),
    modelCell(modelRowKind::seasonalArma, kColEst, "_EST_", cellHolds::real,
              -kAnyReal, kAnyReal, blankMeans::nothing),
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

// The row kinds whose coefficient _NOEST_ can hold fixed: the value it is
// held at is _EST_, so _NOEST_ 1 with a blank _EST_ skips the row.
constexpr bool modelFixedNeedsValue(modelRowKind k) {
  return k == modelRowKind::reg || k == modelRowKind::constant ||
         k == modelRowKind::arma || k == modelRowKind::seasonalArma;
}

}  // namespace zov
