/*
 * Sets up the data objects for estimates, iteration history, automatic modelling, outlier
 * candidates and the spectrum, and words the fixed labels and the messages of a failed estimation.
 * Each defining function creates an object, keeps its handle in the output context, adds columns
 * tied to fields of a row record in that context, and commits. No rows are sent here: code that
 * does so must fill the same record first. The automatic modelling objects share one handle and
 * one record, and fixlbl carries state from call to call, so for these the order of use matters.
 */
#include "output/estimates.h"

#include <algorithm>
#include <cstring>

#include "common/messages.h"
#include "common/rvk_calls.h"
#include "output/objects.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {

namespace {

textValue msg(int number) { return xtvmsg(kCatX12, number); }

// The same in the order name, label, type, width, field.
void column2(void* o, int width, const char* name, textValue label, void* field,
             int type) {
  rvkColumn(o, {attrLit(rvk::kName, name), attrText(rvk::kLabel, label),
                attrInt(rvk::kColumnType, type), attrInt(rvk::kWidth, width),
                attrField(rvk::kFieldKey, field)});
}

// Both objects that use this column read the same field of the context, so controlVar has to be
// set for the row about to be sent, whichever of the two it goes to.
void controlColumn(outputContext& s, void* o) {
  rvkColumn(o, {attrLit(rvk::kName, "control_var"),
                attrField(rvk::kFieldKey, &s.controlVar),
                attrInt(rvk::kColumnType, rvk::kColControl)});
}

// Comes after the last column in each definition, since it closes the column list.
void commit(void* o) { rvkSend(o, rvk::kCommit, {}); }

}  // namespace

// ---- estimates -------------------------------------------------------------

void defregpe(outputContext& s) {
  // The handle goes into the context as soon as the object exists, and o is just a short name for
  // it while the columns are added.
  void* o = s.regParameterEstimates =
      createDataObject(s, xtvlit("RegParameterEstimates"));
  regEstimateRow& r = s.regRow;
  controlColumn(s, o);
  addColumn(o, 150, "Type", msg(msgno::kTextType), r.type, rvk::kColText, 40);
  addColumn(o, 150, "RegVar", msg(msgno::kTextParameter), r.regVar,
            rvk::kColText, 32);
  addColumn(o, 5, "NoEst", msg(489), &r.noEst, rvk::kColInt);
  addColumn(o, 10, "Estimate", msg(501), &r.estimate, rvk::kColDouble);
  addColumn(o, 10, "StdErr", msg(msgno::kTextStandardError), &r.stdErr,
            rvk::kColDouble);
  addColumn(o, 8, "tValue", msg(msgno::kTextTValue), &r.tValue,
            rvk::kColDouble);
  addColumn(o, 8, "Probt", msg(msgno::kTextProbT), &r.probT, rvk::kColDouble);
  commit(o);
}

void deftls(outputContext& s) {
  void* o = s.tlsTest = createDataObject(s, xtvlit("TLSTest"));
  tlsTestRow& r = s.tlsRow;
  controlColumn(s, o);
  column2(o, 6, "TestSet", msg(3101), &r.testSet, rvk::kColIntValue);
  column2(o, 6, "NumberOfLevelShifts", msg(3102), &r.levelShiftCount,
          rvk::kColIntValue);
  addColumn(o, 15, "LevelShifts", msg(3103), r.levelShifts, rvk::kColText, 32);
  column2(o, 6, "PeriodsSpanned", msg(3104), &r.periodsSpanned,
          rvk::kColIntValue);
  addColumn(o, 20, "StdErr", msg(msgno::kTextStandardError), &r.stdErr,
            rvk::kColDouble);
  addColumn(o, 8, "tValue", msg(msgno::kTextTValue), &r.tValue,
            rvk::kColDouble);
  addColumn(o, 8, "Probt", msg(msgno::kTextProbT), &r.probT, rvk::kColDouble);
  commit(o);
}

