// Oracles of the whole-run fuzzer that run a drawn program again in other
// ways that must not change a series' results, and compare (the cells the
// series leaves in every data set the program writes):
//   - isolation: the series first in its step with a good series after it,
//     among other series (a good one and two that fail before modelling),
//     and in BY groups with the same neighbours;
//   - dating: the series dated by DATE= alone, and with the INTERVAL= its
//     dates have.
// Each returns "" when the results agree, else what differs.
#pragma once

#include <filesystem>
#include <string>

namespace zov::fuzzing {

// `program`: the drawn program (its X12 steps read data set d.<series> and
// analyse y); `seriesFolder`: the folder of the fuzzer's series; `work`: a
// folder the oracle may fill and empty.
std::string isolationOracle(const std::string& program,
                            const std::filesystem::path& seriesFolder,
                            const std::filesystem::path& work);
std::string datingOracle(const std::string& program,
                         const std::filesystem::path& seriesFolder,
                         const std::filesystem::path& work);

}  // namespace zov::fuzzing
