/*
 * Builds a seasonal ARIMA model as factors in shared tables and reads its orders back. After
 * armaclr has emptied the tables, armaset (six plain orders) or armaspc (an order record, reached
 * through x12armod) has armalag check and build each lag list, scales the lags by the period,
 * codes the factor with faccode and hands it to addfac. Degrees are read again as factors join,
 * because nonseasonal and seasonal factors of one kind share a group. A refusal clears an ok flag
 * and lets the checks go on, while the fatal flag ends the call. armalike depends on the finished
 * degrees, and armaord on the codes and difference orders.
 */
#include "regarima/arima_model.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <numeric>
#include <vector>

#include "common/messages.h"
#include "numeric/missing.h"
#include "regarima/engine_helpers.h"
#include "regarima/indexed_list.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/host_context.h"

namespace zov {
namespace {

// One budget for the slots of all factors together, so it can refuse what a factor's own limit
// accepts: a differencing order of 140 is under kDiffLimit, but 0 + 140 > 133 fails in armalag.
constexpr int kSlots = 133;
constexpr int kDiffLimit = 144;
constexpr int kArmaLimit = kMaxArmaDegree;

void msg(int number, msgArgs args = {}) {
  xmsput(currentSession(), kCatX12, number, args);
}

// A specification failure of the model: the message, then 637/25 with the
// procedure's and the series' names, and return code 1012.
void specFail(outputLabels& state, int number, msgArgs args = {}) {
  msg(number, args);
  msg(msgno::kSpecificationUnusable,
      {msgArg::chars(3, state.procName),
       msgArg::chars(static_cast<int>(std::strlen(state.seriesName)),
                     state.seriesName)});
  state.specificationRefusalSaid = 1;
  xrcset(kRcDataError, kRcKindPlain);
}

// Factors and groups count from 1, and factorGroups holds the first factor of each group followed
// by an end mark: group 2 (AR) runs from factorGroups[1] to factorGroups[2] - 1. For an empty
// group the last factor passed is one below the first.
void groupDegree(arimaModelTables& state, int group, std::int32_t& degree) {
  lagdeg(state.arimaLags, state.factorPointers, state.factorGroups[group - 1],
         state.factorGroups[group] - 1, degree);
}

// Period 0 means that no period is shown: orders 0 1 1 0 1 1 give "(0 1 1)(0 1 1)" in both texts,
// and period 12 appends 12 to the second text only.
void modelTexts(modelTextSettings& state, const int o[6], int period) {
  state.arimaTextLength =
      std::snprintf(state.arimaText, sizeof state.arimaText,
                    "(%d %d %d)(%d %d %d)", o[0], o[1], o[2], o[3], o[4], o[5]);
  if (period != 0)
    state.arimaPeriodTextLength = std::snprintf(
        state.arimaPeriodText, sizeof state.arimaPeriodText,
        "(%d %d %d)(%d %d %d)%d", o[0], o[1], o[2], o[3], o[4], o[5], period);
  else
    state.arimaPeriodTextLength = std::snprintf(
        state.arimaPeriodText, sizeof state.arimaPeriodText,
        "(%d %d %d)(%d %d %d)", o[0], o[1], o[2], o[3], o[4], o[5]);
}

// The lag list of one factor as built by armalag (element 0 first).
struct factorLags {
  double coefficients[kDiffLimit] = {};
  std::int32_t lags[kDiffLimit] = {};
  std::int32_t fixed[kDiffLimit] = {};
  std::int32_t n = 0;
  std::int32_t order = 0;
};

// A lag list of an order record, sorted by ascending lag with its fixed flags
// and starting values: every degree takes the last slot of a factor as its
// largest lag.  A list without flags or values gives free slots without a
// value.
struct sortedList {
  std::vector<std::int32_t> lags, fixed;
  std::vector<double> values;
  explicit sortedList(const lagList& list) {
    const int n = std::max(list.count, 0);
    // Indices are sorted instead of the lags, so that each flag and value stays with its lag: lags
    // 12, 1 give the order 1, 0. Equal lags keep their order in the list, and a negative count
    // acts as an empty list.
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return list.lags[a] < list.lags[b]; });
    for (int i : order) {
      lags.push_back(list.lags[i]);
      fixed.push_back(list.fixed != nullptr ? list.fixed[i] : 0);
      values.push_back(list.values != nullptr ? list.values[i] : kMissing);
    }
  }
};

}  // namespace

