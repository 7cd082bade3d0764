// The statement parser: turns the statements of one procedure step into the
// parse result that the procedure's statement reader reads (zov/grammar.h),
// driven only by the grammar tables that the procedure hands over.
//
// The parser knows no statement of its own.  For each statement it finds
// the grammar's entry by the statement keyword, makes a `statementNode`,
// and reads the options by their value kinds into flag bits and option
// slots.  Variable lists, data sets and name lists go through the semantic
// routines: the procedure's (codes 77-83) and the host's standard one
// (`standardSemantic`, codes below 77).  The first fault ends the parse:
// a message naming the statement, the line and column and what was
// expected, and the parse status 2000 in the procedure instance.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/parser/lexer.h"
#include "zov/bind/msgarg.h"
#include "zov/grammar.h"

namespace zov::host::parser {

inline constexpr int kCatParser = 129;  // the parser's messages
inline constexpr int kCatSettings = 637;  // the procedure's, of its settings
inline constexpr int kStatusSyntax = 2000;
// The parse status of a step whose data set cannot be read (a data error).
inline constexpr int kStatusDataError = 1012;

// A variable of a data set as the variable lists see it.
struct variableInfo {
  std::string name;
  bool numeric = true;
};

// What the parser needs of the rest of the host.  The production form
// (services.cc) reaches the data engine and the message catalogues; tests
// give their own.
class parseEnvironment {
 public:
  virtual ~parseEnvironment() = default;
  // Opens [library.]member for input or output; null after the host's
  // message saying why.
  virtual dataSetHandle* openDataSet(std::string_view library,
                                     std::string_view member, int mode) = 0;
  // The data set most recently created in the session (DATA= left out);
  // null when there is none.
  virtual dataSetHandle* lastCreated() = 0;
  // The variables of an open data set, in order.
  virtual std::vector<variableInfo> variables(dataSetHandle* dataSet) = 0;
  // BY groups of the input data set: the names (DESCENDING marked) and
  // NOTSORTED.  False after a message when a name is not in the data set.
  virtual bool setBy(dataSetHandle* dataSet,
                     const std::vector<std::pair<std::string, bool>>& names,
                     bool notSorted) = 0;
  // An auxiliary input that follows the BY groups of the input data set.
  virtual void attach(dataSetHandle* primary, dataSetHandle* follower) = 0;
  // A numbered message to the log.
  virtual void message(int catalogue, int number,
                       std::initializer_list<msgArg> args) = 0;
  // A trace line (DEBUG=SYN, DEBUG=SEM).
  virtual void trace(std::string_view line) = 0;
  // The option whose data set the next openDataSet opens ("DATA= of the
  // PROC X12 statement"), for messages.
  virtual void dataSetOption(std::string_view) {}
  // Whether the last failed openDataSet failed on the data themselves (a
  // malformed or empty file): the step then ends as a data error.
  virtual bool lastOpenFailedOnData() const { return false; }
};

// The memory of one step's parse result: zero-filled blocks that live until
// the step ends.
class arena {
 public:
  void* allocate(std::size_t bytes);
  template <class T>
  T* make(std::size_t n = 1) {
    return static_cast<T*>(allocate(sizeof(T) * n));
  }

 private:
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
};

// Expands one variable-list element against a data set's variables (the
// xpsvlist service).  Statuses: 0 matched (the numbers may be empty for a
// prefix or _NUMERIC_), 4 the element names no variable of this data set,
// 5 matched after leaving out variables of the other kind, 7 only one end of
// a range is in this data set; faults: 8 a range whose ends are reversed,
// 9 a variable of the wrong kind named alone, 10 part of a numbered range
// is missing, 11 a numbered range whose names do not match (A1-B3).
int expandVariables(const std::vector<variableInfo>& vars, int kind,
                    std::string_view first, std::string_view second, int form,
                    std::vector<std::int32_t>& numbers);

// The text of an element for messages: "A", "A1-A3", "A--B", "A:", "_ALL_".
std::string elementText(std::string_view first, std::string_view second,
                        int form);

class stepParser {
 public:
  // `mode`: 2 for the syntax trace plus 1 for the semantic trace.
  stepParser(const grammarDescriptor& descriptor, procInstance& instance,
             int mode, void* argument, parseEnvironment& env, arena& memory,
             std::vector<statementText> statements);

  // Parses the step.  The result is the status of the parse call itself
  // (nonzero when the grammar is unusable); the parse status lands in the
  // instance.
  int run();

  // The host's standard semantic routine (codes 9, 17, 18, 19).
  int standardSemantic(parseState* state, semanticRecord* record);

  parseEnvironment& environment() { return env_; }
  // The number array of the last xpsvlist call (valid until the next).
  std::vector<std::int32_t>& listNumbers() { return numbers_; }
  // Reports a variable-list element that could not be expanded (xpsvlerr).
  void reportElement(parseState* state, std::string_view first,
                     std::string_view second, int form, int status);