void defarmape(outputContext& s) {
  void* o = s.armaParameterEstimates =
      createDataObject(s, xtvlit("ARMAParameterEstimates"));
  armaEstimateRow& r = s.armaRow;
  addColumn(o, 20, "Parameter", msg(msgno::kTextParameter), r.parameter,
            rvk::kColText, 32);
  addColumn(o, 5, "Lag", msg(msgno::kTextLag), &r.lag, rvk::kColInt);
  addColumn(o, 20, "Estimate", msg(msgno::kTextEstimate), &r.estimate,
            rvk::kColDouble);
  addColumn(o, 20, "StdErr", msg(msgno::kTextStandardError), &r.stdErr,
            rvk::kColDouble);
  addColumn(o, 10, "tValue", msg(msgno::kTextTValue), &r.tValue,
            rvk::kColDouble);
  addColumn(o, 10, "Probt", msg(msgno::kTextProbT), &r.probT, rvk::kColDouble);
  commit(o);
}

void defroots(outputContext& s) {
  // This object passes its label ahead of its name, whereas the iteration history and the
  // automatic modelling objects pass theirs after it.
  void* o = s.roots =
      createDataObject(s, xtvlit("ROOTS"), msg(812), labelAt::beforeName);
  rootsRow& r = s.rootRow;
  addColumn(o, 6, "RootId", 0, r.rootId, rvk::kColText, -8);
  addColumn(o, 6, "Real", msg(816), &r.real, rvk::kColDouble);
  addColumn(o, 6, "Imaginary", msg(817), &r.imaginary, rvk::kColDouble);
  addColumn(o, 6, "Modulus", msg(818), &r.modulus, rvk::kColDouble);
  addColumn(o, 6, "Frequency", msg(819), &r.frequency, rvk::kColDouble);
  commit(o);
}

// ---- iteration history -----------------------------------------------------

void defiter(outputContext& s, int message, const iterModel& model) {
  char kind[5];
  messageText(kCatX12, message, kind, sizeof kind);
  // The two switches select one of four label messages: both set gives 767, A alone 768, B alone
  // 766 and neither 776. The short text in kind is inserted into the chosen one.
  const int label =
      model.switchA ? (model.switchB ? 767 : 768) : (model.switchB ? 766 : 776);
  void* o = s.iterHistory =
      createDataObject(s, xtvlit("IterHistory"),
                       xtvmsga(kCatX12, label, {kind}), labelAt::afterName);
  iterRow& r = s.iterRec;
  addColumn(o, 6, "IterationType", msg(msgno::kTextType), r.type, rvk::kColText,
            4);
  addColumn(o, 6, "Iteration", msg(794), &r.iteration, rvk::kColIntValue);
  addColumn(o, 6, "IterationStatus", msg(793), &r.status, rvk::kColInt);
  addColumn(o, 6, "FunctionEvaluations", msg(777), &r.evaluations,
            rvk::kColIntValue);
  addColumn(o, 6, "LogLikelihood", msg(msgno::kTextLogLikelihood),
            &r.logLikelihood, rvk::kColDouble);
  // One column per lag slot of the AR factors, then of the MA factors.
  int next = 0;
  // Two passes over the factors give the type 2 lags the first slots of r.arma and the type 3 lags
  // the next, whatever their order in the model. A type 3 factor with lag 1 listed before a type 2
  // factor with lags 1 and 2 still gets slot 2. Code that fills the record must count in the same
  // way.
  for (int type : {2, 3}) {
    for (const iterModel::factor& f : model.factors) {
      if (f.type != type) continue;
      const int code = f.type + f.periodKind;
      for (int lag : f.lags) {
        // Lags beyond the size of r.arma get no column. The break leaves just the innermost loop,
        // but next no longer changes, so the factors that follow stop at the same test and the
        // array is never overrun.
        if (next >= static_cast<int>(std::size(r.arma))) break;
        // Period kind 885 needs a message that takes the period as well as the lag; the other
        // kinds take the lag alone. For type 2 the number is 2 + 885 + 1000 = 1887, for type 3 it
        // is 1888.
        const bool other = f.periodKind == 885;
        char name[23];
        const int n =
            other ? messageText(kCatX12, code + 1000, name, sizeof name,
                                {f.period, lag})
                  : messageText(kCatX12, code + 1000, name, sizeof name, {lag});
        // The label repeats the text of the name, so both must use the same message and the same
        // arguments.
        const textValue lab =
            other ? xtvmsga(kCatX12, code + 1000, {f.period, lag})
                  : xtvmsga(kCatX12, code + 1000, {lag});
        rvkColumn(o, {attrLit(rvk::kPath, "ARMAparameter"),
                      attrText(rvk::kName, xtvlit(name, n)),
                      attrText(rvk::kLabel, lab),
                      attrInt(rvk::kColumnType, rvk::kColDouble),
                      attrInt(rvk::kWidth, 6),
                      attrField(rvk::kFieldKey, &r.arma[next++])});
      }
    }
  }
  // Regressors past the end of r.reg get no column, which keeps the index below within the array.
  const int regressors =
      std::min<int>(static_cast<int>(model.regressors.size()),
                    static_cast<int>(std::size(r.reg)));
  for (int i = 0; i < regressors; ++i) {
    // The shortened copy is held in a named string because the attributes are built from a pointer
    // into it, which must stay valid until the column has been added.
    const std::string l = model.regressors[i].substr(0, 32);
    const int n = static_cast<int>(l.size());
    rvkColumn(
        o, {attrLit(rvk::kPath, "REGparameter"),
            attrText(rvk::kName, xtvlit(l.data(), n)),
            attrText(rvk::kLabel, xtvlit(l.data(), n)),
            attrInt(rvk::kColumnType, rvk::kColDouble), attrInt(rvk::kWidth, 6),
            attrField(rvk::kFieldKey, &r.reg[i])});
  }
  commit(o);
}

