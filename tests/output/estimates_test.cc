// The data objects of the model tables, the "(fixed)" labels and the report
// of a failed estimation.
#include "output/estimates.h"

#include <functional>

#include "output_fixture.h"

namespace zov {
namespace {

using testing::OutputFixture;

// Runs the functions that define the output objects of a fitted or failed model and compares the
// calls they make with expected texts. The record helper runs a lambda and returns the writer
// calls it caused as strings, in order; columns reduces them to column names and grep keeps those
// containing a text. The tests act through the fixture's state, which holds the object handles and
// bound row fields, and host, which collects messages and the return code. Objects stay in state
// between definitions of one test, so later steps can use what earlier ones left there.
struct OutputEstimates : OutputFixture {};

// Each definition is judged by its first call, by its column names in order and by its last call,
// which must be the commit.
TEST_F(OutputEstimates, EstimateObjects) {
  // With this on, message texts show as their numbers, so the expectations read "[812]" or
  // "[3101]" and do not depend on wording.
  numericTexts();
  struct Case {
    // A plain function pointer is enough because these four definitions take nothing but the
    // state.
    void (*define)(outputContext&);
    // The closing bracket is part of the text, so the check also fails when an entry follows the
    // object's name in the creating call.
    const char* created;
    std::vector<std::string> names;
  };
  const Case kCases[] = {
      {&defregpe,
       "148:3=-1, 138:66=\"RegParameterEstimates\"]",
       {"control_var", "Type", "RegVar", "NoEst", "Estimate", "StdErr",
        "tValue", "Probt"}},
      {&deftls,
       "148:3=-1, 138:66=\"TLSTest\"]",
       {"control_var", "TestSet", "NumberOfLevelShifts", "LevelShifts",
        "PeriodsSpanned", "StdErr", "tValue", "Probt"}},
      {&defarmape,
       "148:3=-1, 138:66=\"ARMAParameterEstimates\"]",
       {"Parameter", "Lag", "Estimate", "StdErr", "tValue", "Probt"}},
      {&defroots,
       "148:3=-1, 296:66=\"[812]\", 138:66=\"ROOTS\"]",
       {"RootId", "Real", "Imaginary", "Modulus", "Frequency"}},
  };
  for (const Case& c : kCases) {
    const auto calls = record([&] { c.define(*state); });
    EXPECT_NE(calls[0].find(c.created), std::string::npos) << calls[0];
    // Whole lists are compared, so a column that is missing, added or moved fails the case.
    EXPECT_EQ(columns(calls), c.names) << c.created;
    EXPECT_NE(calls.back().find("rvkCommit"), std::string::npos);
  }
  // Entry orders: TLSTest's counts come name, label, type, width, field;
  // RegParameterEstimates binds the shared control character.
  auto calls = record([&] { deftls(*state); });
  // Call 0 creates the object and call 1 adds control_var, so TestSet, the second column, is call
  // 2.
  EXPECT_NE(calls[2].find("[138:66=\"TestSet\", 296:66=\"[3101]\", 103:3=4, "
                          "272:3=6, 285:17=field]"),
            std::string::npos)
      << calls[2];
  state->controlVar = '-';
  std::strcpy(state->regRow.type, "Trading Day");
  // The row is sent without entries, so its values come from the fields bound when defregpe ran in
  // the loop above. They have to be set before this call, and the object from that first case must
  // still be in its slot.
  rvkSend(state->regParameterEstimates, rvk::kAddRow, {});
  EXPECT_EQ(host.returnCode(), 0);
}

TEST_F(OutputEstimates, IterationHistoryColumnsFollowTheModel) {
  numericTexts();
  // No ARMA parameter and no regressor: the five fixed columns.
  iterModel none;
  // Message number 0 leaves the text after "[776] " empty, which is why a blank stands before the
  // closing quote.
  auto calls = record([&] { defiter(*state, 0, none); });
  EXPECT_EQ(columns(calls), (std::vector<std::string>{
                                "IterationType", "Iteration", "IterationStatus",
                                "FunctionEvaluations", "LogLikelihood"}));
  EXPECT_NE(calls[0].find("296:66=\"[776] \"]"), std::string::npos) << calls[0];
  // MA(1) seasonal MA(12), an AR factor of period 7 (named with its period)
  // listed after them but shown first, and two regressors; switch A on.
  iterModel m;
  m.factors.push_back({3, 879, 1, {1}});
  m.factors.push_back({3, 882, 12, {12}});
  // A factor gives one column per lag: period 7 with lags 7 and 14 becomes AR(7) lag 7 and AR(7)
  // lag 14, whereas the factors of periods 1 and 12 become MA1 and Seasonal MA12.
  m.factors.push_back({2, 885, 7, {7, 14}});
  m.regressors = {"Trading Day", "AO1960:1"};
  m.switchA = true;
  // Registers a text under 775, the number passed to defiter next, so that the label reads "[768]
  // ARMA". It has to be there before the definition looks it up.
  host.rt().messages().add(637, 775, host::severity::text, "ARMA");
  calls = record([&] { defiter(*state, 775, m); });
  // Five fixed columns, four for the ARMA lags and two for the regressors make eleven.
  EXPECT_EQ(columns(calls), (std::vector<std::string>{
                                "IterationType", "Iteration", "IterationStatus",
                                "FunctionEvaluations", "LogLikelihood",
                                "AR(7) lag 7", "AR(7) lag 14", "MA1",
                                "Seasonal MA12", "Trading Day", "AO1960:1"}));
  EXPECT_NE(calls[0].find("[768] ARMA"), std::string::npos);
  // The quotes around MA1 keep the search from matching Seasonal MA12 too.
  EXPECT_NE(grep(calls, "\"MA1\"")[0].find("[339:66=\"ARMAparameter\", "
                                           "138:66=\"MA1\", 296:66=\"[1882] "
                                           "1\", 103:3=5, 272:3=6"),
            std::string::npos);
  EXPECT_NE(grep(calls, "AO1960:1")[0].find("339:66=\"REGparameter\""),
            std::string::npos);
  calls = record([&] { defrgchi(*state); });
  EXPECT_EQ(columns(calls),
            (std::vector<std::string>{"RegEff", "DF", "ChiSq", "ProbChiSq"}));
  EXPECT_EQ(host.returnCode(), 0);
}

// fixlbl remembers in the state what it has labelled, so the steps of a case form one sequence and
// their order matters. A case starts with kind 1, the whole model, which also has to clear what
// the previous case left; kind 2 is a factor and kind 3 a single parameter.
TEST_F(OutputEstimates, FixedLabels) {
  const std::int32_t allFixed[] = {1, 1, 1};
  const std::int32_t mixed[] = {1, 0, 1};
  struct Step {
    int kind;
    const std::int32_t* flags;
    // Positions count from 1 and include both ends: 1 to 3 covers the three flags, 2 to 1 covers
    // none, and 2 to 2 of mixed reads the flag 0.
    int first, last;
    bool labelled;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  // A label at one level suppresses those below it: after a labelled model or factor, kind 3 stays
  // blank though its flag is 1. In the free factor neither range is all fixed, so parameter 1
  // (flag 1) is labelled and parameter 2 (flag 0) is not. Kind 9 gets the label even after the
  // model has had it.
  const Case kCases[] = {
      // An empty range is all fixed: the whole model is labelled, and no
      // parameter afterwards.
      {"empty model", {{1, allFixed, 2, 1, true}, {3, allFixed, 1, 1, false}}},
      // A factor of one lag is never labelled and leaves it to the slot.
      {"one-lag factor",
       {{1, mixed, 1, 3, false},
        {2, allFixed, 1, 1, false},
        {3, allFixed, 1, 1, true}}},
      {"fixed factor",
       {{1, mixed, 1, 3, false},
        {2, allFixed, 1, 3, true},
        {3, allFixed, 1, 1, false}}},
      {"free factor",
       {{1, mixed, 1, 3, false},
        {2, mixed, 1, 3, false},
        {3, mixed, 1, 1, true},
        {3, mixed, 2, 2, false}}},
      {"other kind", {{1, allFixed, 1, 3, true}, {9, allFixed, 1, 1, true}}},
  };
  for (const Case& c : kCases) {
    for (const Step& st : c.steps) {
      // Exactly seven characters with no terminating null, hence the string built with an explicit
      // length; an unlabelled result is seven blanks, not an empty text.
      char label[7];
      EXPECT_EQ(fixlbl(*state, st.kind, st.flags, st.first, st.last, label), 0);
      EXPECT_EQ(std::string(label, 7), st.labelled ? "(fixed)" : "       ")
          << c.what << " kind " << st.kind;
    }
  }
}

// The report goes two ways: notes in the output, written only when automatic is 0, and messages in
// the log, written for all three values.
TEST_F(OutputEstimates, FailureReport) {
  numericTexts();
  for (std::int32_t automatic : {0, 1, 2}) {
    const auto calls = record([&] { prtfail(*state, 991, automatic); });
    const auto notes = grep(calls, "rvkNote");
    if (automatic == 0) {
      // Ends the test if the count is wrong, since notes[0] and notes[4] are read next.
      ASSERT_EQ(notes.size(), 5u);
      EXPECT_NE(notes[0].find("[983] air"), std::string::npos) << notes[0];
      EXPECT_NE(notes[4].find("[990] 2"), std::string::npos);
    } else {
      EXPECT_TRUE(notes.empty());
    }
  }
  // The log: 983, 985, 986 each time; 987 only for a model choice that goes
  // on without the model (2), once; 990 only for the model given; never 984.
  const std::string log = host.logText();
  // The log holds the messages of all three runs together, so a count of 1 means that just one of
  // them wrote this text. The search resumes one character past each hit.
  std::size_t goesOn = 0;
  for (std::size_t at = log.find("goes on without this model");
       at != std::string::npos;
       at = log.find("goes on without this model", at + 1))
    ++goesOn;
  EXPECT_EQ(goesOn, 1u) << log;
  // The log carries the real wording even though numericTexts makes the notes show numbers.
  EXPECT_NE(log.find("could not be estimated: the nonlinear estimation did "
                     "not converge"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("goes on without this model (step 2)"), std::string::npos);
  EXPECT_NE(log.find("simpler model"), std::string::npos);
  EXPECT_EQ(log.find("The series is not modelled."), std::string::npos);
  // A reason longer than 79 characters is cut at 79.
  std::string longText(120, 'x');
  host.rt().messages().add(637, 9991, host::severity::text, longText);
  const auto calls = record([&] { prtfail(*state, 9991, 0); });
  // The quote after the 79 letters shows that the text ends there. A longer cut would pass this
  // check as well, because 80 letters and a quote contain 79 and a quote, so the next line rules
  // it out.
  EXPECT_NE(calls[0].find(std::string(79, 'x') + "\""), std::string::npos);
  EXPECT_EQ(calls[0].find(std::string(80, 'x')), std::string::npos);
}

TEST_F(OutputEstimates, AutomaticModellingAndSpectrumObjects) {
  numericTexts();
  struct Case {
    const char* what;
    // These lambdas capture the state and local values, which a plain function pointer cannot
    // hold.
    std::function<void()> define;
    std::vector<std::string> names;
  };
  const std::vector<std::string> orders = {"Modelp",  "Modeld",  "Modelq",
                                           "ModelSp", "ModelSd", "ModelSq"};
  // Puts the six order columns between a table's leading and trailing columns; head is taken by
  // value, so it can be extended and returned.
  auto with = [&](std::vector<std::string> head,
                  std::vector<std::string> tail) {
    head.insert(head.end(), orders.begin(), orders.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const std::int32_t zero = 0, one = 1;
  // The flags change the column sets. For defamc a 1 adds Automdl_Iter and the two altered-order
  // columns under 1949, but under 2090 ModelSource stays the only leading column. MeanSignificant
  // appears only for zero with 1, and defspec with 1 puts eight columns between Spectrum and
  // SpecGraph.
  const Case kCases[] = {
      {"urtm", [&] { defurtm(*state); },
       with({"Space", "ModelNumber", "EstimationMethod"},
            {"ARMAParameterName", "Estimate"})},
      {"acm", [&] { defacm(*state); },
       with({"Space", "ModelNumber"},
            {"ARMAParameterName", "Estimate", "BIC", "BIC2"})},
      {"best5", [&] { defbest5(*state); },
       with({"Space", "ModelRank"}, {"BIC2"})},
      {"amc 1942", [&] { defamc(*state, 1942, 1); },
       with({"Space", "ModelSource"}, {"Plbox", "Rvr", "Naut"})},
      {"amc 1949 0", [&] { defamc(*state, 1949, 0); },
       with({"ModelSource"}, {"Plbox", "Rvr", "Naut"})},
      {"amc 1949 1", [&] { defamc(*state, 1949, 1); },
       with({"Automdl_Iter", "ModelSource", "OrdersAltered",
             "OrdersAlteredFlag"},
            {"Plbox", "Rvr", "Naut"})},
      {"amc 2090", [&] { defamc(*state, 2090, 1); },
       with({"ModelSource"}, {"Plbox", "Rvr", "Naut"})},
      {"urt",
       [&] { defurt(*state, zero, 1); },
       {"RegularDifferenceOrder", "SeasonalDifferenceOrder",
        "MeanSignificant"}},
      {"urt indicator",
       [&] { defurt(*state, one, 1); },
       {"RegularDifferenceOrder", "SeasonalDifferenceOrder"}},
      {"urt no flag",
       [&] { defurt(*state, zero, 0); },
       {"RegularDifferenceOrder", "SeasonalDifferenceOrder"}},
      {"potol",
       [&] { defpotol(*state, one, one, zero); },
       {"Date", "OutlierType", "tValueAO", "tValueLS"}},
      {"spec 0",
       [&] { defspec(*state, 0); },
       {"FrequencyId", "Frequency", "Spectrum", "SpecGraph"}},
      {"spec 1",
       [&] { defspec(*state, 1); },
       {"FrequencyId", "Frequency", "Spectrum", "IndexId", "SpectrumSeas",
        "SpectrumTD", "SpectrumNONE", "SpecPercentRange",
        "SpecPercentRangeSeas", "SpecPercentRangeTD", "SpecPercentRangeNONE",
        "SpecGraph"}},
  };
  for (const Case& c : kCases) {
    const auto calls = record(c.define);
    EXPECT_EQ(columns(calls), c.names) << c.what;
  }
  // Labels: 1949 without extra columns labels ModelSource 2083, 1942 with
  // 1943; the model objects' labels come after their names.
  auto calls = record([&] { defamc(*state, 1949, 0); });
  EXPECT_NE(calls[0].find("138:66=\"AutomaticModelChoice\", 296:66=\"[1949]\""),
            std::string::npos);
  EXPECT_NE(grep(calls, "\"ModelSource\"")[0].find("[2083]"),
            std::string::npos);
  calls = record([&] { defamc(*state, 1942, 0); });
  EXPECT_NE(grep(calls, "\"ModelSource\"")[0].find("[1943]"),
            std::string::npos);
  // Two model tables in a row each get a fresh object in the one slot.
  void* first = state->autoModel;
  defacm(*state);
  // A definition that kept using the object in the slot would leave the handle unchanged and fail
  // here.
  EXPECT_NE(state->autoModel, first);
  EXPECT_EQ(host.returnCode(), 0);
}

}  // namespace
}  // namespace zov
