#include "regarima/arima_model.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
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

constexpr int kSlots = 133;
constexpr int kDiffLimit = 144;
constexpr int kArmaLimit = 36;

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
  xrcset(kRcDataError, kRcKindPlain);
}

void groupDegree(arimaModelTables& state, int group, std::int32_t& degree) {
  lagdeg(state.arimaLags, state.factorPointers, state.factorGroups[group - 1],
         state.factorGroups[group] - 1, degree);
}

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

int armaclr(x12MainStructure& state) {
  lstinit(9, state.factorPointers, state.factorCount);
  lstinit(9, state.factorCodePointers, state.factorCodeCount);
  std::fill(std::begin(state.factorCodes), std::end(state.factorCodes), 0);
  std::fill(std::begin(state.factorGroups), std::end(state.factorGroups), 1);
  state.arimaSetCount = 0;
  std::fill(std::begin(state.arimaFixed), std::end(state.arimaFixed), 0);
  std::fill(std::begin(state.arimaLags), std::end(state.arimaLags), 0);
  std::fill(std::begin(state.arimaCoefficients),
            std::end(state.arimaCoefficients), 0.0);
  if (state.arimaWork != nullptr) {
    const std::int64_t size = 25 * std::int64_t{state.workArrayLength} + 1908;
    const std::int64_t written = state.arimaWork == state.arimaWorkCleared
                                     ? std::min(state.arimaWorkWritten, size)
                                     : size;
    std::fill(state.arimaWork, state.arimaWork + written, 0.0);
    state.arimaWorkCleared = state.arimaWork;
    state.arimaWorkWritten = 0;
  }
  state.maLogDet = 0;
  state.arDegree = state.diffDegree = state.maDegree = 0;
  state.seasDiffOrder = state.diffOrder = state.seasonalDiffFlag = 0;
  return 0;
}

int faccode(int type, int period, int s, std::int32_t& code) {
  code = type + (period == 1 ? 879 : period == s ? 882 : 885);
  return 0;
}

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
  std::copy(c, c + n, coefOut);
  std::copy(l, l + n, lagOut);
  nOut = n;
  return 0;
}

int armalag(x12MainStructure& state, int type, double* coefficients,
            std::int32_t* lags, std::int32_t* fixed, std::int32_t& n,
            std::int32_t& order, std::int32_t& slotsUsed, std::int32_t& ok,
            std::int32_t& allOk) {
  ok = 1;
  order = 0;
  const int limit = type == 1 ? kDiffLimit : kArmaLimit;
  if (n > limit) {
    specFail(state, 1929 + type, {n, limit});
    ok = 0;
  } else if (slotsUsed + n > kSlots) {
    specFail(state, 1933, {kSlots});
    ok = 0;
  } else if (type != 1) {
    for (int i = 0; i < n; ++i) {
      lags[i] = i + 1;
      coefficients[i] = kMissing;
      fixed[i] = 0;
    }
  } else {
    order = n;
    std::int32_t terms = 0;
    const double one = 1.0;
    const std::int32_t lagOne = 1;
    for (int i = 0; i < order; ++i)
      lagprod(coefficients, lags, terms, &one, &lagOne, 1, kDiffLimit,
              coefficients, lags, terms);
    for (int i = 0; i < terms; ++i) fixed[i] = 1;
    n = terms;
  }
  slotsUsed += n;
  allOk = allOk != 0 && ok == 1 ? 1 : 0;
  return 0;
}

