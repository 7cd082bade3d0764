// Conversion of a stored model into the series specification.
#include "regarima/stored_models.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "common/messages.h"
#include "event/event.h"
#include "interval/cycle.h"
#include "interval/interval_text.h"
#include "numeric/missing.h"
#include "numeric/whole_number.h"
#include "tsdata/event_time_index.h"
#include "tsdata/model_columns.h"
#include "tsdata/step_data.h"
#include "zov/bind/formats.h"
#include "zov/bind/hooks.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {
namespace {

constexpr double kStartFixed = 0.1;  // a fixed coefficient without a value
constexpr int kStoredTypeTC = 18;    // the type name TC (userTypeCode)

void msg(int number, msgArgs args = {}) {
  xmsput(currentSession(), kCatX12, number, args);
}

std::string procText(const outputLabels& s) {
  std::string p(s.procName, 3);
  if (p[0] == '\0' || p[0] == ' ') p = "X12";
  return p;
}

void noMemory(const outputLabels& s) {
  if (const int pending = xcdpend(); pending != 0)
    xcdmsg(pending);
  else
    msg(msgno::kOutOfMemory, {"x12pars", procText(s).c_str()});
  xrcset(kRcNoMemory, kRcKindInternal);
}

template <class T>
T* take(allocatorOps* ops, std::size_t n) {
  if (ops == nullptr || n == 0) return nullptr;
  return static_cast<T*>(ops->allocate(ops, n * sizeof(T), kStoredModelFlags));
}

void give(allocatorOps* ops, void* block, std::int64_t size = -1) {
  if (ops != nullptr && block != nullptr) ops->release(ops, block, size, 4);
}

bool named(const char* field, int length, const char* literal) {
  const auto n = static_cast<int>(std::strlen(literal));
  return length == n &&
         std::memcmp(field, literal, static_cast<std::size_t>(n)) == 0;
}

// The top 16 bits all ones: a missing value of any kind.
bool missingKey(double v) {
  return (doubleBits(v) >> 48) == 0xFFFF || notFinite(v);
}

bool seasonalFactor(const modelFactorEntry& f, int s) {
  if (s <= 0) return false;
  for (int i = 0; i < f.n; ++i)
    if (f.lags[i] % s != 0) return false;
  return true;
}

// Copies a factor into a lag list (lags, fixed flags, starting values).
bool copyFactor(const groupPools& pools, const outputLabels& labels,
                const modelFactorEntry& f, lagList& list) {
  list.count = 0;
  if (f.n <= 0) return true;
  allocatorOps* ops = pools.storedModelPool;
  list.lags = take<std::int32_t>(ops, static_cast<std::size_t>(f.n));
  list.fixed = take<std::int32_t>(ops, static_cast<std::size_t>(f.n));
  list.values = take<double>(ops, static_cast<std::size_t>(f.n));
  if (list.lags == nullptr || list.fixed == nullptr || list.values == nullptr) {
    noMemory(labels);
    return false;
  }
  for (int i = 0; i < f.n; ++i) {
    list.lags[i] = f.lags[i];
    list.fixed[i] = f.fixed[i];
    list.values[i] = f.fixed[i] != 0 && missingKey(f.estimates[i])
                         ? kStartFixed
                         : f.estimates[i];
  }
  list.count = f.n;
  return true;
}

// The AR or MA factors into the nonseasonal and seasonal orders and lists;
// false when they cannot be placed.
bool placeFactors(const groupPools& pools, const outputLabels& labels,
                  const modelFactorEntry* factors, int n, int period,
                  std::int32_t& order, std::int32_t& seasonalOrder,
                  lagList& plain, lagList& seasonal) {
  const modelFactorEntry* ns = nullptr;
  const modelFactorEntry* se = nullptr;
  if (n == 1) {
    (seasonalFactor(factors[0], period) ? se : ns) = &factors[0];
  } else if (n == 2) {
    const bool s0 = seasonalFactor(factors[0], period);
    const bool s1 = seasonalFactor(factors[1], period);
    if (!s0 && !s1) return false;
    if (s0 != s1) {
      se = s0 ? &factors[0] : &factors[1];
      ns = s0 ? &factors[1] : &factors[0];
    } else {
      const int last0 = factors[0].lags[factors[0].n - 1];
      const int last1 = factors[1].lags[factors[1].n - 1];
      ns = last1 < last0 ? &factors[1] : &factors[0];
      se = ns == &factors[0] ? &factors[1] : &factors[0];
    }
  }
  order = ns != nullptr && ns->n > 0 ? ns->lags[ns->n - 1] : 0;
  seasonalOrder = se != nullptr && se->n > 0 && period > 0
                      ? se->lags[se->n - 1] / period
                      : 0;
  plain.count = seasonal.count = 0;
  if (ns != nullptr && !copyFactor(pools, labels, *ns, plain)) return true;
  if (se != nullptr) copyFactor(pools, labels, *se, seasonal);
  return true;
}

// The largest lag of a lag list (0 when empty).
int largestLag(const lagList& l) {
  int most = 0;
  for (int i = 0; i < l.count; ++i) most = std::max(most, l.lags[i]);
  return most;
}

// The AR or MA operator of the lists placed (nonseasonal, seasonal) has a
// degree the ARIMA statement accepts; otherwise 637/9721 names the stored
// row of the largest lag and false is returned.
bool degreeAccepted(const char* kind, const lagList& plain,
                    const lagList& seasonal, int period) {
  const int a = largestLag(plain), b = largestLag(seasonal);
  if (a + b <= kMaxArmaDegree) return true;
  const bool fromSeasonal = b >= a && period > 0;
  msg(9721, {kind, a + b, fromSeasonal ? "SEASONAL" : "NONSEASONAL",
             fromSeasonal ? b / period : a, fromSeasonal ? b : a,
             kMaxArmaDegree});
  return false;
}

// A holiday window: find or add `w`, count it and take e, f.
void addWindow(windowedSetting& h, int w, double e, std::int32_t f) {
  h.given = 1;
  int at = 0;
  while (at < h.windowCount && h.window[at] != w) ++at;
  if (at == h.windowCount) {
    if (at >= kMaxWindows) return;
    ++h.windowCount;
    h.window[at] = w;
  }
  ++h.count[at];
  h.value[at] = e;
  h.fixed[at] = f;
}

void addFrequency(sincosSetting& t, int k, int slot, double e, std::int32_t f) {
  t.given = 1;
  int at = 0;
  while (at < t.frequencyCount && t.frequency[at] != k) ++at;
  if (at == t.frequencyCount) {
    if (at >= 6) return;
    ++t.frequencyCount;
    t.frequency[at] = k;
    t.values[at][0] = t.values[at][1] = kMissing;
  }
  ++t.count[at];
  if (slot == 0 || slot == 2) t.values[at][0] = e, t.fixed[at][0] = f;
  if (slot == 1 || slot == 2) t.values[at][1] = e, t.fixed[at][1] = f;
}

template <int N>
void setAll(predefinedSetting<N>& p, double e, std::int32_t f, int upTo = N) {
  p.given = 1;
  for (int i = 0; i < std::min(upTo, N); ++i) p.values[i] = e, p.fixed[i] = f;
}
template <int N>
void setSlot(predefinedSetting<N>& p, int k, double e, std::int32_t f) {
  p.given = 1;
  if (k >= 1 && k <= N) p.values[k - 1] = e, p.fixed[k - 1] = f;
}

// The day of a stock trading-day regressor: 1..31, else a message naming
// the regressor.
bool stockDay(const modelParmEntry& e, double p, std::int32_t& day) {
  if (missingKey(p)) {
    msg(87, {msgArg::chars(e.nameLength, e.name)});
    return false;
  }
  if (!(p >= 1 && p < 32)) {
    msg(5607, {msgArg::chars(e.nameLength, e.name), p});
    return false;
  }
  day = static_cast<std::int32_t>(p);
  return true;
}

}  // namespace