void defrgchi(outputContext& s) {
  void* o = s.regressorGroupChiSq =
      createDataObject(s, xtvlit("RegressorGroupChiSq"));
  regChiSqRow& r = s.regChiSqRec;
  addColumn(o, 150, "RegEff", msg(msgno::kTextRegressionModel), r.regEff,
            rvk::kColText, 80);
  addColumn(o, 6, "DF", msg(msgno::kTextDf), &r.df, rvk::kColInt);
  addColumn(o, 11, "ChiSq", msg(msgno::kTextChiSquare), &r.chiSq,
            rvk::kColDouble);
  addColumn(o, 11, "ProbChiSq", msg(msgno::kTextProbChiSq), &r.prob,
            rvk::kColDouble);
  commit(o);
}

// Puts "(fixed)" at the outermost level that is wholly fixed and leaves the levels inside it
// blank. The calls must therefore go from kind 1 to kind 2 to kind 3, each leaving its finding in
// fixedLabelFlags for the next. With flags 1, 1, 0, kind 1 over 1 to 3 gives a blank, kind 2 over
// 1 to 2 gives the label, and kind 3 at 1 gives a blank because its factor already carries it.
int fixlbl(outputContext& s, int kind, const std::int32_t* flags, int first,
           int last, char* label) {
  // The flags are counted from 1, hence the i - 1 below. An empty range, with last below first,
  // counts as fixed.
  bool allFixed = true;
  for (int i = first; i <= last; ++i)
    if (flags[i - 1] == 0) allFixed = false;
  std::int32_t& wholeModel = s.fixedLabelFlags[0];
  std::int32_t& factor = s.fixedLabelFlags[1];
  bool fixed = false;
  switch (kind) {
    case 1:
      wholeModel = allFixed ? 1 : 0;
      fixed = allFixed;
      break;
    case 2:
      // A factor with a single element is not labelled here, so factor stays 0 and the label
      // appears at the kind 3 call for that element.
      fixed = wholeModel == 0 && allFixed && last > first;
      // Set on each kind 2 call, so the finding for one factor does not carry over to the next.
      factor = fixed ? 1 : 0;
      break;
    case 3:
      fixed = wholeModel == 0 && factor == 0 && allFixed;
      break;
    default:
      // Other kinds judge their range alone and neither read nor change the stored flags.
      fixed = allFixed;
      break;
  }
  // The label takes seven characters in both cases, so a blank one overwrites what an earlier call
  // left in the buffer.
  padText(label, 7, fixed ? "(fixed)" : "");
  return 0;
}