 private:
  struct cursor;
  bool parseStatement(const statementText& text, bool first);
  const grammar::statement* chooseEntry(
      const std::vector<const grammar::statement*>& entries,
      const std::vector<token>& tokens);
  bool parseOptions(const grammar::statement& entry, cursor& c,
                    statementNode& node);
  bool parseOption(const grammar::option& opt, cursor& c, statementNode& node);
  // An option given again with another value: named in a warning that says
  // which value is used (the later one).  `from` is the cursor position of
  // the option's value.
  void noteValue(const grammar::option& opt, const cursor& c, std::size_t from);
  // The option's earlier value in the statement, cleared before a later
  // value replaces it: its slots, the slots of its tuple elements and of
  // its sub-options.
  void clearValue(const grammar::option& opt, statementNode& node);
  bool parseValue(const grammar::option& opt, cursor& c, statementNode& node,
                  bool positional);
  bool parseDataSetName(const grammar::option& opt, cursor& c,
                        statementNode& node, const std::string& name);
  bool parseIntervalName(const grammar::option& opt, cursor& c,
                         statementNode& node);
  bool parseChoices(const grammar::option& opt, cursor& c, statementNode& node,
                    bool positional);
  bool parseNameList(const grammar::option& opt, cursor& c, statementNode& node,
                     bool positional);
  bool parseVariables(const grammar::option& opt, cursor& c,
                      statementNode& node, bool positional);
  bool parseTuple(std::span<const grammar::element> elements, cursor& c,
                  statementNode& node);
  bool parseItems(const grammar::option& opt, cursor& c, statementNode& node);
  bool parseNumberList(const grammar::option& opt, cursor& c,
                       statementNode& node);
  // One name of a name list: into the parse state, then the semantic code
  // (the standard routine's 9 unless the option names another).
  bool nameElement(const token& t, statementNode& node, int slot,
                   int semantic = semNameElement);
  bool parseAssignment(const grammar::option& opt, cursor& c,
                       statementNode& node);
  bool parseTimings(const grammar::option& opt, cursor& c, statementNode& node);
  template <class F>
  bool listRest(cursor& c, F&& element);
  bool fits(const grammar::option& opt, const token& t, bool positional) const;
  bool isOptionKeyword(const token& t) const;
  void traceNode(const statementNode& node);

  bool apply(const grammar::effects& does, statementNode& node);
  bool apply(const grammar::effect& e, statementNode& node);
  bool runAction(const grammar::action& a, statementNode& node);
  bool callSemantic(semanticRecord& record, statementNode& node, int slot);

  optionSlot* slotOf(statementNode& node, int k);
  // Stores the first 8 characters of a text, blank-padded, in slot k; false
  // when the slot cannot be had.
  bool setText8(statementNode& node, int k, const token& t);
  void setNumber(statementNode& node, int k, double v);
  void appendNumber(statementNode& node, int k, double v);
  void appendName(statementNode& node, int k, std::string_view name,
                  bool descending);

  bool syntaxError(const token* at, std::string_view expected);
  // After the "(" of a list: a ")" at once is refused, since an empty list
  // stands for nothing the user gave.  True when the list holds a value.
  bool listHoldsValue(const grammar::option& opt, cursor& c);
  bool fail(int status);

  const grammarDescriptor& descriptor_;
  procInstance& instance_;
  void* argument_;
  parseEnvironment& env_;
  arena& memory_;
  std::vector<statementText> statements_;
  parseState state_;
  statementNode* procNode_ = nullptr;
  statementNode* last_ = nullptr;
  std::string statementName_;  // for messages
  std::string subList_;  // the option whose (...) list is being read
  // The data-set option being read is given again later in the statement:
  // its data set is not opened.
  bool replacedLater_ = false;
  // The choice options given so far in the statement being parsed.
  std::set<const grammar::option*> givenOptions_;
  // The counts of the slots of each number list given so far in the
  // statement (value, flags, ends; -1 where the slot held no list) before
  // its first value: a repeat of the option starts again from there.
  std::map<const grammar::option*, std::array<int, 3>> listStarts_;
  // The value written for each option given so far, by statement and
  // option name, with the line it was given on: those of the statement
  // being parsed, and those of the step's statements that a later one
  // replaces (the statements whose repetition adds are kept apart).
  struct givenValue {
    std::string text;
    int line = 0;
    std::string option;  // the name it was given under
  };
  std::map<std::string, givenValue> statementValues_;
  std::map<std::string, givenValue> stepValues_;
  // Something was given in the statement being parsed: its positional list
  // or an option.
  bool anythingGiven_ = false;
  int endLine_ = 0;  // where the current statement ends
  int endColumn_ = 0;
  bool descendingNext_ = false;
  bool syntaxTrace_ = false;
  bool semanticTrace_ = false;
  const grammar::statement* currentEntry_ = nullptr;
  std::vector<std::int32_t> numbers_;
  // Data sets whose BY groups the step follows.
  dataSetHandle* primary_ = nullptr;
  std::vector<dataSetHandle*> auxiliary_;
};

}  // namespace zov::host::parser