int armaclr(groupLayout& groupLayout, arimaModelTables& arima) {
  lstinit(9, arima.factorPointers, arima.factorCount);
  lstinit(9, arima.factorCodePointers, arima.factorCodeCount);
  std::fill(std::begin(arima.factorCodes), std::end(arima.factorCodes), 0);
  // With each entry 1, a group starts at factor 1 and ends just before it, so the three groups are
  // empty.
  std::fill(std::begin(arima.factorGroups), std::end(arima.factorGroups), 1);
  arima.arimaSetCount = 0;
  std::fill(std::begin(arima.arimaFixed), std::end(arima.arimaFixed), 0);
  std::fill(std::begin(arima.arimaLags), std::end(arima.arimaLags), 0);
  std::fill(std::begin(arima.arimaCoefficients),
            std::end(arima.arimaCoefficients), 0.0);
  if (arima.arimaWork != nullptr) {
    const std::int64_t size =
        25 * std::int64_t{groupLayout.workArrayLength} + 1908;
    // A buffer that was cleared here before needs only its first arimaWorkWritten elements zeroed
    // again; a different buffer is zeroed over its full size. This holds only while code that
    // writes to arimaWork keeps arimaWorkWritten at or above the end of what it wrote. The min
    // keeps the fill inside the current size.
    const std::int64_t written = arima.arimaWork == arima.arimaWorkCleared
                                     ? std::min(arima.arimaWorkWritten, size)
                                     : size;
    std::fill(arima.arimaWork, arima.arimaWork + written, 0.0);
    arima.arimaWorkCleared = arima.arimaWork;
    arima.arimaWorkWritten = 0;
  }
  arima.maLogDet = 0;
  arima.arDegree = arima.diffDegree = arima.maDegree = 0;
  arima.seasDiffOrder = arima.diffOrder = arima.seasonalDiffFlag = 0;
  return 0;
}

// Period 1 is tested first, so with s = 1 a seasonal factor gets the nonseasonal code. With s =
// 12, an AR factor (type 2) gets 881 at period 1, 884 at period 12 and 887 at period 6.
int faccode(int type, int period, int s, std::int32_t& code) {
  code = type + (period == 1 ? 879 : period == s ? 882 : 885);
  return 0;
}

// `position` is the number of terms that stay in front. The tail moves up from its end so that no
// term is overwritten before it is copied. Both arrays must have room for n + 1 elements.
int lagins(double c, int lag, int position, std::int32_t& n, double* coefs,
           std::int32_t* lags) {
  for (int j = n; j > position; --j) {
    coefs[j] = coefs[j - 1];
    lags[j] = lags[j - 1];
  }
  coefs[position] = c;
  lags[position] = lag;
  ++n;
  return 0;
}

// Searches from the highest lag down. Adding lag 2 to lags 1, 3 passes 3, stops at 1 and inserts
// at position 1. An equal lag is merged and n stays; a sum that comes to 0 keeps its slot.
int lagadd(double c, int lag, std::int32_t& n, double* coefs,
           std::int32_t* lags) {
  for (int j = n; j >= 1; --j) {  // term j is element j - 1
    if (lags[j - 1] == lag) {
      coefs[j - 1] += c;
      return 0;
    }
    if (lags[j - 1] < lag) return lagins(c, lag, j, n, coefs, lags);
  }
  return lagins(c, lag, 0, n, coefs, lags);
}