// Reports a failed estimation on two channels: notes go to the output manager and log messages to
// the session. With automatic at 0 both are used; otherwise the notes are left out and just the
// log is written. The returned value is 0 in each case.
int prtfail(outputContext& s, int message, const std::int32_t& automatic) {
  char reason[80];
  // The reason is fetched first because its text is an argument of the main message on both
  // channels; its length is passed along with it.
  const int n = messageText(kCatX12, message, reason, sizeof reason);
  const msgArg why = msgArg::chars(n, reason);
  auto note = [&](textValue text) {
    rvkSend(s.outputManager, rvk::kNote, {attrText(rvk::kNoteText, text)});
  };
  auto log = [&](int number, msgArgs args) {
    xmsput(currentSession(), kCatX12, number, args);
  };
  if (automatic == 0)
    note(xtvmsga(kCatX12, msgno::kNotEstimated, {s.seriesName, why}));
  log(msgno::kNotEstimated, {s.seriesName, why});
  if (automatic == 0) {
    // This message goes to the output alone and has no counterpart in the log.
    note(msg(984));
    note(msg(msgno::kCheckModelHint));
    note(xtvmsga(kCatX12, msgno::kEstimationHint, {1}));
  }
  log(msgno::kCheckModelHint, {});
  log(msgno::kEstimationHint, {1});
  // An automatic run ends here with three messages logged, or four when automatic is 2. Message
  // 990 is kept for the case of 0, on both channels.
  if (automatic != 0) {
    if (automatic == 2) log(987, {2});
    return 0;
  }
  note(xtvmsga(kCatX12, 990, {2}));
  log(990, {2});
  return 0;
}

// ---- automatic modelling ---------------------------------------------------

namespace {

void spaceColumn(outputContext& s, void* o) {
  addColumn(o, 2, "Space", 0, &s.autoModelRec.space, rvk::kColText, -1);
}

// The columns are shown as p, d, q, P, D, Q, but the record interleaves the regular and seasonal
// orders, so the index maps one to the other. A model (2,1,1)(0,1,1) is stored as 2, 0, 1, 1, 1,
// 1. A change to the layout of the record needs the same change in this table.
void orderColumns(outputContext& s, void* o) {
  struct order {
    const char* name;
    int width;
    const char* label;
    int index;  // in the record: p, P, d, D, q, Q
  };
  static const order kOrders[] = {
      {"Modelp", 3, "p", 0},  {"Modeld", 2, "d", 2},  {"Modelq", 3, "q", 4},
      {"ModelSp", 3, "P", 1}, {"ModelSd", 2, "D", 3}, {"ModelSq", 3, "Q", 5}};
  for (const order& c : kOrders)
    addColumn(o, c.width, c.name, xtvlit(c.label),
              &s.autoModelRec.orders[c.index], rvk::kColIntValue);
}

void parameterColumns(outputContext& s, void* o) {
  autoModelRow& r = s.autoModelRec;
  addColumn(o, 11, "ARMAParameterName", msg(msgno::kTextParameter),
            r.parameterName, rvk::kColText, -12);
  rvkColumn(o, {attrInt(rvk::kWidth, 6), attrLit(rvk::kName, "Estimate"),
                attrMsg(rvk::kLabel, msgno::kTextEstimate),
                attrField(rvk::kFieldKey, &r.estimate),
                attrInt(rvk::kColumnType, rvk::kColDouble),
                attrLit(rvk::kPath, "ARMAparameter")});
}

// The objects made here share the one slot autoModel, so creating the next replaces the handle of
// the one before; rows of an object must be sent while its handle is still there. The space field
// is cleared here because it belongs to the shared record and could hold a character from an
// earlier table.
void* modelObject(outputContext& s, const char* name, textValue label) {
  s.autoModelRec.space = '\0';
  return s.autoModel =
             createDataObject(s, xtvlit(name), label, labelAt::afterName);
}

}  // namespace

