/*
 * Compares two spans, each a start date and a length, and can log a message for each of four tests
 * that fails. The tests are independent, so one call may log several. The unnamed entry point
 * forwards to the named one, which holds all the logic.
 */
#include "regarima/spans.h"

#include <algorithm>
#include <cstring>

#include "common/messages.h"
#include "numeric/series.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/host_context.h"

namespace zov {
namespace {

// Room for the longest span label of the catalogue, whole.
constexpr int kLabelRoom = 128;

// A span label: message `number` of catalogue 637, NUL-terminated.
void label(int number, char (&buffer)[kLabelRoom]) {
  // The clamp keeps the terminator inside the buffer whatever is returned: a negative count gives
  // an empty label, and one above 127 ends it at index 127.
  const int n =
      xmsfmt(currentSession(), buffer, kLabelRoom - 1, kCatX12, number);
  buffer[std::clamp(n, 0, kLabelRoom - 1)] = '\0';
}

}  // namespace

int spnchkn(stepControl& state, int outerLabel, seriesDate outerStart,
            int outerLength, int innerLabel, seriesDate innerStart,
            int innerLength, int s, const char* name, std::int16_t nameLength) {
  char outer[kLabelRoom], inner[kLabelRoom], name36[36] = {};
  label(outerLabel, outer);
  label(innerLabel, inner);
  if (name != nullptr && nameLength > 0)
    std::memcpy(name36, name,
                static_cast<std::size_t>(std::min<int>(nameLength, 35)));
  const bool named = name36[0] != '\0';
  char a[kDateLabelRoom], b[kDateLabelRoom];
  // Fills a and b for the message that follows. It stands last in each condition, so dates are
  // formatted only for a failed test, and a fatal state suppresses the message.
  auto dates = [&](seriesDate x, seriesDate y) {
    datlbl(x, s, a);
    datlbl(y, s, b);
    return !state.fatal;
  };
  hostSession* session = currentSession();
  const int before = dtdiff(innerStart, outerStart, s);
  if (before < 0 && dates(innerStart, outerStart)) {
    if (named)
      xmsput(session, kCatX12, 2140, {inner, a, outer, name36, b});
    else
      xmsput(session, kCatX12, 2130, {inner, a, outer, b});
  }
  // With an outer length of 120 and an inner start 24 periods in, 96 periods remain: an inner
  // length of 100 is reported, 96 is not.
  if (outerLength - before < innerLength &&
      dates(dtadd(innerStart, s, innerLength - 1),
            dtadd(outerStart, s, outerLength - 1))) {
    if (named)
      xmsput(session, kCatX12, 2141, {inner, a, outer, name36, b});
    else
      xmsput(session, kCatX12, 2131, {inner, a, outer, b});
  }
  // A length of 0 puts the end date one period before the start.
  if (outerLength <= 0 &&
      dates(dtadd(outerStart, s, outerLength - 1), outerStart))
    xmsput(session, kCatX12, msgno::kSpanEmpty, {outer, a, b});
  if (innerLength <= 0 &&
      dates(dtadd(innerStart, s, innerLength - 1), innerStart))
    xmsput(session, kCatX12, msgno::kSpanEmpty, {inner, a, b});
  return 0;
}

int spnchk(stepControl& state, int outerLabel, seriesDate outerStart,
           int outerLength, int innerLabel, seriesDate innerStart,
           int innerLength, int s) {
  return spnchkn(state, outerLabel, outerStart, outerLength, innerLabel,
                 innerStart, innerLength, s, nullptr, 0);
}

}  // namespace zov
