// Series made by the tests from the airline model: the logarithm follows
// (1 - B)(1 - B^12) y(t) = (1 - theta B)(1 - Theta B^12) a(t) with Gaussian
// innovations a(t) of a fixed draw, plus an optional Easter effect over
// the w days before Easter.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>


namespace zov::testing {

// Day of the month and month (3 or 4) of Easter Sunday of a Gregorian
// year (the anonymous Gregorian computus).
inline void easterSunday(int year, int& month, int& day) {
  const int a = year % 19, b = year / 100, c = year % 100, d = b / 4,
            e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3,
            h = (19 * a + b - d - g + 15) % 30, i = c / 4, k = c % 4,
            l = (32 + 2 * e + 2 * i - h - k) % 7,
            m = (a + 11 * h + 22 * l) / 451;
  month = (h + l - 7 * m + 114) / 31;
  day = (h + l - 7 * m + 114) % 31 + 1;
}

// The share of the w days before Easter that fall in `month` (1 .. 12) of
// `year`: nonzero in March and April only.
inline double easterShare(int year, int month, int w) {
  int em = 0, ed = 0;
  easterSunday(year, em, ed);
  // Days before Easter Sunday: Easter - w .. Easter - 1, counted in days
  // of the year from 1 March.
  const int easter = em == 3 ? ed : 31 + ed;
  int inMonth = 0;
  for (int t = easter - w; t <= easter - 1; ++t)
    if ((month == 3 && t >= 1 && t <= 31) || (month == 4 && t >= 32 && t <= 61))
      ++inMonth;
  return static_cast<double>(inMonth) / w;
}

// exp of an airline-model series of n months from January of firstYear:
// level 5 on the log scale, innovations of standard deviation sigma (after
// a run-in of 48 months), plus easterEffect times the Easter share of the
// 8 days before Easter.
inline std::vector<double> airlineSeries(int n, double theta, double Theta,
                                         double sigma, unsigned seed,
                                         double easterEffect = 0,
                                         int firstYear = 1990) {
  unsigned long long x = seed * 2654435761ULL + 1;
  auto uniform = [&x] {
    x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    return ((x >> 11) + 0.5) / 9007199254740992.0;
  };
  auto normal = [&] {
    const double u1 = uniform(), u2 = uniform();
    return std::sqrt(-2 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  };
  const int runIn = 48, total = n + runIn;
  std::vector<double> a(static_cast<std::size_t>(total)),
      y(static_cast<std::size_t>(total));
  for (int t = 0; t < total; ++t) {
    a[t] = sigma * normal();
    if (t < 13) {
      y[t] = 5 + 0.1 * std::sin(6.283185307179586 * t / 12) + a[t];
      continue;
    }
    y[t] = y[t - 1] + y[t - 12] - y[t - 13] + a[t] - theta * a[t - 1] -
           Theta * a[t - 12] + theta * Theta * a[t - 13];
  }
  std::vector<double> v;
  for (int k = 0; k < n; ++k) {
    const int year = firstYear + k / 12, month = k % 12 + 1;
    v.push_back(std::exp(y[static_cast<std::size_t>(runIn + k)] +
                         easterEffect * easterShare(year, month, 8)));
  }
  return v;
}

}  // namespace zov::testing
