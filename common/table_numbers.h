// Names of the numbered tables and print items.
//
// Every table a stage prints or saves, and every output the statements can
// ask for, is known by a number from 1 to 377: the index of its print flag
// (`tablePrintFlags[n]`), of its OUT= flag and of its row in the table
// dictionary (x11/table_dictionary.h).  The X-11 tables are named by their
// conventional designation (A1, B1, ..., F4); the outputs of the regARIMA
// stage, the automatic modelling and the diagnostics by what they show.
// Only the numbers the code names are here; the dictionary holds them all.
#pragma once

namespace zov {

inline constexpr int kTableNumberCount = 377;  // numbers 1..377

// --- Series, prior adjustment and regression factors (A tables) ---------
inline constexpr int kTableA1 = 2;              // the original series
inline constexpr int kTableMV1 = 6;             // missing values filled
inline constexpr int kTableA19 = 8;             // adjusted for the outliers
inline constexpr int kTableB1 = 9;              // input of the B iteration
inline constexpr int kTableA2 = 13;             // prior-adjustment factors
inline constexpr int kTablePriorAdjusted = 16;  // the prior-adjusted series
inline constexpr int kTableA8 = 24;             // outlier factors combined
inline constexpr int kTableA8AO = 25;
inline constexpr int kTableA8LS = 26;
inline constexpr int kTableA8TC = 27;
inline constexpr int kTableA6 = 29;   // trading-day factors
inline constexpr int kTableA7 = 30;   // holiday factors
inline constexpr int kTableA9 = 31;   // user-defined regression factors
inline constexpr int kTableA10 = 32;  // user-defined seasonal factors

// --- The B, C and D iterations --------------------------------------------
// A table of the iteration of pass p (2 for B, 3 for C, 4 for D) is
// numbered base + p.
inline constexpr int kPassModifiedSeries = 99;    // C1 101, D1 102
inline constexpr int kPassCentredTrend = 103;     // B2 105, C2 106, D2 107
inline constexpr int kPassSIRatios = 109;         // C4 112, D4 113
inline constexpr int kPassSeasonalFactors = 112;  // B5 114, C5 115, D5 116
inline constexpr int kPassSeasAdj = 117;          // B6 119, C6 120, D6 121
inline constexpr int kPassHendersonTrend = 122;   // B7 124, C7 125, D7 126
inline constexpr int kPassFinalSeasonal = 135;    // B10 137, C10 138
inline constexpr int kPassFinalSeasAdj = 142;     // B11 144, C11 145
inline constexpr int kPassIrregular = 151;        // B13 153, C13 154
inline constexpr int kPassWeights = 156;          // B17 158, C17 159
inline constexpr int kPassExtremeFactors = 158;   // B20 160, C20 161
inline constexpr int kTableC9 = 135;              // SI ratios of the C pass
// The seasonal factor step of the B pass: SI ratios and the replacement
// values of the extreme ones, first and second half.
inline constexpr int kTableBFirstSI = 109;
inline constexpr int kTableBFirstReplacements = 111;
inline constexpr int kTableBSecondSI = 129;
inline constexpr int kTableBSecondReplacements = 134;
inline constexpr int kTableBSeasonalityTest = 172;  // F test of B SI ratios

// --- The D pass -------------------------------------------------------------
inline constexpr int kTableD8 = 130;        // final unmodified SI ratios
inline constexpr int kTableD8B = 131;       // D8 with outlier marks
inline constexpr int kTableD9 = 136;        // replacement values of D8
inline constexpr int kTableD10 = 139;       // final seasonal factors
inline constexpr int kTableD10Shown = 140;  // asks for D10 to be printed
inline constexpr int kTableD10D = 141;      // final seasonal difference
inline constexpr int kTableD10B = 142;      // factors before user seasonal ones
inline constexpr int kTableD11 = 146;       // final seasonally adjusted series
inline constexpr int kTableD12 = 149;       // final trend-cycle
inline constexpr int kTableD13 = 155;       // final irregular
inline constexpr int kTableD13Shown = 156;  // asks for D13 to be printed
inline constexpr int kTableD16 = 164;       // combined adjustment factors
inline constexpr int kTableD16Shown = 165;  // asks for D16 to be printed
inline constexpr int kTableD16B = 166;      // final adjustment differences
inline constexpr int kTableD18 = 167;       // combined calendar factors
inline constexpr int kTableD8A = 176;       // tests of seasonality of D8
inline constexpr int kTableD9A = 177;       // moving seasonality ratios
inline constexpr int kTableResidualSeasonality = 178;  // F test of D11
inline constexpr int kTableFilterChoice = 179;         // seasonal filter choice
inline constexpr int kTableD11A = 191;                 // yearly totals forced
inline constexpr int kTableD11R = 192;                 // rounded
inline constexpr int kTableD11F = 199;          // factors of the forced totals
inline constexpr int kTableD8ATitle = 308;      // title of the D8A group
inline constexpr int kTableForcedTotals = 311;  // withdrawn with D11A
// The mark series of D8B saved in OUT=: extremes, outliers, level shifts.
inline constexpr int kTableD8BX = 375;
inline constexpr int kTableD8BO = 376;
inline constexpr int kTableD8BL = 377;

// --- E and F tables
// -----------------------------------------------------------
inline constexpr int kTableE1 = 103;      // original modified for extremes
inline constexpr int kTableF1 = 104;      // MCD moving average
inline constexpr int kTableE2 = 108;      // modified seasonally adjusted
inline constexpr int kTableE3 = 110;      // modified irregular
inline constexpr int kTableE5 = 117;      // changes of the original series
inline constexpr int kTableE6 = 122;      // changes of D11
inline constexpr int kTableE7 = 127;      // changes of D12
inline constexpr int kTableE8 = 132;      // changes of the calendar-adjusted
inline constexpr int kTableE11 = 148;     // robust seasonally adjusted series
inline constexpr int kTableE18 = 168;     // final adjustment ratios
inline constexpr int kTableE6A = 193;     // changes of D11A
inline constexpr int kTableE6R = 195;     // changes of D11R
inline constexpr int kTableE18Alt = 302;  // E18 printed in place of 168
inline constexpr int kTableF2 = 173;
inline constexpr int kTableF3 = 174;
inline constexpr int kTableE4 = 175;  // ratios of yearly totals
inline constexpr int kTableF4 = 180;

// --- The regARIMA stage
// -------------------------------------------------------
inline constexpr int kTableRegressionSummary = 20;  // not produced
inline constexpr int kTableTransformTest = 21;      // transformation choice
inline constexpr int kTableRegressionMatrix = 22;   // not produced
inline constexpr int kTableAicTests = 23;  // AIC tests of the regressors
inline constexpr int kTableIdentifyRegression = 40;  // IDENTIFY PRINTREG
inline constexpr int kTableInitialValues = 58;       // tolerances and limits
inline constexpr int kTableIterations = 59;          // ESTIMATE ITPRINT
inline constexpr int kTableEstimationErrors = 60;    // ESTIMATE PRINTERR
inline constexpr int kTableModelDescription = 61;
inline constexpr int kTableCorrelations = 62;  // of the estimates
inline constexpr int kTableEstimates = 63;
inline constexpr int kTableArmaMatrix = 64;  // ARMA correlation matrix
inline constexpr int kTableLikelihood = 65;
inline constexpr int kTableLikelihoodNotes = 66;    // per-model likelihood
inline constexpr int kTableRoots = 67;              // not produced
inline constexpr int kTableRegressionFactors = 68;  // not produced
inline constexpr int kTableModelSeries = 69;  // a series table; not produced
inline constexpr int kTableForecastErrors = 71;     // average abs. errors
inline constexpr int kTableOutlierInfo = 72;        // OutlierDetection
inline constexpr int kTableOutlierIterations = 73;
inline constexpr int kTableOutlierTValues = 74;  // candidates' t-values
inline constexpr int kTableTlsTest = 75;         // runs of level shifts
inline constexpr int kTableOutlierFinalTValues = 76;

// --- Automatic modelling (AUTOMDL PRINT=)
// ---------------------------------------
inline constexpr int kTableAutoGeneral = 41;
inline constexpr int kTableUnitRootTest = 42;
inline constexpr int kTableAutoChoice = 43;
inline constexpr int kTableUnitRootTestModels = 44;
inline constexpr int kTableAutoChoiceModels = 45;
inline constexpr int kTableBest5Models = 46;
// The outlier outputs of the automatic modelling, silenced with those of
// the regARIMA stage (72-76) when only its AO pass runs: 48 also asks for
// the estimates after an outlier pass, 49 the candidates' t-values.
inline constexpr int kTableAutoOutlierOutput = 47;
inline constexpr int kTableAutoOutlierEstimates = 48;
inline constexpr int kTableAutoOutlierTValues = 49;
inline constexpr int kTableAutoLjungBox = 52;
inline constexpr int kTableAutoFinalChecks = 53;

// --- Model checks (CHECK PRINT=)
// -----------------------------------------------
inline constexpr int kTableResidualAcf = 77;
inline constexpr int kTableResidualAcfChart = 78;
inline constexpr int kTableResidualPacf = 79;
inline constexpr int kTableResidualPacfChart = 80;
inline constexpr int kTableSquaredResidualAcf = 81;
inline constexpr int kTableSquaredResidualAcfChart = 82;
inline constexpr int kTableResidualHistogram = 83;
inline constexpr int kTableNormality = 84;

// --- Forecasts and backcasts
// --------------------------------------------------
inline constexpr int kTableForecasts = 85;      // on the scale of the model
inline constexpr int kTableForecastsAlso = 86;  // opens the Forecasts group
inline constexpr int kTableForecastsDataScale = 87;
inline constexpr int kTableBackcasts = 88;  // on the scale of the model
inline constexpr int kTableBackcastsDataScale = 89;

// --- Spectra
// ---------------------------------------------------------------------
inline constexpr int kTableSpectrumOriginal = 90;
inline constexpr int kTableSpectrumResiduals = 91;
inline constexpr int kTableSpectrumSeasAdj = 92;
inline constexpr int kTableSpectrumIrregular = 93;
// The items that ask for the spectra in place of 90, 92 and 93 by the
// aggregation kind of the series: below 4 the adjusted series (94) and the
// irregular (95), at 4 both (98), at 3 the original series (99).
inline constexpr int kTableSpectrumSeasAdjAlt = 94;
inline constexpr int kTableSpectrumIrregularAlt = 95;
inline constexpr int kTableSpectrumAggregate = 98;
inline constexpr int kTableSpectrumOriginalAlt = 99;

}  // namespace zov
