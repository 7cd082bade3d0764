#include "regarima/fixed_effects.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "common/messages.h"
#include "numeric/missing.h"
#include "numeric/series.h"
#include "regarima/labels.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {
namespace {

// The largest effect whose exponential, and the exponential of its
// negative, is a finite number.
const double kLogScaleLimit = std::log(std::numeric_limits<double>::max());

bool logScale(int code, double lambda) {
  if (code == 3 || code == 4) return false;  // logit, none
  return code == 1 || (!isMissing(lambda) && lambda == 0.0);
}

// Where the coefficient was fixed: the stored row that holds exactly this
// fixed value, when the series' regressors come from MDLINFOIN=.
std::string fixedWhere(const regarimaWork& regarima, double coefficient) {
  if (regarima.storedRegs.given == 0)
    return " with F in the B= list of the statement that gives the regressor";
  const modelParmList* list = regarima.storedParms;
  for (const modelParmEntry* e = list != nullptr ? list->first : nullptr;
       e != nullptr; e = e->next) {
    if (e->fixed == 0 || doubleBits(e->estimate) != doubleBits(coefficient))
      continue;
    const auto length = [](int n) {
      return static_cast<std::size_t>(n < 0 ? 0 : (n > 32 ? 32 : n));
    };
    std::string where = " by the row of MDLINFOIN= with _DSVAR_=";
    where.append(e->name, length(e->nameLength));
    if (e->typeLength > 0) {
      where += " and _PARMTYPE_=";
      where.append(e->typeName, length(e->typeLength));
    }
    return where;
  }
  return " by the model read from MDLINFOIN=";
}

// The name of regressor i and the date of row `row` (of rows dated from
// `start`), without their trailing blanks.
void nameAndDate(x12MainStructure& st, int i, int row, seriesDate start,
                 std::string& name, std::string& when) {
  char label[81] = {};
  rgrname(st, st, st, st, i, label, sizeof label);
  name = label;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  char date[kDateLabelRoom] = {};
  datlbl(dtadd(start, st.seasonalPeriod, row), st.seasonalPeriod, date);
  when = date;
  while (!when.empty() && when.back() == ' ') when.pop_back();
}

void failSeries(x12MainStructure& st) {
  st.seriesFailed = 1;
  st.byGroupFailed = 1;
  st.fatal = 1;
}

// What is wrong with an effect: 9670 not a finite number, 9671 beyond the
// log transformation, 9672 beyond the sums of squares of the model.
void refuse(x12MainStructure& st, int i, int row, double effect, int number,
            seriesDate start) {
  std::string name, when;
  nameAndDate(st, i, row, start, name, when);
  const double c = st.regressorCoefficients[i];
  const std::string where = fixedWhere(st, c);
  if (number == 9670)
    xmsput(currentSession(), kCatX12, number,
           {c, name.c_str(), st.seriesName, where.c_str(), when.c_str()});
  else
    xmsput(
        currentSession(), kCatX12, number,
        {c, name.c_str(), st.seriesName, where.c_str(), when.c_str(), effect});
  failSeries(st);
}

}  // namespace

bool regressorsOfNumbers(x12MainStructure& st, seriesDate start) {
  const double* X = st.designMatrix;
  const int R = st.designRowLength;
  if (X == nullptr || st.designRows <= 0) return true;
  for (int i = 1; i <= st.regressorCount; ++i) {
    double largest = 0;
    int at = 0;
    for (int row = 0; row < st.designRows; ++row) {
      const double x = std::fabs(X[row * R + i - 1]);
      if (!isMissing(x) && x > largest) largest = x, at = row;
    }
    if (largest == 0 || largest >= std::numeric_limits<double>::min()) continue;
    std::string name, when;
    nameAndDate(st, i, at, start, name, when);
    xmsput(currentSession(), kCatX12, msgno::kSubnormalRegressor,
           {name.c_str(), st.seriesName, X[at * R + i - 1], when.c_str()});
    failSeries(st);
    return false;
  }
  return true;
}

bool fixedEffectsFit(x12MainStructure& st, seriesDate start, int code,
                     double lambda) {
  const double* X = st.designMatrix;
  const int R = st.designRowLength;
  if (X == nullptr || st.designRows <= 0) return true;
  const bool logs = logScale(code, lambda);
  // The residuals hold the series less the effect; their squares, summed
  // over the rows, must stay finite.
  const double squareLimit =
      std::sqrt(std::numeric_limits<double>::max() / st.designRows);
  for (int i = 1; i <= st.regressorCount; ++i) {
    if (st.regressorFixed[i] == 0) continue;
    const double c = st.regressorCoefficients[i];
    if (isMissing(c)) continue;
    for (int row = 0; row < st.designRows; ++row) {
      const double x = X[row * R + i - 1];
      if (isMissing(x) || x == 0.0) continue;
      const double effect = c * x;
      if (!std::isfinite(effect)) {
        refuse(st, i, row, effect, 9670, start);
        return false;
      }
      const double size = std::fabs(effect);
      if (size > (logs ? kLogScaleLimit : squareLimit)) {
        refuse(st, i, row, effect, logs ? 9671 : 9672, start);
        return false;
      }
    }
  }
  return true;
}

}  // namespace zov