void txupcase(char* field, int, int) { upperCaseInPlace(field, 32); }

int x12rgdef(regressionSpec* block) {
  if (block == nullptr) return 0;
  *block = regressionSpec{};
  auto miss = [](double* v, int n) { std::fill(v, v + n, kMissing); };
  miss(block->lom.values, 1);
  miss(block->lpyear.values, 1);
  miss(block->constant.values, 1);
  miss(block->seasonal.values, 11);
  miss(block->td.values, 7);
  miss(block->tdNoLpYear.values, 6);
  miss(block->td1Coef.values, 2);
  miss(block->td1NoLpYear.values, 1);
  miss(block->lomStock.values, 1);
  for (windowedSetting* w :
       {&block->easter, &block->scEaster, &block->labor, &block->thank})
    miss(w->value, kMaxWindows);
  miss(block->tdStock.values, 6);
  miss(&block->sincos.values[0][0], 12);
  return 0;
}

int x12ordcp(const modelOrderRecord* from, modelOrderRecord* to) {
  if (from == nullptr || to == nullptr) return -1;
  to->p = from->p;
  to->P = from->P;
  to->d = from->d;
  to->D = from->D;
  to->q = from->q;
  to->Q = from->Q;
  return 0;
}

int x12frarm(allocatorOps* ops, modelOrderRecord* record) {
  if (ops == nullptr || record == nullptr) return 0;
  record->p = record->P = record->d = record->D = record->q = record->Q = 0;
  record->period = 0;
  for (lagList& l : record->lists) {
    l.count = 0;
    give(ops, l.lags);
    give(ops, l.fixed);
    give(ops, l.values);
    l.lags = nullptr;
    l.fixed = nullptr;
    l.values = nullptr;
  }
  return 0;
}

int x12trclr(transformSpec* record) {
  if (record != nullptr) *record = transformSpec{};
  return 0;
}

int userTypeCode(const char* name, int length) {
  static constexpr const char* kTypes[] = {
      "CONSTANT", "SEASONAL", "TD",      "LOM",      "LOQ",    "LPYEAR",
      "TDSTOCK",  "LOMSTOCK", "EASTER",  "LABOR",    "THANKS", "AO",
      "LS",       "RP",       "HOLIDAY", "SCEASTER", "USER",   "TC"};
  for (int i = 0; i < 18; ++i)
    if (named(name, length, kTypes[i])) return i + 1;
  return 0;
}

int x12utype(modelParmEntry* entry) {
  txupcase(entry->typeName, 32, INT_MAX);
  entry->typeCode = userTypeCode(entry->typeName, entry->typeLength);
  return 0;
}

