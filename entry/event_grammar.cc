// The statement grammars of PROC EVENT and PROC DATEKEY: every statement
// with its options, the flag bit and option slot each option fills, by the
// names of event/statement_options.h.  The statement readers
// (event/event_statements.cc, event/event_names.cc, entry/event_step.cc)
// read the same bits and slots by the same names.
#include "entry/event_step.h"
#include "entry/list_statements.h"
#include "event/statement_options.h"
#include "zov/grammar.h"

namespace zov {
namespace {

using namespace grammar;

// ---------------------------------------------------------------------------
// The procedure statement and the statements whose lists land in it: DATA=
// (optional), VAR, BY, ID with INTERVAL=.

constexpr action kDataAction[] = {{semInputData, 1, {opt::evproc::dataSlot}}};
// A default DATA= is not added to the step's input data sets (switch 2).
constexpr action kProcEnd[] = {{semDefaultData, 2, {opt::evproc::dataSlot, 2}}};

constexpr option kProcOptions[] = {{.names = "DATA",
                                    .kind = valueKind::dataSet,
                                    .slot = opt::evproc::dataSlot,
                                    .actions = kDataAction}};

// INTERVAL=, PULSE= and PERIOD= take an interval name: a number has no
// meaning for a time axis, a pulse or a period (no slot takes one), so the
// parser refuses it.
constexpr option kIdOptions[] = {{.names = "INTERVAL",
                                  .kind = valueKind::interval,
                                  .slot = opt::evproc::intervalSlot}};

// ---------------------------------------------------------------------------
// Attributes of a definition or key (after "/").

constexpr choice kTypes[] = {
    {.names = "POINT", .value = 1},   {.names = "LS", .value = 2},
    {.names = "RAMP", .value = 3},    {.names = "TR|TEMPRAMP", .value = 4},
    {.names = "TC", .value = 5},      {.names = "LINEAR", .value = 6},
    {.names = "QUAD", .value = 7},    {.names = "CUBIC", .value = 8},
    {.names = "INVERSE", .value = 9}, {.names = "LOG", .value = 10}};
constexpr choice kRules[] = {
    {.names = "ADD", .value = 1},    {.names = "MAX", .value = 2},
    {.names = "MIN", .value = 3},    {.names = "MINNZ", .value = 4},
    {.names = "MINMAG", .value = 5}, {.names = "MULT", .value = 6},
    {.names = "AND", .value = 7},    {.names = "OR", .value = 8}};
constexpr choice kSlopes[] = {{.names = "DECAY", .value = 1},
                              {.names = "GROWTH", .value = 2}};

// DURATION= and SHIFT= count pulse intervals or observations: at most the
// longest series a step reads (0xFFFFFFF observations) either way.
constexpr double kMostObservations = 268435455;
constexpr option kBefore[] = {{.names = "DURATION",
                               .kind = valueKind::integer,
                               .slot = opt::evdef::durationBeforeSlot,
                               .values = from(0, kMostObservations)},
                              {.names = "SLOPE",
                               .kind = valueKind::choice,
                               .slot = opt::evdef::slopeBeforeSlot,
                               .choices = kSlopes}};
constexpr option kAfter[] = {{.names = "DURATION",
                              .kind = valueKind::integer,
                              .slot = opt::evdef::durationAfterSlot,
                              .values = from(0, kMostObservations)},
                             {.names = "SLOPE",
                              .kind = valueKind::choice,
                              .slot = opt::evdef::slopeAfterSlot,
                              .choices = kSlopes}};

constexpr option kLabel = {
    .names = "LABEL", .kind = valueKind::text, .slot = opt::evdef::labelSlot};
constexpr option kLocale = {
    .names = "LOCALE", .kind = valueKind::text, .slot = opt::evdef::localeSlot};
constexpr option kRule = {.names = "RULE",
                          .kind = valueKind::choice,
                          .bit = opt::evdef::rule,
                          .slot = opt::evdef::ruleSlot,
                          .choices = kRules};

constexpr option kAttributes[] = {{.names = "TYPE",
                                   .kind = valueKind::choice,
                                   .bit = opt::evdef::type,
                                   .slot = opt::evdef::typeSlot,
                                   .choices = kTypes,
     .byDefault = "POINT"},
                                  {.names = "VALUE",
                                   .kind = valueKind::number,
                                   .slot = opt::evdef::valueSlot,
                                   .values = kFinite,
     .byDefault = "1"},
                                  // The decay rate of a temporary change,
                                  // as OUTLIER TCRATE= takes it.
                                  {.names = "TCPARM",
                                   .kind = valueKind::number,
                                   .slot = opt::evdef::tcParmSlot,
                                   .values = between(0, 1)},
                                  {.names = "BEFORE",
                                   .kind = valueKind::subOptions,
                                   .bit = opt::evdef::before,
                                   .subOptions = kBefore},
                                  {.names = "AFTER",
                                   .kind = valueKind::subOptions,
                                   .bit = opt::evdef::after,
                                   .subOptions = kAfter},
                                  {.names = "SHIFT",
                                   .kind = valueKind::integer,
                                   .slot = opt::evdef::shiftSlot,
                                   .values = from(-kMostObservations,
                                                  kMostObservations)},
                                  {.names = "PULSE",
                                   .kind = valueKind::interval,
                                   .slot = opt::evdef::pulseSlot},
                                  {.names = "PERIOD",
                                   .kind = valueKind::interval,
                                   .slot = opt::evdef::periodSlot},
                                  kRule,
                                  kLabel,
                                  kLocale};

// ---------------------------------------------------------------------------
// The statements shared in form by both procedures.

// Holiday keys: the number of the message of catalogue 883 that holds the
// holiday's name.
constexpr choice kHolidays[] = {{.names = "EASTER", .value = 20},
                                {.names = "THANKSGIVING", .value = 21},
                                {.names = "BOXING", .value = 22},
                                {.names = "CANADA", .value = 23},
                                {.names = "CHRISTMAS", .value = 24},
                                {.names = "FATHERS", .value = 25},
                                {.names = "HALLOWEEN", .value = 26},
                                {.names = "USINDEPENDENCE", .value = 27},
                                {.names = "LABOR", .value = 28},
                                {.names = "MEMORIAL", .value = 29},
                                {.names = "MOTHERS", .value = 30},
                                {.names = "NEWYEAR", .value = 31},
                                {.names = "THANKSGIVINGCANADA", .value = 32},
                                {.names = "VALENTINES", .value = 33},
                                {.names = "VICTORIA", .value = 34},
                                {.names = "CANADAOBSERVED", .value = 35},
                                {.names = "MLK", .value = 36},
                                {.names = "USPRESIDENTS", .value = 37},
                                {.names = "VETERANS", .value = 38},
                                {.names = "VETERANSUSG", .value = 39},
                                {.names = "VETERANSUSPS", .value = 40},
                                {.names = "COLUMBUS", .value = 41},
                                {.names = "JUNETEENTH", .value = 42},
                                {.names = "JUNETEENTHUSG", .value = 43},
                                {.names = "JUNETEENTHUSPS", .value = 44}};

// name = timing items and keys: the name, the values, key codes and key
// names (a holiday by its code alone), the kinds and group sizes.
constexpr option kDefinition = {.names = "",
                                .kind = valueKind::timings,
                                .slot = opt::evdef::nameSlot,
                                .slot2 = opt::evdef::timingsSlot,
                                .choices = kHolidays,
                                .keySlot = opt::evdef::keyCodesSlot,
                                .keyNameSlot = opt::evdef::keyNamesSlot,
                                .kindSlot = opt::evdef::timingKindsSlot,
                                .sizeSlot = opt::evdef::timingSizesSlot};
// [name =] key.
constexpr option kKey = {.names = "",
                         .kind = valueKind::assignment,
                         .slot = opt::evdef::nameSlot,
                         .slot2 = opt::evdef::membersSlot};
// name = members: members listed set their bit; a statement lists several.
constexpr option kMembers = {.names = "",
                             .kind = valueKind::assignment,
                             .bit = opt::evdef::members,
                             .slot = opt::evdef::nameSlot,
                             .slot2 = opt::evdef::membersSlot,
                             .many = true};
constexpr option kCombOptions[] = {kRule, kLabel, kLocale};
// GROUP= names one predefined group, in a slot of its own: given again, the
// later name replaces the earlier (the parser's rule for a name), and a
// statement that lists members as well keeps the two apart.
constexpr option kGroupOptions[] = {{.names = "GROUP",
                                     .kind = valueKind::name,
                                     .bit = opt::evdef::memberName,
                                     .slot = opt::evdef::groupSlot}};
constexpr option kGroupSlash[] = {kLabel, kLocale};

constexpr choice kAll[] = {
    {.names = "_ALL_", .does = {bit(opt::event::allEvents)}}};
constexpr option kSelection = {.names = "",
                               .kind = valueKind::nameList,
                               .slot = opt::event::namesSlot,
                               .choices = kAll};

// Data statements: IN=, OUT=, CONDENSE; the DATEKEY form adds PREDEFINED
// and NOPREDEFINED (which sets both its bits).
constexpr option kDataOptions[] = {
    {.names = "IN",
     .kind = valueKind::dataSet,
     .bit = opt::evdata::input,
     .slot = opt::evdata::inputSlot},
    {.names = "OUT",
     .kind = valueKind::dataSet,
     .bit = opt::evdata::output,
     .slot = opt::evdata::outputSlot,
     .mode = dsOutput},
    {.names = "CONDENSE", .bit = opt::evdata::condense}};
constexpr option kDatekeyDataOptions[] = {
    kDataOptions[0],
    kDataOptions[1],
    kDataOptions[2],
    {.names = "PREDEFINED", .bit = opt::evdata::predefinedKeys},
    {.names = "NOPREDEFINED",
     .does = {bit(opt::evdata::predefinedKeys),
              bit(opt::evdata::noPredefinedKeys)}}};

// Dummy statements: OUT= and SUMMARY=.
constexpr option kDummyOptions[] = {kDataOptions[1],
                                    {.names = "SUMMARY",
                                     .kind = valueKind::name,
                                     .slot = opt::evdata::summarySlot}};
constexpr option kPositionOptions[] = {kDataOptions[1]};

// DATEKEYDS: LOCALE= and STRICT.
constexpr option kDatekeyDsOptions[] = {
    {.names = "LOCALE",
     .kind = valueKind::text,
     .slot = opt::evlocale::localeSlot},
    {.names = "STRICT", .bit = opt::evlocale::dotRule}};

constexpr statement kVarStatement = {
    .names = "VAR|VARIABLES",
    .into = target::procedure,
    .positional = &lists::varList<opt::evproc::varSlot>};
constexpr statement kByStatement = {
    .names = "BY",
    .into = target::procedure,
    .positional = &lists::byList<opt::evproc::bySlot>,
    .endActions = lists::byEnd<opt::evproc::bySlot>};
constexpr statement kIdStatement = {
    .names = "ID",
    .into = target::procedure,
    .positional = &lists::idList<opt::evproc::idSlot>,
    .options = kIdOptions};

constexpr statement kEventStatements[] = {
    {.names = "EVENT",
     .procedure = true,
     .options = kProcOptions,
     .endActions = kProcEnd},
    kVarStatement,
    kByStatement,
    kIdStatement,
    {.names = "EVENTDATA", .options = kDataOptions, .adds = true},
    {.names = "EVENTDEF",
     .positional = &kDefinition,
     .slashOptions = kAttributes,
     .adds = true},
    {.names = "EVENTKEY",
     .positional = &kKey,
     .slashOptions = kAttributes,
     .adds = true},
    {.names = "EVENTDUMMY", .options = kDummyOptions, .adds = true},
    {.names = "EVENTSELECT", .positional = &kSelection, .adds = true},
    {.names = "EVENTCOMB",
     .positional = &kMembers,
     .slashOptions = kCombOptions,
     .adds = true},
    {.names = "EVENTGROUP",
     .positional = &kMembers,
     .options = kGroupOptions,
     .slashOptions = kGroupSlash,
     .adds = true}};

constexpr statement kDatekeyStatements[] = {
    {.names = "DATEKEY",
     .procedure = true,
     .options = kProcOptions,
     .endActions = kProcEnd},
    kVarStatement,
    kByStatement,
    kIdStatement,
    {.names = "DATEKEYDS", .options = kDatekeyDsOptions},
    {.names = "DATEKEYDATA", .options = kDatekeyDataOptions, .adds = true},
    {.names = "DATEKEYDEF",
     .positional = &kDefinition,
     .slashOptions = kAttributes,
     .adds = true},
    {.names = "DATEKEYCALENDAR", .options = kDummyOptions, .adds = true},
    {.names = "DATEKEYLIST", .options = kDummyOptions, .adds = true},
    {.names = "DATEKEYPOSITIONS", .options = kPositionOptions, .adds = true},
    {.names = "DATEKEYKEY",
     .positional = &kKey,
     .slashOptions = kAttributes,
     .adds = true},
    {.names = "DATEKEYSELECT", .positional = &kSelection, .adds = true},
    {.names = "DATEKEYCOMB",
     .positional = &kMembers,
     .slashOptions = kCombOptions,
     .adds = true},
    {.names = "DATEKEYGROUP",
     .positional = &kMembers,
     .options = kGroupOptions,
     .slashOptions = kGroupSlash,
     .adds = true}};

}  // namespace

const grammar::tables kEventGrammar{.statements = kEventStatements};
const grammar::tables kDatekeyGrammar{.statements = kDatekeyStatements};

}  // namespace zov