// Squaring 1 - B shows the signs: A puts 1 at lag 1, b adds 1 there to make 2, and -b a puts -1 at
// lag 2, which is 1 - 2B + B^2. A's lags must already ascend, as its terms are appended unsorted,
// and the product must fit the 200 local terms.
int lagprod(const double* coefA, const std::int32_t* lagA, int nA,
            const double* coefB, const std::int32_t* lagB, int nB, int,
            double* coefOut, std::int32_t* lagOut, std::int32_t& nOut) {
  // 1 - sum c B^lag = (1 - sum a B^l)(1 - sum b B^m): the accumulator starts
  // from A and takes b B^m and -b a B^(m + l) for every pair.
  double c[200];
  std::int32_t l[200];
  std::int32_t n = 0;
  for (int j = 0; j < nA; ++j) lagins(coefA[j], lagA[j], n, n, c, l);
  for (int i = 0; i < nB; ++i) {
    lagadd(coefB[i], lagB[i], n, c, l);
    for (int j = 0; j < nA; ++j)
      lagadd(-coefB[i] * coefA[j], lagB[i] + lagA[j], n, c, l);
  }
  // The output is written only after both inputs have been read for the last time, which lets
  // armalag pass the same arrays as A and as output.
  std::copy(c, c + n, coefOut);
  std::copy(l, l + n, lagOut);
  nOut = n;
  return 0;
}

// `ok` speaks for this factor alone, while `allOk` can only fall from 1 to 0 over a run of calls.
// `order` stays 0 unless a differencing list was built, which armaset uses as a test. For
// differencing, n goes in as the order and comes out as the number of terms.
int armalag(outputLabels& state, int type, double* coefficients,
            std::int32_t* lags, std::int32_t* fixed, std::int32_t& n,
            std::int32_t& order, std::int32_t& slotsUsed, std::int32_t& ok,
            std::int32_t& allOk) {
  ok = 1;
  order = 0;
  const int limit = type == 1 ? kDiffLimit : kArmaLimit;
  if (n > limit) {
    // The message number follows the type: 1930 differencing, 1931 AR, 1932 MA.
    specFail(state, 1929 + type, {n, limit});
    ok = 0;
  } else if (slotsUsed + n > kSlots) {
    specFail(state, 1933, {kSlots});
    ok = 0;
  } else if (type != 1) {
    for (int i = 0; i < n; ++i) {
      // Lags are in units of the factor's period here; the callers scale them afterwards. The
      // missing value marks a coefficient without a starting value.
      lags[i] = i + 1;
      coefficients[i] = kMissing;
      fixed[i] = 0;
    }
  } else {
    order = n;
    std::int32_t terms = 0;
    const double one = 1.0;
    const std::int32_t lagOne = 1;
    // Multiplies by 1 - B once per order, starting from an empty list, which stands for the
    // polynomial 1. Order 3 gives 3, -3, 1 at lags 1, 2, 3.
    for (int i = 0; i < order; ++i)
      lagprod(coefficients, lags, terms, &one, &lagOne, 1, kDiffLimit,
              coefficients, lags, terms);
    for (int i = 0; i < terms; ++i) fixed[i] = 1;
    n = terms;
  }
  // A refused factor counts too, so the factors after it are measured as if it had taken its
  // slots.
  slotsUsed += n;
  allOk = allOk != 0 && ok == 1 ? 1 : 0;
  return 0;
}