int armaset(x12MainStructure& state, int p, int d, int q, int P, int D, int Q,
            std::int32_t& ok) {
  const int s = state.seasonalPeriod;
  ok = 1;
  state.seasDiffOrder = D;
  state.diffOrder = d;
  std::int32_t u = 0;
  const int orders[6] = {p, d, q, P, D, Q};
  modelTexts(state, orders, s == 12 || s == 4 ? s : 0);

  factorLags f;
  std::int32_t code = 0, fitOk = 0;
  // One AR or MA factor of the given order and period.
  auto armaFactor = [&](int type, int order, int period) {
    f.n = order;
    armalag(state, type, f.coefficients, f.lags, f.fixed, f.n, f.order, u,
            fitOk, ok);
    if (state.fatal || ok != 1) return;
    iarrop(3, period, f.lags, f.n, 0, f.lags);
    faccode(type, period, s, code);
    std::int32_t fits = 0;
    addfac(state, type, f.coefficients, f.lags, f.fixed, f.n, period, code,
           fits, ok);
  };
  // One differencing factor; it is added whatever happened before.
  auto diffFactor = [&](int order, int period) {
    f.n = order;
    armalag(state, 1, f.coefficients, f.lags, f.fixed, f.n, f.order, u, fitOk,
            ok);
    if (state.fatal) return;
    if (period != 1) {
      state.seasonalDiffFlag = s > 1 ? 1 : 0;
      if (state.seasonalDiffFlag == 1 && state.seasonalRegFlag != 0) {
        msg(32);
        ok = 0;
      }
    }
    if (f.n > kDiffLimit) {
      msg(33);
      ok = 0;
    } else if (f.order > 0) {  // the lag list was built
      iarrop(3, period, f.lags, f.n, 0, f.lags);
      faccode(1, period, s, code);
      std::int32_t fits = 0;
      addfac(state, 1, f.coefficients, f.lags, f.fixed, f.n, period, code, fits,
             ok);
    }
  };

  if (p > 0) {
    armaFactor(2, p, 1);
    if (state.fatal) return 0;
    groupDegree(state, 2, state.arDegree);
  }
  if (d > 0) {
    diffFactor(d, 1);
    if (state.fatal) return 0;
    groupDegree(state, 1, state.diffDegree);
  }
  if (q > 0) {
    armaFactor(3, q, 1);
    if (state.fatal) return 0;
    groupDegree(state, 3, state.maDegree);
  }
  if (P > 0) {
    armaFactor(2, P, s);
    if (state.fatal) return 0;
    groupDegree(state, 2, state.arDegree);
    if (state.arDegree > kArmaLimit) {
      msg(31);
      ok = 0;
    }
  }
  if (D > 0) {
    diffFactor(D, s);
    if (state.fatal) return 0;
    groupDegree(state, 1, state.diffDegree);
    if (state.diffDegree > kDiffLimit) {
      msg(34);
      ok = 0;
    }
  }
  if (Q > 0) {
    armaFactor(3, Q, s);
    if (state.fatal) return 0;
    groupDegree(state, 3, state.maDegree);
    if (state.maDegree > kArmaLimit) {
      msg(35);
      ok = 0;
    }
  }
  armalike(state);
  if (ok == 1) ++state.arimaSetCount;
  return 0;
}

int armalike(x12MainStructure& state) {
  state.exactAr = state.exactArOption != 0 && state.arDegree > 0 ? 1 : 0;
  state.exactMa = state.exactMaOption != 0 && state.maDegree > 0 ? 1 : 0;
  if (state.exactArOption != 0) {
    state.lostObservations = state.diffDegree;
    state.exactPresample = state.arDegree + state.maDegree;
  } else {
    state.lostObservations = state.diffDegree + state.arDegree;
    state.exactPresample = state.exactMaOption != 0 ? state.maDegree : 0;
  }
  return 0;
}

