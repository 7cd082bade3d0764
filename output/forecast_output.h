// Forecast tables and plots: the two "ForecastCL" data objects, the
// AvgFcstErr factoid, and the forecast graphs with their confidence bands.
#pragma once

#include <cstdint>

#include "common/output_context.h"
#include "zov/rvk.h"

namespace zov {

// The plain "ForecastCL" (Date, Forecast, StdErr, LowerCL, UpperCL) in
// forecastCl[1] and the extended one (with DATA, FcstErr and tValue) in
// forecastCl[0]; both date columns carry "dt_fmt" (MONYY or YYQ).
void deffcl(outputContext& state);
void deffclx(outputContext& state);

// The AvgFcstErr factoid of four average forecast errors: titled 637/890
// (within the sample) when `flag` is nonzero, 637/892 (out of the sample)
// otherwise.  With `backcasts` set the errors are those of the backcasts of
// the first three years: titled 637/891 or 637/893, their rows the first,
// second and third year and the three.
int prtafe(outputContext& state, const double errors[4], int flag,
           bool backcasts = false);

// ---- forecast plots --------------------------------------------------------

// Where the plot goes and what overrides its names (text values are 0 when
// absent).  Without a prefix the shared "Oqa.Common." paths are used.
struct forecastPlotOutput {
  void* manager = nullptr;
  const char* prefix = nullptr;  // "Oqa.X12" or "Oqa.X13"
  int prefixLength = 0;
  textValue tablePath = 0;  // replaces the table's template path
  textValue dataName = 0;   // replaces the data object's name
  textValue title = 0;      // replaces the graph title
  textValue graphPath = 0;  // replaces the graph's template path
  textValue plotName = 0;   // replaces the graph's name
  textValue title2 = 0;     // "Title2", passed as it is
  const char* byline = nullptr;
  int bylineLength = 0;
};

// The values, element j for row j (a null array leaves its column out).
struct forecastPlotSeries {
  double alpha = 0.05;  // 1 - the confidence level of the limits
  int count = 0;        // rows available
  const double* time = nullptr;
  const double* actual = nullptr;
  const double* predicted = nullptr;  // fitted values and forecasts
  const double* upper = nullptr;
  const double* lower = nullptr;
};

struct forecastPlotVariable {
  std::int16_t nameLength = 0;
  char name[32] = {};
  std::int16_t labelLength = 0;
  char label[256] = {};
  double first = 0;  // "First": the time of the first forecast
  double last = 0;   // "Last": the time of the last row
  int history = 0;   // rows before the first forecast
  int rows = 0;      // history and forecasts; 0 or less: nothing to plot
};

struct forecastPlotId {
  std::int16_t nameLength = 0;
  char name[32] = {};
  std::int16_t labelLength = 0;
  const char* label = nullptr;
};

struct forecastPlotIdFormat {
  bool hasId = false;
  std::int16_t formatNameLength = 0;  // the format name with its period
  char formatName[32] = {};
  std::int16_t width = 0;
  std::int16_t textLength = 0;  // the ID format text of the template
  const char* text = nullptr;
};

enum forecastPlotForm : int {
  kForecastsOnly = 0,
  kForecasts = 1,
  kModelForecasts = 2,
  kModelOnly = 3,
};

// Width of the Obs column: the digits of `total`, at least 4; 20 beyond 10.
int forecastObsWidth(int total);
// Decimals of the value columns from the largest and smallest absolute
// value (missing values left out): 0 for 1e9 and more up to 7 for 0.001 and
// more; 84 (the host's best format) when a value is 1e10 or more, 0.001 or
// less, or there is no value.
int forecastDecimals(const forecastPlotSeries& series);

// One forecast graph of the given form: a data object of the plotted rows
// shown through a template table that carries the graph's variables, and
// the graph.  Any form other than 0 to 3 writes nothing.
void prtfplot(const forecastPlotOutput& out, const std::uint8_t* flag,
              const forecastPlotSeries& series, int history, int total,
              int form, const forecastPlotVariable& variable,
              const forecastPlotId* id, const forecastPlotIdFormat* idFormat);

}  // namespace zov