int x12mdarm(groupContext& group, outputLabels& labels, storedModelWork& stored,
             stepContext& step, modelArimaPart** partSlot) {
  modelArimaPart* part = partSlot != nullptr ? *partSlot : nullptr;
  if (part == nullptr) return 0;
  const int period = storedSeasons(&group.stepInterval);
  stored.seriesOrders.period = period;
  stored.storedTransform.given = 0;
  const bool statementModel =
      step.pickmdl.arimaMiss.value > 0 && step.arimaModelGiven != 0;
  if (stored.storedFlags.orders == 0 && statementModel) {
    x12ordcp(&step.arimaStmtRecord, &stored.seriesOrders);
    stored.seriesModelSource = 2;
  } else {
    stored.seriesModelSource = 0;
    if (part->arCount >= 3 || part->maCount >= 3) return 1;
    modelOrderRecord& r = stored.seriesOrders;
    if (!placeFactors(group, labels, part->ar, part->arCount, period, r.p, r.P,
                      r.lists[0], r.lists[1]))
      return 1;
    if (!placeFactors(group, labels, part->ma, part->maCount, period, r.q, r.Q,
                      r.lists[2], r.lists[3]))
      return 1;
    // The degrees the ARIMA statement accepts.
    if (!degreeAccepted("AR", r.lists[0], r.lists[1], period) ||
        !degreeAccepted("MA", r.lists[2], r.lists[3], period))
      return kRefusedWithReason;
    r.d = r.D = 0;
    if (part->differencing != nullptr)
      for (int i = 0; i < part->differencing->count; ++i) {
        const int lag = part->differencing->lags[i];
        if (lag == 1)
          ++r.d;
        else if (lag == period)
          ++r.D;
        else
          return 1;
      }
    // The differencing the ARIMA statement accepts.
    if (r.d > kMaxDiffOrder || r.D > kMaxSeasonalDiffOrder) {
      msg(5620, {r.d, r.D, kMaxDiffOrder, kMaxSeasonalDiffOrder});
      return kRefusedWithReason;
    }
    if (stored.storedFlags.orders != 0) stored.seriesModelSource = 1;
  }
  if (stored.storedFlags.transformation != 0) {
    transformSpec& t = stored.storedTransform;
    t.given = 1;
    switch (part->kind) {
      case kStoredLog:
        t.function = t.log = 1;
        break;
      case kStoredSqrt:
        t.function = t.sqrt = 1;
        break;
      case kStoredLogit:
        t.function = t.logit = 1;
        break;
      case kStoredBoxCox:
        // The powers TRANSFORM POWER= accepts.
        if (!(std::fabs(part->lambda) <= kMaxBoxCoxPower)) {
          msg(5621, {part->lambda, -kMaxBoxCoxPower, kMaxBoxCoxPower});
          return kRefusedWithReason;
        }
        t.boxCox = 1;
        t.lambda = part->lambda;
        break;
      default:
        t.function = t.none = 1;
        break;
    }
  }
  return 0;
}

int x12mdadj(outputLabels& labels, storedModelWork& stored,
             modelAdjustList** listSlot) {
  priorAdjustSpec& a = stored.storedPrior;
  a.given = 0;
  modelAdjustList* list = listSlot != nullptr ? *listSlot : nullptr;
  if (list == nullptr || list->count == 0) return 0;
  const std::string proc = procText(labels);
  for (modelAdjustEntry* e = list->first; e != nullptr; e = e->next) {
    if (e->origin == kOriginInput || e->origin == kOriginEvent) {
      msg(98, {proc.c_str()});
      return 1;
    }
    if (e->origin != kOriginPredefined) {
      msg(msgno::kStoredAdjustNoOrigin, {msgArg::chars(e->nameLength, e->name)});
      continue;
    }
    char name[32];
    std::memcpy(name, e->name, 32);
    txupcase(name, 32, INT_MAX);
    const int n = e->nameLength;
    if (named(name, n, "LOM") || named(name, n, "LOQ")) {
      if (a.kind == 4) return msg(msgno::kAdjustLomAndLpyear), 1;
      a.kind = named(name, n, "LOM") ? 2 : 3;
    } else if (named(name, n, "LPYEAR")) {
      if (a.kind == 2 || a.kind == 3) return msg(msgno::kAdjustLomAndLpyear), 1;
      a.kind = 4;
    } else {
      msg(99, {proc.c_str()});
      return 1;
    }
    a.block.predefinedGiven = 1;
    if (e->use == kUsePrior) {
      if (e->operation != kOperSub && e->operation != kOperDiv)
        return msg(101, {proc.c_str()}), 1;
      a.priorUse = 1;
      a.priorOperation = e->operation;
    } else if (e->use == kUseFcst) {
      if (e->operation != kOperMult && e->operation != kOperAdd)
        return msg(102, {proc.c_str()}), 1;
      a.forecastUse = 1;
      a.forecastOperation = e->operation;
    } else {
      return msg(103, {proc.c_str()}), 1;
    }
  }
  if (a.block.predefinedGiven != 0) a.given = 1;
  return 0;
}