// Each order above 0 becomes one factor; an order of 0 or less adds none. The model is counted in
// arimaSetCount only when `ok` is still 1 at the end, but factors placed before a refusal remain
// in the tables.
int armaset(outputLabels& labels, arimaModelTables& arima,
            seriesSettings& settings, stepControl& control, int p, int d, int q,
            int P, int D, int Q, std::int32_t& ok) {
  const int s = labels.seasonalPeriod;
  ok = 1;
  arima.seasDiffOrder = D;
  arima.diffOrder = d;
  std::int32_t u = 0;
  const int orders[6] = {p, d, q, P, D, Q};
  modelTexts(settings, orders, s == 12 || s == 4 ? s : 0);

  factorLags f;
  std::int32_t code = 0, fitOk = 0;
  // One AR or MA factor of the given order and period.
  auto armaFactor = [&](int type, int order, int period) {
    f.n = order;
    armalag(labels, type, f.coefficients, f.lags, f.fixed, f.n, f.order, u,
            fitOk, ok);
    // Unlike differencing, an AR or MA factor is left out once an earlier one has been refused.
    if (control.fatal || ok != 1) return;
    iarrop(3, period, f.lags, f.n, 0, f.lags);
    faccode(type, period, s, code);
    std::int32_t fits = 0;
    addfac(arima, control, type, f.coefficients, f.lags, f.fixed, f.n, period,
           code, fits, ok);
  };
  // One differencing factor; it is added whatever happened before.
  auto diffFactor = [&](int order, int period) {
    f.n = order;
    armalag(labels, 1, f.coefficients, f.lags, f.fixed, f.n, f.order, u, fitOk,
            ok);
    if (control.fatal) return;
    if (period != 1) {
      // Differencing at another period than 1 is seasonal, and it is refused beside seasonal
      // regressors.
      arima.seasonalDiffFlag = s > 1 ? 1 : 0;
      if (arima.seasonalDiffFlag == 1 && arima.seasonalRegFlag != 0) {
        msg(32);
        ok = 0;
      }
    }
    if (f.n > kDiffLimit) {
      msg(33);
      ok = 0;
    } else if (f.order > 0) {  // the lag list was built
      // Only the lags are scaled, the coefficients stay: order 2 at period 12 turns 2, -1 at lags
      // 1, 2 into 2, -1 at lags 12, 24, which is (1 - B^12)^2.
      iarrop(3, period, f.lags, f.n, 0, f.lags);
      faccode(1, period, s, code);
      std::int32_t fits = 0;
      addfac(arima, control, 1, f.coefficients, f.lags, f.fixed, f.n, period,
             code, fits, ok);
    }
  };

  if (p > 0) {
    armaFactor(2, p, 1);
    if (control.fatal) return 0;
    groupDegree(arima, 2, arima.arDegree);
  }
  if (d > 0) {
    diffFactor(d, 1);
    if (control.fatal) return 0;
    groupDegree(arima, 1, arima.diffDegree);
  }
  if (q > 0) {
    armaFactor(3, q, 1);
    if (control.fatal) return 0;
    groupDegree(arima, 3, arima.maDegree);
  }
  if (P > 0) {
    armaFactor(2, P, s);
    if (control.fatal) return 0;
    groupDegree(arima, 2, arima.arDegree);
    // armalag limits the order, this limits the degree in the tables: P = 4 at s = 12 passes
    // armalag, but its largest lag 48 exceeds 36.
    if (arima.arDegree > kArmaLimit) {
      msg(31);
      ok = 0;
    }
  }
  if (D > 0) {
    diffFactor(D, s);
    if (control.fatal) return 0;
    groupDegree(arima, 1, arima.diffDegree);
    if (arima.diffDegree > kDiffLimit) {
      msg(34);
      ok = 0;
    }
  }
  if (Q > 0) {
    armaFactor(3, Q, s);
    if (control.fatal) return 0;
    groupDegree(arima, 3, arima.maDegree);
    if (arima.maDegree > kArmaLimit) {
      msg(35);
      ok = 0;
    }
  }
  // Must follow the last factor, since it derives its settings from the three final degrees.
  armalike(arima, settings);
  if (ok == 1) ++arima.arimaSetCount;
  return 0;
}

int armalike(arimaModelTables& arima, estimationSettings& estSettings) {
  arima.exactAr = estSettings.exactArOption != 0 && arima.arDegree > 0 ? 1 : 0;
  arima.exactMa = estSettings.exactMaOption != 0 && arima.maDegree > 0 ? 1 : 0;
  // With differencing degree 13, AR degree 1 and MA degree 1, an exact AR part loses 13
  // observations and has a pre-sample of 2. A conditional AR part loses 14, with a pre-sample of 1
  // if the MA part is exact and 0 if not.
  if (estSettings.exactArOption != 0) {
    arima.lostObservations = arima.diffDegree;
    arima.exactPresample = arima.arDegree + arima.maDegree;
  } else {
    arima.lostObservations = arima.diffDegree + arima.arDegree;
    arima.exactPresample = estSettings.exactMaOption != 0 ? arima.maDegree : 0;
  }
  return 0;
}

