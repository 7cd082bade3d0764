// Readers of the REGRESSION, ADJUST and EVENT statements.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "common/messages.h"
#include "entry/reader.h"
#include "entry/stmt_common.h"
#include "entry/stmt_settings.h"
#include "event/event.h"
#include "numeric/missing.h"

namespace zov {
namespace {

// Predefined regressor item codes.
enum : int {
  kItemLom = 2,
  kItemLpYear = 3,
  kItemConstant = 4,
  kItemSeasonal = 5,
  kItemTd = 6,
  kItemTdNoLpYear = 7,
  kItemTd1Coef = 8,
  kItemTd1NoLpYear = 9,
  kItemLomStock = 10,
  kItemEaster = 11,
  kItemScEaster = 12,
  kItemLabor = 13,
  kItemThank = 14,
  kItemTdStock = 15,
  kItemSinCos = 16,
};

// The keyword of a regressor item without a window, for a message.
const char* itemName(int code) {
  static const char* const kNames[] = {
      "",   "",       "LOM",     "LPYEAR",      "CONSTANT", "SEASONAL",
      "TD", "TDNOLPYEAR", "TD1COEF", "TD1NOLPYEAR", "LOMSTOCK"};
  return code >= 0 && code <= kItemLomStock ? kNames[code] : "";
}

// The keyword of a regressor item as the messages name it: a holiday
// window or a SINCOS frequency with its number.
std::string itemLabel(int code, std::int32_t param) {
  static const char* const kWindowed[] = {"EASTER", "SCEASTER", "LABOR",
                                          "THANK"};
  if (code >= kItemEaster && code <= kItemThank)
    return std::string(kWindowed[code - kItemEaster]) + "(" +
           std::to_string(param) + ")";
  if (code == kItemSinCos) return "SINCOS(" + std::to_string(param) + ")";
  if (code == kItemTdStock) return "TDSTOCK(" + std::to_string(param) + ")";
  return itemName(code);
}

// Walks the B= values of one PREDEFINED= list: each call takes the next
// value with its F flag, or the missing value and 0 past the list's end.
class valueCursor {
 public:
  valueCursor(const statementNode& node, int first, int end)
      : values_(node.slot(opt::regression::valuesSlot)),
        fixed_(node.slot(opt::regression::fixedSlot)),
        next_(first),
        end_(std::min(end, slotListCount(values_))) {}
  void take(double& value, std::int32_t& fixed) {
    if (next_ < end_) {
      value = slotListValue(values_, next_);
      fixed = next_ < slotListCount(fixed_)
                  ? (truncInt(slotListValue(fixed_, next_)) != 0 ? 1 : 0)
                  : 0;
    } else {
      value = kMissing;
      fixed = 0;
    }
    ++next_;
  }
  // The values of the list past those its items took, and the first.
  int unused() const { return std::max(end_ - next_, 0); }
  int next() const { return next_; }

