// Data objects of the model tables: regression and ARMA estimates, the
// temporary level-shift test, the roots, the iteration history, the
// regressor-group chi-square tests, the automatic-modelling tables and the
// spectrum; the "(fixed)" labels and the report of a failed estimation.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/output_context.h"

namespace zov {

// ---- estimates -------------------------------------------------------------
void defregpe(outputContext& state);   // "RegParameterEstimates"
void deftls(outputContext& state);     // "TLSTest"
void defarmape(outputContext& state);  // "ARMAParameterEstimates"
void defroots(outputContext& state);   // "ROOTS"

// ---- iteration history -----------------------------------------------------

// The model whose estimation the "IterHistory" object follows.
struct iterModel {
  struct factor {
    int type = 2;        // 2 AR, 3 MA
    int periodKind = 0;  // 879 period 1, 882 the seasonal period, 885 another
    int period = 1;
    std::vector<int> lags;  // the lag of each of its lag slots
  };
  std::vector<factor> factors;          // in factor order
  std::vector<std::string> regressors;  // label of each regression variable
  bool switchA = false;                 // ESTIMATE option bit 0x10
  bool switchB = false;                 // ESTIMATE option bit 0x04
};

// Creates "IterHistory": the five fixed columns, one column per ARMA lag
// slot (AR factors, then MA factors) and one per regression variable.
// `message` (774 IGLS, 775 ARMA or 0) names the iteration kind.
void defiter(outputContext& state, int message, const iterModel& model);
// "RegressorGroupChiSq".
void defrgchi(outputContext& state);

// Fills the 7-character label with "(fixed)" or blanks: kind 1 a whole
// model, 2 one factor (more than one slot), 3 one parameter (only when no
// whole-model or factor label was given), any other kind labels without
// memory.  flags is 1-based (flags[i - 1] for slot i); an empty range
// counts as all fixed.  Returns 0.
int fixlbl(outputContext& state, int kind, const std::int32_t* flags, int first,
           int last, char* label);

// Reports a failed estimation with the reason message 637/message: notes
// and log lines, fewer of them for a trial fit (automatic nonzero), and
// the line that the model choice goes on without the model only when
// automatic is 2 (a choice that drops the model and goes on).
int prtfail(outputContext& state, int message, const std::int32_t& automatic);

// ---- automatic modelling ---------------------------------------------------
void defurtm(outputContext& state);   // "UnitRootTestModel"
void defacm(outputContext& state);    // "AutoChoiceModel"
void defbest5(outputContext& state);  // "Best5Model"
// "AutomaticModelChoice" labelled 637/label (1942, 1949 or 2090).
void defamc(outputContext& state, int label, int extraColumns);
// "UnitRootTest": "MeanSignificant" only with indicator 0 and flag set.
void defurt(outputContext& state, const std::int32_t& indicator, int flag);
// "PotentialOutliers" with the t-value columns of the types searched.
void defpotol(outputContext& state, const std::int32_t& ao,
              const std::int32_t& ls, const std::int32_t& tc);

// ---- spectrum --------------------------------------------------------------
// "G": four columns, or twelve when `flag` (the manager's 1334) is set.
void defspec(outputContext& state, int flag);

}  // namespace zov
