// Oracles of the whole-run fuzzer that run one series twice, in two ways
// that must not matter, and compare the results.  The series is the airline
// or the quarterly series of fuzz/series/ or, when what is left of the
// input asks for one, a window of a real series of the corpus
// (fuzz/corpus_series.h).
#ifndef ZOV_FUZZ_ORACLES_SCALE_H_
#define ZOV_FUZZ_ORACLES_SCALE_H_

#include <fuzzer/FuzzedDataProvider.h>

#include <filesystem>

namespace zov::fuzz {

// Unit: the series times 10^k (k from -6 to 6) gets the same exit status,
// model, outliers and D11 (in its unit), under TRANSFORM NONE, LOG or AUTO.
void unitOracle(FuzzedDataProvider& in, const std::filesystem::path& folder);

// Round trip: a model stored with MDLINFOOUT= and read back with MDLINFOIN=
// and ESTIMATE gives the same model rows, estimates within the estimation's
// tolerance and the same D11 (a stored temporary change, whose rate the
// rows cannot hold, must instead be named in a warning).
void roundTripOracle(FuzzedDataProvider& in,
                     const std::filesystem::path& folder);

}  // namespace zov::fuzz

#endif  // ZOV_FUZZ_ORACLES_SCALE_H_
