// Message numbers that the module passes to its message calls from more
// than one place, by name.  Each section is one catalogue of
// host/catalogues/: the procedure's own (637, namespace msgno), the
// time-series procedures' (881, msgno::ts), the event library's (883,
// msgno::event), value truncation (208, msgno::trunc) and the statement
// parser's (129, msgno::parser).  A number used in one place only stays a
// literal beside its call; one used at several calls, in one file or in
// several, is named here.  The comment of each name gives the gist of its text
// (quoted: a text used as a label or a heading).
#pragma once

namespace zov::msgno {

// The regARIMA stage is skipped for the series
inline constexpr int kRegarimaSkipped = 2;
// Internal error: records out of order
inline constexpr int kInternalRecords = 4;
// The statements were read and accepted
inline constexpr int kStatementsAccepted = 8;
// Out of memory; the step ends
inline constexpr int kOutOfMemory = 9;
// Trading-day regressors need a series from 1776
inline constexpr int kTradingDayBefore1776 = 13;
// The specification cannot be used for the series
inline constexpr int kSpecificationUnusable = 25;
// The MA operator has a degree above 36
inline constexpr int kMaDegreeTooHigh = 35;
// The ARIMA model's period does not fit the step's
inline constexpr int kArimaPeriodMismatch = 39;
// LPYEAR or LOMSTOCK with a regressor that excludes it
inline constexpr int kLeapYearConflict = 48;
// ARIMA and AUTOMDL both given
inline constexpr int kArimaWithAutomdl = 54;
// The series is not adjusted
inline constexpr int kSeriesNotAdjusted = 56;
// ADJUST with both LOM/LOQ and LPYEAR
inline constexpr int kAdjustLomAndLpyear = 79;
// SINCOS frequency out of range
inline constexpr int kSincosFrequency = 82;
// An event that is also a user variable
inline constexpr int kEventIsUserVariable = 85;
// "Pr > ChiSq"
inline constexpr int kTextProbChiSq = 492;
// "Chi-Square"
inline constexpr int kTextChiSquare = 493;
// "Estimate"
inline constexpr int kTextEstimate = 498;
// "Lag"
inline constexpr int kTextLag = 504;
// "Potential Outliers"
inline constexpr int kTextPotentialOutliers = 577;
// "Automatic choice between no transformation and the log"
inline constexpr int kTextTransformChoice = 711;
// "Summary of the model"
inline constexpr int kTextModelSummary = 733;
// "Model Description"
inline constexpr int kTextModelDescription = 737;
// "regARIMA Model"
inline constexpr int kTextRegarimaModel = 739;
// "Regression Model Parameter Estimates"
inline constexpr int kTextRegressionEstimates = 740;
// "Estimates of the ARMA Parameters"
inline constexpr int kTextArmaEstimates = 745;
// "Regression Model"
inline constexpr int kTextRegressionModel = 748;
// "ARMA"
inline constexpr int kTextArma = 775;
// A user variable or event that is 0 throughout the span
inline constexpr int kUserRegressorZero = 804;
// The start of a span cannot be read
inline constexpr int kSpanStartUnreadable = 90;
// The end of a span cannot be read
inline constexpr int kSpanEndUnreadable = 91;
// An OUTLIER SPAN= date that cannot be read (the specification is refused)
inline constexpr int kOutlierSpanStartUnreadable = 9780;
inline constexpr int kOutlierSpanEndUnreadable = 9781;
// A regressor named in more than one PREDEFINED= list of a REGRESSION
// statement
inline constexpr int kRegressorInTwoLists = 9700;
// A PROC SPAN= date that is not one of the series' interval
inline constexpr int kProcSpanOtherInterval = 9782;
// A span outside the dates of the rows read, named with both.
inline constexpr int kSpanOutsideRowsRead = 23;
// No ARIMA part, and IDENTIFY: the regressors serve only the identification
// (with the leap-year prior of a trading day under the log), and what else
// the model statements ask for is not done
inline constexpr int kIdentifyOnlyRegressors = 9020;
inline constexpr int kIdentifyOnlyLeapYear = 9021;
inline constexpr int kIdentifyNothingElse = 9022;
// A TDSTOCK day replaced by a later one
inline constexpr int kStockDayReplaced = 9023;
// USERDEFINED columns in a step that makes no regressor of them
inline constexpr int kUserDefinedMakesNothing = 9570;
// An event combination stopped at a member for which nothing is made
// (catalogue 883)
inline constexpr int kCombinationStopped = 9010;
// The same, in a combination that is a member of the event asked for
inline constexpr int kMemberCombinationStopped = 9011;
// LOM, LOQ or LPYEAR with TD or TD1COEF
inline constexpr int kLengthWithLeapYearTd = 94;
// The roots of a lag polynomial were not found
inline constexpr int kLagRootsFailed = 100;
// AUTOMDL and PICKMDL both given
inline constexpr int kAutomdlWithPickmdl = 117;
// An event's regressor cannot be computed
inline constexpr int kEventRegressorMissing = 118;
// A stored temporary change comes back without the rate it was estimated with
inline constexpr int kStoredTcRateNotKept = 9420;
// The series is constant
inline constexpr int kConstantSeries = 140;
// "Trading Day"
inline constexpr int kTextTradingDay = 303;
// "Leap Year"
inline constexpr int kTextLeapYear = 306;
// "Type"
inline constexpr int kTextType = 490;
// "Pr > |t|"
inline constexpr int kTextProbT = 491;
// "Parameter"
inline constexpr int kTextParameter = 499;
// "Standard Error"
inline constexpr int kTextStandardError = 502;
// "t Value"
inline constexpr int kTextTValue = 503;
// "DF"
inline constexpr int kTextDf = 508;
// "Year"
inline constexpr int kTextYear = 513;
// The ARMA filter failed in the outlier search
inline constexpr int kArmaFilterFailed = 562;
// "Distribution of the Residuals of ..."
inline constexpr int kTextResidualDistribution = 687;
// Values outside the transformation's domain
inline constexpr int kOutsideTransformDomain = 693;
// A power transformation that overflows (series, power, index, value)
inline constexpr int kPowerOverflow = 694;
// The estimation needed more iterations
inline constexpr int kIterationsExceeded = 736;
// "Chi-Squared Tests for Groups of Regressors"
inline constexpr int kTextChiSquaredTests = 749;
// "and"
inline constexpr int kTextAnd = 758;
// "Effects"
inline constexpr int kTextEffects = 759;
// The design matrix is too large
inline constexpr int kDesignMatrixTooLarge = 770;
// The model cannot hold more regressors
inline constexpr int kTooManyRegressors = 799;
// Internal error: an item outside its list
inline constexpr int kItemOutsideList = 802;
// Internal error: an item number outside its list
inline constexpr int kItemNumberOutsideList = 803;
// Roots inside or on the unit circle
inline constexpr int kRootsInsideUnitCircle = 807;
// "Roots of the ... factor"
inline constexpr int kTextRootsOfFactor = 809;
// Trend values at or below zero were replaced
inline constexpr int kTrendValuesReplaced = 821;
// "Last Year", then "Last-1 Year", "Last-2 Years", ...
inline constexpr int kTextLastYears = 894;
// "First Year", then "Second Year", "Third Year", "First Three Years"
inline constexpr int kTextFirstYears = 835;
// "Standard Deviation Estimate"
inline constexpr int kTextStdDevEstimate = 918;
// "Variance Estimate"
inline constexpr int kTextVarianceEstimate = 919;
// "Adjusted Log Likelihood"
inline constexpr int kTextAdjustedLogLikelihood = 929;
// "Log Likelihood"
inline constexpr int kTextLogLikelihood = 931;
// "Effective Number of Observations"
inline constexpr int kTextEffectiveObservations = 932;
// "Number of Parameters Estimated"
inline constexpr int kTextParametersEstimated = 933;
// "BIC"
inline constexpr int kTextBic = 937;
// "Transformation Adjustment"
inline constexpr int kTextTransformAdjustment = 939;
// "Missing or Extreme Values"
inline constexpr int kTextMissingOrExtreme = 964;
// Too many missing values for the regressors the model has besides them
inline constexpr int kNoRoomForMissing = 9100;
// A value outside 0 to 1 under the logistic transformation
inline constexpr int kLogisticOutsideRange = 9101;
// A positive value below the smallest a decomposition or a transformation
// that forms ratios takes (series, value, date, that smallest value, what
// forms the ratios, the largest value); under FUNCTION=AUTO (series, value,
// date, smallest, largest)
inline constexpr int kTinyValue = 9530;
inline constexpr int kAutoTransformTinyValue = 9532;
// A regressor whose values are all zero or subnormal (regressor, series,
// its largest value, the date of it)
inline constexpr int kSubnormalRegressor = 9533;
// An outlier with no room in the design matrix over the model's rows; more
// missing values than a model holds regressors; a regressor value whose
// square is beyond the floating-point range
inline constexpr int kOutlierNoDesignRoom = 9073;
inline constexpr int kOutlierNoRoomCritical = 9074;
inline constexpr int kTooManyMissing = 9341;
inline constexpr int kRegressorValueTooLarge = 9342;
// A SEATS component data set of a step that decomposed no series
inline constexpr int kSeatsNoResult = 9343;
// An MDLINFOOUT= data set of a step that stored no model
inline constexpr int kModelsNoResult = 9440;
// Values above 1e13 are treated as missing
inline constexpr int kLargeValuesMissing = 968;
// One value above 1e13 treated as missing (series, value, date); the count
// of those not named; a series refused for such values: rescale it
inline constexpr int kLargeValueAt = 981;
inline constexpr int kMoreLargeValues = 982;
inline constexpr int kRescaleLargeSeries = 988;
// A value outside the domain of the transformation or the decomposition
// (series, position, value, date[, power]); a BY-group message of the time
// ID that a step without BY says of its series (637/9270-9276 follow
// 421/1020-1026); a repeated date with its line (BY, no BY); a DATE= text
// column (its first text cell; values of mixed kinds)
inline constexpr int kLogOfNonPositive = 9260;
inline constexpr int kMultiplicativeNonPositive = 9261;
inline constexpr int kPowerOfNonPositive = 9262;
// A value at or below zero under FUNCTION=AUTO (series, position, value,
// date); a span shorter than three years (series, observations, needed)
inline constexpr int kAutoTransformNonPositive = 9070;
inline constexpr int kSeriesShorterThanThreeYears = 9071;
// The step ends after the series or BY group in which memory ran out
// (procedure name)
inline constexpr int kStepEndsOutOfMemory = 9072;
inline constexpr int kLogitOutsideUnit = 9263;
inline constexpr int kTimeIdNoBy = 9270;
inline constexpr int kDuplicateDateAt = 9277;
inline constexpr int kDuplicateDateAtNoBy = 9278;
inline constexpr int kDateColumnText = 9279;
inline constexpr int kDateColumnMixed = 9280;
// The AUXDATA= time ID whose interval cannot be inferred (637/9320-9326
// follow 421/1020-1026, without a consequence: 637/77 gives it)
inline constexpr int kAuxTimeId = 9320;
// A quarterly START= where no interval is given (START= text)
inline constexpr int kStartNeedsInterval = 9327;
// A user regressor without a value at a date of the design matrix: its
// cell holds a number no value holds (637/93 for a blank cell), the data
// set has no row of the date, or two rows of the date give two values.
inline constexpr int kUserCellNotANumber = 9680;
inline constexpr int kUserDateNoRow = 9681;
inline constexpr int kUserDateTwoValues = 9682;
// An AUXDATA= row without a date it can be placed at: skipped (row, data
// set, column, value; 9761 with BY groups)
inline constexpr int kAuxRowNoDate = 9760;
inline constexpr int kAuxRowNoDateBy = 9761;
// Two AUXDATA= rows of one date with two values of a regressor
inline constexpr int kAuxDateTwoValues = 9762;
// AUXDATA= without the date column of DATA=: read by position
inline constexpr int kAuxWithoutDate = 9763;
// The titles of the AICC tests of the regressors, and the model without the
// trading-day or user-defined regressors (the transformation test keeps
// 711; the holiday test names its model without the regressor by 2158)
inline constexpr int kTextTradingDayChoice = 9328;
inline constexpr int kTextHolidayChoice = 9329;
inline constexpr int kTextUserRegressorChoice = 9330;
inline constexpr int kTextNoTradingDay = 9331;
inline constexpr int kTextNoUserRegressors = 9332;
// A DATE= variable of plain numbers (its name, its first value)
inline constexpr int kDateColumnNumbers = 9333;
// The model of the series could not be estimated (series, reason)
inline constexpr int kNotEstimated = 983;
// Check the model: its orders may be too high for the series
inline constexpr int kCheckModelHint = 985;
// Starting values, a larger MAXITER= or TOL= may help (step ...)
inline constexpr int kEstimationHint = 986;
// The estimation of the automatic outlier identification did not converge
inline constexpr int kAutoOutlierNotConverged = 995;
// "rounded"
inline constexpr int kTextRounded = 997;
// "Series ..."
inline constexpr int kTextSeries = 999;
// "F 2: Summary Measures"
inline constexpr int kTextF2Summary = 1398;
// "Differences of the Day-of-Week Factors"
inline constexpr int kTextDayOfWeekDifferences = 1480;
// Visually significant peaks in the spectra
inline constexpr int kSpectralPeaks = 1727;
// "other"
inline constexpr int kTextOther = 1741;
// "trading day"
inline constexpr int kTextTradingDayLower = 1742;
// No spectrum: a value is zero or negative
inline constexpr int kSpectrumNotPositive = 1747;
// No spectrum: the span holds a missing value no model estimated
inline constexpr int kSpectrumMissingValues = 9531;
// "AICC difference limit (...)"
inline constexpr int kTextAiccLimit = 1903;
// "Number of Outliers"
inline constexpr int kTextOutlierCount = 1946;
// "Final Automatic Model Choice"
inline constexpr int kTextFinalModelChoice = 1949;
// "Model"
inline constexpr int kTextModel = 1955;
// "Model" (the heading of the model columns)
inline constexpr int kTextModelHeading = 1959;
// "Normalized BIC"
inline constexpr int kTextNormalizedBic = 1963;
// "Measures"
inline constexpr int kTextMeasures = 1964;
// No model of a kind could be estimated in the automatic order search
inline constexpr int kNoModelEstimated = 1982;
// "Candidate Models"
inline constexpr int kTextCandidateModels = 1986;
// A model of the automatic modelling did not converge
inline constexpr int kAutomdlNotConverged = 2047;
// A candidate model of the automatic order search could not be set
inline constexpr int kCandidateNotSet = 2065;
// AUTOMDL searches differencing orders up to ...
inline constexpr int kAutomdlDiffOrders = 2085;
// "Orders Altered"
inline constexpr int kTextOrdersAltered = 2091;
// "Critical value for ... lowered"
inline constexpr int kTextCriticalLowered = 2096;
// "No change"
inline constexpr int kTextNoChange = 2099;
// "Overdifferencing"
inline constexpr int kTextOverdifferencing = 2100;
// "Insignificant coefficients"
inline constexpr int kTextInsignificant = 2105;
// "(p d q)(P D Q)": the orders of a model
inline constexpr int kTextModelOrders = 2114;
// A span ends before it starts
inline constexpr int kSpanEmpty = 2132;
// "span of the user regression data"
inline constexpr int kTextUserDataSpan = 2133;
// "Standard Error of the Variance"
inline constexpr int kTextVarianceStdError = 2180;
// "Relative Contributions to the Variance of the Percent Change ..."
inline constexpr int kTextPercentChangeVariance = 2298;
// "Relative Contribution of the Components to the Stationary ..."
inline constexpr int kTextStationaryVariance = 2299;
// "Average Duration of Run"
inline constexpr int kTextAverageRunDuration = 2301;
// "Average and Standard Deviation by Span"
inline constexpr int kTextSpanAverages = 2305;
// "Autocorrelations of the Irregular Component, Lags 1 to ..."
inline constexpr int kTextIrregularAcf = 2306;
// "Tests for Stable and Moving Seasonality"
inline constexpr int kTextSeasonalityTests = 2308;
// "Quality Assessment Statistics M1 to M11 ..."
inline constexpr int kTextQualityStatistics = 2315;
// The AICTEST= trading-day kind does not match
inline constexpr int kAictestTdMismatch = 2506;
// "Tests for a Temporary Level Shift"
inline constexpr int kTextTlsTests = 3100;
// "Transform"
inline constexpr int kTextTransform = 5002;
// A MDLINFOIN= row of another model type
inline constexpr int kNotModelType = 5601;
// A stored regressor's _VALUE_ beyond the range of an int
inline constexpr int kStoredValueRange = 5608;
// MDLINFOIN= rows that are not used, each named with its reason
inline constexpr int kStoredPartBlank = 9160;
inline constexpr int kStoredPartOther = 9161;
inline constexpr int kStoredDsVarBlank = 9162;
inline constexpr int kStoredDsVarOther = 9163;
inline constexpr int kStoredNameBlank = 9164;
inline constexpr int kStoredNameRefused = 9165;
inline constexpr int kStoredTypeRefused = 9166;
// Stored PREDEFINED rows that are not used, or not as they read, each named
inline constexpr int kStoredValueMissing = 9560;
inline constexpr int kStoredFrequencyRange = 9561;
inline constexpr int kStoredOtherPeriod = 9562;
inline constexpr int kStoredReferenceSeason = 9563;
inline constexpr int kStoredRegressorConflict = 9564;
inline constexpr int kStoredUnknownName = 9565;
inline constexpr int kStoredDayType = 9566;
// MDLINFOIN= cells outside the rule of their column for the row's kind
inline constexpr int kStoredCellFraction = 9590;
inline constexpr int kStoredCellFlag = 9591;
inline constexpr int kStoredFixedBlank = 9592;
inline constexpr int kStoredCellBlank = 9593;
inline constexpr int kStoredCellRange = 9594;
inline constexpr int kStoredCellNoNumber = 9690;
inline constexpr int kStoredRegressorNoOrigin = 9595;
inline constexpr int kStoredAdjustNoOrigin = 9596;
inline constexpr int kStoredValueFraction = 9597;
// AUTOMDL beside several stored candidate models
inline constexpr int kAutomdlBesideCandidates = 9567;
// AR or MA rows without factor numbers that a factor would mix
inline constexpr int kStoredFactorMissing = 9167;
// Dates outside the calendar of the data sets
inline constexpr int kDateBeyondCalendar = 9170;
inline constexpr int kForecastBeyondCalendar = 9171;

// Catalogue 881.
namespace ts {
// "Distribution of Residuals"
inline constexpr int kTextResidualDistribution = 150;
// "Nonparametric Test for the Presence of Seasonality ..."
inline constexpr int kTextStableSeasonalityTest = 226;
// "Number of Observations"
inline constexpr int kTextObservations = 5111;
}  // namespace ts

// Catalogue 883.
namespace event {
// A key names no event
inline constexpr int kKeyNamesNothing = 302;
// An event data set row without _NAME_
inline constexpr int kEmptyName = 460;
// A combination without members
inline constexpr int kCombinationEmpty = 480;
// A key names an undefined event
inline constexpr int kKeyUndefined = 602;
// A key's occurrences cannot be collected
inline constexpr int kKeyOccurrencesUnknown = 603;
// DATEKEY rows of INEVENT= or EVENTDATA IN= that are not read
inline constexpr int kDatekeyRowsNotRead = 9003;
// An event the EVENT statement of PROC X12 names again
inline constexpr int kSelectedAgain = 9004;
// Rows of an EVENTDS data set that are not DATEKEY rows
inline constexpr int kEventdsRowsNotRead = 9005;
// An INEVENT= or EVENTDS data set without the _NAME_ column
inline constexpr int kNotAnEventDataSet = 9020;
// A name after the event's own in a group statement with GROUP=
inline constexpr int kGroupNameLeftOut = 9030;
// GROUP= beside a list of members
inline constexpr int kGroupBesideMembers = 9031;
// A number cell of an event data set outside its column's rule: not used
inline constexpr int kCellNotUsed = 9640;
// A timing cell of an event data set outside its column's rule: row skipped
inline constexpr int kCellRowSkipped = 9641;
// An interval of timings on an event data set row without an end
inline constexpr int kIntervalWithoutEnd = 9642;
// An end of timings on an event data set row without an interval
inline constexpr int kEndWithoutInterval = 9643;
// The rows of an unknown _CLASS_ past those named one by one (data set,
// count, the words, the count named)
inline constexpr int kClassesNotNamed = 9644;
}  // namespace event

// Catalogue 208.
namespace trunc {
// A value cut to its field
inline constexpr int kValueCut = 176;
}  // namespace trunc

// Catalogue 882.
namespace zts {
// After 882/1008: a statement's name in a variable list (the name, the
// statement), or the variables of the step's data sets (catalogue 882)
inline constexpr int kSemicolonMissing = 1071;
inline constexpr int kVariablesThere = 1072;
}  // namespace zts

// Catalogue 129.
namespace parser {
// The parser's callbacks could not be made
inline constexpr int kCallbacksUnmade = 54;
}  // namespace parser

}  // namespace zov::msgno