 private:
  const optionSlot& values_;
  const optionSlot& fixed_;
  int next_;
  int end_;
};

template <int N>
void takeValues(valueCursor& cursor, predefinedSetting<N>& setting, int n) {
  setting.given = 1;
  for (int i = 0; i < n; ++i) cursor.take(setting.values[i], setting.fixed[i]);
}

// A holiday item with a window: counted per distinct window.  A window
// listed again takes the starting value of its last listing, as a regressor
// without a window does.
void addWindow(windowedSetting& w, std::int32_t window, double value,
               std::int32_t fixed) {
  w.given = 1;
  for (int i = 0; i < w.windowCount; ++i) {
    if (w.window[i] == window) {
      ++w.count[i];
      w.value[i] = value;
      w.fixed[i] = fixed;
      return;
    }
  }
  if (w.windowCount >= kMaxWindows) return;
  const int i = w.windowCount++;
  w.window[i] = window;
  w.count[i] = 1;
  w.value[i] = value;
  w.fixed[i] = fixed;
}

// The seasonal period the PREDEFINED= lists are read for: the one of the
// group's series once it is known (a step dated by its DATE= values alone
// learns it from the first group), else the PROC statement's, monthly when
// that gives none; 0 for an interval that is neither monthly nor quarterly.
int readPeriod(const statementOptions& state) {
  if (state.statementPeriod == 12 || state.statementPeriod == 4)
    return state.statementPeriod;
  const procOptions& p = state.proc;
  if (p.interval.kind != 0)
    return p.interval.code == kIntMonth ? 12 : p.interval.code == kIntQtr ? 4 : 0;
  return p.period == 12 || p.period == 0 ? 12 : p.period == 4 ? 4 : 0;
}

struct windowRule {
  int item;
  int low;
  int high;
  int message;
};
constexpr windowRule kWindowRules[] = {{kItemEaster, 1, 25, 63},
                                       {kItemScEaster, 1, 24, 64},
                                       {kItemLabor, 1, 25, 65},
                                       {kItemThank, -8, 17, 66}};

// Names a regressor that a REGRESSION statement gives again: twice in one
// PREDEFINED= list (637/9467), in two lists of the statement (637/9700), or
// after an earlier statement (637/9933).  A holiday window and a SINCOS
// frequency are regressors of their own; one outside its range (skipped
// with its own message) names nothing.
class regressorNaming {
 public:
  regressorNaming(const regressionSpec& r, int sincosTop)
      : sincosTop_(sincosTop),
        windows_{r.easter, r.scEaster, r.labor, r.thank},
        sincos_(r.sincos) {
    earlier_[kItemLom] = r.lom.given != 0;
    earlier_[kItemLpYear] = r.lpyear.given != 0;
    earlier_[kItemConstant] = r.constant.given != 0;
    earlier_[kItemSeasonal] = r.seasonal.given != 0;
    earlier_[kItemTd] = r.td.given != 0;
    earlier_[kItemTdNoLpYear] = r.tdNoLpYear.given != 0;
    earlier_[kItemTd1Coef] = r.td1Coef.given != 0;
    earlier_[kItemTd1NoLpYear] = r.td1NoLpYear.given != 0;
    earlier_[kItemLomStock] = r.lomStock.given != 0;
    earlier_[kItemTdStock] = r.tdStock.given != 0;
    earlierStockDay_ = r.tdStockDay;
  }

  // Item `code` with window or frequency `param`, in list `list`; `again`:
  // the lists are read once more and say nothing.
  void note(int code, std::int32_t param, int list, bool again) {
    std::int32_t key = 0;
    if (!keyOf(code, param, key)) return;
    auto seen = std::find_if(named_.begin(), named_.end(),
                             [&](const namedItem& n) {
                               return n.code == code && n.param == key;
                             });
    if (!again) {
      const std::string name = itemLabel(code, key);
      if (seen != named_.end())
        message637(seen->list == list ? 9467 : msgno::kRegressorInTwoLists,
                   {name.c_str()});
      else if (givenEarlier(code, key))
        message637(9933, {name.c_str()});
    }
    if (seen == named_.end())
      named_.push_back({code, key, list});
    else
      seen->list = list;
  }

 private:
  struct namedItem {
    int code;
    std::int32_t param;
    int list;  // the last list that named it
  };

  bool keyOf(int code, std::int32_t param, std::int32_t& key) const {
    key = 0;
    if (code >= kItemEaster && code <= kItemThank) {
      const windowRule& rule = kWindowRules[code - kItemEaster];
      key = param;
      return param >= rule.low && param <= rule.high;
    }
    if (code == kItemSinCos) {
      key = param;
      return param >= 1 && param <= sincosTop_;
    }
    // TDSTOCK is named again only with its own day; another day replaces
    // it, said where the day is read.
    if (code == kItemTdStock) key = param;
    return code >= kItemLom && code <= kItemTdStock;
  }

  bool givenEarlier(int code, std::int32_t key) const {
    if (code >= kItemEaster && code <= kItemThank) {
      const windowedSetting& w = windows_[code - kItemEaster];
      return std::find(w.window, w.window + w.windowCount, key) !=
             w.window + w.windowCount;
    }
    if (code == kItemTdStock)
      return earlier_[code] && earlierStockDay_ == key;
    if (code >= kItemLom && code <= kItemTdStock) return earlier_[code];
    return std::find(sincos_.frequency,
                     sincos_.frequency + sincos_.frequencyCount,
                     key) != sincos_.frequency + sincos_.frequencyCount;
  }