// Works in two passes, nonseasonal then seasonal, over one slot count `u`. Unlike armaset it does
// not call armalike, so the likelihood settings keep their former values until the caller does.
int armaspc(outputLabels& labels, arimaModelTables& arima,
            modelTextSettings& modelText, stepControl& control,
            std::int32_t& ok, std::int32_t& allOk,
            const modelOrderRecord& record, bool seriesOwn) {
  const int s = labels.seasonalPeriod;
  ok = 1;
  const int r = record.period;
  const int orders[6] = {record.p, record.d, record.q,
                         record.P, record.D, record.Q};
  modelTexts(modelText, orders, r);
  // Both orders are summed over the passes below, so they have to start at 0.
  arima.seasDiffOrder = 0;
  arima.diffOrder = 0;
  std::int32_t u = 0;

  struct pass {
    int period, ar, diff, ma;
    const lagList& arList;
    const lagList& maList;
  };
  // The lists lie in the record as AR, seasonal AR, MA, seasonal MA. A record period of 0 stands
  // for the series' seasonal period.
  const pass passes[2] = {
      {1, record.p, record.d, record.q, record.lists[0], record.lists[2]},
      {r != 0 ? r : s, record.P, record.D, record.Q, record.lists[1],
       record.lists[3]}};

  factorLags ar, df, ma;
  std::int32_t code = 0, fitOk = 0, fits = 0;
  auto refuse = [&](int number) {
    if (seriesOwn) {
      msg(number);
      control.seriesOwnRefusal = 1;
    } else {
      specFail(labels, number);
    }
    ok = 0;
  };
  // The AR or MA factor of a pass: from its lag list when the record has
  // one, else lags 1..order times the period.
  auto armaFactor = [&](int type, factorLags& f, int order, int period,
                        const lagList& list) {
    faccode(type, period, s, code);
    // Lags from the record are taken as they stand and are not multiplied by the period, which
    // here only selects the code and goes along to addfac.
    if (list.lags != nullptr && list.count > 0) {
      const sortedList sorted(list);
      addfac(arima, control, type, sorted.values.data(), sorted.lags.data(),
             sorted.fixed.data(), static_cast<int>(sorted.lags.size()), period,
             code, fits, ok);
    } else if (order > 0) {
      iarrop(3, period, f.lags, f.n, 0, f.lags);
      addfac(arima, control, type, f.coefficients, f.lags, f.fixed, f.n, period,
             code, fits, ok);
    }
  };

  for (const pass& ps : passes) {
    // All three lists of the pass are checked before any factor is placed, so a limit exceeded by
    // the MA order also keeps the AR factor of that pass out.
    ar.n = ps.ar;
    armalag(labels, 2, ar.coefficients, ar.lags, ar.fixed, ar.n, ar.order, u,
            fitOk, ok);
    if (control.fatal) return 0;
    df.n = ps.diff;
    armalag(labels, 1, df.coefficients, df.lags, df.fixed, df.n, df.order, u,
            fitOk, ok);
    if (control.fatal) return 0;
    ma.n = ps.ma;
    armalag(labels, 3, ma.coefficients, ma.lags, ma.fixed, ma.n, ma.order, u,
            fitOk, ok);
    if (control.fatal) return 0;
    // After a refusal in the first pass the second still runs its armalag checks, so their
    // messages are given too, but it adds nothing to the tables.
    if (ok == 0) continue;

    armaFactor(2, ar, ps.ar, ps.period, ps.arList);
    if (control.fatal) return 0;
    groupDegree(arima, 2, arima.arDegree);
    if (arima.arDegree > kArmaLimit) {
      specFail(labels, 31);
      ok = 0;
    }

    if (df.n > 0) {
      arima.seasonalDiffFlag = s > 1 && ps.period == s ? 1 : 0;
      if (arima.seasonalDiffFlag == 1 && arima.seasonalRegFlag != 0)
        refuse(32);
      // The two tests are independent. With s = 1 a difference counts in both orders; with s = 12
      // and a record period of 6 the second pass counts in neither, though its factor is still
      // added.
      if (ps.period == 1) arima.diffOrder += df.order;
      if (ps.period == s) arima.seasDiffOrder += df.order;
      if (df.n > kDiffLimit) {
        specFail(labels, 33);
        ok = 0;
      } else {
        iarrop(3, ps.period, df.lags, df.n, 0, df.lags);
        faccode(1, ps.period, s, code);
        addfac(arima, control, 1, df.coefficients, df.lags, df.fixed, df.n,
               ps.period, code, fits, ok);
        if (control.fatal) return 0;
      }
      groupDegree(arima, 1, arima.diffDegree);
      if (arima.diffDegree > kDiffLimit) {
        specFail(labels, 34);
        ok = 0;
      }
    }

    if (ps.ma > kArmaLimit) {
      specFail(labels, msgno::kMaDegreeTooHigh);
      ok = 0;
    } else {
      armaFactor(3, ma, ps.ma, ps.period, ps.maList);
      if (control.fatal) return 0;
      groupDegree(arima, 3, arima.maDegree);
      if (arima.maDegree > kArmaLimit) {
        specFail(labels, msgno::kMaDegreeTooHigh);
        ok = 0;
      }
    }
  }
  if (ok == 1) ++arima.arimaSetCount;
  allOk = allOk != 0 && ok == 1 ? 1 : 0;
  return 0;
}