int armaspc(x12MainStructure& state, std::int32_t& ok, std::int32_t& allOk,
            const modelOrderRecord& record) {
  const int s = state.seasonalPeriod;
  ok = 1;
  const int r = record.period;
  const int orders[6] = {record.p, record.d, record.q,
                         record.P, record.D, record.Q};
  modelTexts(state, orders, r);
  state.seasDiffOrder = 0;
  state.diffOrder = 0;
  std::int32_t u = 0;

  struct pass {
    int period, ar, diff, ma;
    const lagList& arList;
    const lagList& maList;
  };
  const pass passes[2] = {
      {1, record.p, record.d, record.q, record.lists[0], record.lists[2]},
      {r != 0 ? r : s, record.P, record.D, record.Q, record.lists[1],
       record.lists[3]}};

  factorLags ar, df, ma;
  std::int32_t code = 0, fitOk = 0, fits = 0;
  // The AR or MA factor of a pass: from its lag list when the record has
  // one, else lags 1..order times the period.
  auto armaFactor = [&](int type, factorLags& f, int order, int period,
                        const lagList& list) {
    faccode(type, period, s, code);
    if (list.lags != nullptr && list.count > 0) {
      const sortedList sorted(list);
      addfac(state, type, sorted.values.data(), sorted.lags.data(),
             sorted.fixed.data(), static_cast<int>(sorted.lags.size()), period,
             code, fits, ok);
    } else if (order > 0) {
      iarrop(3, period, f.lags, f.n, 0, f.lags);
      addfac(state, type, f.coefficients, f.lags, f.fixed, f.n, period, code,
             fits, ok);
    }
  };

  for (const pass& ps : passes) {
    ar.n = ps.ar;
    armalag(state, 2, ar.coefficients, ar.lags, ar.fixed, ar.n, ar.order, u,
            fitOk, ok);
    if (state.fatal) return 0;
    df.n = ps.diff;
    armalag(state, 1, df.coefficients, df.lags, df.fixed, df.n, df.order, u,
            fitOk, ok);
    if (state.fatal) return 0;
    ma.n = ps.ma;
    armalag(state, 3, ma.coefficients, ma.lags, ma.fixed, ma.n, ma.order, u,
            fitOk, ok);
    if (state.fatal) return 0;
    if (ok == 0) continue;

    armaFactor(2, ar, ps.ar, ps.period, ps.arList);
    if (state.fatal) return 0;
    groupDegree(state, 2, state.arDegree);
    if (state.arDegree > kArmaLimit) {
      specFail(state, 31);
      ok = 0;
    }

    if (df.n > 0) {
      state.seasonalDiffFlag = s > 1 && ps.period == s ? 1 : 0;
      if (state.seasonalDiffFlag == 1 && state.seasonalRegFlag != 0) {
        specFail(state, 32);
        ok = 0;
      }
      if (ps.period == 1) state.diffOrder += df.order;
      if (ps.period == s) state.seasDiffOrder += df.order;
      if (df.n > kDiffLimit) {
        specFail(state, 33);
        ok = 0;
      } else {
        iarrop(3, ps.period, df.lags, df.n, 0, df.lags);
        faccode(1, ps.period, s, code);
        addfac(state, 1, df.coefficients, df.lags, df.fixed, df.n, ps.period,
               code, fits, ok);
        if (state.fatal) return 0;
      }
      groupDegree(state, 1, state.diffDegree);
      if (state.diffDegree > kDiffLimit) {
        specFail(state, 34);
        ok = 0;
      }
    }

    if (ps.ma > kArmaLimit) {
      specFail(state, msgno::kMaDegreeTooHigh);
      ok = 0;
    } else {
      armaFactor(3, ma, ps.ma, ps.period, ps.maList);
      if (state.fatal) return 0;
      groupDegree(state, 3, state.maDegree);
      if (state.maDegree > kArmaLimit) {
        specFail(state, msgno::kMaDegreeTooHigh);
        ok = 0;
      }
    }
  }
  if (ok == 1) ++state.arimaSetCount;
  allOk = allOk != 0 && ok == 1 ? 1 : 0;
  return 0;
}

int x12armod(x12MainStructure& state, std::int32_t& ok) {
  std::int32_t local = 0;
  if (state.seriesModelSource != 0)
    armaspc(state, local, ok, state.seriesOrders);
  else if (state.arimaGiven)
    armaspc(state, local, ok, state.arimaStmtRecord);
  if (state.fatal) return 0;
  state.modelChoiceFlag = 0;
  return 0;
}

int armaord(x12MainStructure& state, std::int32_t& p, std::int32_t& P,
            std::int32_t& d, std::int32_t& D, std::int32_t& q, std::int32_t& Q,
            std::int32_t& diffSpan, std::int32_t& arSpan, std::int32_t& maSpan,
            std::int32_t& nAR, std::int32_t& nMA, std::int32_t& nARMA) {
  const int s = state.seasonalPeriod;
  d = state.diffOrder;
  D = state.seasDiffOrder;
  diffSpan = s * D + d;
  p = P = q = Q = 0;
  for (int k = state.factorGroups[1]; k < state.factorGroups[3]; ++k) {
    const std::int32_t n =
        state.factorPointers[k] - state.factorPointers[k - 1];
    switch (state.factorCodes[state.factorCodePointers[k - 1]]) {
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
      default:
        break;
    }
  }
  arSpan = s * P + p;
  maSpan = s * Q + q;
  nAR = p + P;
  nMA = q + Q;
  nARMA = nAR + nMA;
  return 0;
}

}  // namespace zov