  int sincosTop_;
  bool earlier_[kItemTdStock + 1] = {};
  std::int32_t earlierStockDay_ = 0;
  windowedSetting windows_[4];
  sincosSetting sincos_;
  std::vector<namedItem> named_;
};

// SINCOS=: the values of one frequency (one for the top frequency, two
// otherwise); a frequency given again counts once more.  `again`: the lists
// are read once more for the period of the group's series, and only what
// the first reading (monthly) could not tell is said.  False after a
// statement error.
bool takeSinCos(stepContext& state, valueCursor& cursor, std::int32_t param,
                double written, bool again) {
  const int period = readPeriod(state);
  if (period == 0) {
    message637(104);
    statementError(state);
    return false;
  }
  const int top = period / 2;
  const int n = param == top ? 1 : 2;
  double values[2] = {kMissing, kMissing};
  std::int32_t flags[2] = {0, 0};
  for (int v = 0; v < n; ++v) cursor.take(values[v], flags[v]);
  if (param < 1 || param > top) {
    if (!again || (param >= 1 && param <= 6))
      message637(msgno::kSincosFrequency, {written});
    return true;
  }
  sincosSetting& sc = state.regression.sincos;
  sc.given = 1;
  int at = 0;
  while (at < sc.frequencyCount && sc.frequency[at] != param) ++at;
  if (at == sc.frequencyCount) {
    ++sc.frequencyCount;
    sc.frequency[at] = param;
  }
  // A frequency listed again takes the values of its last listing.
  for (int v = 0; v < 2; ++v) {
    sc.values[at][v] = values[v];
    sc.fixed[at][v] = flags[v];
  }
  ++sc.count[at];
  return true;
}

// The PREDEFINED= items that cannot stand together; false after a
// statement error.
bool predefinedCombinations(stepControl& state, const regressionSpec& r) {
  const int tdKinds = r.td.given + r.tdStock.given + r.td1Coef.given +
                      r.tdNoLpYear.given + r.td1NoLpYear.given;
  if (tdKinds > 1) {
    message637(47);
    statementError(state);
    return false;
  }
  if ((r.lpyear.given &&
       (r.td.given || r.td1Coef.given || r.lom.given || r.lomStock.given)) ||
      (r.lomStock.given && (r.td.given || r.td1Coef.given))) {
    message637(msgno::kLeapYearConflict);
    statementError(state);
    return false;
  }
  if (r.lom.given && (r.td.given || r.td1Coef.given || r.tdStock.given)) {
    message637(49);
    statementError(state);
    return false;
  }
  return true;
}

// Reads the PREDEFINED= lists; false after a statement error.  `again` as
// for takeSinCos.
bool readPredefined(stepContext& state, const statementNode& node,
                    bool again) {
  regressionSpec& r = state.regression;
  const optionSlot& items = node.slot(opt::regression::itemsSlot);
  const optionSlot& params = node.slot(opt::regression::parametersSlot);
  const optionSlot& itemEnds = node.slot(opt::regression::itemEndsSlot);
  const optionSlot& valueEnds = node.slot(opt::regression::valueEndsSlot);
  const int itemCount = slotListCount(items);
  const int listCount =
      slotListCount(itemEnds) > 0 ? slotListCount(itemEnds) : 1;
  const int seasonalValues = readPeriod(state) == 4 ? 3 : 11;

  regressorNaming naming(r, readPeriod(state) / 2);

  int first = 0;
  for (int list = 0; list < listCount; ++list) {
    const int end =
        slotListCount(itemEnds) > 0
            ? std::min(truncInt(slotListValue(itemEnds, list)), itemCount)
            : itemCount;
    // B= list `list` gives this list its values.
    const int valueFirst = list > 0 && list - 1 < slotListCount(valueEnds)
                               ? truncInt(slotListValue(valueEnds, list - 1))
                               : 0;
    const int valueEnd =
        list < slotListCount(valueEnds)
            ? truncInt(slotListValue(valueEnds, list))
            : (list == 0 ? slotListCount(node.slot(opt::regression::valuesSlot))
                         : valueFirst);
    valueCursor cursor(node, valueFirst, valueEnd);
    for (int i = first; i < end; ++i) {
      const int code = truncInt(slotListValue(items, i));
      // The window or frequency as written, for the messages: one beyond
      // the range of an int is named as given, not as its clamped value.
      const double written =
          i < slotListCount(params) ? slotListValue(params, i) : 0;
      const std::int32_t param = truncInt(written);
      double value = 0;
      std::int32_t fixed = 0;
      naming.note(code, param, list, again);
      switch (code) {
        case kItemLom:
          takeValues(cursor, r.lom, 1);
          break;
        case kItemLpYear:
          takeValues(cursor, r.lpyear, 1);
          break;
        case kItemConstant:
          takeValues(cursor, r.constant, 1);
          break;
        case kItemSeasonal:
          takeValues(cursor, r.seasonal, seasonalValues);
          break;
        case kItemTd:
          takeValues(cursor, r.td, 7);
          r.lpyear.values[0] = r.td.values[6];
          r.lpyear.fixed[0] = r.td.fixed[6];
          break;
        case kItemTdNoLpYear:
          takeValues(cursor, r.tdNoLpYear, 6);
          break;
        case kItemTd1Coef:
          takeValues(cursor, r.td1Coef, 2);
          r.lpyear.values[0] = r.td1Coef.values[1];
          r.lpyear.fixed[0] = r.td1Coef.fixed[1];
          break;
        case kItemTd1NoLpYear:
          takeValues(cursor, r.td1NoLpYear, 1);
          break;
        case kItemLomStock:
          takeValues(cursor, r.lomStock, 1);
          break;
        case kItemTdStock:
          // The model holds one stock trading day: a later day replaces
          // the earlier one, and the day dropped is named.
          if (!again && r.tdStock.given && r.tdStockDay != param)
            message637(msgno::kStockDayReplaced, {r.tdStockDay, param});
          r.tdStockDay = param;
          takeValues(cursor, r.tdStock, 6);
          break;
        case kItemEaster:
        case kItemScEaster:
        case kItemLabor:
        case kItemThank: {
          cursor.take(value, fixed);
          const windowRule& rule = kWindowRules[code - kItemEaster];
          if (param < rule.low || param > rule.high) {
            if (!again) message637(rule.message, {written});
            break;
          }
          windowedSetting& w = code == kItemEaster     ? r.easter
                               : code == kItemScEaster ? r.scEaster
                               : code == kItemLabor    ? r.labor
                                                       : r.thank;
          addWindow(w, param, value, fixed);
          break;
        }
        case kItemSinCos:
          if (!takeSinCos(state, cursor, param, written, again)) return false;
          break;
        default:
          break;
      }
    }
    // B= values beyond those the regressors of the list take are named,
    // once, for the period of the series: a step dated by DATE= alone reads
    // the lists again when it knows it, and says it then.
    const bool periodKnown = again || state.proc.intervalGiven;
    if (const int left = cursor.unused(); left > 0 && periodKnown) {
      const int taken = cursor.next() - valueFirst;
      message637(9468,
                 {valueEnd - valueFirst, taken, left,
                  slotListValue(node.slot(opt::regression::valuesSlot),
                                cursor.next())});
    }
    first = end;
  }

  // Given flags without a counted window or frequency are cleared.
  for (windowedSetting* w : {&r.easter, &r.scEaster, &r.labor, &r.thank})
    if (w->windowCount == 0) w->given = 0;
  if (r.sincos.frequencyCount == 0) r.sincos.given = 0;

  // Combinations that cannot stand together.
  return predefinedCombinations(state, r);
}

// A list of values 1..n into n flags; true when any value was in range.
bool readItemFlags(const optionSlot& list, std::int32_t* flags, int n) {
  bool any = false;
  for (int i = 0; i < slotListCount(list); ++i) {
    const std::int32_t v = truncInt(slotListValue(list, i));
    if (v >= 1 && v <= n) {
      flags[v - 1] = 1;
      any = true;
    }
  }
  return any;
}

}  // namespace

void x12regr(stepContext& state, statementNode& node) {
  regressionSpec& r = state.regression;
  state.regressionGiven = 1;
  state.regressionStatementGiven = 1;
  if (node.slot(opt::regression::aicTestSlot).given() &&
      readItemFlags(node.slot(opt::regression::aicTestSlot), r.aicTest,
                    kAicTestCount))
    r.aicTestGiven = 1;
  if (node.slot(opt::regression::noApplySlot).given()) {
    r.noApplyGiven = 1;
    readItemFlags(node.slot(opt::regression::noApplySlot), r.noApply,
                  kNoApplyCount);
  }
  if (node.slot(opt::regression::easterMeansSlot).given()) {
    state.easterMeansGiven = 1;
    state.easterMeansValue = integerOf(node, opt::regression::easterMeansSlot);
  }
  if (node.bit(opt::regression::predefined)) {
    r.predefinedGiven = 1;
    readPredefined(state, node, false);
  }
}

void x12regrPeriod(stepContext& state, const statementNode* first,
                   int period) {
  // Read once for the first group's period, monthly too: the first reading
  // left unsaid what depends on it.
  if (state.proc.intervalGiven || (period != 12 && period != 4) ||
      period == state.statementPeriod)
    return;
  state.statementPeriod = period;
  // PREDEFINED= is read anew; AICTEST= and NOAPPLY= stay as read.
  regressionSpec& r = state.regression;
  regressionSpec kept = r;
  r = regressionSpec{};
  r.aicTestGiven = kept.aicTestGiven;
  std::copy(std::begin(kept.aicTest), std::end(kept.aicTest), r.aicTest);
  r.noApplyGiven = kept.noApplyGiven;
  std::copy(std::begin(kept.noApply), std::end(kept.noApply), r.noApply);
  for (const statementNode* node = first; node != nullptr; node = node->next)
    if (std::memcmp(node->name, "REGRESSION", 10) == 0 &&
        node->bit(opt::regression::predefined)) {
      r.predefinedGiven = 1;
      readPredefined(state, *node, true);
    }
  if (state.adjust.lom) state.adjust.kind = period == 4 ? 3 : 2;
}

void x12adjst(stepContext& state, statementNode& node) {
  adjustOptions& a = state.adjust;
  state.adjustGiven = 1;
  if (!node.bit(opt::adjust::predefined)) return;
  a.predefinedGiven = 1;
  const optionSlot& items = node.slot(opt::adjust::itemsSlot);
  for (int i = 0; i < slotListCount(items); ++i) {
    const int code = truncInt(slotListValue(items, i));
    // Named again, in this list or an earlier ADJUST statement: the factor
    // divides the series once, as a regressor named again is held once.
    if ((code == kItemLom && a.lom) || (code == kItemLpYear && a.lpyear))
      message637(9589, {code == kItemLpYear      ? "LPYEAR"
                        : readPeriod(state) == 4 ? "LOQ"
                                                 : "LOM"});
    if (code == kItemLom) {
      a.lom = 1;
      a.kind = readPeriod(state) == 4 ? 3 : 2;
    } else if (code == kItemLpYear) {
      a.lpyear = 1;
      a.kind = 4;
    }
  }
  if (a.lom && a.lpyear) {
    message637(msgno::kAdjustLomAndLpyear);
    statementError(state);
  }
}

void x12event(stepContext& state, statementNode& node) {
  if (state.eventSet == nullptr) {
    state.eventSet = evsetnew(nullptr);
    if (state.eventSet == nullptr) {  // reported with 1016
      state.accepted = 0;
      return;
    }
  }
  auto* selection = static_cast<eventName*>(state.eventSelection);
  evselect(node, static_cast<eventSet*>(state.eventSet), &selection);
  state.eventSelection = selection;
  state.regressionGiven = 1;
  state.eventsPresent = 1;
}

}  // namespace zov
