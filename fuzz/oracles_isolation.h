// Oracles of the whole-run fuzzer that run a drawn program again in other
// ways that must not change a series' results, and compare (the cells the
// series leaves in every data set the program writes):
//   - isolation: the series first in its step with a good series after it,
//     among other series (a good one and two that fail before modelling),
//     and in BY groups with the same neighbours;
//   - dating: the series dated by DATE= alone, and with the INTERVAL= its
//     dates have.
// Both run the program over its own series or over a window of a real
// series of the corpus (fuzz/corpus_series.h) put in its place; beside a
// real series, the isolation oracle adds a window of another real series on
// another span that overlaps it.
// Each returns "" when the results agree, else what differs.
#pragma once

#include <filesystem>
#include <string>

namespace zov::fuzzing {

// What the oracles run the program over, and how much they compare.
struct oracleSeries {
  // The series the program reads ("date,y,u"), in place of its own; ""
  // keeps its own.
  std::string csv;
  int period = 12;
  // A series of the same period on a span that overlaps the series' own
  // ("date,y,u"), one more neighbour; "" none.
  std::string neighbour;
  // The light form (replaying saved inputs): only the series of place
  // `only` among the neighbours (counted round them: 0 to 3, and 4 the
  // neighbour above) is compared alone and after the one of place `before`
  // (another place), the two in a VAR list or, with `byGroups`, in BY
  // groups; -1 compares every series in the VAR list of all and in BY
  // groups of all.
  int only = -1, before = -1;
  bool byGroups = false;
};

// `program`: the drawn program (its X12 steps read data set d.<series> and
// analyse y); `seriesFolder`: the folder of the fuzzer's series; `work`: a
// folder the oracle may fill and empty.
std::string isolationOracle(const std::string& program,
                            const std::filesystem::path& seriesFolder,
                            const std::filesystem::path& work,
                            const oracleSeries& over = {});
// Whether the dating oracle can run `program`: none of its steps gives
// INTERVAL= or SEASONS=.
bool datingApplies(const std::string& program);
std::string datingOracle(const std::string& program,
                         const std::filesystem::path& seriesFolder,
                         const std::filesystem::path& work,
                         const oracleSeries& over = {});

}  // namespace zov::fuzzing
