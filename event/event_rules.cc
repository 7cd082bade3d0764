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

// The element-wise ADD of one pair away from the fast path: a missing
// operand gives the other one, a sum beyond the finite range is clamped.
[[gnu::noinline]] double addSlow(double a, double b) {
  const bool ma = notFinite(a), mb = notFinite(b);
  return ma ? b : mb ? a : present(a, b, kRuleAdd);
}

// ADD in one pass: a sum well inside the finite range needs neither the
// missing test (a missing or infinite operand makes the sum NaN or
// infinite) nor the clamp; any other element takes the full rule from its
// operands, which are still at hand when `result` is one of them.
void addArrays(const double* first, const double* second, double* result,
               std::int64_t count) {
  std::int64_t i = 0;
  // Four at a time: one test for the four sums (the adds pair up in vector
  // registers); a group with a sum outside goes element by element.
  for (; i + 4 <= count; i += 4) {
    const double a0 = first[i], a1 = first[i + 1], a2 = first[i + 2],
                 a3 = first[i + 3];
    const double b0 = second[i], b1 = second[i + 1], b2 = second[i + 2],
                 b3 = second[i + 3];
    const double s0 = a0 + b0, s1 = a1 + b1, s2 = a2 + b2, s3 = a3 + b3;
    const double m =
        std::fabs(s0) + std::fabs(s1) + std::fabs(s2) + std::fabs(s3);
    if (m < 1e307) {
      result[i] = s0;
      result[i + 1] = s1;
      result[i + 2] = s2;
      result[i + 3] = s3;
    } else {
      result[i] = addSlow(a0, b0);
      result[i + 1] = addSlow(a1, b1);
      result[i + 2] = addSlow(a2, b2);
      result[i + 3] = addSlow(a3, b3);
    }
  }
  for (; i < count; ++i) {
    const double a = first[i], b = second[i];
    const double sum = a + b;
    result[i] = std::fabs(sum) < 1e307 ? sum : addSlow(a, b);
  }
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
