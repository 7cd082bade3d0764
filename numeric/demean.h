// Mean removal over a span of a series.
#pragma once

namespace zov {

// Centres x(first) .. x(last) in place (x(i) is x[i - 1]) and stores the
// mean that was subtracted: the sum of the span (in index order) divided by
// `count`, which callers pass as last - first + 1.  An empty span
// (last < first) leaves x unchanged and gives the mean 0 / count.  Returns 0.
int demean(double* x, int first, int last, int count, double& mean);

}  // namespace zov
