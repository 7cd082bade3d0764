// Message catalogues and step return codes.
#pragma once

namespace zov {

// Message catalogues.
inline constexpr int kCatX12 = 637;       // the procedure's own
inline constexpr int kCatTs = 881;        // shared by the time-series procedures
inline constexpr int kCatZts = 882;       // series-input library
inline constexpr int kCatEvent = 883;     // event library
inline constexpr int kCatAccum = 762;     // accumulation labels
inline constexpr int kCatSeries = 421;    // series-data problems
inline constexpr int kCatTrunc = 208;     // value truncation
inline constexpr int kCat155 = 155;
inline constexpr int kCat129 = 129;

// Step return codes.
inline constexpr int kRcOk = 0;
inline constexpr int kRcByGroupFailedBy = 108;  // some BY group failed, BY given
inline constexpr int kRcOutputCall = 120;       // failed output-object call
inline constexpr int kRcByGroupFailed = 1008;   // some BY group failed
inline constexpr int kRcDataError = 1012;       // data or specification error
inline constexpr int kRcNoMemory = 1016;
inline constexpr int kRcEventFiles = 1020;      // event utility files missing
inline constexpr int kRcParse = 2000;
inline constexpr int kRcStatements = 3000;
inline constexpr int kRcInternal = 9999;

// Second argument of xrcset.
inline constexpr int kRcKindPlain = 0;
inline constexpr int kRcKindInternal = 9;

}  // namespace zov