void defurtm(outputContext& s) {
  void* o = modelObject(s, "UnitRootTestModel", xtvmsga(kCatX12, 1954));
  autoModelRow& r = s.autoModelRec;
  spaceColumn(s, o);
  addColumn(o, 6, "ModelNumber", msg(msgno::kTextModel), &r.modelNumber,
            rvk::kColIntValue);
  addColumn(o, 11, "EstimationMethod", msg(1956), r.method, rvk::kColText, -12);
  orderColumns(s, o);
  parameterColumns(s, o);
  commit(o);
}

void defacm(outputContext& s) {
  void* o = modelObject(s, "AutoChoiceModel", xtvmsga(kCatX12, 1962));
  autoModelRow& r = s.autoModelRec;
  spaceColumn(s, o);
  addColumn(o, 6, "ModelNumber", msg(msgno::kTextModel), &r.modelNumber,
            rvk::kColIntValue);
  orderColumns(s, o);
  parameterColumns(s, o);
  addColumn(o, 6, "BIC", msg(msgno::kTextBic), &r.bic, rvk::kColDouble);
  addColumn(o, 6, "BIC2", msg(msgno::kTextNormalizedBic), &r.bic2,
            rvk::kColDouble);
  commit(o);
}

void defbest5(outputContext& s) {
  void* o = modelObject(s, "Best5Model", xtvmsga(kCatX12, 1980));
  autoModelRow& r = s.autoModelRec;
  spaceColumn(s, o);
  // The rank is read from modelNumber, the field that the other tables use for the number of the
  // model, so code that fills rows for this table has to store the rank there.
  addColumn(o, 6, "ModelRank", msg(1981), &r.modelNumber, rvk::kColIntValue);
  orderColumns(s, o);
  addColumn(o, 6, "BIC2", msg(msgno::kTextNormalizedBic), &r.bic2,
            rvk::kColDouble);
  commit(o);
}

// The label message also decides the layout. Label 1942 adds the space column and heads the source
// column with 1943 instead of 2083; label 1949 with extraColumns set adds the iteration and the
// two columns on altered orders. With other labels extraColumns has no effect.
void defamc(outputContext& s, int label, int extraColumns) {
  void* o = modelObject(s, "AutomaticModelChoice", msg(label));
  autoModelRow& r = s.autoModelRec;
  const bool extra = label == 1949 && extraColumns != 0;
  if (label == 1942) spaceColumn(s, o);
  if (extra)
    addColumn(o, 2, "Automdl_Iter", msg(2084), &r.iteration, rvk::kColIntValue);
  addColumn(o, 29, "ModelSource", msg(label == 1942 ? 1943 : 2083), r.source,
            rvk::kColText, -30);
  if (extra) {
    // The alteration appears twice under the same heading, as text and as an integer, and the two
    // are separate fields, so both must be filled for each row.
    addColumn(o, 4, "OrdersAltered", msg(msgno::kTextOrdersAltered),
              r.ordersAltered, rvk::kColText, -4);
    addColumn(o, 4, "OrdersAlteredFlag", msg(msgno::kTextOrdersAltered),
              &r.ordersAlteredFlag, rvk::kColIntValue);
  }
  orderColumns(s, o);
  addColumn(o, 6, "Plbox", msg(1944), &r.plbox, rvk::kColDouble);
  addColumn(o, 6, "Rvr", msg(1945), &r.rvr, rvk::kColDouble);
  addColumn(o, 6, "Naut", msg(msgno::kTextOutlierCount), &r.naut,
            rvk::kColIntValue);
  commit(o);
}

// The mean column exists only when indicator is 0 and flag is not. This is settled when the object
// is defined, so both values must be final before the call; a later change adds or removes
// nothing.
void defurt(outputContext& s, const std::int32_t& indicator, int flag) {
  void* o = s.unitRootTest = createDataObject(
      s, xtvlit("UnitRootTest"), xtvmsga(kCatX12, 1970), labelAt::afterName);
  unitRootRow& r = s.unitRootRec;
  addColumn(o, 6, "RegularDifferenceOrder", msg(1952), &r.regularOrder,
            rvk::kColIntValue);
  addColumn(o, 6, "SeasonalDifferenceOrder", msg(1971), &r.seasonalOrder,
            rvk::kColIntValue);
  if (indicator == 0 && flag != 0)
    addColumn(o, 10, "MeanSignificant", msg(1953), r.meanSignificant,
              rvk::kColText, 12);
  commit(o);
}

