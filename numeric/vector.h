// Element-wise vector kernels of the engine.
//
// Vectors are indexed from 1 in the published sense: x(i) is x[i - 1].
// A count of zero or less does nothing (a function then returns 0 unless
// stated).  Strides follow these rules:
//  - paired strides (strdcpy, addscl, addsclm, dotprd): element k
//    (k = 0 .. n-1) of x is x(1 + k incx) when incx >= 0 and
//    x(1 + (n-1-k) |incx|) when incx < 0 (a negative stride starts at the
//    far end; a zero stride uses x(1) every time); likewise y with incy;
//  - same-position step (stepcpd, stepcpi, stepcpl): a positive step visits
//    1, 1 + step, ... while the position is at most n, a negative one
//    n, n + step, ... while it is at least 1; the step is never 0;
//  - offset and stride (offcpy): source i0 + k incx, target j0 + k incy,
//    with no far-end rule;
//  - single stride (sclstr): 1, 1 + s, ... up to n s; stride 0 does nothing.
// The zero test of addscl, addsclm is dbleq (|a| < 3.834e-20).
// Sums are plain running sums in index order.
#pragma once

#include <cstdint>

#include "numeric/lanes/width_dispatch.h"

namespace zov {

// dst(i) := src(i) at the positions of the same-position step rule;
// stepcpi and stepcpl do the same for 32-bit signed and unsigned integers.
void stepcpd(const double* src, int n, int step, double* dst);
void stepcpi(const std::int32_t* src, int n, int step, std::int32_t* dst);
void stepcpl(const std::uint32_t* src, int n, int step, std::uint32_t* dst);

// dst(j0 + k incy) := src(i0 + k incx), k = 0 .. n-1.
void offcpy(const double* src, int n, int incx, int i0, int incy, int j0,
            double* dst);

// y := x.
void strdcpy(int n, const double* x, int incx, double* y, int incy);

// y := a x + y; nothing when a is zero by dbleq.
void addscl(int n, double a, const double* x, int incx, double* y, int incy);

// addscl with missing values (top 16 bits all ones): with equal positive
// strides a missing a or x(i) makes y(i) the ordinary missing value and a
// missing y(i) is left alone; with other strides targets that are missing
// are skipped and every other one gets a x + y by the arithmetic.
void addsclm(int n, double a, const double* x, int incx, double* y, int incy);

// Sum of x y over the n pairs; 0 when n < 1.
double dotprd(int n, const double* x, int incx, const double* y, int incy);

// x := a x over 1, 1 + inc, ... (inc >= 0).
void sclstr(int n, double a, double* x, int inc);

// x(i) := a x(i), i = 1 .. n.
void sclvec(double a, int n, double* x);

// sclvec with missing values: a missing a makes all n elements the ordinary
// missing value; otherwise missing elements are left alone.
void sclvecm(double a, int n, double* x);

// Each of n elements := the value: characters, doubles, 32-bit integers.
void fillchr(char c, int n, char* buffer);
void filldbl(double value, int n, double* x);
void fillint(std::int32_t value, int n, std::int32_t* x);

// x(first) + ... + x(last); 0 when last < first.
double sumspan(const double* x, int first, int last);

// Sum (kind 0), mean (kind 1) or mean absolute value (kind 2) of x(first),
// x(first + step), ... while within last (step never 0; the range holds at
// least one element).  The mean divides by (last - first) / step + 1.
double sumsub(const double* x, int first, int last, int step, int kind);

// z(i) := x(i) op y(i): op 1 +, 2 -, 3 *, 4 / (a zero divisor gives the
// ordinary missing value); an operand that is not finite gives the ordinary
// missing value; any other op leaves z(i) alone.
void vecarith(int op, const double* x, const double* y, int n, double* z);

// The largest and the smallest of x(1) .. x(n); 0 when n <= 0.
void vecmax(const double* x, int n, double& out);
void vecmin(const double* x, int n, double& out);

// Rows i1 .. i2 of columns j1 .. j2 of the column-major matrix a (leading
// dimension ld) into b, column-major with i2 - i1 + 1 rows.
void cpyblk(const double* a, int ld, int j1, int j2, int i1, int i2, double* b);

// The share of a w-day holiday window that one period carries, k of its days
// falling in the period: first != 0 (the period the window begins in) gives
// 1 when k = w or closing != 0, else k / w; first = 0 gives 0 when k = w,
// else (k - w) / w.
double winfrac(int w, int k, int first, int closing);

// The largest |x(1 + k stride)|, k = 0 .. n-1, over the finite ones (0 when
// none): the size that a column norm, a pivot or a value is judged zero
// beside.
double largestFinite(int n, const double* x, long stride = 1);

// Euclidean norm of x(1) .. x(n), free of overflow and destructive
// underflow; 0 when n <= 0.
double eucnorm(int n, const double* x);

}  // namespace zov
