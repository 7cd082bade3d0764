// Rows of the "IterHistory" table: one per IGLS or ARMA iteration and one
// per failed likelihood evaluation, with the log likelihood reached.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "common/messages.h"
#include "interval/calendar.h"
#include "numeric/missing.h"
#include "output/estimates.h"
#include "output/objects.h"
#include "regarima/labels.h"
#include "regarima/lagfilter.h"
#include "regarima/model_reports.h"
#include "zov/codes.h"

namespace zov {
namespace {

constexpr int kFailedEvaluation = -32767;

// The method word compared on four characters, blank-padded.
bool isMethod(const char* method, const char* word) {
  int length = 0;
  while (length < 4 && method != nullptr && method[length] != '\0') ++length;
  return padcmp(method, length, word, 4) == 0;
}

// The columns of the model being estimated: every lag slot of the AR and
// MA factors, then the regression variables.
iterModel modelOf(outputLabels& labels, regarimaWork& regarima,
                  seriesContext& series, stepContext& step) {
  iterModel model;
  const int* G = regarima.factorGroups;
  for (int f = G[1]; f <= G[3] - 1; ++f) {
    iterModel::factor c;
    c.type = f < G[2] ? 2 : 3;
    c.period = std::max<int>(1, regarima.factorPeriods[f]);
    c.periodKind =
        c.period == 1 ? 879 : (c.period == labels.seasonalPeriod ? 882 : 885);
    for (int k = regarima.factorPointers[f - 1]; k < regarima.factorPointers[f];
         ++k)
      c.lags.push_back(regarima.arimaLags[k]);
    model.factors.push_back(c);
  }
  for (int i = 1; i <= regarima.regressorCount; ++i) {
    char label[33] = {};
    const int n = rgrname(labels, regarima, series, step, i, label, 32);
    model.regressors.emplace_back(label, std::clamp(n, 0, 32));
  }
  model.switchA = step.estimate.itPrint != 0;
  model.switchB = series.errPrintFlag != 0;
  return model;
}

void openTable(outputContext& out, regarimaWork& regarima,
               seriesContext& series, stepContext& step, const char* method) {
  const int word =
      isMethod(method, "IGLS") ? 774 : (isMethod(method, "ARMA") ? 775 : 0);
  defiter(out, word, modelOf(out, regarima, series, step));
  outputAttribute open[] = {attrHandle(rvk::kPositional, nullptr),
                            attrHandle(rvk::kPositional, out.iterHistory),
                            attrPath(out, "Oqa.X12.IterHistory"),
                            attrInt(rvk::kTemplateVariables, 1),
                            attrLit(rvk::kVarName, "subIter_text"),
                            attrMsg(rvk::kValue, 773),
                            attrLit(rvk::kVarName, "subARMA_text"),
                            attrMsg(rvk::kValue, msgno::kTextArma),
                            attrLit(rvk::kVarName, "subREG_text"),
                            attrMsg(rvk::kValue, 765),
                            attrLit(rvk::kVarName, "variable_title"),
                            attrText(rvk::kValue, variableTitle(out))};
  rvkSend(out.outputManager, rvk::kOpenTemplate, open);
  out.iterRec.table = open[0].value.handle;
}

// The kind text (at most four characters) into the row's field; the
// formatter's answer is clamped, so a failed formatting leaves it empty.
void setType(iterRow& r, int number) {
  char text[5];
  messageText(kCatX12, number, text, sizeof text);
  std::fill(std::begin(r.type), std::end(r.type), '\0');
  std::copy_n(text, std::min<std::size_t>(std::strlen(text), sizeof r.type),
              r.type);
}

}  // namespace

int prtiter(outputContext& out, regarimaWork& regarima, seriesContext& series,
            stepContext& step, const double* v, int n, const double* b, int m,
            const char* method, int iteration, int count) {
  if (out.iterHistory == nullptr)
    openTable(out, regarima, series, step, method);
  iterRow& r = out.iterRec;
  const bool igls = isMethod(method, "IGLS");

  r.logLikelihood = kMissing;
  double L = 0;
  if (n >= 1) {
    // Residuals of the minimiser come in its unit (a power of two, so the
    // product is exact): the likelihood is that of the series in its own.
    const double unit = regarima.minimiserUnit;
    const double S = (n == 1 ? v[0] : sumsq(v, n)) * unit * unit;
    const double N = regarima.effectiveObs;
    L = -N / 2 * (std::log(2 * std::numbers::pi * S / N) + 1);
  }

  if (iteration == kFailedEvaluation) {
    r.iteration = -1;
    r.evaluations = -1;
    setType(r, 775);
    switch (count) {
      case 16:
        r.status = 1;
        break;
      case 11:
        r.status = 2;
        break;
      case 12:
        r.status = 3;
        break;
      case 13:
        r.status = 4;
        break;
      default:
        break;  // any other code keeps the status of the row before
    }
  } else if (regarima.iterFirstRow) {
    // The start of an estimation: the iteration its caller gives (0), not
    // the last iteration of the estimation before, which may be another
    // series'.
    setType(r, igls ? 774 : 775);
    r.iteration = iteration;
    r.evaluations = -32767;
    if (regarima.regressorCount == 0) r.logLikelihood = L;
    r.status = 0;
  } else {
    setType(r, regarima.regressorCount != 0 && igls ? 774 : 775);
    r.iteration = iteration;
    r.evaluations = count;
    r.logLikelihood = L;
    r.status = 0;
  }

  // The parameters of this row; the other side and the slots past m show
  // the missing value, so no column carries a value of an earlier row.
  std::fill(std::begin(r.arma), std::end(r.arma), kMissing);
  std::fill(std::begin(r.reg), std::end(r.reg), kMissing);
  double* side = igls ? r.reg : r.arma;
  const int capacity = igls ? 80 : 133;
  for (int i = 0; i < std::clamp(m, 0, capacity); ++i) side[i] = b[i];

  regarima.iterFirstRow = 0;
  rvkSend(out.iterHistory, rvk::kAddRow, {});
  return 0;
}

}  // namespace zov

namespace zov {

void closeIterHistory(outputContext& out, estimationWork& estimation) {
  if (out.iterHistory == nullptr) return;
  rvkSend(out.iterHistory, rvk::kClose, {});
  // One footnote per kind of failed evaluation met (filter codes 16, 11,
  // 12 and 13), an empty one for a kind not met.
  const auto footnote = [&](int i) {
    if (estimation.filterFailFlags[i] == 0) return attrText(rvk::kFootnote, 0);
    return attrText(rvk::kFootnote,
                    i == 1 ? xtvmsga(kCatX12, 847, {3, out.procName})
                           : xtvmsga(kCatX12, 846 + i));
  };
  rvkSend(out.outputManager, rvk::kCloseTemplate,
          {attrHandle(rvk::kPositional, out.iterRec.table), footnote(0),
           attrChar(rvk::kCloseChar, 'l'), footnote(1),
           attrChar(rvk::kCloseChar, 'l'), footnote(2),
           attrChar(rvk::kCloseChar, 'l'), footnote(3),
           attrChar(rvk::kCloseChar, 'l')});
  out.iterHistory = nullptr;
  out.iterRec.table = nullptr;
}

}  // namespace zov
