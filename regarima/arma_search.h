// The search for the maximum of the ARMA likelihood: the roots of a
// model's factors and the fixed design of starts the estimation runs from
// (see arma_search.cc for the design and how it covers the region).
#pragma once

#include <cstdint>
#include <vector>

#include "common/procstate.h"

namespace zov {

// The roots of factor f as a polynomial in B^period (powers past 36 left
// out), as lagroots gives them.
struct factorRoots {
  static constexpr int kMost = 36;
  int degree = 0;
  std::int32_t outside = 0;
  double re[kMost + 1] = {}, im[kMost + 1] = {}, mod[kMost + 1] = {},
         freq[kMost + 1] = {};
  factorRoots(const arimaModelTables& s, int f);
};

// The inverse roots of a factor (in B^period).
struct inverseRoots {
  int n = 0;
  double re[37] = {}, im[37] = {};
};

// The inverse roots of factor f; false when the factor has a fixed
// coefficient (it is not the fit's to move) or no root.
bool factorInverseRoots(const arimaModelTables& s, int f, inverseRoots& out);

// Multiplies every inverse root of factor f by `factor` (coefficient of
// power j of B^period times factor^j).
void scaleRoots(arimaModelTables& s, int f, double factor);

// True when every inverse root of factor f lies inside the unit circle.
bool rootsInside(const arimaModelTables& s, int f);

// True when every free AR and MA factor has its inverse roots inside the
// unit circle.
bool allFreeInside(const arimaModelTables& s);

// The index of the inverse root of `roots` that is the complex conjugate of
// root i (i itself when it is real), or -1.
int conjugateOf(const inverseRoots& roots, int i);

// Sets the coefficients of factor f to those of the polynomial in B^period
// whose inverse roots are `roots`: false (and nothing changed) when the
// factor's lags are not 1, 2, ... up to its degree (times its period).
bool setFactorRoots(arimaModelTables& s, int f, const inverseRoots& roots);

// The starts of the search, each the ARMA coefficients of the tables'
// slots 1 .. end - 1 (the fixed ones as they stand).
class searchDesign {
 public:
  // The free ARMA coefficients of the model in the tables (`free` of them,
  // `regressors` when the model has a regression part); `full` for the
  // whole design (every start run to its end).
  searchDesign(const arimaModelTables& s, int free, bool regressors,
               bool full);

  // The points of the fixed design over the region (pointsFor of them).
  void addPoints(const arimaModelTables& s);
  // The points `made` (a design of the same model that has only its
  // points) made, as addPoints makes them from s: where every slot the
  // points do not set and every fixed flag of s is as it was then (the
  // points depend on nothing else).  False, with nothing added, otherwise.
  bool addPointsOf(const searchDesign& made, const arimaModelTables& s);
  // The root moves of the end in the tables: its mirror image, and each
  // real root and complex pair moved towards the circle, away from it and
  // through the origin.
  void addRootMoves(const arimaModelTables& s);

  int size() const { return static_cast<int>(starts_.size()); }
  const std::vector<double>& start(int t) const {
    return starts_[static_cast<std::size_t>(t)];
  }
  // The number of design points for a model of `free` coefficients.
  static int pointsFor(int free);
  // True when start t is run only where its objective is below the best
  // end's: every start of a model of one or two coefficients without
  // regressors, and every start but the mirror image when the whole
  // design is not asked for.
  bool screened(int t) const {
    return screened_[static_cast<std::size_t>(t)];
  }
  // True when start t is a point of the design (not a root move).
  bool point(int t) const { return points_[static_cast<std::size_t>(t)]; }
  // True when the screened point of the lowest objective is run even
  // where its objective is not below the best end's: a model of three or
  // more coefficients whose points are screened.
  bool runsLowestPoint() const;

 private:
  // Keeps the coefficients in s as a start when every free factor is
  // inside the region (`inside` when it is so as made); `screenable` for
  // a start screened when the whole design is not asked for.
  // `point` for a point of the design.
  void keep(const arimaModelTables& s, bool screenable, bool inside = false,
            bool point = false);
  int end_ = 0, free_ = 0;
  bool regressors_ = false, full_ = false;
  std::vector<std::vector<double>> starts_;
  std::vector<bool> screened_, points_;
  // The fixed flags of the tables the points were made from.
  std::vector<std::int32_t> pointsFixed_;
};

}  // namespace zov