namespace {

using V = storedValueUse;
using K = storedKind;

// The names of stored PREDEFINED rows.  MON to SAT come twice: as days of
// the trading-day regressor without leap year (type TD) and of the stock
// trading-day regressor (type TDSTOCK).
constexpr storedPredefinedKind kKinds[] = {
    {"CONSTANT", nullptr, K::kConstant, V::kNone, 0, 0, 0, 0},
    {"LOM", nullptr, K::kLom, V::kNone, 0, 0, 12, 0},
    {"LOQ", nullptr, K::kLom, V::kNone, 0, 0, 4, 0},
    {"LPYEAR", nullptr, K::kLpYear, V::kNone, 0, 0, 0, 0},
    {"SEASONAL", nullptr, K::kSeasonal, V::kNone, 0, 0, 0, 0},
    {"JAN", nullptr, K::kMonth, V::kNone, 0, 0, 12, 1},
    {"FEB", nullptr, K::kMonth, V::kNone, 0, 0, 12, 2},
    {"MAR", nullptr, K::kMonth, V::kNone, 0, 0, 12, 3},
    {"APR", nullptr, K::kMonth, V::kNone, 0, 0, 12, 4},
    {"MAY", nullptr, K::kMonth, V::kNone, 0, 0, 12, 5},
    {"JUN", nullptr, K::kMonth, V::kNone, 0, 0, 12, 6},
    {"JUL", nullptr, K::kMonth, V::kNone, 0, 0, 12, 7},
    {"AUG", nullptr, K::kMonth, V::kNone, 0, 0, 12, 8},
    {"SEP", nullptr, K::kMonth, V::kNone, 0, 0, 12, 9},
    {"OCT", nullptr, K::kMonth, V::kNone, 0, 0, 12, 10},
    {"NOV", nullptr, K::kMonth, V::kNone, 0, 0, 12, 11},
    {"DEC", nullptr, K::kMonth, V::kNone, 0, 0, 12, 12},
    {"QTR_1ST", nullptr, K::kQuarter, V::kNone, 0, 0, 4, 1},
    {"QTR_2ND", nullptr, K::kQuarter, V::kNone, 0, 0, 4, 2},
    {"QTR_3RD", nullptr, K::kQuarter, V::kNone, 0, 0, 4, 3},
    {"QTR_4TH", nullptr, K::kQuarter, V::kNone, 0, 0, 4, 4},
    // The names MDLINFOOUT= gives the quarters, read back as the quarters.
    {"Q1", nullptr, K::kQuarter, V::kNone, 0, 0, 4, 1},
    {"Q2", nullptr, K::kQuarter, V::kNone, 0, 0, 4, 2},
    {"Q3", nullptr, K::kQuarter, V::kNone, 0, 0, 4, 3},
    {"Q4", nullptr, K::kQuarter, V::kNone, 0, 0, 4, 4},
    {"TD", nullptr, K::kTd, V::kNone, 0, 0, 0, 0},
    {"TDNOLPYEAR", nullptr, K::kTdNoLpYear, V::kNone, 0, 0, 0, 0},
    {"MON", "TD", K::kDayTd, V::kNone, 0, 0, 0, 1},
    {"TUE", "TD", K::kDayTd, V::kNone, 0, 0, 0, 2},
    {"WED", "TD", K::kDayTd, V::kNone, 0, 0, 0, 3},
    {"THU", "TD", K::kDayTd, V::kNone, 0, 0, 0, 4},
    {"FRI", "TD", K::kDayTd, V::kNone, 0, 0, 0, 5},
    {"SAT", "TD", K::kDayTd, V::kNone, 0, 0, 0, 6},
    {"MON", "TDSTOCK", K::kDayStock, V::kDay, 1, 31, 12, 1},
    {"TUE", "TDSTOCK", K::kDayStock, V::kDay, 1, 31, 12, 2},
    {"WED", "TDSTOCK", K::kDayStock, V::kDay, 1, 31, 12, 3},
    {"THU", "TDSTOCK", K::kDayStock, V::kDay, 1, 31, 12, 4},
    {"FRI", "TDSTOCK", K::kDayStock, V::kDay, 1, 31, 12, 5},
    {"SAT", "TDSTOCK", K::kDayStock, V::kDay, 1, 31, 12, 6},
    {"TD1COEF", nullptr, K::kTd1Coef, V::kNone, 0, 0, 0, 0},
    {"WEEKDAY", nullptr, K::kWeekday, V::kNone, 0, 0, 0, 0},
    {"TD1NOLPYEAR", nullptr, K::kWeekday, V::kNone, 0, 0, 0, 0},
    {"TDSTOCK", nullptr, K::kTdStock, V::kDay, 1, 31, 12, 0},
    {"LOMSTOCK", nullptr, K::kLomStock, V::kNone, 0, 0, 12, 0},
    {"EASTER", nullptr, K::kEaster, V::kWindow, 1, 25, 0, 0},
    {"SCEASTER", nullptr, K::kScEaster, V::kWindow, 1, 24, 0, 0},
    {"LABOR", nullptr, K::kLabor, V::kWindow, 1, 25, 12, 0},
    {"THANK", nullptr, K::kThank, V::kWindow, -8, 17, 12, 0},
    {"SIN", nullptr, K::kSine, V::kFrequency, 1, 5, 0, 0},
    {"COS", nullptr, K::kCosine, V::kFrequency, 1, 6, 0, 0},
    {"SINCOS", nullptr, K::kSinCos, V::kNone, 0, 0, 0, 0},
};

// The window message of each holiday (its value outside the limits).
int windowMessage(K k) {
  switch (k) {
    case K::kEaster:
      return 63;
    case K::kScEaster:
      return 64;
    case K::kLabor:
      return 65;
    default:
      return 66;
  }
}

// The rules a set of stored PREDEFINED rows keeps; the reason of the first
// that `r` breaks, or null.
const char* brokenRule(regressionSpec& r) {
  const int tdKinds = r.td.given + r.tdNoLpYear.given + r.td1Coef.given +
                      r.td1NoLpYear.given + r.tdStock.given;
  if (tdKinds > 1)
    return "TD, TDNOLPYEAR, TD1COEF, TD1NOLPYEAR (WEEKDAY) and TDSTOCK "
           "exclude each other";
  if (r.lpyear.given != 0) {
    if (r.td.given != 0) {
      r.td.values[6] = r.lpyear.values[0];
      r.td.fixed[6] = r.lpyear.fixed[0];
      r.lpyear.given = 0;
    } else if (r.td1Coef.given != 0) {
      r.lpyear.given = 0;
    } else if (r.lom.given != 0 || r.lomStock.given != 0) {
      return "LPYEAR cannot stand beside LOM, LOQ or LOMSTOCK, which hold the "
             "leap-year effect";
    }
  }
  if (r.lomStock.given != 0 && (r.td.given != 0 || r.td1Coef.given != 0))
    return "LOMSTOCK cannot stand beside TD or TD1COEF, which hold the "
           "leap-year effect";
  if (r.lom.given != 0 &&
      (r.td.given != 0 || r.td1Coef.given != 0 || r.tdStock.given != 0))
    return "LOM and LOQ cannot stand beside TD, TD1COEF or TDSTOCK, which hold "
           "the length-of-period effect";
  return nullptr;
}

// The row's values into `r` by its kind; false when the day of a stock
// trading-day regressor is refused (its message given).
bool takeRow(const storedPredefinedKind& k, const modelParmEntry& entry,
             double p, int whole, regressionSpec* r) {
  const double e = entry.estimate;
  const std::int32_t f = entry.fixed;
  const bool sine = k.kind == K::kSine;
  switch (k.kind) {
    case K::kConstant:
      setAll(r->constant, e, f);
      break;
    case K::kLom:
      setAll(r->lom, e, f);
      break;
    case K::kLpYear:
      setAll(r->lpyear, e, f);
      break;
    case K::kSeasonal:
      setAll(r->seasonal, e, f);
      break;
    case K::kMonth:
    case K::kQuarter:
      setSlot(r->seasonal, k.slot, e, f);
      break;
    case K::kTd:
      setAll(r->td, e, f);
      break;
    case K::kTdNoLpYear:
      setAll(r->tdNoLpYear, e, f);
      break;
    case K::kDayTd:
      setSlot(r->tdNoLpYear, k.slot, e, f);
      break;
    case K::kDayStock:
      if (!stockDay(entry, p, r->tdStockDay)) return false;
      setSlot(r->tdStock, k.slot, e, f);
      break;
    case K::kTd1Coef:
      setAll(r->td1Coef, e, f, 1);
      break;
    case K::kWeekday:
      setAll(r->td1NoLpYear, e, f);
      break;
    case K::kTdStock:
      if (!stockDay(entry, p, r->tdStockDay)) return false;
      setAll(r->tdStock, e, f);
      break;
    case K::kLomStock:
      setAll(r->lomStock, e, f);
      break;
    case K::kEaster:
      addWindow(r->easter, whole, e, f);
      break;
    case K::kScEaster:
      addWindow(r->scEaster, whole, e, f);
      break;
    case K::kLabor:
      addWindow(r->labor, whole, e, f);
      break;
    case K::kThank:
      addWindow(r->thank, whole, e, f);
      break;
    case K::kSine:
    case K::kCosine:
      addFrequency(r->sincos, whole, sine ? 1 : 0, e, f);
      break;
    case K::kSinCos:
      for (int q = 1; q <= 6; ++q) {
        addFrequency(r->sincos, q, 2, e, f);
        addFrequency(r->sincos, q, 2, e, f);  // one count per term
      }
      break;
  }
  return true;
}

}  // namespace

