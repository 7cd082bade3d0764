/*
 * Turns ARMA factors into coefficient polynomials, hands each to a root finder, and reports the
 * factors for which the finder does not set its all-outside flag to 1. The model overload of
 * prtroot collects the factors from the packed model arrays and passes them to the array overload,
 * which issues the warning and calls writeRootsTable. Rows reach the output layer through the
 * shared state.rootRow, so one table must be finished before another starts. rootsTable writes the
 * same table from roots the caller already has.
 */
#include "regarima/roots_table.h"

#include <cstring>
#include <vector>

#include "common/messages.h"
#include "numeric/missing.h"
#include "output/estimates.h"
#include "output/objects.h"
#include "regarima/lagroots.h"
#include "regarima/model_reports.h"
#include "zov/bind/output.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {
namespace {

void writeRootsTable(outputContext& state, const char* factorText,
                     int textLength, int note, int p, const double* re,
                     const double* im, const double* mod, const double* freq) {
  if (state.roots == nullptr) defroots(state);
  const outputPath path = templatePath(state, "oqa.x12.roots");
  const msgArgs text = {msgArg::chars(textLength, factorText)};
  outputAttribute e[] = {
      attrHandle(rvk::kPositional, nullptr),
      attrHandle(rvk::kPositional, state.roots),
      attrCounted(rvk::kPath, path.text, path.length),
      attrText(rvk::kName, xtvlit("ROOTS")),
      attrText(rvk::kLabel, xtvmsga(kCatX12, msgno::kTextRootsOfFactor, text)),
      attrCounted(rvk::kVarName, "tab_title", 9),
      attrText(rvk::kValue, xtvmsga(kCatX12, msgno::kTextRootsOfFactor, text)),
      attrCounted(rvk::kVarName, "variable_title", 14),
      attrText(rvk::kValue, variableTitle(state)),
      attrText(rvk::kSubtitle, note != 0 ? xtvmsga(kCatX12, note, text) : 0),
  };
  rvkSend(state.outputManager, rvk::kOpenTemplate, e);
  // The open call is given a null handle in e[0] and the table handle is read back from there, so
  // e must be a named array that outlives the call.
  void* table = e[0].value.handle;
  state.rootRow.table = table;
  for (int j = 1; j <= p; ++j) {
    rootsRow& row = state.rootRow;
    messageText(kCatX12, 813, row.rootId, 8, {j});
    row.real = re[j - 1];
    row.imaginary = im[j - 1];
    row.modulus = mod[j - 1];
    row.frequency = freq[j - 1];
    // The add-row call carries no attributes: the row's values must already be in state.rootRow,
    // which the next pass overwrites.
    rvkSend(state.roots, rvk::kAddRow, {});
  }
  rvkSend(state.roots, rvk::kClose, {attrInt(rvk::kRowsDone, 1)});
  rvkSend(state.outputManager, rvk::kCloseTemplate,
          {attrHandle(rvk::kPositional, table)});
}

}  // namespace

int prtroot(outputContext& outRec, stepControl& control,
            const armaFactor* factors, int count, int warn, int rootsPrint,
            int& out, rootFinder* find) {
  out = 0;
  if (find == nullptr) find = &lagroots;
  for (int f = 0; f < count; ++f) {
    const armaFactor& factor = factors[f];
    if (factor.slotCount < 1 || factor.period < 1) continue;
    // Lags increase, so the last slot gives the highest power and bounds the indexes into c. With
    // period 12 and lags 12 and 24, the degree is 2 and c becomes -1, coefs[0], coefs[1]; with
    // period 1 and lags 1 and 3, c[2] stays 0.
    const int degree = factor.lags[factor.slotCount - 1] / factor.period;
    if (degree < 1) continue;
    // c(0..p): -1, then each slot's coefficient at its power of B^d.
    std::vector<double> c(static_cast<std::size_t>(degree) + 1, 0.0);
    c[0] = -1.0;
    for (int k = 0; k < factor.slotCount; ++k)
      c[static_cast<std::size_t>(factor.lags[k] / factor.period)] =
          factor.coefs[k];
    // Roots the finder does not produce stay missing.
    std::vector<double> re(static_cast<std::size_t>(degree), kMissing);
    std::vector<double> im = re, mod = re, freq = re;
    // The finder takes p by reference and may change it; the table gets p rows, so p must not end
    // above degree, the size of the arrays.
    int p = degree;
    std::int32_t allOutside = 0;
    find(c.data(), p, allOutside, re.data(), im.data(), mod.data(),
         freq.data());
    if (control.fatal != 0) return 0;
    // A finder that leaves the flag at its initial 0 gets the factor reported.
    if (allOutside == 1) continue;
    char text[61] = {};
    const int length = xmsfmt(currentSession(), text, 60, kCatX12, factor.code);
    if (control.fatal != 0) return 0;
    if (warn != 0)
      xmsput(currentSession(), kCatX12, 107, {msgArg::chars(length, text)});
    if (rootsPrint != 0)
      writeRootsTable(outRec, text, length, warn != 0 ? 107 : 0, p, re.data(),
                      im.data(), mod.data(), freq.data());
  }
  return 0;
}

int prtroot(outputContext& outRec, arimaModelTables& arima,
            estimationSettings& estSettings, stepControl& control, int warn,
            int rootsPrint, int& out) {
  const std::int32_t* g = arima.factorGroups;
  // Group bounds are 1-based and the end is exclusive: with g[1]=1, g[2]=3, g[3]=4, the exact AR
  // option visits factors 1 to 3, otherwise only 3.
  const int from = estSettings.exactArOption != 0 ? g[1] : g[2];
  std::vector<armaFactor> factors;
  for (int f = from; f < g[3]; ++f) {
    const int a = arima.factorPointers[f - 1];
    armaFactor x;
    x.period = arima.factorPeriods[f];
    x.code = arima.factorCodes[arima.factorCodePointers[f - 1]];
    // Slots of factor f run from factorPointers[f - 1] up to, not including, factorPointers[f];
    // lags and coefs point into the model's arrays, which must stay in place until prtroot
    // returns.
    x.slotCount = arima.factorPointers[f] - a;
    x.lags = arima.arimaLags + a;
    x.coefs = arima.arimaCoefficients + a;
    factors.push_back(x);
  }
  return prtroot(outRec, control, factors.data(),
                 static_cast<int>(factors.size()), warn, rootsPrint, out);
}

void rootsTable(outputContext& state, const char* label, int note,
                const double* real, const double* imag, const double* modulus,
                const double* frequency, int degree) {
  writeRootsTable(state, label, static_cast<int>(std::strlen(label)), note,
                  degree, real, imag, modulus, frequency);
}

void reportFactorRoots(outputContext& outRec, arimaModelTables& arima,
                       estimationSettings& estSettings, stepControl& control) {
  // The warning always; the table only when ESTIMATE PRINTERR asks for the
  // estimation problems to be shown.
  int out = 0;
  prtroot(outRec, arima, estSettings, control, 1, estSettings.errPrintFlag,
          out);
}

}  // namespace zov
