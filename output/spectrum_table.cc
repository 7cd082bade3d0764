/*
 * Writes one spectrum as a table of 61 frequencies with text bars and, on request, as a plot.
 * prtspec first settles whether the table is shown, carries the plot or is skipped, then scales
 * all the values with spectrumPlaces and sends the rows one at a time through the record in the
 * output context. Each row is classed as seasonal, trading-day or other, and spectrumBar draws its
 * bar from the scaled value. The plot comes last, because it takes its data from the reference
 * given to the table's template.
 */
#include "output/spectrum_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "common/messages.h"
#include "common/table_numbers.h"
#include "numeric/missing.h"
#include "output/estimates.h"
#include "output/objects.h"
#include "zov/bind/datasets.h"
#include "zov/codes.h"

namespace zov {
namespace {

constexpr int kPoints = 61;

// The print flag and the plot request of each kind of spectrum.  The X-11
// spectra reach the writer only when their driver decided to show them (on
// request, or for their peaks), so they print unless all printing is off;
// the residual spectrum prints with its own print item.
struct spectrumKind {
  bool print = false;
  bool plot = false;
};

spectrumKind kindOf(const stepContext& step, const outputLabels& labels,
                    const seriesSettings& s, int kind) {
  const plotRequests& p = step.proc.plots;
  const bool printing = labels.printOff == 0;
  switch (kind) {
    case 1711:
      return {printing, p.seriesSpectrum != 0};
    case 1718:
      return {printing, p.saSpectrum != 0};
    case 1721:
      return {printing, p.irregularSpectrum != 0};
    default:
      return {s.tablePrintFlags[kTableSpectrumResiduals] != 0,
              p.residualSpectrum != 0};
  }
}

// Row numbers count from 0, as in the loop of prtspec. A period other than 12 or 4 has no
// trading-day rows.
bool tradingDayRow(int k, int period) {
  return period == 12 ? (k == 36 || k == 42 || k == 52)
                      : (period == 4 && (k == 5 || k == 11));
}

// The note above the table: which spectrum has peaks, and how many.
textValue peakNote(const userRegressorSettings& s, int kind,
                   const char* subtitle, const char* startLabel, int tdPeaks,
                   int seasonalPeaks) {
  if (tdPeaks <= 0 && seasonalPeaks <= 0) return 0;
  char what[64] = {};
  switch (kind) {
    case 1711:
      // An effect flag of 1 for any of the three kinds selects message 1729 for the series,
      // otherwise 1730.
      messageText(kCatX12,
                  s.effLs == 1 || s.effAo == 1 || s.effTc == 1 ? 1729 : 1730,
                  what, sizeof what, {subtitle});
      break;
    case 1718:
      messageText(kCatX12, 1731, what, sizeof what, {subtitle});
      break;
    case 1721:
      messageText(kCatX12, 1732, what, sizeof what);
      break;
    default:
      messageText(kCatX12, 1738, what, sizeof what);
  }
  // One message serves each case, so a count of zero is not mentioned. Message 1735 takes the
  // seasonal count first, the reverse of this function's parameter order.
  char count[81] = {};
  if (tdPeaks <= 0)
    messageText(kCatX12, 1734, count, sizeof count, {seasonalPeaks});
  else if (seasonalPeaks <= 0)
    messageText(kCatX12, 1733, count, sizeof count, {tdPeaks});
  else
    messageText(kCatX12, 1735, count, sizeof count, {seasonalPeaks, tdPeaks});
  return xtvmsga(kCatX12, 1728, {what, startLabel, count});
}

std::string trimmedLabel(const char* label) {
  std::string out = label != nullptr ? label : "";
  // For a label of blanks alone the search returns npos, and npos + 1 wraps to 0, so the whole
  // string is erased.
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

}  // namespace

void spectrumPlaces(const double* x, double places[kPoints]) {
  // Reads exactly 61 values, so x must hold that many. If they run from 2 to 6, the value 3 gets
  // the place (3 - 2) / 4 = 0.25.
  const auto [lo, hi] = std::minmax_element(x, x + kPoints);
  const double range = *hi - *lo;
  // Equal values have no place between a smallest and a largest: each
  // counts as the smallest.
  for (int k = 0; k < kPoints; ++k)
    places[k] = range > 0 ? (x[k] - *lo) / range : 0.0;
}

void spectrumBar(double place, char bar[40]) {
  std::memset(bar, ' ', 40);
  // Place 0 gives one star, 0.5 gives floor(20) + 1 = 21 and 1 fills all 40. The negated test also
  // catches NaN and leaves the bar blank. The bar has no terminating zero.
  const double stars = std::floor(0.5 + 39 * place);
  if (!(stars >= 0)) return;
  std::memset(bar, '*', static_cast<std::size_t>(std::min(stars, 39.0)) + 1);
}

int prtspec(outputContext& s, const stepContext& step,
            const seriesSettings& series, int titleMessage, int kind,
            const char* methodTitle, const char* subtitle,
            const char* startLabel, const char* endLabel, const double* x,
            int steps, int period, int tdPeaks, int seasonalPeaks) {
  // The date labels come blank padded to the width of a monthly label
  // ("1963Q1 "); the texts take them without the padding.
  const std::string startText = trimmedLabel(startLabel);
  const std::string endText = trimmedLabel(endLabel);
  startLabel = startText.c_str();
  endLabel = endText.c_str();
  const textValue note =
      peakNote(series, kind, subtitle, startLabel, tdPeaks, seasonalPeaks);
  const spectrumKind k = kindOf(step, s, series, kind);
  const bool graphs = rvkGraphicsOn(s.outputManager);
  bool graphOnly = false;
  // Without printing, the table is still opened when a plot is wanted, but marked graph only. With
  // neither, the function leaves before it defines or opens anything.
  if (!k.print) {
    if (!(graphs && k.plot)) return 0;
    graphOnly = true;
  }
  // The data object is kept in the context and defined again only if its handle is null.
  if (s.spectrum == nullptr) defspec(s, graphs ? 1 : 0);
  spectrumRow& r = s.spectrumRec;
  // The titles of these two kinds also take the subtitle; the others are given the method title
  // alone.
  const bool twoTexts = kind == 1711 || kind == 1718;
  const textValue title =
      twoTexts ? xtvmsga(kCatX12, titleMessage, {methodTitle, subtitle})
               : xtvmsga(kCatX12, titleMessage, {methodTitle});
  rvkDataRef ref;
  outputAttribute open[] = {
      attrHandle(rvk::kPositional, nullptr),
      attrHandle(rvk::kPositional, s.spectrum),
      attrPath(s, "Oqa.X12.Spectrum"),
      attrText(rvk::kSubtitle, note),
      attrLit(rvk::kVarName, "tab_title"),
      attrText(rvk::kValue, title),
      attrLit(rvk::kVarName, "tab_title2"),
      attrText(rvk::kValue, xtvmsga(kCatX12, 1722, {startLabel, endLabel})),
      attrLit(rvk::kVarName, "freq_title"),
      attrMsg(rvk::kValue, 1706),
      attrMsg(rvk::kLabel, kind),
      attrLit(rvk::kVarName, "variable_title"),
      attrText(rvk::kValue, variableTitle(s)),
      attrFlag(rvk::kTemplateVariables, true),
      attrFlag(rvk::kGraphOnly, graphOnly),
      attrPointer(rvk::kDataRef, &ref)};
  rvkSend(s.outputManager, rvk::kOpenTemplate, open);
  // The open call has filled in the first element; the handle is kept because the close call needs
  // it.
  r.table = open[0].value.handle;

  double places[kPoints];
  spectrumPlaces(x, places);
  // Whole-number division: steps 120 and period 12 give 10, so rows 10, 20 and so on to 60 are
  // seasonal. A result of 0 turns the seasonal test off and avoids a remainder by zero.
  const int seasonalStep = period > 0 ? steps / period : 0;
  for (int i = 0; i < kPoints; ++i) {
    // The record is reused for each row, so without this reset a value from an earlier row would
    // show up under the wrong kind of frequency.
    std::fill_n(r.further, 7, kMissing);
    char label[13] = {};
    int n = messageText(kCatX12, msgno::kTextOther, label, sizeof label);
    r.index = 3;
    const double v = x[i], p = places[i];
    bool marked = false;
    // further: SpectrumSeas, SpectrumTD, SpectrumNONE, SpecPercentRange,
    // and the percent ranges of the three kinds of frequency.
    if (tradingDayRow(i, period)) {
      n = messageText(kCatX12, msgno::kTextTradingDayLower, label,
                      sizeof label);
      r.index = 2;
      r.further[1] = v;
      r.further[5] = p;
      marked = true;
    }
    // Tested after the trading days, so on a row that is both, the seasonal label and index win
    // while both sets of values stay filled.
    if (seasonalStep > 0 && i > 0 && i % seasonalStep == 0) {
      n = messageText(kCatX12, 1725, label, sizeof label);
      r.index = 1;
      r.further[0] = v;
      r.further[4] = p;
      marked = true;
    }
    if (!marked) {
      r.further[2] = v;
      r.further[6] = p;
    }
    padText(r.frequencyId, sizeof r.frequencyId, label, n);
    // The cast keeps the division in floating point: row 36 with period 12 and steps 120 is 3.6,
    // not 3.
    r.frequency = static_cast<double>(i) * period / steps;
    r.spectrum = v;
    spectrumBar(p, r.graph);
    r.further[3] = p;
    rvkSend(s.spectrum, rvk::kAddRow, {});
  }
  rvkSend(s.spectrum, rvk::kClose, {attrInt(rvk::kDataRowsDone, 1)});
  rvkSend(s.outputManager, rvk::kCloseTemplate,
          {attrHandle(rvk::kPositional, r.table)});

  // The plot.
  if (!rvkGraphicsOn(s.outputManager) || !k.plot) return 0;
  const char* byline = nullptr;
  const int bylineLength = xbyline(step.inputData, &byline);
  char kindText[20] = {};
  messageText(kCatX12, kind, kindText, sizeof kindText);
  rvkSend(
      s.outputManager, rvk::kGraph,
      {attrLit(rvk::kName, "SpectralPlot"), attrMsg(rvk::kLabel, 1749),
       attrLit(rvk::kVarName, "Title"),
       attrText(rvk::kValue, xtvmsga(kCatX12, 1750, {kindText, s.seriesName})),
       attrLit(rvk::kVarName, "byline"),
       attrText(rvk::kValue, xtvbuf(byline, bylineLength)),
       attrPath(s, "Oqa.X12.Graphics.SpectralPlot"),
       attrArray(rvk::kGraphData, 1, ref.word)});
  return 0;
}

}  // namespace zov