const storedPredefinedKind* storedPredefinedKinds(int& count) {
  count = static_cast<int>(std::size(kKinds));
  return kKinds;
}

int x12mdprd(outputLabels& labels, storedModelWork& stored, stepControl&,
             modelParmEntry* entry, regressionSpec* r, int period) {
  txupcase(entry->name, 32, INT_MAX);
  txupcase(entry->typeName, 32, INT_MAX);
  const double p = missingKey(entry->key) ? kMissing : entry->key;
  const char* name = entry->name;
  const int n = entry->nameLength;
  const msgArg row = msgArg::chars(n, name);
  r->predefinedGiven = 1;

  // 1. The name (and for a day of the week, the type name).
  const storedPredefinedKind* kind = nullptr;
  bool dayOfOtherType = false;
  for (const storedPredefinedKind& k : kKinds) {
    if (!named(name, n, k.name)) continue;
    if (k.typeName == nullptr ||
        named(entry->typeName, entry->typeLength, k.typeName)) {
      kind = &k;
      break;
    }
    dayOfOtherType = true;
  }
  if (kind == nullptr) {
    if (named(entry->typeName, entry->typeLength, "MV")) {
      if (stored.storedRegs.mvNoteGiven == 0) {
        stored.storedRegs.mvNoteGiven = 1;
        msg(96, {procText(labels).c_str()});
      }
      return -1;
    }
    if (dayOfOtherType)
      msg(msgno::kStoredDayType,
          {row, msgArg::chars(entry->typeLength, entry->typeName)});
    else
      msg(msgno::kStoredUnknownName, {row});
    return 1;
  }

  // 2. A name of the other seasonal period (JAN on a quarterly series, LOQ
  // on a monthly one, LABOR on a quarterly one) has no regressor there.
  if (kind->period != 0 && period != 0 && kind->period != period) {
    msg(msgno::kStoredOtherPeriod,
        {row, kind->period == 12 ? "monthly" : "quarterly", period});
    return 1;
  }

  // 3. _VALUE_: read as an int only when it is one (a value beyond the range
  // of an int, 1e20 say, skips the row with its value named).
  int low = kind->low, high = kind->high;
  const bool sine = kind->kind == K::kSine;
  if (kind->value == V::kFrequency && period > 0)
    high = sine ? period / 2 - 1 : period / 2;
  int whole = 0;
  // A window, a frequency or a day is a whole number: a fraction is named,
  // never cut to the number below it.
  if (kind->value != V::kNone && !missingKey(p) && fitsInt32(p) &&
      p != std::trunc(p)) {
    return msg(msgno::kStoredValueFraction,
               {row, columnCellText(p).c_str(), low, high}),
           1;
  }
  switch (kind->value) {
    case V::kNone:
      break;
    case V::kWindow:
      if (missingKey(p))
        return msg(msgno::kStoredValueMissing, {row, low, high}), 1;
      if (!fitsInt32(p))
        return msg(msgno::kStoredValueRange, {row, p, low, high}), 1;
      whole = static_cast<int>(p);
      if (whole < low || whole > high)
        return msg(windowMessage(kind->kind), {whole}), 1;
      break;
    case V::kFrequency:
      if (missingKey(p)) return msg(92, {row}), 1;
      if (!fitsInt32(p))
        return msg(msgno::kStoredValueRange, {row, p, low, std::max(high, 0)}),
               1;
      whole = static_cast<int>(p);
      if (whole < low || whole > high) {
        const int s = period > 0 ? period : 12;
        msg(msgno::kStoredFrequencyRange, {row, whole, s, s / 2 - 1, s / 2});
        return 1;
      }
      break;
    case V::kDay:
      break;  // stockDay below
  }

  // 4. The row into the specification; a row that breaks a rule of the
  // whole set is taken out again, so that the rows before it stand.
  const regressionSpec before = *r;
  if (!takeRow(*kind, *entry, p, whole, r)) return 1;
  if (const char* rule = brokenRule(*r); rule != nullptr) {
    *r = before;
    msg(msgno::kStoredRegressorConflict, {row, rule});
    return 1;
  }
  // The last season (DEC, QTR_4TH) is the one the seasonal regressors are
  // contrasts against: its row adds them, and its own estimate has no place.
  if ((kind->kind == K::kMonth || kind->kind == K::kQuarter) &&
      kind->slot == kind->period && kind->period == period)
    msg(msgno::kStoredReferenceSeason, {row});
  return 0;
}