void defpotol(outputContext& s, const std::int32_t& ao, const std::int32_t& ls,
              const std::int32_t& tc) {
  void* o = s.potentialOutliers =
      createDataObject(s, xtvlit("PotentialOutliers"));
  potentialOutlierRow& r = s.potentialOutlierRec;
  // The date format is chosen once, from the seasonal period at this moment: 12 gives months, and
  // every other period gives quarters. Both format names are padded to eight characters.
  rvkColumn(o, {attrInt(rvk::kWidth, 10), attrLit(rvk::kName, "Date"),
                attrMsg(rvk::kLabel, 257), attrField(rvk::kFieldKey, &r.date),
                attrInt(rvk::kColumnType, rvk::kColDouble),
                attrLit(rvk::kVarName, "dt_fmt"),
                attrLit(rvk::kValue,
                        s.seasonalPeriod == 12 ? "MONYY   " : "YYQ     ")});
  addColumn(o, 11, "OutlierType", msg(573), r.type, rvk::kColText, -12);
  // Each outlier type has its own column, present only when its switch is not 0. The record keeps
  // all three fields in either case, so code that fills it need not know which columns exist.
  if (ao != 0) addColumn(o, 20, "tValueAO", msg(574), &r.tAO, rvk::kColDouble);
  if (ls != 0) addColumn(o, 20, "tValueLS", msg(575), &r.tLS, rvk::kColDouble);
  if (tc != 0) addColumn(o, 20, "tValueTC", msg(576), &r.tTC, rvk::kColDouble);
  commit(o);
}

// ---- spectrum --------------------------------------------------------------

void defspec(outputContext& s, int flag) {
  void* o = s.spectrum = createDataObject(s, xtvlit("G"));
  spectrumRow& r = s.spectrumRec;
  // {138, 296, 103, 272, 270, 285}
  auto value = [&](const char* name, int label, double* field) {
    // Spectrum values and percent ranges share this one layout, so a change of width or decimals
    // here reaches all of them.
    rvkColumn(o, {attrLit(rvk::kName, name), attrMsg(rvk::kLabel, label),
                  attrInt(rvk::kColumnType, rvk::kColDouble),
                  attrInt(rvk::kWidth, 11), attrInt(rvk::kDecimals, 5),
                  attrField(rvk::kFieldKey, field)});
  };
  addColumn(o, 12, "FrequencyId", msg(1707), r.frequencyId, rvk::kColText, -12);
  rvkColumn(
      o, {attrLit(rvk::kName, "Frequency"), attrMsg(rvk::kLabel, 1708),
          attrInt(rvk::kColumnType, rvk::kColDouble), attrInt(rvk::kWidth, 5),
          attrInt(rvk::kDecimals, 2), attrField(rvk::kFieldKey, &r.frequency)});
  value("Spectrum", 1710, &r.spectrum);
  // A flag of 0 gives the short object without the index and the seven further values.
  if (flag != 0) {
    rvkColumn(o, {attrLit(rvk::kName, "IndexId"), attrMsg(rvk::kLabel, 1751),
                  attrInt(rvk::kColumnType, rvk::kColInt),
                  attrField(rvk::kFieldKey, &r.index)});
    // The order of the names must match r.further. Entries 0 to 2 are spectrum values headed by
    // 1710, and 3 to 6 are percent ranges headed by 1709, so i = 4 ties SpecPercentRangeSeas to
    // further[4]. A name inserted among the first three would also shift the test on i.
    static const char* const kNames[] = {
        "SpectrumSeas",        "SpectrumTD",           "SpectrumNONE",
        "SpecPercentRange",    "SpecPercentRangeSeas", "SpecPercentRangeTD",
        "SpecPercentRangeNONE"};
    for (int i = 0; i < 7; ++i)
      value(kNames[i], i < 3 ? 1710 : 1709, &r.further[i]);
  }
  addColumn(o, 40, "SpecGraph", msg(1709), r.graph, rvk::kColText, 40);
  commit(o);
}

}  // namespace zov
