// Where the options of the event statements land in their statement nodes:
// flag bits (`node.bit(...)`) and option slots (`node.slot(...)`), by name.
// Flag bit b is mask 0x80 >> (b % 8) of flag byte b / 8, so bit 1 is mask
// 0x40 of the first byte and bit 12 mask 0x08 of the second.
//
//   opt::evproc    the PROC EVENT and PROC DATEKEY statements, with the
//                  lists of VAR, BY and ID: entry/event_grammar.cc places
//                  them and entry/event_step.cc reads them
//   opt::event     the EVENT statement of PROC X12/X13 (grammar in
//                  entry/grammar_tables.cc) and the selection statements of
//                  PROC EVENT and PROC DATEKEY: event/event_names.cc (evselect)
//                  and event/event_statements.cc (evselstm)
//   opt::evdata    the data, dummy and occurrence statements of PROC EVENT
//                  and PROC DATEKEY: event/event_statements.cc
//   opt::evdef     the definition, key, combination and group statements of
//                  both procedures: event/event_statements.cc
//   opt::evlocale  the locale statement of PROC DATEKEY: the same file
//
// The grammars of PROC EVENT and PROC DATEKEY (entry/event_grammar.cc) place
// every option of their statements with these names.
//
// A plain name is a flag bit, a name ending in `Slot` an option slot.
#pragma once

namespace zov::opt {

namespace evproc {
inline constexpr int bySlot = 0;  // BY statement's name list
inline constexpr int dataSlot = 1;
inline constexpr int varSlot = 2;  // VAR statement's variables
inline constexpr int idSlot = 4;   // ID statement's name list
inline constexpr int intervalSlot = 7;
}  // namespace evproc

namespace event {
inline constexpr int allEvents = 1;  // _ALL_ instead of a list of names

inline constexpr int namesSlot = 1;
inline constexpr int selOptionSlot = 11;  // selection statements only
inline constexpr int requiredSlot = 12;   // selection statements only
// After "/": start values, user types and their codes, one per name.
inline constexpr int valuesSlot = 15;
inline constexpr int userTypesSlot = 17;
inline constexpr int fixedSlot = 20;  // F flags of the values
}  // namespace event

namespace evdata {
inline constexpr int input = 1;
inline constexpr int output = 2;
inline constexpr int condense = 3;          // the events output, condensed
inline constexpr int predefinedKeys = 4;    // PROC DATEKEY events output:
inline constexpr int noPredefinedKeys = 5;  // with or without the keys

inline constexpr int inputSlot = 1;
inline constexpr int outputSlot = 2;
inline constexpr int summarySlot = 3;  // dummy statement: summary variable
}  // namespace evdata

namespace evdef {
inline constexpr int type = 1;
inline constexpr int members = 1;     // group: a list of members
inline constexpr int memberName = 2;  // group: one predefined group's name
inline constexpr int before = 12;     // SLOPE=/DURATION= before the date
inline constexpr int after = 13;      // SLOPE=/DURATION= after the date
inline constexpr int rule = 14;

inline constexpr int nameSlot = 1;
inline constexpr int timingsSlot = 2;  // definition: the dates or timings
inline constexpr int membersSlot = 2;  // key, combination, group: names
inline constexpr int valueSlot = 3;
inline constexpr int tcParmSlot = 4;
inline constexpr int pulseSlot = 5;
inline constexpr int durationBeforeSlot = 6;
inline constexpr int durationAfterSlot = 7;
inline constexpr int typeSlot = 8;
inline constexpr int slopeBeforeSlot = 9;
inline constexpr int slopeAfterSlot = 10;
inline constexpr int labelSlot = 11;
inline constexpr int periodSlot = 12;
inline constexpr int shiftSlot = 13;
inline constexpr int ruleSlot = 14;
inline constexpr int keyCodesSlot = 15;
inline constexpr int keyNamesSlot = 16;
inline constexpr int localeSlot = 17;
inline constexpr int groupSlot = 18;  // group: GROUP=, one group's name
inline constexpr int timingKindsSlot = 20;
inline constexpr int timingSizesSlot = 21;
}  // namespace evdef

namespace evlocale {
inline constexpr int dotRule = 1;

inline constexpr int localeSlot = 11;
}  // namespace evlocale

}  // namespace zov::opt