namespace {

// Makes room for n more entries of the user-variable selection; false when
// nothing can be done (the given flag stays cleared).
bool sizeSelection(groupPools& pools, outputLabels& labels,
                   storedModelWork& stored, stepDataSets& dataSets, int n) {
  storedRegressors& g = stored.storedRegs;
  allocatorOps* pool = pools.groupPool;
  const long long base = g.table == nullptr
                             ? static_cast<long long>(dataSets.userEventCount)
                             : g.inUse;
  const long long capacity = base + n;
  if (capacity <= 0 || capacity > INT_MAX / 64) return false;
  auto* table = take<stepVariable>(pool, static_cast<std::size_t>(capacity));
  auto* status = take<std::int32_t>(pools.storedModelPool,
                                    static_cast<std::size_t>(capacity));
  auto* type =
      take<double>(pools.storedModelPool, static_cast<std::size_t>(capacity));
  auto* est =
      take<double>(pools.storedModelPool, static_cast<std::size_t>(capacity));
  auto* fixed = take<std::int32_t>(pools.storedModelPool,
                                   static_cast<std::size_t>(capacity));
  if (table == nullptr || status == nullptr || type == nullptr ||
      est == nullptr || fixed == nullptr) {
    noMemory(labels);
    return false;
  }
  for (long long i = 0; i < capacity; ++i) new (table + i) stepVariable();
  if (g.table == nullptr) {
    for (int i = 0;
         i < dataSets.userEventCount && dataSets.userVarList != nullptr; ++i)
      table[i] = dataSets.userVarList[i];
    g.inUse = dataSets.userEventCount;
    g.userEntries = dataSets.userAllCount;
  } else {
    for (int i = 0; i < g.inUse; ++i) {
      table[i] = g.table[i];
      if (g.status != nullptr && g.status[i] == -1) status[i] = -1;
    }
    give(pool, g.table);
  }
  give(pools.storedModelPool, g.status);
  give(pools.storedModelPool, g.userType, 0);
  give(pools.storedModelPool, g.estimate, 0);
  give(pools.storedModelPool, g.fixed, 0);
  g.table = table;
  g.capacity = static_cast<std::int32_t>(capacity);
  g.status = status;
  g.userType = type;
  g.estimate = est;
  g.fixed = fixed;
  return true;
}

void takeEntry(storedModelWork& s, int j, modelParmEntry* e) {
  storedRegressors& g = s.storedRegs;
  x12utype(e);
  // A type name that names no regressor type is read as a user regressor:
  // the warning names the guess, since its effect then goes to another
  // table (A9) than the type meant.
  const bool typeGiven =
      e->typeLength > 0 && !(e->typeLength == 1 && e->typeName[0] == '.');
  if (typeGiven && e->typeCode == 0)
    msg(9305, {msgArg::chars(e->nameLength, e->name),
               msgArg::chars(e->typeLength, e->typeName)});
  g.userType[j] = e->typeCode;
  g.estimate[j] = e->estimate;
  g.fixed[j] = e->fixed;
  g.applied = 1;
}

bool sameName(const stepVariable& v, const modelParmEntry& e) {
  return v.nameLength == e.nameLength &&
         xstcmp(v.name, e.name, e.nameLength) == 0;
}

// Entry i of the selection moved to its last place in use, the entries after
// it one place up (each keeping its status, type, estimate and fixed flag);
// returns the entry's new index.
int moveToEnd(storedRegressors& g, int i) {
  const int last = g.inUse - 1;
  std::rotate(g.table + i, g.table + i + 1, g.table + last + 1);
  std::rotate(g.status + i, g.status + i + 1, g.status + last + 1);
  std::rotate(g.userType + i, g.userType + i + 1, g.userType + last + 1);
  std::rotate(g.estimate + i, g.estimate + i + 1, g.estimate + last + 1);
  std::rotate(g.fixed + i, g.fixed + i + 1, g.fixed + last + 1);
  return last;
}

void eventEntry(groupContext& group, outputLabels& labels,
                storedModelWork& storedRec, stepContext& stepRec,
                modelParmEntry* e) {
  storedRegressors& g = storedRec.storedRegs;
  if (stepRec.eventSet == nullptr) stepRec.eventSet = evsetnew(nullptr);
  for (int i = 0; i < g.userEntries; ++i)
    if (sameName(g.table[i], *e)) {
      msg(msgno::kEventIsUserVariable, {msgArg::chars(e->nameLength, e->name)});
      return;
    }
  // A temporary change is stored without its rate of decay: it comes back
  // as the event of its name, with that event's rate.
  if (userTypeCode(e->typeName, e->typeLength) == kStoredTypeTC)
    msg(msgno::kStoredTcRateNotKept, {msgArg::chars(e->nameLength, e->name)});
  for (int i = g.userEntries; i < g.inUse; ++i)
    if (sameName(g.table[i], *e)) {
      // The table keeps the events of every model the group has read.  An
      // event an earlier series (or candidate) took goes to the end, after
      // those this model has taken so far: the model's regressors keep the
      // order of its rows, which an earlier series' rows must not change.
      if (g.status[i] == 0) i = moveToEnd(g, i);
      if (g.status[i] != -1) g.status[i] = 1;
      takeEntry(storedRec, i, e);
      return;
    }
  if (g.inUse >= g.capacity) return;
  const int i = g.inUse;
  eventTimeIndex index;
  extendedInterval cycle;
  index.first = group.timeValues != nullptr ? group.timeValues[0] : kMissing;
  index.interval.interval = group.stepInterval;
  index.interval.cycle = &cycle;
  // The seasonal cycle and season count of the step's interval, as the
  // series reader gives the events of the EVENT statement: the regressor of
  // a stored event is the one the statement would build.
  zintsetc(&index.interval, index.first, nullptr, nullptr);
  int handle = 0;
  xfmfind(currentSession(), stepRec.dateInformat, 32, 'F', nullptr, &handle);
  index.format = handle;
  index.count = group.workArrayLength;
  char name[33] = {};
  std::memcpy(name, e->name,
              static_cast<std::size_t>(std::clamp<int>(e->nameLength, 0, 32)));
  allocatorOps* slot = group.groupPool;
  int status = 0;
  const eventRegressor* r = evregr(
      name, static_cast<eventSet*>(stepRec.eventSet), &index, &slot, &status);
  stepVariable& v = g.table[i];
  v = stepVariable();
  v.length = 8;
  std::memset(v.name, ' ', sizeof v.name);
  std::memcpy(v.name, e->name, 32);
  v.nameLength = e->nameLength;
  if (r != nullptr) {
    v.value = reinterpret_cast<unsigned char*>(r->values);
    g.status[i] = 1;
  } else {
    auto* values = take<double>(
        group.groupPool,
        static_cast<std::size_t>(std::max(1, group.workArrayLength)));
    if (values == nullptr) return noMemory(labels);
    std::fill(values, values + std::max(1, group.workArrayLength), kMissing);
    v.value = reinterpret_cast<unsigned char*>(values);
    g.status[i] = -1;
    msg(msgno::kEventRegressorMissing, {msgArg::chars(e->nameLength, e->name)});
  }
  ++g.inUse;
  takeEntry(storedRec, i, e);
}

}  // namespace

