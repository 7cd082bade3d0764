// Merging two values, or two arrays of values, by an event's rule.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "event/internal.h"

namespace zov {

namespace {

constexpr double kBig = std::numeric_limits<double>::max();

bool validRule(int rule) { return rule >= kRuleAdd && rule <= kRuleOr; }

// The rule applied to two present values (rule already checked).
inline double present(double a, double b, int rule) {
  switch (rule) {
    case kRuleAdd:
      if (a > 0 && b > 0 && b > kBig - a) return kBig;
      if (a < 0 && b < 0 && b < -kBig - a) return -kBig;
      return a + b;
    case kRuleMax:
      return a > b ? a : b;
    case kRuleMin:
      return a < b ? a : b;
    case kRuleMinNz:
      if (a == 0) return b;
      if (b == 0) return a;
      return a < b ? a : b;
    case kRuleMinMag:
      return std::fabs(b) > std::fabs(a) ? a : b;
    case kRuleMult:
      if (std::fabs(a) > 1 && std::fabs(b) > 1 &&
          std::fabs(b) > kBig / std::fabs(a))
        return (a < 0) != (b < 0) ? -kBig : kBig;
      return a * b;
    case kRuleAnd:
      return a == 0 || b == 0 ? 0.0 : 1.0;
    default:  // OR
      return a != 0 || b != 0 ? 1.0 : 0.0;
  }
}

// One loop per rule: the rule is a template argument, so the switch above
// folds away inside the loop.
template <int R>
void mergeArrays(const double* first, const double* second, double* result,
                 std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i) {
    const double a = first[i];
    const double b = second[i];
    const bool ma = notFinite(a), mb = notFinite(b);
    if constexpr (R == kRuleMult || R == kRuleAnd) {
      result[i] = ma || mb ? kMissing : present(a, b, R);
    } else if constexpr (R == kRuleOr) {
      result[i] = (!ma && a != 0) || (!mb && b != 0) ? 1.0 : 0.0;
    } else {
      result[i] = ma ? b : mb ? a : present(a, b, R);
    }
  }
}

// ADD by blocks: a block whose sums all lie well inside the finite range
// needs neither the missing test (a missing or infinite operand makes the
// sum NaN or infinite) nor the clamp, and its loop vectorises; any other
// block goes element by element.  The block is summed aside first, so the
// operands are intact when `result` is one of them.
void addArrays(const double* first, const double* second, double* result,
               std::int64_t count) {
  constexpr std::int64_t kBlock = 256;
  double sums[kBlock];
  std::int64_t at = 0;
  for (; at + kBlock <= count; at += kBlock) {
    int outside = 0;
    for (std::int64_t i = 0; i < kBlock; ++i) {
      sums[i] = first[at + i] + second[at + i];
      outside |= !(std::fabs(sums[i]) < 1e307);
    }
    if (outside == 0) {
      std::memcpy(result + at, sums, sizeof sums);
    } else {
      mergeArrays<kRuleAdd>(first + at, second + at, result + at, kBlock);
    }
  }
  mergeArrays<kRuleAdd>(first + at, second + at, result + at, count - at);
}

}  // namespace

double evrule(double a, double b, int rule, int* status) {
  *status = 0;
  if (notFinite(a)) return b;
  if (notFinite(b)) return a;
  if (!validRule(rule)) {
    *status = 14;
    return kMissing;
  }
  return present(a, b, rule);
}

int evrulev(const double* first, const double* second, double* result,
            std::int64_t count, int rule) {
  if (!validRule(rule)) return 14;
  if (count <= 0) return 0;
  switch (rule) {
    case kRuleAdd:
      addArrays(first, second, result, count);
      break;
    case kRuleMax:
      mergeArrays<kRuleMax>(first, second, result, count);
      break;
    case kRuleMin:
      mergeArrays<kRuleMin>(first, second, result, count);
      break;
    case kRuleMinNz:
      mergeArrays<kRuleMinNz>(first, second, result, count);
      break;
    case kRuleMinMag:
      mergeArrays<kRuleMinMag>(first, second, result, count);
      break;
    case kRuleMult:
      mergeArrays<kRuleMult>(first, second, result, count);
      break;
    case kRuleAnd:
      mergeArrays<kRuleAnd>(first, second, result, count);
      break;
    default:
      mergeArrays<kRuleOr>(first, second, result, count);
      break;
  }
  return 0;
}

}  // namespace zov
