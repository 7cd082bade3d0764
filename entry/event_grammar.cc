// The statement grammars of PROC EVENT and PROC DATEKEY: every statement
// with its options, the flag bit and option slot each option fills.  The
// statement readers (event/event_statements.cc) read the same bits and
// slots; flag byte 1 holds bits 0-7 (bit 1 is 0x40, bit 2 0x20, bit 3 0x10,
// bit 4 0x08, bit 5 0x04), flag byte 2 bits 8-15 (bit 12 is 0x08, bit 13
// 0x04, bit 14 0x02).
#include "entry/event_step.h"
#include "zov/grammar.h"

namespace zov {
namespace {

using namespace grammar;

// ---------------------------------------------------------------------------
// The procedure statement and the statements whose lists land in it: DATA=
// (slot 1, optional), VAR (slot 2), BY (slot 0), ID (slot 4) with INTERVAL=
// (slot 7).

constexpr action kDataAction[] = {{semInputData, 1, {1}}};
constexpr action kProcEnd[] = {{semDefaultData, 2, {1, 2}}};
constexpr action kByEnd[] = {{semByVariables, 1, {0}}};

constexpr option kProcOptions[] = {{.names = "DATA",
                                    .kind = valueKind::dataSet,
                                    .slot = 1,
                                    .actions = kDataAction}};

constexpr option kVarList = {.names = "",
                             .kind = valueKind::variables,
                             .slot = 2,
                             .variables = varNumeric,
                             .semantic = semVariable};
constexpr choice kByWords[] = {
    {.names = "DESCENDING", .does = {{effectKind::markDescending}}},
    {.names = "NOTSORTED", .does = {{effectKind::markNotSorted}}}};
constexpr option kByList = {.names = "",
                            .kind = valueKind::nameList,
                            .slot = 0,
                            .choices = kByWords,
                            .semantic = semProcName};
constexpr option kIdList = {.names = "",
                            .kind = valueKind::nameList,
                            .slot = 4,
                            .semantic = semProcName};
constexpr option kIdOptions[] = {
    {.names = "INTERVAL", .kind = valueKind::interval, .slot = 7, .slot2 = 8}};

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

constexpr option kBefore[] = {
    {.names = "DURATION", .kind = valueKind::integer, .slot = 6},
    {.names = "SLOPE",
     .kind = valueKind::choice,
     .slot = 9,
     .choices = kSlopes}};
constexpr option kAfter[] = {
    {.names = "DURATION", .kind = valueKind::integer, .slot = 7},
    {.names = "SLOPE",
     .kind = valueKind::choice,
     .slot = 10,
     .choices = kSlopes}};

constexpr option kLabel = {
    .names = "LABEL", .kind = valueKind::text, .slot = 11};
constexpr option kLocale = {
    .names = "LOCALE", .kind = valueKind::text, .slot = 17};
constexpr option kRule = {.names = "RULE",
                          .kind = valueKind::choice,
                          .bit = 14,
                          .slot = 14,
                          .choices = kRules};

constexpr option kAttributes[] = {
    {.names = "TYPE",
     .kind = valueKind::choice,
     .bit = 1,
     .slot = 8,
     .choices = kTypes},
    {.names = "VALUE", .kind = valueKind::number, .slot = 3},
    {.names = "TCPARM", .kind = valueKind::number, .slot = 4},
    {.names = "BEFORE",
     .kind = valueKind::subOptions,
     .bit = 12,
     .subOptions = kBefore},
    {.names = "AFTER",
     .kind = valueKind::subOptions,
     .bit = 13,
     .subOptions = kAfter},
    {.names = "SHIFT", .kind = valueKind::integer, .slot = 13},
    {.names = "PULSE", .kind = valueKind::interval, .slot = 5, .slot2 = 30},
    {.names = "PERIOD", .kind = valueKind::interval, .slot = 12, .slot2 = 31},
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

// name = timing items and keys: the name in slot 1, the values in slot 2,
// key codes in 15 and key names in 16 (a holiday by its code alone), the
// kinds in 20 and group sizes in 21.
constexpr option kDefinition = {.names = "",
                                .kind = valueKind::timings,
                                .slot = 1,
                                .slot2 = 2,
                                .choices = kHolidays,
                                .keySlot = 15,
                                .keyNameSlot = 16,
                                .kindSlot = 20,
                                .sizeSlot = 21};
// [name =] key: the name in slot 1, the key in slot 2.
constexpr option kKey = {
    .names = "", .kind = valueKind::assignment, .slot = 1, .slot2 = 2};
// name = members: members listed set bit 1.
constexpr option kMembers = {.names = "",
                             .kind = valueKind::assignment,
                             .bit = 1,
                             .slot = 1,
                             .slot2 = 2};
constexpr option kCombOptions[] = {kRule, kLabel, kLocale};
constexpr option kGroupOptions[] = {
    {.names = "GROUP", .kind = valueKind::nameList, .bit = 2, .slot = 2}};
constexpr option kGroupSlash[] = {kLabel, kLocale};

constexpr choice kAll[] = {{.names = "_ALL_", .does = {bit(1)}}};
constexpr option kSelection = {
    .names = "", .kind = valueKind::nameList, .slot = 1, .choices = kAll};

// Data statements: IN= (bit 1, slot 1), OUT= (bit 2, slot 2), CONDENSE
// (bit 3); the DATEKEY form adds PREDEFINED (bit 4) and NOPREDEFINED (bits
// 4 and 5).
constexpr option kDataOptions[] = {
    {.names = "IN", .kind = valueKind::dataSet, .bit = 1, .slot = 1},
    {.names = "OUT",
     .kind = valueKind::dataSet,
     .bit = 2,
     .slot = 2,
     .mode = dsOutput},
    {.names = "CONDENSE", .bit = 3}};
constexpr option kDatekeyDataOptions[] = {
    kDataOptions[0],
    kDataOptions[1],
    kDataOptions[2],
    {.names = "PREDEFINED", .bit = 4},
    {.names = "NOPREDEFINED", .does = {bit(4), bit(5)}}};

// Dummy statements: OUT= (bit 2, slot 2), SUMMARY= (slot 3).
constexpr option kDummyOptions[] = {
    kDataOptions[1], {.names = "SUMMARY", .kind = valueKind::name, .slot = 3}};
constexpr option kPositionOptions[] = {kDataOptions[1]};

// DATEKEYDS: LOCALE= (slot 11) and STRICT (bit 1).
constexpr option kDatekeyDsOptions[] = {
    {.names = "LOCALE", .kind = valueKind::text, .slot = 11},
    {.names = "STRICT", .bit = 1}};

constexpr statement kVarStatement = {.names = "VAR|VARIABLES",
                                     .into = target::procedure,
                                     .positional = &kVarList};
constexpr statement kByStatement = {.names = "BY",
                                    .into = target::procedure,
                                    .positional = &kByList,
                                    .endActions = kByEnd};
constexpr statement kIdStatement = {.names = "ID",
                                    .into = target::procedure,
                                    .positional = &kIdList,
                                    .options = kIdOptions};

constexpr statement kEventStatements[] = {
    {.names = "EVENT",
     .procedure = true,
     .options = kProcOptions,
     .endActions = kProcEnd},
    kVarStatement,
    kByStatement,
    kIdStatement,
    {.names = "EVENTDATA", .options = kDataOptions},
    {.names = "EVENTDEF",
     .positional = &kDefinition,
     .slashOptions = kAttributes},
    {.names = "EVENTKEY", .positional = &kKey, .slashOptions = kAttributes},
    {.names = "EVENTDUMMY", .options = kDummyOptions},
    {.names = "EVENTSELECT", .positional = &kSelection},
    {.names = "EVENTCOMB",
     .positional = &kMembers,
     .slashOptions = kCombOptions},
    {.names = "EVENTGROUP",
     .positional = &kMembers,
     .options = kGroupOptions,
     .slashOptions = kGroupSlash}};

constexpr statement kDatekeyStatements[] = {
    {.names = "DATEKEY",
     .procedure = true,
     .options = kProcOptions,
     .endActions = kProcEnd},
    kVarStatement,
    kByStatement,
    kIdStatement,
    {.names = "DATEKEYDS", .options = kDatekeyDsOptions},
    {.names = "DATEKEYDATA", .options = kDatekeyDataOptions},
    {.names = "DATEKEYDEF",
     .positional = &kDefinition,
     .slashOptions = kAttributes},
    {.names = "DATEKEYCALENDAR", .options = kDummyOptions},
    {.names = "DATEKEYLIST", .options = kDummyOptions},
    {.names = "DATEKEYPOSITIONS", .options = kPositionOptions},
    {.names = "DATEKEYKEY", .positional = &kKey, .slashOptions = kAttributes},
    {.names = "DATEKEYSELECT", .positional = &kSelection},
    {.names = "DATEKEYCOMB",
     .positional = &kMembers,
     .slashOptions = kCombOptions},
    {.names = "DATEKEYGROUP",
     .positional = &kMembers,
     .options = kGroupOptions,
     .slashOptions = kGroupSlash}};

}  // namespace

const grammar::tables kEventGrammar{.statements = kEventStatements};
const grammar::tables kDatekeyGrammar{.statements = kDatekeyStatements};

}  // namespace zov