int x12mdreg(groupContext& group, outputLabels& labels, storedModelWork& stored,
             stepContext& step, modelParmList** listSlot) {
  storedRegressors& g = stored.storedRegs;
  g.given = 0;
  modelParmList* list = listSlot != nullptr ? *listSlot : nullptr;
  if (list == nullptr || list->count == 0) return 0;
  if (!sizeSelection(group, labels, stored, step, list->count)) return 0;
  // Every entry's status counts: one rejected entry rejects the list, even
  // when a later entry is taken.
  int result = 0;
  for (modelParmEntry* e = list->first; e != nullptr; e = e->next) {
    if (e->origin == kOriginInput) {
      int found = -1;
      for (int j = 0; j < g.userEntries && found < 0; ++j)
        if (sameName(g.table[j], *e)) found = j;
      if (found >= 0) {
        g.status[found] = 1;
        takeEntry(stored, found, e);
      } else {
        char upper[32];
        std::memcpy(upper, e->name, 32);
        txupcase(upper, 32, INT_MAX);
        msg(88, {msgArg::chars(e->nameLength, upper)});
      }
    } else if (e->origin == kOriginEvent) {
      eventEntry(group, labels, stored, step, e);
    } else if (e->origin == kOriginPredefined) {
      const int r = x12mdprd(labels, stored, step, e, &g.spec,
                             storedSeasons(&group.stepInterval));
      if (r > 0) result = r;
    } else {
      msg(msgno::kStoredRegressorNoOrigin,
          {msgArg::chars(e->nameLength, e->name)});
    }
  }
  if (g.spec.predefinedGiven != 0 || g.applied != 0) g.given = 1;
  return result;
}

