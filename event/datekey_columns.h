// The columns of a DATEKEY data set (DATEKEYDATA IN=, the data sets of the
// EVENTDS option): the columns of an event data set (kEventColumns, each
// cell judged by its rule there as the row is read) less those a DATEKEY
// event does not take.  A DATEKEY event marks its occurrences with 1 and 0,
// so it has no shape, value, slopes or rate: a row of class DATEKEY that
// gives one of these columns is named, and the cell not used.
#pragma once

#include <string_view>

namespace zov {

inline constexpr std::string_view kDatekeyColumnsNotTaken[] = {
    "_TYPE_", "_VALUE_", "_SLOPE_BEF_", "_SLOPE_AFT_", "_TCPARM_"};

}  // namespace zov
