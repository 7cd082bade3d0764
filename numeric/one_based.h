// A one-based view of an array, for routines written with the indexes of
// their published form (1..n).
//
//   const oneBased<double> X(x, n);   // X(1) is x[0], X(n) is x[n - 1]
//   for (int j = 1; j <= n; ++j) X(j) = 0;
//
// The view holds a pointer and the count and costs nothing: X(i) is
// x[i - 1], the same load or store as the hand-shifted form.  Debug and
// sanitizer builds check 1 <= i <= n.
#pragma once

#include <cassert>

namespace zov {

template <class T>
class oneBased {
 public:
  constexpr oneBased(T* data, int count) : data_(data), count_(count) {}

  constexpr T& operator()(int i) const {
    assert(i >= 1 && i <= count_ && "one-based index outside 1..n");
    return data_[i - 1];
  }
  constexpr T* data() const { return data_; }
  constexpr int size() const { return count_; }

 private:
  T* data_;
  int count_;
};

}  // namespace zov