namespace {

void releaseArimaAndRegressors(groupPools& pools, storedModelWork& stored) {
  allocatorOps* ops = pools.storedModelPool;
  ZTSMdlFreeArima(ops, stored.storedArima);
  stored.storedArima = nullptr;
  x12frarm(ops, &stored.seriesOrders);
  x12trclr(&stored.storedTransform);
  stored.seriesModelSource = 0;
  ZTSMdlFreeRegs(ops, stored.storedParms);
  stored.storedParms = nullptr;
  stored.storedRegs.given = 0;
  x12rgdef(&stored.storedRegs.spec);
}

}  // namespace

void x12mdend(groupPools& pools, storedModelWork& stored) {
  if (pools.storedModelPool != nullptr)
    releaseArimaAndRegressors(pools, stored);
}

void x12mdclr(groupPools& pools, storedModelWork& stored) {
  allocatorOps* ops = pools.storedModelPool;
  if (ops == nullptr) return;
  releaseArimaAndRegressors(pools, stored);
  ZTSMdlFreeAdjust(ops, stored.storedAdjust);
  stored.storedAdjust = nullptr;
  stored.storedPrior.given = 0;
  x12rgdef(&stored.storedPrior.block);
  stored.storedPrior.kind = 0;
  stored.storedPrior.priorUse = stored.storedPrior.forecastUse = 0;
  stored.storedPrior.priorOperation = stored.storedPrior.forecastOperation = 0;
}

void x12mdgrp(groupPools& pools, storedModelWork& stored) {
  storedRegressors& g = stored.storedRegs;
  give(pools.storedModelPool, g.status);
  give(pools.storedModelPool, g.userType);
  give(pools.storedModelPool, g.estimate);
  give(pools.storedModelPool, g.fixed);
  g.table = nullptr;  // went with the group's pool
  g.status = nullptr;
  g.userType = g.estimate = nullptr;
  g.fixed = nullptr;
  g.capacity = g.inUse = g.userEntries = 0;
}

int x12mdlin(groupContext& groupRec, outputLabels& labels,
             storedModelWork& storedRec, stepContext& step,
             const storedName* seriesName, const storedName* modelName,
             int candidate) {
  // 1. A group without rows in MDLINFOIN= has no stored model; what an
  // earlier group read must not reach its series.
  if (groupRec.mdlInfoMatch != 0) {
    x12mdclr(groupRec, storedRec);
    return 0;
  }
  // 2. The pool of the stored models.
  if (groupRec.storedModelPool == nullptr) {
    const int status =
        xmpnew(&groupRec.storedModelPool, 0, 1024, 2, currentSession());
    if (status < 0 || groupRec.storedModelPool == nullptr) {
      groupRec.storedModelPool = nullptr;
      xcdstat(nullptr, status);
      xrcset(kRcNoMemory, 0);
      return 0;
    }
  }
  allocatorOps* ops = groupRec.storedModelPool;
  // 3. The previous stored model goes.
  x12mdclr(groupRec, storedRec);
  // 4. Read.
  const std::string proc = procText(labels);
  storedModelTarget target{&storedRec.storedAdjust, &storedRec.storedParms,
                           &storedRec.storedArima, &storedRec.storedPeriods,
                           &storedRec.storedWork};
  const int traces[5] = {};
  const int read = ZTSMdlReadSpec(&step.mdlInfoInNode, &step.mdlInfoInRow,
                                  seriesName, modelName, &groupRec.stepInterval,
                                  ops, &storedRec.storedFlags, target, traces,
                                  candidate, proc.c_str());
  // 5. The ARIMA part.
  const storedModelFlags& f = storedRec.storedFlags;
  if (storedRec.storedArima != nullptr) {
    const int refused =
        x12mdarm(groupRec, labels, storedRec, step, &storedRec.storedArima);
    if (refused != 0) {
      // A part refused for a reason already given is not said to have the
      // wrong factors or lags.
      msg(refused == kRefusedWithReason ? 9481 : 86);
      ZTSMdlFreeArima(ops, storedRec.storedArima);
      storedRec.storedArima = nullptr;
      x12frarm(ops, &storedRec.seriesOrders);
      x12trclr(&storedRec.storedTransform);
      storedRec.seriesModelSource = 0;
    }
  } else if (step.pickmdl.arimaMiss.value > 0 && step.arimaModelGiven != 0 &&
             (f.noiseVariance || f.transformation || f.constant ||
              f.regression || f.orders || storedRec.storedAdjust != nullptr)) {
    x12ordcp(&step.arimaStmtRecord, &storedRec.seriesOrders);
    storedRec.seriesModelSource = 2;
  }
  // 6. Regressors.
  if (storedRec.storedParms != nullptr &&
      x12mdreg(groupRec, labels, storedRec, step, &storedRec.storedParms) !=
          0) {
    msg(89, {proc.c_str()});
    ZTSMdlFreeRegs(ops, storedRec.storedParms);
    storedRec.storedParms = nullptr;
  }
  // 7. Prior adjustments.
  if (storedRec.storedAdjust != nullptr &&
      x12mdadj(labels, storedRec, &storedRec.storedAdjust) != 0) {
    msg(97, {proc.c_str()});
    ZTSMdlFreeAdjust(ops, storedRec.storedAdjust);
    storedRec.storedAdjust = nullptr;
  }
  storedRec.storedReadResult = read == 1 ? 1 : 0;
  return read == 1 ? 1 : 0;
}

}  // namespace zov
