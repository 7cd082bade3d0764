// The work record of SEATS (seats/).  Declared here, below every folder,
// while the procedure state that composes it is.
#pragma once

#include <cstdint>

namespace zov {

// The work record of SEATS (seats/).
struct seatsWork {
  // The five component rows of the current variable (series, seasonal,
  // trend, seasonally adjusted, irregular), work-array length each;
  // present only when SEATSDECOMP is given.
  double* seatsComponentRows[5] = {};
  // 1 when the engine fitted the series' ARIMA model (x11ari's
  // modelAccepted), cleared for every series: SEATS decomposes only a
  // fitted model.
  std::int32_t seatsModelFitted = 0;
  // The prior factors of the series SEATS decomposes (seriesCopyForSeats),
  // kept by the B pass with the copy in its layout (position t at element
  // t - 1), so that SEATS gives back the factors the series went without;
  // present only when SEATSDECOMP is given.
  double* seatsPriorFactors = nullptr;
};

}  // namespace zov