// The series' stored orders win over the ARIMA statement. With neither, the tables and `ok` are
// left as they were.
int x12armod(outputLabels& labels, regarimaWork& regarima,
             seriesContext& series, stepContext& step, std::int32_t& ok) {
  // Takes armaspc's verdict on this one model, which is not needed further because armaspc also
  // folds it into `ok`.
  std::int32_t local = 0;
  // Seasonal differencing of the series' stored orders, or seasonal
  // regressors of its stored model (which stand in place of the REGRESSION
  // statement's), are the series' own: refused, they fail it alone.
  const bool seriesOwn = regarima.seriesModelSource == 1 ||
                         regarima.storedRegs.given != 0;
  if (regarima.seriesModelSource != 0)
    armaspc(labels, regarima, series, step, local, ok, regarima.seriesOrders,
            seriesOwn);
  else if (step.arimaGiven)
    armaspc(labels, regarima, series, step, local, ok, step.arimaStmtRecord,
            seriesOwn);
  if (step.fatal) return 0;
  series.modelChoiceFlag = 0;
  return 0;
}

void armaOrdersOf(const arimaModelTables& arima, int s,
                  const std::function<int(int)>& order, std::int32_t& p,
                  std::int32_t& P, std::int32_t& q, std::int32_t& Q,
                  std::int32_t& arSpan, std::int32_t& maSpan,
                  std::int32_t& nAR, std::int32_t& nMA, std::int32_t& nARMA) {
  p = P = q = Q = 0;
  // Runs over the AR and MA groups only; factor k counts from 1, so its code and slot pointers are
  // found at k - 1.
  for (int k = arima.factorGroups[1]; k < arima.factorGroups[3]; ++k) {
    const int n = order(k);
    if (n < 0) continue;
    switch (arima.factorCodes[arima.factorCodePointers[k - 1]]) {
      case 881:
        p = n;
        break;
      case 884:
        P = n;
        break;
      case 882:
        q = n;
        break;
      case 885:
        Q = n;
        break;
      // Factors at another period (887, 888) land here and add nothing to the orders, spans or
      // counts.
      default:
        break;
    }
  }
  // With s = 12, p = 1 and P = 1 the span is 13 lags, while only 2 coefficients are counted in
  // nAR.
  arSpan = s * P + p;
  maSpan = s * Q + q;
  nAR = p + P;
  nMA = q + Q;
  nARMA = nAR + nMA;
}

// The difference orders come from the totals that armaset or armaspc stored, not from the factors.
// The ARMA orders come from the slots, so a factor with just lags 1 and 3 has order 2.
int armaord(const outputLabels& labels, const arimaModelTables& arima,
            std::int32_t& p, std::int32_t& P, std::int32_t& d, std::int32_t& D,
            std::int32_t& q, std::int32_t& Q, std::int32_t& diffSpan,
            std::int32_t& arSpan, std::int32_t& maSpan, std::int32_t& nAR,
            std::int32_t& nMA, std::int32_t& nARMA) {
  const int s = labels.seasonalPeriod;
  d = arima.diffOrder;
  D = arima.seasDiffOrder;
  diffSpan = s * D + d;
  // Each factor's order is its slot count.
  armaOrdersOf(
      arima, s,
      [&](int k) { return arima.factorPointers[k] - arima.factorPointers[k - 1]; },
      p, P, q, Q, arSpan, maSpan, nAR, nMA, nARMA);
  return 0;
}

}  // namespace zov
