// The output context (outputContext): the output objects of the step, the
// row records bound to their columns, the labels every table is titled with
// and what the writers leave for each other and for the engine.
#pragma once

#include <cstdint>
#include <vector>

#include "common/output_rows.h"
#include "common/statements.h"

namespace zov {

// The labels every writer titles its tables with and the switches it
// chooses its form by: the procedure and print settings of the step (the
// main routine and the TABLES statement), the name and seasonal period of the series being reported
// (the per-variable driver and the span set-up).
struct outputLabels {
  tablesOptions tables;  // TABLES
  std::int32_t printOff = 0;        // all printing off (NOPRINT)
  // The X-11 printing-off switch: set while trial fits run (the
  // transformation and regression AIC tests, the silent outlier pass) so
  // that every table, note and factoid writer of the X-11 and regARIMA
  // stages stays silent; cleared by the driver for each series.  The one
  // switch every writer and saver reads.
  std::int32_t x11PrintOff = 0;
  char procName[4] = {};            // "X12" or "X13", NUL-terminated
  double printTolerance = 0;        // 0.0001, set at each BY group
  std::int32_t seasonalPeriod = 0;  // 12 or 4
  char seriesName[60] = {};         // NUL-terminated
  // Set when the refusal of the series' specification (637/25) has been
  // written, so that the set-up does not write it a second time.
  std::int32_t specificationRefusalSaid = 0;
};

// Output objects (output/, common/), made and released by the main routine
// (entry/).
struct outputObjects {
  void* outputRoot = nullptr;     // xoutroot; the first field of the design
  void* outputManager = nullptr;  // the outputManager of the step
  void* variableGroup = nullptr;  // the per-variable group while one runs
  // Data-object slots (null when no object is made).  The writers keep the
  // row fields bound to each object's columns beside them.  Released by the
  // main routine after each BY group: yearByPeriod, d8aAnova, forecastCl,
  // f2a..f2e, f2g, d9a, f4; at the end of the step: acf, pacf, roots,
  // regressorGroupChiSq, kruskalWallisTest, e4, f2f, f2i, f3, spectrum,
  // iterHistory, regParameterEstimates, armaParameterEstimates, tlsTest.
  void* acf[2] = {};
  void* pacf[2] = {};
  void* roots = nullptr;
  void* d8aAnova = nullptr;
  void* regressorGroupChiSq = nullptr;
  void* kruskalWallisTest = nullptr;
  void* d9a = nullptr;
  void* e4 = nullptr;
  void* f2a = nullptr;
  int f2aIndicator = 0;  // the prior-adjustment indicator f2a was made with
  void* f2b = nullptr;
  void* f2c = nullptr;
  void* f2d = nullptr;
  void* f2e = nullptr;
  void* f2f = nullptr;
  void* f2g = nullptr;
  void* f2i = nullptr;
  void* f3 = nullptr;
  void* f4 = nullptr;
  void* forecastCl[2] = {};
  void* spectrum = nullptr;
  void* iterHistory = nullptr;
  void* regParameterEstimates = nullptr;
  void* armaParameterEstimates = nullptr;
  void* potentialOutliers = nullptr;
  void* tlsTest = nullptr;
  void* unitRootTest = nullptr;
  void* autoModel = nullptr;  // UnitRootTestModel, AutoChoiceModel, Best5Model,
                              // AutomaticModelChoice
  void* yearByPeriod[3] = {};
};

// The row records of the data objects: the year-by-period tables
// (output/year_by_period.h) and the others (common/output_rows.h).
struct outputRows {
  // yearByPeriod[0] has STAT, [1] has no STAT, [2] carries the per-date
  // marks.  The three objects share one row record.
  void* yearByPeriodTable = nullptr;  // the table open at the moment
  std::int32_t ybyYear = 0;           // year, or -1/-2/-3 on a summary row
  double ybyValues[12] = {};          // months 1..12 or quarters 1..4
  double ybyExtremes[12] = {};        // per-date marks of the marks object
  double ybyOutliers[12] = {};
  double ybyLevelShifts[12] = {};
  double ybyStat = 0;     // the row's statistic
  char controlVar = ' ';  // control_var; RegParameterEstimates and TLSTest
                          // bind their control columns to it too
  char emptyText = 0;     // always the empty text (spacer columns)
  // -- row records of the other data objects (common/output_rows.h) --
  acfRowRecord acfRows[2];   // [0] identification, [1] residual (as acf)
  acfRowRecord pacfRows[2];  // the same for PACF
  regEstimateRow regRow;
  tlsTestRow tlsRow;
  armaEstimateRow armaRow;
  rootsRow rootRow;
  f2aRow f2aRec;
  f2bRow f2bRec;
  f2cRow f2cRec;
  f2dRow f2dRec;
  f2eRow f2eRec;
  f2fRow f2fRec;
  f2eRow f2gRec;  // F2G: the F2E columns over a record of its own
  f2iRow f2iRec;
  f3Row f3Rec;
  f4Row f4Rec;
  d9aRow d9aRec;
  d8aRow d8aRec;
  e4Row e4Rec;
  iterRow iterRec;
  regChiSqRow regChiSqRec;
  forecastRow fclRec;
  forecastExtRow fclxRec;
  autoModelRow autoModelRec;
  unitRootRow unitRootRec;
  potentialOutlierRow potentialOutlierRec;
  spectrumRow spectrumRec;
};

// What the writers of the current series leave for the engine and for each
// other; the per-variable driver restores every field before each series.
struct printedResults {
  // The heading that names the series has been shown on one of its D8A
  // tables (the F-tests or the Kruskal-Wallis test): only the first has it.
  std::int32_t d8aHeadingDone = 0;
  std::int32_t fixedLabelFlags[2] = {};  // fixlbl: whole model, one factor
  void* mleSummary = nullptr;            // the MLESummary factoid being built
  void* avgFcstErr = nullptr;            // the AvgFcstErr factoid being built
  // -- what prtmle leaves for the engine --
  double mleAic = 0, mleAicc = 0, mleHq = 0, mleBic = 0;
  double mleBicNormalised = 0;          // (k ln e - 2 L) / e
  double mleAdjustedLogLikelihood = 0;  // L + J
  double mleLogLikelihood = 0;          // L, missing when there is none
  // -- what prtacf leaves for its callers --
  double acfC0 = 0;  // lag-0 autocovariance, sum of squares / n
  // Ljung-Box statistics by lag (element 0 unused), resized to L + 1.
  std::vector<double> ljungBoxQ;
  std::vector<double> ljungBoxP;
  std::vector<std::int32_t> ljungBoxDf;
};

// The output context: what the writers of output tables reach, the only
// part of the procedure state a writer takes; the values they print come as
// arguments.
struct outputContext : outputLabels,
                       outputObjects,
                       outputRows,
                       printedResults {};

}  // namespace zov
