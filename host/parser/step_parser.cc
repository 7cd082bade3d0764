/*
 * Turns the tokenised statements of one procedure step into a linked list of statement nodes,
 * guided by grammar tables. run() takes the statements in order; each gets a node with its own
 * slots, and parseOptions picks a reader for each token by the kind of value the grammar names.
 * Readers fill slots directly or put a name into the shared state_ and go through callSemantic,
 * which leads to standardSemantic or to the module's routine. The first failure is kept in
 * instance_.parseStatus, and a false return unwinds the readers and ends the run. Nodes, slots,
 * texts and lists live in the arena, which must outlive their readers.
 */
#include "host/parser/step_parser.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>

#include "host/data/host_formats.h"

namespace zov::host::parser {

using grammar::effectKind;
using grammar::valueKind;

// ---------------------------------------------------------------------------
// Small helpers
// ---------------------------------------------------------------------------

void* arena::allocate(std::size_t bytes) {
  // A request for no bytes still gets a block of one byte, so the result can be used like that of
  // any other request.
  if (bytes == 0) bytes = 1;
  // A block per request keeps earlier pointers valid when blocks_ grows, since only the owning
  // pointers move. Callers rely on the zero fill: texts are copied without their final null, into
  // one byte more than they need.
  blocks_.push_back(std::make_unique<std::byte[]>(bytes));  // zero-filled
  return blocks_.back().get();
}

namespace {

// One spelling of a '|'-separated list, without a trailing '$'.
std::string_view trimMark(std::string_view s) {
  if (!s.empty() && s.back() == '$') s.remove_suffix(1);
  return s;
}

// Calls f with each non-empty spelling in order until f returns true: "A|B$" gives A, then B. `at`
// may equal the size, where substr still works and yields an empty piece, so an empty list or one
// ending in '|' causes no extra call.
template <class F>
void forEachSpelling(std::string_view names, F&& f) {
  std::size_t at = 0;
  while (at <= names.size()) {
    std::size_t bar = names.find('|', at);
    if (bar == std::string_view::npos) bar = names.size();
    std::string_view one = trimMark(names.substr(at, bar - at));
    if (!one.empty() && f(one)) return;
    at = bar + 1;
  }
}

// An empty list matches no word, because empty spellings are passed over; a positional option
// without names is therefore not found by keyword.
bool spelled(std::string_view names, std::string_view word) {
  bool found = false;
  forEachSpelling(names, [&](std::string_view one) {
    found = equalsIgnoreCase(one, word);
    return found;
  });
  return found;
}

// Returns the first non-empty spelling in upper case; the lambda's true stops the walk there. A
// list without spellings gives an empty string.
std::string canonical(std::string_view names) {
  std::string out;
  forEachSpelling(names, [&](std::string_view one) {
    out = upperCase(one);
    return true;
  });
  return out;
}

// Serves the wording of option lists in messages only. It does not decide what is accepted:
// parseVariables also reads a list without "=".
bool takesEquals(const grammar::option& o) { return o.kind != valueKind::flag; }

// A flag A and a number option B come out as "A, B=". Options without a name are positional values
// and are left out, as the user has no keyword to write for them.
std::string optionList(std::span<const grammar::option> options) {
  std::string out;
  for (const auto& o : options) {
    if (o.names.empty()) continue;
    if (!out.empty()) out += ", ";
    out += canonical(o.names);
    if (takesEquals(o)) out += "=";
  }
  return out;
}

// What may follow a statement's positional value: its options after "/"
// or the end.
std::string slashOrEnd(const grammar::statement& entry) {
  return entry.slashOptions.empty() ? "the end of the statement"
                                    : "/ or the end of the statement";
}

std::string choiceList(std::span<const grammar::choice> choices) {
  std::string out;
  for (const auto& c : choices) {
    if (!out.empty()) out += ", ";
    out += canonical(c.names);
  }
  return out;
}

// Puts back the quotes and suffix that the token's kind stands for, so a time literal with the
// text 10:30 becomes '10:30't. Besides messages, setText8 and the end column of a statement depend
// on this form.
std::string describe(const token& t) {
  switch (t.kind) {
    case tokenKind::quoted:
      return "'" + t.text + "'";
    case tokenKind::dateLiteral:
      return "'" + t.text + "'d";
    case tokenKind::timeLiteral:
      return "'" + t.text + "'t";
    case tokenKind::datetimeLiteral:
      return "'" + t.text + "'dt";
    default:
      return t.text;
  }
}

// A sign is a token of its own ahead of the number, so readers take it first and then hand it to
// readNumber together with the number token.
bool isSign(const token& t) { return t.is('-') || t.is('+'); }

// A token that can be an 8-character date text: a quoted string, a name, a
// word, a number or a date literal.
bool isDateText(const token& t) {
  // Time and datetime literals are not in the list, and neither are compound names with a dot.
  return t.kind == tokenKind::quoted || t.kind == tokenKind::name ||
         t.kind == tokenKind::word || t.kind == tokenKind::number ||
         t.kind == tokenKind::dateLiteral;
}

}  // namespace

// ---------------------------------------------------------------------------
// Variable lists
// ---------------------------------------------------------------------------

namespace {

// A linear search that ignores case, where the first match wins. The index counts from 0, while
// the numbers stored in variable lists count from 1, hence the + 1 at the callers.
int findVariable(const std::vector<variableInfo>& vars, std::string_view name) {
  for (std::size_t i = 0; i < vars.size(); ++i)
    if (equalsIgnoreCase(vars[i].name, name)) return static_cast<int>(i);
  return -1;
}

// A1 -> ("A", 1); false when the name does not end in digits.
bool splitNumbered(std::string_view name, std::string& stem, long& number) {
  std::size_t end = name.size();
  std::size_t start = end;
  // The cast matters: isdigit is undefined for a negative char, which a letter outside ASCII can
  // be.
  while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1])))
    --start;
  // Refused are names without digits at the end, names of digits alone and more than nine digits.
  // Nine digits reach 999999999 at most, which fits a 32-bit long, so stol cannot overflow.
  if (start == end || start == 0 || end - start > 9) return false;
  stem = upperCase(name.substr(0, start));
  number = std::stol(std::string(name.substr(start)));
  return true;
}

// varAny takes both kinds. Otherwise two truths are compared, "numeric is wanted" and "is
// numeric", so any other value of kind asks for a character variable.
bool kindFits(const variableInfo& v, int kind) {
  return kind == varAny || (kind == varNumeric) == v.numeric;
}

}  // namespace

// Fills numbers with 1-based positions and returns a status: 0 done, 4 nothing found, 5 some
// variables of the wrong kind left out, 7 one end of a range missing, 8 range ends in reverse
// order, 9 wrong kind, 10 gaps in a numbered range, 11 a malformed numbered range or unknown form.
// With 0 or 5 the list holds what fitted; with the others it is empty.
int expandVariables(const std::vector<variableInfo>& vars, int kind,
                    std::string_view first, std::string_view second, int form,
                    std::vector<std::int32_t>& numbers) {
  numbers.clear();
  bool leftOut = false;
  // Leaving out a variable of the wrong kind is no error by itself; it only turns the final status
  // into 5.
  auto take = [&](std::size_t i, int want) {
    if (kindFits(vars[i], want)) {
      numbers.push_back(static_cast<std::int32_t>(i + 1));
    } else {
      leftOut = true;
    }
  };
  switch (form) {
    case formSingle: {
      int i = findVariable(vars, first);
      if (i < 0) return 4;
      if (!kindFits(vars[i], kind)) return 9;
      numbers.push_back(i + 1);
      return 0;
    }
    case formNumbered: {
      std::string stem1, stem2;
      long n1 = 0, n2 = 0;
      // Both ends need the same stem and rising numbers: X1-X3 is accepted, while X3-X1 and X1-Y3
      // end with 11. Stems are compared in upper case, so x1-X3 is fine.
      if (!splitNumbered(first, stem1, n1) ||
          !splitNumbered(second, stem2, n2) || stem1 != stem2 || n1 > n2)
        return 11;
      // The data set's variables are matched against the range, not the
      // range walked: X1-X999999999 would be a billion look-ups.  A name
      // matches when it is the stem and a number of the range written
      // without leading zeros (as the walk would have spelled it).
      std::vector<std::pair<long, std::size_t>> hits;
      for (std::size_t i = 0; i < vars.size(); ++i) {
        std::string stem;
        long n = 0;
        // For X1-X3 a variable X02 splits into X and 2 and does end with "2", but it has 3
        // characters where 1 + 1 are wanted, so the size test drops it.
        if (!splitNumbered(vars[i].name, stem, n) || stem != stem1 || n < n1 ||
            n > n2 || !vars[i].name.ends_with(std::to_string(n)) ||
            vars[i].name.size() != stem.size() + std::to_string(n).size())
          continue;
        hits.emplace_back(n, i);
      }
      // In the order of the range; the first variable of a name counts.
      std::stable_sort(
          hits.begin(), hits.end(),
          [](const auto& a, const auto& b) { return a.first < b.first; });
      // unique keeps the first of equal neighbours. The sort has to be stable for that to be the
      // variable that stands first in the data set.
      hits.erase(std::unique(hits.begin(), hits.end(),
                             [](const auto& a, const auto& b) {
                               return a.first == b.first;
                             }),
                 hits.end());
      if (hits.empty()) return 4;
      for (const auto& [n, i] : hits)
        if (!kindFits(vars[i], kind)) return 9;
      // X1-X4 with only X1, X2 and X4 present has 3 hits against 4 - 1 + 1 = 4, which gives 10.
      // The kinds are tested before this, so a wrong kind is reported ahead of a gap. Positions
      // are stored only after both tests, which keeps the list empty on failure.
      if (static_cast<long>(hits.size()) < n2 - n1 + 1) return 10;
      for (const auto& [n, i] : hits)
        numbers.push_back(static_cast<std::int32_t>(i + 1));
      return 0;
    }
    case formRange:
    case formRangeNumeric:
    case formRangeCharacter: {
      int a = findVariable(vars, first);
      int b = findVariable(vars, second);
      if (a < 0 && b < 0) return 4;
      // Both ends missing was 4 above; 7 says that just one of them was found.
      if (a < 0 || b < 0) return 7;
      // The order is that of the variables in the data set, not of their names: B--A is valid
      // where B stands before A.
      if (a > b) return 8;
      int want = form == formRangeNumeric     ? varNumeric
                 : form == formRangeCharacter ? varCharacter
                                              : kind;
      // The form itself asks for one kind, so A-NUMERIC-B in a list that takes character variables
      // is refused whole instead of giving an empty list.
      if (form != formRange && kind != varAny && want != kind) return 9;
      for (int i = a; i <= b; ++i) {
        if (form == formRange)
          take(static_cast<std::size_t>(i), want);
        else if (kindFits(vars[static_cast<std::size_t>(i)], want))
          numbers.push_back(i + 1);  // A-NUMERIC-B asks for one kind only
      }
      return leftOut ? 5 : 0;
    }
    case formPrefix: {
      // A prefix that matches nothing returns 0 with an empty list, unlike a single name, which
      // returns 4. The size test comes first so that a name shorter than the prefix is not
      // compared.
      for (std::size_t i = 0; i < vars.size(); ++i)
        if (vars[i].name.size() >= first.size() &&
            equalsIgnoreCase(
                std::string_view(vars[i].name).substr(0, first.size()), first))
          take(i, kind);
      return leftOut ? 5 : 0;
    }
    case formNumeric:
    case formCharacter: {
      int want = form == formNumeric ? varNumeric : varCharacter;
      // _NUMERIC_ in a list of character variables, or the reverse, is an error; variables of the
      // other kind are otherwise passed over without status 5, because the form did not ask for
      // them.
      if (kind != varAny && want != kind) return 9;
      for (std::size_t i = 0; i < vars.size(); ++i)
        if (kindFits(vars[i], want))
          numbers.push_back(static_cast<std::int32_t>(i + 1));
      return 0;
    }
    case formAll:
      for (std::size_t i = 0; i < vars.size(); ++i) take(i, kind);
      return leftOut ? 5 : 0;
    default:
      return 11;
  }
}

// Writes a list element back in the notation of the program, for messages: formRange with A and C
// gives "A--C". An unknown form is shown with "?" between the names instead of failing.
std::string elementText(std::string_view first, std::string_view second,
                        int form) {
  std::string out;
  switch (form) {
    case formAll:
      return "_ALL_";
    case formNumeric:
      return "_NUMERIC_";
    case formCharacter:
      return "_CHARACTER_";
    case formSingle:
      return std::string(first);
    case formNumbered:
      return std::string(first) + "-" + std::string(second);
    case formRange:
      return std::string(first) + "--" + std::string(second);
    case formRangeNumeric:
      return std::string(first) + "-NUMERIC-" + std::string(second);
    case formRangeCharacter:
      return std::string(first) + "-CHARACTER-" + std::string(second);
    case formPrefix:
      return std::string(first) + ":";
    default:
      return std::string(first) + "?" + std::string(second);
  }
}

// ---------------------------------------------------------------------------
// The parser
// ---------------------------------------------------------------------------

struct stepParser::cursor {
  // Held by reference, so the token vector must outlive the cursor. Pointers from peek and next
  // point into that vector and stay valid while the cursor moves on, which lets readers keep a
  // token to place a later error.
  const std::vector<token>& tokens;
  std::size_t at = 0;
  const token* peek(std::size_t k = 0) const {
    return at + k < tokens.size() ? &tokens[at + k] : nullptr;
  }
  bool atEnd() const { return at >= tokens.size(); }
  // Must not be called at the end of the tokens; callers peek or test atEnd first.
  const token& next() { return tokens[at++]; }
  bool nextIs(char c) const {
    // False at the end of the tokens as well, so a test for a character needs no test for the end
    // beside it.
    const token* t = peek();
    return t != nullptr && t->is(c);
  }
};

// Reads the rest of a parenthesised list whose "(" has been read: elements,
// with optional commas between them, up to and including the ")".
// `element` reads one element at the cursor; it returns false after a
// reported error, which ends the list.
template <class F>
bool stepParser::listRest(cursor& c, F&& element) {
  // Commas carry no position here, so (A,,B) is read like (A B); parseTuple is where an empty
  // place counts. An element that returns true must have moved the cursor, or the loop would not
  // end.
  while (!c.nextIs(')')) {
    if (c.atEnd()) return syntaxError(nullptr, ") to close the list");
    if (c.nextIs(',')) {
      c.next();
      continue;
    }
    if (!element()) return false;
  }
  c.next();
  return true;
}

// mode holds two independent bits: 2 turns on the syntax trace and 1 the semantic trace, so 3
// gives both. The statements are moved in and stay with the parser while it reads them.
stepParser::stepParser(const grammarDescriptor& descriptor,
                       procInstance& instance, int mode, void* argument,
                       parseEnvironment& env, arena& memory,
                       std::vector<statementText> statements)
    : descriptor_(descriptor),
      instance_(instance),
      argument_(argument),
      env_(env),
      memory_(memory),
      statements_(std::move(statements)),
      syntaxTrace_((mode & 2) != 0),
      semanticTrace_((mode & 1) != 0) {}

// Returns 1 only when the descriptor brings no statement table. A syntax or semantic failure still
// returns 0; the caller has to read instance_.parseStatus to see it.
int stepParser::run() {
  const grammar::tables* tables = descriptor_.statements();
  if (tables == nullptr || tables->statements.empty()) {
    env_.message(kCatParser, 8, {});
    return 1;
  }
  // Has to be reset before the first statement, because fail() keeps a status that is already
  // there.
  instance_.parseStatus = 0;
  instance_.host = this;
  state_.instance = &instance_;
  state_.host = this;
  bool ok = true;
  // Only the statement at index 0 is looked up among the procedure statements. The loop ends at
  // the first failure, so the statements after it get no node.
  for (std::size_t i = 0; ok && i < statements_.size(); ++i)
    ok = parseStatement(statements_[i], i == 0);
  // An auxiliary data set can be opened before semDefaultInput has settled primary_, so the
  // attaching waits until all statements are read. After a failure, or without a primary data set,
  // nothing is attached.
  if (instance_.parseStatus == 0 && primary_ != nullptr)
    for (dataSetHandle* aux : auxiliary_) env_.attach(primary_, aux);
  // No statement is being read any more; -1 stands for no slot, as in runAction.
  instance_.currentStatement = nullptr;
  instance_.currentSlot = -1;
  return 0;
}

// Keeps the first failure: once a status is set, later calls change nothing. parseStatus has 16
// bits, so a status outside 1 to 32767 is replaced by kStatusSyntax; 40000 would not fit. The
// result is false in every case, which lets callers write "return fail(...)".
bool stepParser::fail(int status) {
  if (instance_.parseStatus == 0)
    instance_.parseStatus = static_cast<std::int16_t>(
        status > 0 && status <= 32767 ? status : kStatusSyntax);
  return false;
}

// A null token means that the statement ended too early; the place reported is then the end that
// parseStatement noted. Reports, sets the syntax status and returns false, so that a reader can
// return the call directly.
bool stepParser::syntaxError(const token* at, std::string_view expected) {
  std::string found =
      at != nullptr ? describe(*at) : "the end of the statement";
  int line = at != nullptr ? at->line : endLine_;
  int column = at != nullptr ? at->column : endColumn_;
  // The temporary string made from `expected` lives until this call returns, so the pointer handed
  // over is good for the duration of the call only.
  env_.message(kCatParser, 1,
               {statementName_.c_str(), line, column, found.c_str(),
                std::string(expected).c_str()});
  return fail(kStatusSyntax);
}

// To be called right after the "(" was read. It objects only to an immediate ")"; a statement that
// ends there passes and is reported by the list reader that follows.
bool stepParser::listHoldsValue(const grammar::option& opt, cursor& c) {
  if (!c.nextIs(')')) return true;
  const std::string list = opt.names.empty()
                               ? "the " + statementName_ + " list"
                               : "the " + canonical(opt.names) + "= list";
  return syntaxError(c.peek(), "at least one value in " + list);
}

// Finds the grammar entry for the keyword, creates and links the node, reads the options and then
// runs what the entry asks for at its end. That order lets the end effects and actions see the
// complete slots. Returns false when the step's parsing has to stop.
bool stepParser::parseStatement(const statementText& text, bool first) {
  const grammar::tables& tables = *descriptor_.statements();
  cursor c{text.tokens};
  // In "PROC X12 ..." the cursor moves past PROC, so the procedure's name becomes the keyword that
  // is looked up.
  if (first && c.peek() != nullptr && c.peek()->isName() &&
      equalsIgnoreCase(c.peek()->text, "PROC"))
    c.at = 1;
  const token* kw = c.peek();
  statementName_ = kw != nullptr && kw->isName() ? upperCase(kw->text) : "";
  // Needs at least one token in the statement, since back() is undefined for an empty vector.
  const token& lastToken = text.tokens.back();
  endLine_ = lastToken.line;
  // The column just behind the last token: a token at column 10 with 3 characters gives 13.
  // describe() counts the quotes and the suffix of a literal too.
  endColumn_ = lastToken.column + static_cast<int>(describe(lastToken).size());
  if (kw == nullptr || !kw->isName()) {
    statementName_ = "?";
    return syntaxError(kw, "a statement keyword");
  }
  // Several entries of the table may share a keyword, so all are collected and chooseEntry decides
  // between them. Comparing st.procedure with first keeps procedure statements and ordinary
  // statements apart.
  std::vector<const grammar::statement*> entries;
  for (const auto& st : tables.statements)
    if (st.procedure == first && spelled(st.names, kw->text))
      entries.push_back(&st);
  if (entries.empty()) {
    if (first) return syntaxError(kw, "the procedure statement");
    std::string known;
    for (const auto& st : tables.statements) {
      if (st.procedure) continue;
      std::string name = canonical(st.names);
      // A name shared by several entries is listed once. The comma belongs to the search so that a
      // longer name starting with the same letters is not mistaken for it.
      if (known.find(name + ",") != std::string::npos) continue;
      known += name + ", ";
    }
    // Cuts the ", " behind the last name; the size test covers a table without ordinary
    // statements.
    if (known.size() >= 2) known.resize(known.size() - 2);
    // The name field in the node is padded with blanks and has no closing null when it is full,
    // hence the bounded length and the trimming below. Before a procedure node exists the name
    // stays empty.
    std::string proc =
        procNode_ != nullptr
            ? std::string(procNode_->name, strnlen(procNode_->name, 32))
            : std::string();
    while (!proc.empty() && proc.back() == ' ') proc.pop_back();
    env_.message(kCatParser, 2,
                 {statementName_.c_str(), kw->line, kw->column, proc.c_str(),
                  known.c_str()});
    return fail(kStatusSyntax);
  }
  // The choice depends on the tokens behind the keyword, which are copied for the call. The result
  // points into the grammar table, not into that copy, so it stays valid afterwards.
  const grammar::statement& entry = *chooseEntry(
      entries,
      std::vector<token>(text.tokens.begin() + static_cast<long>(c.at) + 1,
                         text.tokens.end()));
  // The node carries the canonical spelling, so an alias reaches the
  // reader under the statement's own name; the procedure statement keeps
  // the name it was written with (X12 or X13), which names the procedure.
  statementName_ =
      first ? upperCase(trimMark(kw->text)) : canonical(entry.names);

  // The arena hands out raw zero bytes, and placement new starts the objects with their default
  // member values. The arena's blocks are freed as plain bytes without destructors, so what is
  // built in them must not own anything.
  auto* node = new (memory_.make<statementNode>()) statementNode{};
  auto* slots = memory_.make<optionSlot>(kMaxOptionSlots);
  for (int k = 0; k < kMaxOptionSlots; ++k) new (&slots[k]) optionSlot{};
  node->options = slots;
  // The name is padded with blanks to the width of the field, and a longer one is cut. A name that
  // fills the field has no closing null, so readers must bound the length.
  std::memset(node->name, ' ', sizeof node->name);
  std::memcpy(node->name, statementName_.data(),
              std::min<std::size_t>(statementName_.size(), sizeof node->name));
  node->line = kw->line;
  node->column = kw->column;
  // The node joins the list before its options are read, so a statement that fails later is
  // already in it.
  if (last_ == nullptr)
    instance_.firstStatement = node;
  else
    last_->next = node;
  last_ = node;
  if (first) procNode_ = node;

  // An entry may send its values to the procedure statement's node. The statement's own node is
  // still linked, but bits and slots then go to procNode_, so everything below works with target.
  statementNode& target =
      entry.into == grammar::target::procedure && procNode_ != nullptr
          ? *procNode_
          : *node;
  instance_.currentStatement = &target;
  state_.node = &target;
  // state_.node is the node that receives the values and state_.statement the node of the
  // statement being read; the two differ when the entry writes into the procedure statement.
  state_.statement = node;
  c.at += 1;
  currentEntry_ = &entry;
  // Forgets what was given in the previous statement. stepValues_ is left alone on purpose,
  // because options that do not add are compared over the whole step.
  givenOptions_.clear();
  listStarts_.clear();
  statementValues_.clear();
  anythingGiven_ = false;
  if (!parseOptions(entry, c, target)) return false;
  // Tested only after the options are read, so that a fault inside the statement is reported at
  // its own token and not as a missing semicolon.
  if (!text.ended) return syntaxError(nullptr, "; at the end of the statement");
  // A statement of a list that names nothing (VAR;, BY;, TABLES;) is not
  // used: said, and its end effects (the BY grouping, a group of user
  // regressors) are not applied.
  if (!anythingGiven_ && entry.positional != nullptr &&
      (entry.positional->kind == valueKind::nameList ||
       entry.positional->kind == valueKind::variables ||
       entry.positional->kind == valueKind::choice)) {
    env_.message(kCatParser, 92, {statementName_.c_str(), node->line});
    return instance_.parseStatus == 0;
  }
  // Effects come before actions, so the routines behind the actions find the bits and values
  // already set.
  if (!apply(entry.atEnd, target)) return false;
  for (const auto& a : entry.endActions)
    if (!runAction(a, target)) return false;
  if (syntaxTrace_) traceNode(target);
  return instance_.parseStatus == 0;
}

// Writes one line with the bits that are set and each filled slot as number:type. "bits 0 3; slots
// 2:1" means that bits 0 and 3 are set and slot 2 holds a value of type 1.
void stepParser::traceNode(const statementNode& node) {
  std::string line = "SYN: " + statementName_ + " ->";
  line += " node " + std::string(node.name, strnlen(node.name, 32));
  while (!line.empty() && line.back() == ' ') line.pop_back();
  line += "; bits";
  for (int b = 0; b < kOptionFlagBits; ++b)
    if (node.bit(b)) line += " " + std::to_string(b);
  line += "; slots";
  for (int k = 0; k < kMaxOptionSlots; ++k)
    if (node.options[k].given())
      line +=
          " " + std::to_string(k) + ":" + std::to_string(node.options[k].type);
  env_.trace(line);
}

// Looks at the first token after the keyword only. The first entry in table order wins that knows
// the token as an option or accepts it as its positional value. With a single entry, no further
// tokens or no match, the first entry is taken, and its reader reports what is wrong.
const grammar::statement* stepParser::chooseEntry(
    const std::vector<const grammar::statement*>& entries,
    const std::vector<token>& rest) {
  if (entries.size() == 1 || rest.empty()) return entries.front();
  const token& t = rest.front();
  for (const grammar::statement* e : entries) {
    if (t.isName())
      for (const auto& o : e->options)
        if (spelled(o.names, t.text)) return e;
    if (e->positional != nullptr && fits(*e->positional, t, true)) return e;
  }
  return entries.front();
}

// Knows the options before "/" only, not the slash options. The positional name lists end at such
// a keyword, so a variable that is spelled like an option cannot be named there.
bool stepParser::isOptionKeyword(const token& t) const {
  if (!t.isName() || currentEntry_ == nullptr) return false;
  for (const auto& o : currentEntry_->options)
    if (spelled(o.names, t.text)) return true;
  return false;
}

// Tells by one token whether a value can start here, without moving the cursor. Kinds that fall to
// the default do not fit, so they cannot serve as a positional value of a statement.
bool stepParser::fits(const grammar::option& opt, const token& t,
                      bool positional) const {
  switch (opt.kind) {
    case valueKind::variables:
    case valueKind::nameList:
    case valueKind::assignment:
    case valueKind::timings:
      return t.isName() && !(positional && isOptionKeyword(t));
    case valueKind::choice:
      // An opening bracket is accepted unseen; parseChoices checks what stands inside.
      if (t.is('(')) return true;
      if (!t.isName()) return false;
      for (const auto& ch : opt.choices)
        if (spelled(ch.names, t.text)) return true;
      return false;
    default:
      return false;
  }
}

// Each round takes one "/", one option or one stretch of positional values. Options are tried
// first, so a word that is both an option keyword and a possible value is read as the option. Any
// other token ends with a message that lists what could have stood there.
bool stepParser::parseOptions(const grammar::statement& entry, cursor& c,
                              statementNode& node) {
  bool slash = false, positionalGiven = false;
  while (!c.atEnd()) {
    const token& t = *c.peek();
    if (t.is('/')) {
      if (slash || entry.slashOptions.empty()) {
        const std::string options = slash ? optionList(entry.slashOptions)
                                          : optionList(entry.options);
        return syntaxError(
            &t, !options.empty() ? options
                                 : "the end of the statement (the statement "
                                   "takes no options after /)");
      }
      // The options after "/" apply to what is named before it (the
      // variables of INPUT, the events of EVENT, the regressors of
      // PREDEFINED=): with nothing there they would apply to nothing.
      if (!anythingGiven_)
        return syntaxError(
            &t, "a name or option for the options after / to apply to");
      slash = true;
      c.next();
      continue;
    }
    // From the "/" on only the slash options are known, and a positional value is no longer
    // accepted.
    std::span<const grammar::option> options =
        slash ? entry.slashOptions : entry.options;
    const grammar::option* found = nullptr;
    if (t.isName())
      for (const auto& o : options)
        if (spelled(o.names, t.text)) {
          found = &o;
          break;
        }
    if (found != nullptr) {
      anythingGiven_ = true;
      if (!parseOption(*found, c, node)) return false;
      continue;
    }
    if (!slash && entry.positional != nullptr &&
        fits(*entry.positional, t, true)) {
      // EVENTKEY's key is given once in a statement: a further name is no
      // second key.  (A name after the members of a group is the reader's
      // to name.)
      if (positionalGiven && entry.positional->kind == valueKind::assignment &&
          !entry.positional->many)
        return syntaxError(&t, slashOrEnd(entry));
      positionalGiven = true;
      anythingGiven_ = true;
      if (!parseValue(*entry.positional, c, node, true)) return false;
      // Runs after each stretch of positional values, not once per statement: with an option
      // between two stretches, the effects and actions run twice.
      if (!apply(entry.positional->does, node)) return false;
      for (const auto& a : entry.positional->actions)
        if (!runAction(a, node)) return false;
      continue;
    }
    std::string expected = optionList(options);
    // A statement whose positional value is a keyword list (the table
    // names of TABLES) takes those keywords too: name them first.
    if (!slash && entry.positional != nullptr &&
        entry.positional->kind == valueKind::choice) {
      const std::string names = choiceList(entry.positional->choices);
      expected = expected.empty() ? names : names + ", " + expected;
    }
    // The slash is offered as one more choice, so a statement with slash options and no others
    // expects "/".
    if (!slash && !entry.slashOptions.empty())
      expected += expected.empty() ? "/" : ", /";
    if (expected.empty()) expected = "; (the statement takes no options)";
    return syntaxError(&t, "one of " + expected);
  }
  return true;
}

// Reads one option with the cursor on its keyword. The value comes first, then the notes about
// repeats, then the bit, the effects, the end count and the actions, so an action can use all that
// the option has set.
bool stepParser::parseOption(const grammar::option& opt, cursor& c,
                             statementNode& node) {
  c.next();  // the option keyword
  // Index of the first token after the keyword; tokens[from - 1] is therefore the keyword itself,
  // whose line the messages give.
  const std::size_t from = c.at;
  // A tuple or a sub-option list given again in the statement replaces the
  // earlier one whole: what the later one leaves out is not kept from the
  // earlier (MODEL=((0,1,1)(0,1,1)) MODEL=((2,1,0)) has no seasonal part,
  // SPAN=(JAN1950, DEC1957) SPAN=(JAN1951) runs to the series' end).  The
  // other kinds clear their earlier value where they write it.
  if ((opt.kind == valueKind::tuple || opt.kind == valueKind::subOptions) &&
      opt.repeat == grammar::repeatRule::replace &&
      !givenOptions_.insert(&opt).second) {
    clearValue(opt, node);
    // The values of the earlier sub-option list are not compared with the
    // later list's: the later list is one value, named whole.
    const std::string inner =
        statementName_ + "\n" + canonical(opt.names) + "\n";
    // The keys of noteValue hold the statement, the list and the slot or name, parted by line
    // breaks. A key that starts with this statement and this list belongs to the earlier list.
    // Both maps are searched because noteValue files a value in one or the other.
    for (auto* values : {&stepValues_, &statementValues_})
      std::erase_if(*values,
                    [&](const auto& v) { return v.first.starts_with(inner); });
  }
  // A data set that a later value of the option in the statement replaces
  // is not opened: a data set that is not there, or one read beside the
  // series, must not act for a value the user replaced.
  replacedLater_ = false;
  // Searches the rest of the statement, the part after "/" included, for the same keyword followed
  // by "=". A name right behind another "=" is itself a value and does not count. For DATA=A
  // DATA=B the flag is set while A is read and stays off for B.
  if (opt.kind == valueKind::dataSet &&
      opt.repeat == grammar::repeatRule::replace)
    for (std::size_t i = c.at + 1; i + 1 < c.tokens.size(); ++i)
      if (c.tokens[i].isName() && spelled(opt.names, c.tokens[i].text) &&
          c.tokens[i + 1].is('=') && !c.tokens[i - 1].is('='))
        replacedLater_ = true;
  // The member has to be reset before the next option, yet the actions further down still need the
  // answer, so a copy is kept.
  const bool replaced = replacedLater_;
  if (!parseValue(opt, c, node, false)) return false;
  replacedLater_ = false;
  // Must follow the reading: the cursor now stands behind the value, and the tokens from `from` up
  // to it are the value's text.
  noteValue(opt, c, from);
  // A keyword given again in one statement adds nothing: say so, whether
  // it sets a bit of its own (D11), several (D8B) or a value (YEARSEAS).
  if (opt.kind == valueKind::flag && !givenOptions_.insert(&opt).second)
    env_.message(kCatParser, 90,
                 {canonical(opt.names).c_str(), statementName_.c_str(),
                  c.tokens.empty() ? 0 : c.tokens[from - 1].line});
  if (opt.bit >= 0) node.setBit(opt.bit);
  if (!apply(opt.does, node)) return false;
  // Notes how long the list is after this option, so that a reader can tell the parts apart: two
  // statements that add 2 and then 1 values to the same node leave the ends 2 and 3. An empty slot
  // counts as 0.
  if (opt.endSlot >= 0 && opt.slot >= 0) {
    optionSlot* s = slotOf(node, opt.slot);
    if (s == nullptr) return false;
    appendNumber(node, opt.endSlot, s->given() ? s->count() : 0);
  }
  // The actions of a data set option would work on the value that is about to be replaced, so they
  // are left to the last one given.
  if (!replaced)
    for (const auto& a : opt.actions)
      if (!runAction(a, node)) return false;
  return instance_.parseStatus == 0;
}

// Empties the slots of an option, of its nested elements and of its sub-options. Only slots are
// reset, not option bits. A negative slot number means that there is no such slot and is passed
// over.
void stepParser::clearValue(const grammar::option& opt, statementNode& node) {
  auto clearSlot = [&node](int k) {
    if (k >= 0 && k < kMaxOptionSlots) node.options[k] = optionSlot{};
  };
  // A lambda cannot call itself by name, so it receives itself as a parameter; the recursion
  // follows tuples inside tuples.
  auto clearElements = [&](auto& self,
                           std::span<const grammar::element> elements) -> void {
    for (const auto& e : elements) {
      clearSlot(e.slot);
      self(self, e.sub);
    }
  };
  clearSlot(opt.slot);
  clearSlot(opt.slot2);
  clearElements(clearElements, opt.elements);
  for (const auto& o : opt.subOptions) clearValue(o, node);
}

// Remembers the option's value and reports when it takes the place of an earlier one. Called after
// a successful read, with the value's tokens lying between `from` and the cursor.
void stepParser::noteValue(const grammar::option& opt, const cursor& c,
                           std::size_t from) {
  // Only values that a later one replaces: a flag has none, the items and
  // variables add to what was given.  A sub-option list is noted whole, and
  // its options one by one within it.  A list of numbers (DIFF=, B=) or of
  // names (DATE=) given again in one statement replaces the earlier one.
  // A keyword that stands for a value of another option (OUTLIER ADDONE
  // for METHOD=ADDONE) shares that option's slot: it is noted as that
  // option's value, so that a repeat says which one is used.
  const grammar::option* valued = &opt;
  if (opt.kind == valueKind::flag && opt.slot >= 0 && currentEntry_ != nullptr)
    for (const auto& o : currentEntry_->options)
      if (o.slot == opt.slot && o.kind != valueKind::flag) valued = &o;
  switch (opt.kind) {
    case valueKind::flag:
      // A plain flag shares no slot with a valued option; its repeats are reported in parseOption.
      if (valued == &opt) return;
      break;
    case valueKind::items:
    case valueKind::variables:
    case valueKind::assignment:
    case valueKind::timings:
      return;
    default:
      break;
  }
  // A flag that stands for another option's value has no tokens of its own behind it, so its
  // keyword becomes the text.
  std::string text = valued != &opt ? canonical(opt.names) : std::string();
  // Rebuilds the value as written, in upper case and without the leading "=". Blanks are kept only
  // between tokens: "= (0, 1)" becomes "(0, 1)".
  for (std::size_t i = from; i < c.at && i < c.tokens.size(); ++i) {
    const token& t = c.tokens[i];
    if (t.is('=') && i == from) continue;
    if (!text.empty() && t.spaceBefore) text += ' ';
    text += upperCase(t.text);
  }
  const std::string name = canonical(valued->names);
  // Options of two names that set one setting (DIFFID= and EXACTDIFF=) are
  // one value: the key is the slot they share.
  const std::string key =
      statementName_ + "\n" + subList_ + "\n" +
      (opt.slot >= 0 ? "#" + std::to_string(opt.slot) : name);
  // Values that add are all used; the readers name what they add twice.
  if (opt.repeat == grammar::repeatRule::add) return;
  // In a statement that adds, each occurrence brings values of its own, so repeats count within
  // one statement only. An option marked once, and the options of all other statements, are
  // compared over the whole step.
  const bool adds = currentEntry_ != nullptr && currentEntry_->adds;
  const int line = c.tokens.empty() ? 0 : c.tokens[from - 1].line;
  std::map<std::string, givenValue>& values =
      adds && !opt.once ? statementValues_ : stepValues_;
  // try_emplace leaves an entry that exists untouched and hands it back, so the earlier value can
  // be named beside the new one. A fresh entry is the first value, with nothing to report.
  auto [it, fresh] = values.try_emplace(key, givenValue{text, line, name});
  if (fresh) return;
  if (it->second.option != name) {
    env_.message(
        kCatSettings, 9930,
        {it->second.option.c_str(), it->second.text.c_str(), it->second.line,
         name.c_str(), text.c_str(), line, statementName_.c_str()});
    // The latest value takes the entry's place, so a third one is compared with the second and not
    // with the first.
    it->second = {text, line, name};
    return;
  }
  // Requests that join (PLOTS=) are all used: said so, not "replaced".
  if (opt.repeat == grammar::repeatRule::join) {
    env_.message(kCatParser, 91,
                 {name.c_str(), statementName_.c_str(), it->second.text.c_str(),
                  it->second.line, text.c_str(), line});
    // The texts are collected, since all the requests stay in use; a third request is reported
    // with the first two together.
    it->second = {it->second.text + " " + text, line, name};
    return;
  }
  // Every repeat is named, the same value given again too: the user who
  // writes an option twice may have meant another option or value.
  env_.message(kCatParser, 76,
               {name.c_str(), statementName_.c_str(), it->second.text.c_str(),
                it->second.line, text.c_str(), line});
  it->second = {text, line, name};
}

namespace {
// A null sign means that none was written, and "+" changes nothing. When the token is missing or
// no number, v keeps its value and the caller reports the error.
bool readNumber(const token* sign, const token* t, double& v) {
  if (t == nullptr || t->kind != tokenKind::number) return false;
  v = t->number;
  if (sign != nullptr && sign->is('-')) v = -v;
  return true;
}

// A number written with its F against it ("0.5F", read as one word): the
// number, when the word is a number followed by F alone.
bool readFixedNumber(const token* sign, const token* t, double& v) {
  if (t == nullptr || t->kind != tokenKind::word || t->text.size() < 2 ||
      (t->text.back() != 'F' && t->text.back() != 'f'))
    return false;
  const std::string digits = t->text.substr(0, t->text.size() - 1);
  char* end = nullptr;
  v = std::strtod(digits.c_str(), &end);
  // strtod must have used up the whole text: "0.5F" leaves "0.5", of which all 3 characters are
  // read. The test of the first character refuses words that strtod would accept as a number, such
  // as INF or NAN.
  if (end != digits.c_str() + digits.size() ||
      !(std::isdigit(static_cast<unsigned char>(digits[0])) ||
        digits[0] == '.'))
    return false;
  if (sign != nullptr && sign->is('-')) v = -v;
  return true;
}
}  // namespace

// Picks the reader for the option's kind. The cursor stands behind the keyword, where most kinds
// expect "=", or, for a positional value, on the value itself. A return of true means that the
// value is stored and the cursor stands behind it.
bool stepParser::parseValue(const grammar::option& opt, cursor& c,
                            statementNode& node, bool positional) {
  std::string name = opt.names.empty() ? statementName_ : canonical(opt.names);
  auto equals = [&]() -> bool {
    if (c.nextIs('=')) {
      c.next();
      return true;
    }
    return syntaxError(c.peek(), "= after " + name);
  };
  // With integer set, 2.0 passes and 2.5 fails, since only the fraction is tested. The error is
  // placed at the number and not at its sign.
  auto signedNumber = [&](double& v, bool integer) -> bool {
    const token* sign = nullptr;
    if (c.peek() != nullptr && isSign(*c.peek())) sign = &c.next();
    const token* t = c.peek();
    if (!readNumber(sign, t, v))
      return syntaxError(t, integer ? "an integer" : "a number");
    c.next();
    if (integer && v != std::trunc(v)) return syntaxError(t, "an integer");
    return true;
  };
  switch (opt.kind) {
    case valueKind::flag:
      // Catches the "=" here; otherwise it would be reported as an unknown option in the next
      // round.
      if (c.nextIs('='))
        return syntaxError(c.peek(), "an option (" + name + " takes no value)");
      return true;
    case valueKind::number:
    case valueKind::integer: {
      if (!positional && !equals()) return false;
      double v = 0;
      if (!signedNumber(v, opt.kind == valueKind::integer)) return false;
      setNumber(node, opt.slot, v);
      // setNumber returns nothing; a slot number outside the node shows only in parseStatus, which
      // is why the status is the result.
      return instance_.parseStatus == 0;
    }
    case valueKind::numberList:
      if (!positional && !equals()) return false;
      return parseNumberList(opt, c, node);
    case valueKind::text8: {
      if (!positional && !equals()) return false;
      const token* t = c.peek();
      if (t == nullptr || !isDateText(*t))
        return syntaxError(t, "a date such as JAN1990, 1990Q1 or '01JAN1990'd");
      c.next();
      return setText8(node, opt.slot, *t);
    }
    case valueKind::name:
    case valueKind::text: {
      if (!positional && !equals()) return false;
      const token* t = c.peek();
      // Quotes are accepted for a text option only. A name option must be given a bare name.
      const bool quoted = opt.kind == valueKind::text && t != nullptr &&
                          t->kind == tokenKind::quoted;
      if (t == nullptr || !(t->isName() || quoted))
        return syntaxError(
            t, (quoted || opt.kind == valueKind::text ? "a quoted text after "
                                                      : "a name after ") +
                   name + "=");
      // The limit holds for names. A quoted text may be longer, because it is copied into memory
      // of its own size and not into a fixed buffer.
      if (!quoted && t->text.size() > kMaxNameLength)
        return syntaxError(t, "a name of at most 32 characters");
      c.next();
      optionSlot* s = slotOf(node, opt.slot);
      if (s == nullptr) return false;
      // One byte more than the text; the arena's zero fill provides the closing null. The length
      // is stored as well.
      char* text = memory_.make<char>(t->text.size() + 1);
      std::memcpy(text, t->text.data(), t->text.size());
      s->type = slotText;
      s->value.count[0] = static_cast<std::int32_t>(t->text.size());
      s->pointer = text;
      return true;
    }
    case valueKind::nameList:
      return parseNameList(opt, c, node, positional);
    case valueKind::variables:
      return parseVariables(opt, c, node, positional);
    case valueKind::dataSet:
      if (!positional && !equals()) return false;
      return parseDataSetName(opt, c, node, name);
    case valueKind::interval: {
      if (!positional && !equals()) return false;
      const token* t = c.peek();
      // A number only where the option has a slot for one.
      if (t != nullptr && t->kind == tokenKind::number && opt.slot2 >= 0) {
        // The number goes to slot2 and leaves the interval's own slot untouched, so a reader can
        // tell by the filled slot which form was given.
        double v = 0;
        if (!signedNumber(v, true)) return false;
        setNumber(node, opt.slot2, v);
        return instance_.parseStatus == 0;
      }
      return parseIntervalName(opt, c, node);
    }
    case valueKind::choice:
      return parseChoices(opt, c, node, positional);
    case valueKind::tuple:
      if (!positional && !equals()) return false;
      return parseTuple(opt.elements, c, node);
    case valueKind::items:
      if (!positional && !equals()) return false;
      return parseItems(opt, c, node);
    case valueKind::subOptions: {
      if (!positional && !equals()) return false;
      if (!c.nextIs('(')) return syntaxError(c.peek(), "( after " + name + "=");
      c.next();
      // BEFORE=(DURATION=2) and AFTER=(DURATION=3) are two values, not one
      // given twice: the values of a list are noted under its option.
      const std::string outer = subList_;
      // noteValue builds its key from subList_, so it must hold the list's name while the inner
      // options are read.
      subList_ = name;
      // The result is kept instead of returned at once, so that the outer list's name is restored
      // after a failure too.
      const bool read = listRest(c, [&]() -> bool {
        const token* t = c.peek();
        if (t != nullptr && t->isName())
          for (const auto& o : opt.subOptions)
            if (spelled(o.names, t->text)) return parseOption(o, c, node);
        return syntaxError(t, "one of " + optionList(opt.subOptions));
      });
      subList_ = outer;
      return read;
    }
    case valueKind::assignment:
      return parseAssignment(opt, c, node);
    case valueKind::timings:
      return parseTimings(opt, c, node);
  }
  // Reached only for a kind without a case above.
  return syntaxError(c.peek(), "a value");
}

// A data set name (LIBRARY.MEMBER or MEMBER) as the value of option opt,
// named `name`: into the parse state, then opened by the semantic code
// unless the option names its own actions.
bool stepParser::parseDataSetName(const grammar::option& opt, cursor& c,
                                  statementNode& node,
                                  const std::string& name) {
  const token* t = c.peek();
  if (t == nullptr ||
      (t->kind != tokenKind::name && t->kind != tokenKind::compound))
    return syntaxError(t, "a data set name such as WORK.SALES");
  c.next();
  // The first dot parts the name: WORK.SALES gives library WORK and member SALES. A name without a
  // dot leaves the library empty, and the code that opens it has to settle the library.
  std::string library, member = t->text;
  std::size_t dot = member.find('.');
  if (dot != std::string::npos) {
    library = member.substr(0, dot);
    member = member.substr(dot + 1);
  }
  // The lengths must be tested before the copies below, because state_ holds both parts in fixed
  // buffers.
  if (library.size() > 8 || member.size() > kMaxNameLength)
    return syntaxError(t,
                       "a library name of at most 8 and a member name "
                       "of at most 32 characters");
  // The mode from the grammar is kept in the slot's code, where semOpenDataSet reads how to open
  // the data set.
  optionSlot* s = slotOf(node, opt.slot);
  if (s == nullptr) return false;
  s->code = opt.mode;
  // The library is passed on in upper case and the member as it was written. The buffers are
  // cleared first, so that nothing of a longer earlier name remains behind the new one.
  std::string up = upperCase(library);
  std::memset(state_.library, 0, sizeof state_.library);
  std::memcpy(state_.library, up.data(), up.size());
  std::memset(state_.name1, 0, sizeof state_.name1);
  std::memcpy(state_.name1, member.data(), member.size());
  state_.nameLength1 = static_cast<std::int32_t>(member.size());
  state_.line = t->line;
  state_.column = t->column;
  // Tells the environment which option the data set belongs to, for example "DATA= of the X12
  // statement". It has to come before the data set is opened.
  env_.dataSetOption(name + "= of the " + statementName_ + " statement");
  // The name has been checked and the value counts as read, but the slot gets no handle.
  if (replacedLater_) return true;
  // An option with actions of its own is not opened here: parseOption runs those actions next, and
  // they find the names in state_.
  if (opt.actions.empty()) {
    semanticRecord r{semOpenDataSet, 1, {opt.slot}};
    return callSemantic(r, node, opt.slot);
  }
  return true;
}

// An interval name as the value of option opt: parsed by the host's
// interval parser into a descriptor of its own.
bool stepParser::parseIntervalName(const grammar::option& opt, cursor& c,
                                   statementNode& node) {
  const token* t = c.peek();
  if (t == nullptr || !(t->isName() || t->kind == tokenKind::compound ||
                        t->kind == tokenKind::quoted))
    return syntaxError(t, "an interval name such as MONTH or QTR");
  c.next();
  optionSlot* s = slotOf(node, opt.slot);
  if (s == nullptr) return false;
  // The module's descriptor tells how many bytes an interval takes. A size of 0 leads to null and
  // so to the same message as an unknown name.
  void* d =
      descriptor_.intervalSize > 0
          ? memory_.allocate(static_cast<std::size_t>(descriptor_.intervalSize))
          : nullptr;
  if (d == nullptr || descriptor_.intervalParser == nullptr ||
      descriptor_.intervalParser(t->text.c_str(),
                                 static_cast<int>(t->text.size()), d) != 0) {
    env_.message(kCatParser, 7,
                 {t->text.c_str(), statementName_.c_str(), t->line, t->column});
    return fail(kStatusSyntax);
  }
  // The slot is marked only after the interval parser has returned 0, so a filled slot points to a
  // finished descriptor.
  s->type = slotInterval;
  s->value.interval = d;
  return true;
}

// Passes one name to the semantic code: the text, its length and its place go into state_, and the
// slot travels in the record. The names of lists, assignments and event keys all come through
// here.
bool stepParser::nameElement(const token& t, statementNode& node, int slot,
                             int semantic) {
  // Guards the copy below into the fixed buffer name1.
  if (t.text.size() > kMaxNameLength)
    return syntaxError(&t, "a name of at most 32 characters");
  std::memset(state_.name1, 0, sizeof state_.name1);
  std::memcpy(state_.name1, t.text.data(), t.text.size());
  state_.nameLength1 = static_cast<std::int32_t>(t.text.size());
  // Marks that no second name belongs to this call; parseVariables is where pairs of names are
  // set.
  state_.nameLength2 = -1;
  state_.line = t.line;
  state_.column = t.column;
  semanticRecord r{static_cast<std::int16_t>(semantic),
                   1,
                   {static_cast<std::int16_t>(slot)}};
  return callSemantic(r, node, slot);
}

// Reads a name and, after "=", its members: the name goes to slot, the members to slot2. The
// caller has found the first token to be a name, so it is taken without a test.
bool stepParser::parseAssignment(const grammar::option& opt, cursor& c,
                                 statementNode& node) {
  if (!nameElement(c.next(), node, opt.slot)) return false;
  // The name of a combination is followed by "=" and its members.  A
  // group takes them by "=", by GROUP=, or, given its name alone, from the
  // predefined group of that name ("EVENTGROUP months;"; a name that is no
  // predefined group gets the reader's WARNING).  A combination's name
  // followed by the end or by "/" and its options, and a second name
  // before the "=" in either ("EVENTCOMB c;", "EVENTCOMB c / LABEL='x';",
  // "EVENTCOMB c d = e;"), would make nothing: refused as "name = ;" is.
  // (A name after other values is the reader's to name.)
  if (opt.many && c.at == 2 && !c.nextIs('=')) {
    // The cursor stands at 2 when only the keyword and this one name have been read. An entry that
    // has options before the "/" is treated as a group, one without them as a combination.
    const std::string options = optionList(currentEntry_->options);
    const bool group = !options.empty();
    const token* t = c.peek();
    const bool secondName =
        t != nullptr && t->isName() && !isOptionKeyword(*t);
    // atEnd is tested ahead of the use of *t, which is null at the end of the statement.
    if (secondName || (!group && (c.atEnd() || !isOptionKeyword(*t))))
      return syntaxError(t, group ? "= and its members, or " + options
                                  : "= and its members");
  }
  // The name alone is complete here; the cases in which it would not be were refused above.
  if (!c.nextIs('=')) return true;
  c.next();
  bool any = false;
  // Members are compared in upper case, so a and A are one member.
  std::set<std::string> named;
  // Ends at an option keyword, at "/" or at the end, so that "name = a b" can be followed by
  // options.
  while (c.peek() != nullptr && c.peek()->isName() &&
         !isOptionKeyword(*c.peek())) {
    // One name (EVENTKEY's key) unless the list takes several (members);
    // a member named again is used once.
    if (any && !opt.many)
      return syntaxError(c.peek(), slashOrEnd(*currentEntry_));
    const token& t = c.next();
    // insert reports false for a name already present; the member is reported and skipped, so
    // slot2 receives it once.
    if (!named.insert(upperCase(t.text)).second) {
      env_.message(kCatSettings, 9660,
                   {upperCase(t.text).c_str(), statementName_.c_str(), t.line});
      continue;
    }
    if (!nameElement(t, node, opt.slot2)) return false;
    any = true;
  }
  if (!any) return syntaxError(c.peek(), "a name after =");
  // The bit says that members were given. A name without "=" has returned above and leaves it
  // unset.
  if (opt.bit >= 0) node.setBit(opt.bit);
  return true;
}

namespace {

// The value of a timing item and its token class (4 an integer, 8 a date,
// 9 a time of day, 10 a datetime); false for any other token.
bool timingValue(const token& t, double* value, int* cls) {
  switch (t.kind) {
    case tokenKind::number:
      // A number with a fraction, such as 12.5, is no timing.
      if (t.number != std::trunc(t.number)) return false;
      *value = t.number;
      *cls = 4;
      return true;
    case tokenKind::dateLiteral:
      *cls = 8;
      // The class is set before the text is checked, so it means something only when the result is
      // true. A date literal has to hold a plain day; a text that reads as a datetime is refused
      // here.
      return data::parseDateText(t.text, value) == data::dateText::hostDay;
    case tokenKind::datetimeLiteral:
      *cls = 10;
      return data::parseDateText(t.text, value) == data::dateText::hostDatetime;
    case tokenKind::timeLiteral: {
      // hh:mm or hh:mm:ss, seconds since midnight.
      int h = 0, m = 0;
      double sec = 0;
      char colon1 = 0, colon2 = 0;
      // 14:30 gives 14 * 3600 + 30 * 60 = 52200, and 14:30:15 gives 52215. Without a second colon
      // the seconds stay 0. 24:00 and 10:60 are refused.
      std::istringstream in(t.text);
      in >> h >> colon1 >> m;
      if (!in || colon1 != ':' || h < 0 || h > 23 || m < 0 || m > 59)
        return false;
      if (in >> colon2) {
        if (colon2 != ':' || !(in >> sec) || sec < 0 || sec >= 60) return false;
      }
      *value = h * 3600.0 + m * 60.0 + sec;
      *cls = 9;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// Reads "event = timings and keys". The module's routine is called with action 1 once at the
// start, 2 before the values of a group and 3 after them; a single value counts as a group of one.
// "e = 5 (1 2)" therefore runs 1, then 2, 5, 3, then 2, 1, 2, 3.
bool stepParser::parseTimings(const grammar::option& opt, cursor& c,
                              statementNode& node) {
  if (!nameElement(c.next(), node, opt.slot)) return false;
  if (!c.nextIs('=')) return syntaxError(c.peek(), "= after the event name");
  c.next();
  auto timing = [&](std::int16_t action, const token* t) -> bool {
    // The first argument is the action and not a slot, so the slot is passed to callSemantic
    // separately. Action 1 carries the kind and size slots, action 2 the class of the group's
    // first value, and action 3 only zeros.
    semanticRecord r{semTimingList, 3, {action, 0, 0}};
    if (action == 1) {
      r.args[1] = opt.kindSlot;
      r.args[2] = opt.sizeSlot;
    } else if (t != nullptr) {
      double v = 0;
      int cls = 0;
      timingValue(*t, &v, &cls);
      r.args[1] = static_cast<std::int16_t>(cls);
    }
    return callSemantic(r, node, opt.slot2);
  };
  // A token that is no timing value is a syntax error before any group is
  // opened for it.
  auto valid = [&](const token* t) -> bool {
    double v = 0;
    int cls = 0;
    if (t != nullptr && timingValue(*t, &v, &cls)) return true;
    return syntaxError(t, "a date, time or datetime literal or an integer");
  };
  auto value = [&]() -> bool {
    const token* t = c.peek();
    double v = 0;
    int cls = 0;
    if (!valid(t)) return false;
    timingValue(*t, &v, &cls);
    c.next();
    appendNumber(node, opt.slot2, v);
    return instance_.parseStatus == 0;
  };
  // Opens the list before any value is appended to slot2.
  if (!timing(1, nullptr)) return false;
  bool any = false;
  // A timing or key given again in the list is used once, and said so: a
  // second occurrence at the same time would add to the first.  A group is
  // one item, known by its values in their order.
  std::set<std::string> named;
  auto again = [&](const token& at, const std::string& key,
                   const std::string& written) {
    // Remembers the item when it is new and returns false; returns true after reporting it when it
    // was there before, and the caller then skips it.
    if (named.insert(key).second) return false;
    env_.message(kCatSettings, 9660,
                 {written.c_str(), statementName_.c_str(), at.line});
    return true;
  };
  auto valueKey = [](const token& t) {
    double v = 0;
    int cls = 0;
    timingValue(t, &v, &cls);
    char text[48];
    // The key joins the class and the value, so the integer 5 ("4:5") and a date whose day number
    // is 5 ("8:5") remain two items. Seventeen digits tell any two doubles apart.
    std::snprintf(text, sizeof text, "%d:%.17g", cls, v);
    return std::string(text);
  };
  while (!c.atEnd() && !c.nextIs('/')) {
    const token& t = *c.peek();
    any = true;
    if (t.isName()) {
      if (t.text.size() > kMaxNameLength)
        return syntaxError(&t, "a name of at most 32 characters");
      c.next();
      // The prefix "key:" keeps names apart from the keys of values and groups in the same set.
      if (again(t, "key:" + upperCase(t.text), upperCase(t.text))) continue;
      const grammar::choice* keyword = nullptr;
      for (const auto& ch : opt.choices)
        if (spelled(ch.names, t.text)) keyword = &ch;
      if (keyword != nullptr) {  // a keyword key: its code alone
        appendNumber(node, opt.keySlot, keyword->value);
        continue;
      }
      // A name that is no keyword is stored as the code 19 in keySlot, with the name itself in
      // keyNameSlot, in the order of the list.
      appendNumber(node, opt.keySlot, 19);
      if (!nameElement(t, node, opt.keyNameSlot)) return false;
      continue;
    }
    if (t.is('(')) {
      // The group's values, read ahead: a group given again is skipped
      // whole (a fault in it is the syntax error of its first reading).
      std::string key = "(", written = "(";
      // Builds one key from the values in order: both (1 2) and (1, 2) give "(4:1 4:2 ", while (2
      // 1) differs. The written form for the message is put together beside it. The cursor does
      // not move in this loop.
      std::size_t end = c.at + 1;
      for (; end < c.tokens.size() && !c.tokens[end].is(')'); ++end) {
        const token& v = c.tokens[end];
        if (v.is(',')) continue;
        key += valueKey(v) + " ";
        written += (written.size() > 1 ? " " : "") + v.text;
      }
      // Without a closing bracket the group is not looked up; listRest reports the missing bracket
      // when it reads the group.
      if (end < c.tokens.size() && again(t, key, written + ")")) {
        c.at = end + 1;
        continue;
      }
      c.next();
      // The first value is checked before action 2 runs, so an empty group () is an error and does
      // not reach the module.
      if (!valid(c.peek()) || !timing(2, c.peek())) return false;
      if (!listRest(c, value)) return false;
    } else {
      double v = 0;
      int cls = 0;
      // The value is looked up only when it is a timing at all; anything else goes on to valid(),
      // which reports it.
      if (timingValue(t, &v, &cls) && again(t, valueKey(t), t.text)) {
        c.next();
        continue;
      }
      if (!valid(&t) || !timing(2, &t) || !value()) return false;
    }
    // Closes the group for both forms above. Keys have taken the continue earlier and do not get
    // here.
    if (!timing(3, nullptr)) return false;
  }
  if (!any) return syntaxError(c.peek(), "timing values or keys after =");
  return true;
}

// Reads one number, or a bracketed list, into slot. Where slot2 exists, it receives a 1 or 0 for
// each number, telling whether an F followed it, so both lists keep the same length: (0.5F 0.3)
// stores 0.5 and 0.3 beside 1 and 0.
bool stepParser::parseNumberList(const grammar::option& opt, cursor& c,
                                 statementNode& node) {
  auto one = [&]() -> bool {
    const token* sign = nullptr;
    if (c.peek() != nullptr && isSign(*c.peek())) sign = &c.next();
    double v = 0;
    // "0.5F": the number and its F without a blank between them.
    const bool joinedF = opt.slot2 >= 0 && readFixedNumber(sign, c.peek(), v);
    if (!joinedF && !readNumber(sign, c.peek(), v))
      return syntaxError(c.peek(), "a number");
    c.next();
    appendNumber(node, opt.slot, v);
    if (opt.slot2 >= 0) {
      const bool fixed =
          joinedF || (c.peek() != nullptr && c.peek()->isName() &&
                      equalsIgnoreCase(c.peek()->text, "F"));
      // The F that stands apart is a token of its own and has to be passed over; a joined one went
      // with the number.
      if (fixed && !joinedF) c.next();
      appendNumber(node, opt.slot2, fixed ? 1 : 0);
    }
    return instance_.parseStatus == 0;
  };
  // Given again in one statement, the list replaces the one given before
  // in that statement (DIFF=(1) DIFF=(0) is DIFF=(0); INPUT X / B=(1) B=(2)
  // is B=(2)), as a single value would: its slots go back to where they
  // stood before the first.  Lists of earlier statements that add (the B=
  // of each INPUT statement) stay.  The repeat is named where the value
  // is noted.
  const int slots[3] = {opt.slot, opt.slot2, opt.endSlot};
  // -1 says that there was no number list in the slot, which is different from an empty list with
  // count 0.
  auto count = [&](int k) {
    const optionSlot* s = k >= 0 ? slotOf(node, k) : nullptr;
    return s != nullptr && s->type == slotNumberList ? s->count() : -1;
  };
  // Only the first list of the option in a statement records the counts; try_emplace ignores the
  // arguments later, so the record still shows the state before that first list.
  auto [start, first] = listStarts_.try_emplace(
      &opt,
      std::array<int, 3>{count(slots[0]), count(slots[1]), count(slots[2])});
  if (!first)
    for (int i = 0; i < 3; ++i)
      if (optionSlot* s = slots[i] >= 0 ? slotOf(node, slots[i]) : nullptr) {
        // With 2 values from an earlier statement, "B=(1 2 3) B=(4)" grows to 5, is cut back to 2
        // and ends with 3. Cutting the count is enough, since the next append writes over what
        // lies behind it. The slot of end counts goes back in the same way.
        if (start->second[i] < 0)
          *s = optionSlot{};
        else if (s->type == slotNumberList)
          s->value.count[0] = start->second[i];
      }
  if (!c.nextIs('(')) return one();
  c.next();
  if (!listHoldsValue(opt, c)) return false;
  return listRest(c, one);
}

// Reads keywords from a fixed set, as OPT=A, OPT=(A B), OPT(prefix)=A or, in positional use, as
// bare keywords in a row. Each keyword may store its value in a slot, join a list, apply effects
// and take a bracketed list of its own.
bool stepParser::parseChoices(const grammar::option& opt, cursor& c,
                              statementNode& node, bool positional) {
  std::string name = opt.names.empty() ? statementName_ : canonical(opt.names);
  // An option given again in the statement replaces what it chose before:
  // the last one given wins (MODE=ADD MODE=MULT is MULT).
  // An option whose keywords join (PLOTS=) keeps what it chose before.
  // The keyword list goes back to where it stood before the option's first
  // value in the statement: lists of earlier statements that add (the
  // USERTYPE= of each INPUT statement) stay.
  std::int32_t listStart = -1;
  if (opt.listSlot >= 0) {
    const optionSlot* list = slotOf(node, opt.listSlot);
    const std::int32_t now =
        list != nullptr && list->type == slotNumberList ? list->count() : -1;
    listStart = listStarts_.try_emplace(&opt, std::array<int, 3>{now, -1, -1})
                    .first->second[0];
  }
  if (!positional && opt.repeat == grammar::repeatRule::replace &&
      !givenOptions_.insert(&opt).second) {
    // Bits are counted from the high end of each byte: bit 10 is in byte 1 under the mask 0x80 >>
    // 2 = 0x20, so that byte is combined with 0xDF. Effects other than setBit are passed over.
    auto clear = [&node](const grammar::effects& does) {
      for (const auto& e : does)
        if (e.kind == effectKind::setBit && e.target >= 0 &&
            e.target < kOptionFlagBits)
          node.flags[e.target / 8] &=
              static_cast<unsigned char>(~(0x80u >> (e.target % 8)));
    };
    // Which keyword was chosen before is not recorded, so the bits of all of them, and of their
    // inner keywords, are cleared.
    for (const auto& ch : opt.choices) {
      clear(ch.does);
      for (const auto& sub : ch.sub) clear(sub.does);
    }
    clear({grammar::bit(opt.listBit)});
    if (opt.listSlot >= 0)
      if (optionSlot* list = slotOf(node, opt.listSlot)) {
        // Undoes the option's own values: a list that did not exist before becomes an empty slot
        // again, and an older one is cut back to its former length.
        if (listStart < 0)
          *list = optionSlot{};
        else if (list->type == slotNumberList)
          list->value.count[0] = listStart;
      }
  }
  auto keyword = [&](std::span<const grammar::choice> choices,
                     const grammar::choice*& out) -> bool {
    const token* t = c.peek();
    out = nullptr;
    if (t != nullptr && t->isName())
      for (const auto& ch : choices)
        if (spelled(ch.names, t->text)) {
          out = &ch;
          break;
        }
    if (out == nullptr) return syntaxError(t, "one of " + choiceList(choices));
    c.next();
    return true;
  };
  // A keyword named again in one list of keywords that each set something
  // once is used once, and said so; where each keyword stands for one item
  // of another list (a variable, a period) a keyword comes again by right.
  // The positional keyword lists (TABLES) are named by their statement.
  std::set<const grammar::choice*> named;
  auto one = [&]() -> bool {
    const grammar::choice* ch = nullptr;
    const token* at = c.peek();
    if (!keyword(opt.choices, ch)) return false;
    // A keyword followed by its own bracketed list is not treated as a repeat, because the inner
    // keywords may differ; it is not entered into the set either.
    if (!positional && opt.many && !opt.oneEach &&
        (ch->sub.empty() || !c.nextIs('(')) && !named.insert(ch).second) {
      env_.message(kCatParser, 93,
                   {canonical(ch->names).c_str(), name.c_str(),
                    statementName_.c_str(), at->line});
      return true;
    }
    // The slot keeps the last keyword's value, while the list slot collects the values of all of
    // them.
    if (opt.slot >= 0) setNumber(node, opt.slot, ch->value);
    if (opt.listSlot >= 0) appendNumber(node, opt.listSlot, ch->value);
    if (!apply(ch->does, node)) return false;
    if (!ch->sub.empty() && c.nextIs('(')) {
      c.next();
      if (!listRest(c, [&] {
            const grammar::choice* sub = nullptr;
            return keyword(ch->sub, sub) && apply(sub->does, node);
          }))
        return false;
    }
    return instance_.parseStatus == 0;
  };
  if (!positional) {
    // Keywords in brackets ahead of the "=" apply their effects first, before any value of the
    // option.
    if (!opt.prefix.empty() && c.nextIs('(')) {
      c.next();
      if (!listRest(c, [&] {
            const grammar::choice* p = nullptr;
            return keyword(opt.prefix, p) && apply(p->does, node);
          }))
        return false;
    }
    if (c.nextIs('=')) {
      c.next();
    } else if (opt.valueOptional) {
      // The option keyword is complete without a value, also after a prefix list.
      return true;
    } else {
      return syntaxError(c.peek(), "= after " + name);
    }
  }
  if (c.nextIs('(')) {
    c.next();
    if (!listHoldsValue(opt, c)) return false;
    // Lets a reader tell the bracketed form from a single keyword.
    if (opt.listBit >= 0) node.setBit(opt.listBit);
    int n = 0;
    return listRest(c, [&] {
      // An option that takes one value may still be written in brackets; from the second element
      // on, ")" is expected.
      if (n > 0 && !opt.many) return syntaxError(c.peek(), ")");
      ++n;
      return one();
    });
  }
  if (!one()) return false;
  // Bare keywords are read until an option keyword, a token that does not fit or an opening
  // bracket. What remains is left to parseOptions.
  if (positional && opt.many)
    while (c.peek() != nullptr && !isOptionKeyword(*c.peek()) &&
           fits(opt, *c.peek(), true) && !c.nextIs('('))
      if (!one()) return false;
  return true;
}

// Collects names into one slot, from a positional list or from OPT=name and OPT=(names). Keywords
// mixed into the list apply effects instead of being stored.
bool stepParser::parseNameList(const grammar::option& opt, cursor& c,
                               statementNode& node, bool positional) {
  optionSlot* s = slotOf(node, opt.slot);
  if (s == nullptr) return false;
  // DATE=A DATE=B: as a single value, the later names replace the earlier
  // ones where the statement does not add (a reader takes the first name).
  const bool adds = currentEntry_ != nullptr && currentEntry_->adds;
  if (!positional && !adds && !givenOptions_.insert(&opt).second)
    *s = optionSlot{};
  // An earlier list is kept, so positional names given in several stretches add up.
  if (!s->given()) s->type = slotNameList;
  // A keyword's effect can write to state_.slot before any name has been read, so the slot has to
  // be set here and not only in callSemantic.
  state_.slot = s;
  state_.slotNumber = opt.slot;
  auto element = [&]() -> bool {
    const token& t = *c.peek();
    // A keyword of the list comes before a name of the same spelling. Its effect may concern the
    // name that follows: markDescending is used up by the next name stored.
    for (const auto& ch : opt.choices)
      if (spelled(ch.names, t.text)) {
        c.next();
        return apply(ch.does, node);
      }
    c.next();
    return nameElement(
        t, node, opt.slot,
        opt.semantic != 0 ? int{opt.semantic} : int{semNameElement});
  };
  if (positional) {
    while (c.peek() != nullptr && c.peek()->isName() &&
           !isOptionKeyword(*c.peek()))
      if (!element()) return false;
    return true;
  }
  if (!c.nextIs('='))
    return syntaxError(c.peek(), "= after " + canonical(opt.names));
  c.next();
  if (c.nextIs('(')) {
    c.next();
    if (!listHoldsValue(opt, c)) return false;
    return listRest(c, [&] {
      // The token exists: listRest has tested for the end before it calls the element reader.
      if (!c.peek()->isName()) return syntaxError(c.peek(), "a name");
      return element();
    });
  }
  if (c.peek() == nullptr || !c.peek()->isName())
    return syntaxError(c.peek(), "a name");
  return element();
}

// Reads variable names and the short forms for several of them, and passes each element to the
// semantic code with its form. The names are not looked up here.
bool stepParser::parseVariables(const grammar::option& opt, cursor& c,
                                statementNode& node, bool positional) {
  optionSlot* s = slotOf(node, opt.slot);
  if (s == nullptr) return false;
  // The slot's type also carries the kind of variables wanted, so any type from slotVariables
  // upwards is a variable list; appendCount relies on that order. A slot already in use keeps its
  // type and goes on adding.
  if (!s->given())
    s->type = static_cast<std::uint8_t>(static_cast<int>(slotVariables) +
                                        static_cast<int>(opt.variables));
  auto setName = [&](char* buffer, std::int32_t& length, const token& t) {
    // Clearing the whole buffer ends the name with a null and removes the rest of a longer one.
    // Callers have checked the length already.
    std::memset(buffer, 0, kMaxNameLength + 1);
    std::memcpy(buffer, t.text.data(), t.text.size());
    length = static_cast<std::int32_t>(t.text.size());
  };
  // The forms are A, A1-A9, A--C, A-NUMERIC-C, A-CHARACTER-C, A: and the three _ALL_ kinds of
  // names. The first name goes to name1 and the second, where there is one, to name2.
  auto element = [&]() -> bool {
    const token& a = *c.peek();
    if (!a.isName()) return syntaxError(&a, "a variable name");
    if (a.text.size() > kMaxNameLength)
      return syntaxError(&a, "a name of at most 32 characters");
    c.next();
    int form = formSingle;
    const token* b = nullptr;
    if (equalsIgnoreCase(a.text, "_ALL_")) {
      form = formAll;
    } else if (equalsIgnoreCase(a.text, "_NUMERIC_")) {
      form = formNumeric;
    } else if (equalsIgnoreCase(a.text, "_CHARACTER_") ||
               equalsIgnoreCase(a.text, "_CHAR_")) {
      form = formCharacter;
    } else if (c.nextIs(':') && !c.peek()->spaceBefore) {
      // The colon has to touch the name; with a blank before it, it does not make a prefix.
      c.next();
      form = formPrefix;
    } else if (c.nextIs('-')) {
      c.next();
      const token* t = c.peek();
      // A double dash arrives as two tokens, so the second one is looked for here.
      if (t != nullptr && t->is('-')) {
        c.next();
        form = formRange;
      } else if (t != nullptr && t->isName() && c.peek(1) != nullptr &&
                 c.peek(1)->is('-') &&
                 (equalsIgnoreCase(t->text, "NUMERIC") ||
                  equalsIgnoreCase(t->text, "CHARACTER") ||
                  equalsIgnoreCase(t->text, "CHAR"))) {
        // NUMERIC counts as a keyword only when another dash follows it. In "A-NUMERIC" alone it
        // is taken as the second name of a numbered range.
        form = equalsIgnoreCase(t->text, "NUMERIC") ? formRangeNumeric
                                                    : formRangeCharacter;
        // Passes the keyword and the second dash, which leaves the cursor on the last name of the
        // range.
        c.next();
        c.next();
      } else {
        form = formNumbered;
      }
      // Every form with a dash needs a second name, whichever branch was taken above.
      b = c.peek();
      if (b == nullptr || !b->isName())
        return syntaxError(b, "a variable name");
      if (b->text.size() > kMaxNameLength)
        return syntaxError(b, "a name of at most 32 characters");
      c.next();
    }
    setName(state_.name1, state_.nameLength1, a);
    if (b != nullptr) {
      setName(state_.name2, state_.nameLength2, *b);
    } else {
      // Takes away the second name of an earlier element, which would otherwise still be there for
      // the semantic code.
      std::memset(state_.name2, 0, sizeof state_.name2);
      state_.nameLength2 = 0;
    }
    state_.line = a.line;
    state_.column = a.column;
    semanticRecord r{opt.semantic != 0 ? opt.semantic
                                       : static_cast<std::int16_t>(semVariable),
                     2,
                     {opt.slot, static_cast<std::int16_t>(form)}};
    return callSemantic(r, node, opt.slot);
  };
  if (positional) {
    while (c.peek() != nullptr && c.peek()->isName() &&
           !isOptionKeyword(*c.peek()))
      if (!element()) return false;
    return true;
  }
  // The "=" may be left out here, unlike in parseNameList.
  if (c.nextIs('=')) c.next();
  if (c.nextIs('(')) {
    c.next();
    if (!listHoldsValue(opt, c)) return false;
    return listRest(c, element);
  }
  // The element reader uses the token without a test, so the end of the statement has to be caught
  // first.
  if (c.peek() == nullptr) return syntaxError(nullptr, "a variable name");
  return element();
}

// Fills a fixed row of elements by position. Commas may be left out between values, but two commas
// in a row skip a place, and an optional element is passed over when the token does not fit it.
// Nested tuples call this method again and write to the same node.
bool stepParser::parseTuple(std::span<const grammar::element> elements,
                            cursor& c, statementNode& node) {
  if (!c.nextIs('(')) return syntaxError(c.peek(), "(");
  c.next();
  std::size_t idx = 0;
  // Starts as true so that a leading comma skips the first element, as a doubled comma skips a
  // later one.
  bool afterSeparator = true;
  std::vector<bool> filled(elements.size(), false);
  auto elementFits = [&](const grammar::element& e, const token& t) {
    switch (e.kind) {
      case valueKind::tuple:
        return t.is('(');
      case valueKind::number:
      case valueKind::integer:
        return t.kind == tokenKind::number || isSign(t);
      case valueKind::text8:
        return isDateText(t);
      default:
        return false;
    }
  };
  const token* close = nullptr;
  for (;;) {
    const token* t = c.peek();
    if (t == nullptr) return syntaxError(nullptr, ") to close the list");
    if (t->is(')')) {
      close = &c.next();
      break;
    }
    if (t->is(',')) {
      // In (0,,1) the first comma only ends the 0, while the second finds no value since then and
      // moves from element 1 to element 2, where the 1 is stored.
      if (afterSeparator) ++idx;
      afterSeparator = true;
      c.next();
      continue;
    }
    while (idx < elements.size() && !elementFits(elements[idx], *t)) {
      // Skipping stops at a required element, so a wrong token is reported there and does not slip
      // into a later place.
      if (!elements[idx].optional) break;
      ++idx;
    }
    if (idx >= elements.size() || !elementFits(elements[idx], *t))
      return syntaxError(t,
                         idx >= elements.size() ? ")" : "a value of the list");
    const grammar::element& e = elements[idx];
    if (e.kind == valueKind::tuple) {
      if (!parseTuple(e.sub, c, node)) return false;
    } else if (e.kind == valueKind::text8) {
      c.next();
      if (!setText8(node, e.slot, *t)) return false;
    } else {
      const token* sign = nullptr;
      if (isSign(*t)) sign = &c.next();
      double v = 0;
      if (!readNumber(sign, c.peek(), v))
        return syntaxError(c.peek(), "a number");
      // Kept so that the error for a fraction points at the number, as the cursor is already
      // behind it.
      const token* at = &c.next();
      if (e.kind == valueKind::integer && v != std::trunc(v))
        return syntaxError(at, "an integer");
      setNumber(node, e.slot, v);
    }
    filled[idx] = true;
    ++idx;
    afterSeparator = false;
  }
  // Counts the required elements only for the wording of the message below.
  std::size_t required = 0;
  for (const auto& e : elements)
    if (!e.optional) ++required;
  // The text completes "found ... where ... was expected".
  static const char* const kCounts[] = {
      "a list of no values", "a list of one value", "a list of two values",
      "a list of three values"};
  // Checked by place and not by number of values, so a required element skipped by commas is found
  // too. With three required elements, (0,1) is reported at its ")" as lacking "a list of three
  // values".
  for (std::size_t i = 0; i < elements.size(); ++i)
    if (!elements[i].optional && !filled[i])
      return syntaxError(
          close, required < 4
                     ? std::string(kCounts[required])
                     : "a list of " + std::to_string(required) + " values");
  return instance_.parseStatus == 0;
}

// Reads items such as NAME, NAME(3) or NAME(3 5), alone or in a bracketed list. Each item is
// stored as its code in slot and its parameter in slot2, one pair for each parameter.
bool stepParser::parseItems(const grammar::option& opt, cursor& c,
                            statementNode& node) {
  bool paren = c.nextIs('(');
  if (paren) {
    c.next();
    if (!listHoldsValue(opt, c)) return false;
  }
  int count = 0;
  for (;;) {
    if (paren) {
      if (c.atEnd()) return syntaxError(nullptr, ") to close the list");
      if (c.nextIs(')')) {
        c.next();
        break;
      }
      if (c.nextIs(',')) {
        c.next();
        continue;
      }
    } else if (count == 1) {
      // Without brackets exactly one item is read; a second one is left to the caller.
      break;
    }
    const token* t = c.peek();
    const grammar::choice* ch = nullptr;
    if (t != nullptr && t->isName())
      for (const auto& it : opt.choices)
        if (spelled(it.names, t->text)) {
          ch = &it;
          break;
        }
    if (ch == nullptr)
      return syntaxError(t, "one of " + choiceList(opt.choices));
    c.next();
    ++count;
    std::vector<double> params;
    auto parameter = [&]() -> bool {
      const token* p = c.peek();
      // NAME=value inside an item's brackets is passed over: the name, the "=" and one token are
      // consumed and nothing is stored. The token p exists because listRest has tested for the
      // end.
      if (ch->subOptions && p->isName() && c.peek(1) != nullptr &&
          c.peek(1)->is('=')) {
        c.next();
        c.next();
        if (c.peek() == nullptr || c.nextIs(')'))
          return syntaxError(c.peek(),
                             "a value after " + upperCase(p->text) + "=");
        c.next();
        return true;
      }
      // A parameter count of 0 admits no numbers, so only the closing bracket may follow.
      if (ch->parameters == 0) return syntaxError(p, ")");
      const token* sign = nullptr;
      if (isSign(*p)) sign = &c.next();
      double v = 0;
      if (!readNumber(sign, c.peek(), v))
        return syntaxError(c.peek(), "an integer");
      const token* at = &c.next();
      if (v != std::trunc(v)) return syntaxError(at, "an integer");
      params.push_back(v);
      return true;
    };
    if (c.nextIs('(')) {
      c.next();
      if (!listRest(c, parameter)) return false;
    }
    std::string itemName = canonical(ch->names);
    // The table gives 1 for exactly one number and -1 for one or more.
    if (ch->parameters == 1 && params.size() != 1)
      return syntaxError(c.peek(), itemName + "(n) with one number");
    if (ch->parameters == -1 && params.empty())
      return syntaxError(c.peek(),
                         itemName + "(n, ...) with at least one number");
    // An item without a number is stored with the parameter 0, which keeps slot and slot2 at the
    // same length.
    if (params.empty()) params.push_back(0);
    // An item with the parameters 3 and 5 appends its code twice beside 3 and 5, and its effects
    // are applied for each of them.
    for (double p : params) {
      appendNumber(node, opt.slot, ch->value);
      if (opt.slot2 >= 0) appendNumber(node, opt.slot2, p);
      if (!apply(ch->does, node)) return false;
    }
  }
  return instance_.parseStatus == 0;
}

// ---------------------------------------------------------------------------
// Effects, slots and semantic calls
// ---------------------------------------------------------------------------

optionSlot* stepParser::slotOf(statementNode& node, int k) {
  // A slot number outside the node comes from the grammar tables and not from the user's program,
  // hence the separate status 9999. Callers that return nothing just stop; their own callers see
  // the failure in parseStatus.
  if (k < 0 || k >= kMaxOptionSlots) {
    env_.message(kCatParser, 9, {statementName_.c_str(), k});
    fail(9999);
    return nullptr;
  }
  return &node.options[k];
}

// Stores the text in eight characters, padded with blanks, without a closing null. 1990Q1 gets two
// blanks, while the literal '01JAN1990'd is cut to "01JAN199", so the full text is available only
// through the pointer.
bool stepParser::setText8(statementNode& node, int k, const token& t) {
  optionSlot* s = slotOf(node, k);
  if (s == nullptr) return false;
  const std::string_view text = t.text;
  s->type = slotText8;
  std::memset(s->value.text, ' ', 8);
  std::memcpy(s->value.text, text.data(),
              std::min<std::size_t>(8, text.size()));
  // The value as written, quotes and suffix included, so that a message
  // about a value that cannot be read quotes all of it, not its first
  // eight characters.
  const std::string written = describe(t);
  char* copy = memory_.make<char>(written.size() + 1);
  std::memcpy(copy, written.data(), written.size());
  s->pointer = copy;
  return true;
}

// Takes the place of whatever the slot held; a list in it is no longer reachable through the slot.
void stepParser::setNumber(statementNode& node, int k, double v) {
  optionSlot* s = slotOf(node, k);
  if (s == nullptr) return;
  s->type = slotNumber;
  s->value.number = v;
}

// count[0] is the number of values and count[1] the room in the array behind pointer. A slot of
// any other type is turned into an empty list first, so its earlier value is dropped.
void stepParser::appendNumber(statementNode& node, int k, double v) {
  optionSlot* s = slotOf(node, k);
  if (s == nullptr) return;
  if (s->type != slotNumberList) {
    s->type = slotNumberList;
    s->value.count[0] = 0;
    s->value.count[1] = 0;
    s->pointer = nullptr;
  }
  std::int32_t n = s->value.count[0];
  if (n >= s->value.count[1]) {
    // The room grows 8, 16, 32 and so on. The old array stays in the arena, so a pointer taken
    // earlier remains readable but does not see later values; take it from the slot again after an
    // append.
    std::int32_t capacity = std::max<std::int32_t>(8, 2 * s->value.count[1]);
    auto* grown = memory_.make<double>(static_cast<std::size_t>(capacity));
    // The first array has nothing to copy, and the slot's pointer is still null then.
    if (n > 0)
      std::memcpy(grown, s->pointer,
                  sizeof(double) * static_cast<std::size_t>(n));
    s->pointer = grown;
    s->value.count[1] = capacity;
  }
  static_cast<double*>(s->pointer)[n] = v;
  s->value.count[0] = n + 1;
}

// Names are packed into a chain of blocks, each as a length byte followed by its characters.
// semByVariables unpacks the same layout, so the two have to change together.
void stepParser::appendName(statementNode& node, int k, std::string_view name,
                            bool descending) {
  optionSlot* s = slotOf(node, k);
  if (s == nullptr) return;
  if (s->type != slotNameList) {
    // The code is saved over the reset, because a keyword may have set the not-sorted mark before
    // the first name came.
    std::uint8_t code = s->code;
    *s = optionSlot{};
    s->type = slotNameList;
    s->code = code;
  }
  auto* block = static_cast<nameListBlock*>(s->pointer);
  nameListBlock* lastBlock = block;
  while (lastBlock != nullptr && lastBlock->next != nullptr)
    lastBlock = lastBlock->next;
  int need = 1 + static_cast<int>(name.size());
  // A name is not split between blocks: when its length byte and characters do not fit into the
  // rest, a new block is chained on.
  if (lastBlock == nullptr || lastBlock->used + need > kNameBlockBytes) {
    auto* fresh = new (memory_.make<nameListBlock>()) nameListBlock{};
    // lastIndex is the number, from 0, of the last name in the block. A new block takes over the
    // count: after a block that ends with name 4, the first name of the next one becomes 5.
    fresh->lastIndex = lastBlock != nullptr ? lastBlock->lastIndex : -1;
    if (lastBlock == nullptr)
      s->pointer = fresh;
    else
      lastBlock->next = fresh;
    lastBlock = fresh;
  }
  unsigned char* at = lastBlock->names + lastBlock->used;
  // The length and the descending mark share one byte. Names have at most 32 characters, and the
  // reader takes the length back with the mask 0x7F.
  at[0] = static_cast<unsigned char>(name.size() |
                                     (descending ? kNameDescending : 0));
  std::memcpy(at + 1, name.data(), name.size());
  lastBlock->used += need;
  lastBlock->lastIndex += 1;
  // Counts the names of all the blocks together.
  s->value.count[0] += 1;
}

bool stepParser::apply(const grammar::effects& does, statementNode& node) {
  for (const auto& e : does)
    if (!apply(e, node)) return false;
  return true;
}

// Carries out one effect of the grammar. Those that only set a bit or a mark return directly;
// those that write to a slot leave through the status test at the end, since a bad slot number
// shows only there.
bool stepParser::apply(const grammar::effect& e, statementNode& node) {
  switch (e.kind) {
    case effectKind::none:
      return true;
    case effectKind::setBit:
      node.setBit(e.target);
      return true;
    case effectKind::setValue:
      setNumber(node, e.target, e.value);
      break;
    case effectKind::appendValue:
      appendNumber(node, e.target, e.value);
      break;
    case effectKind::appendCount: {
      // Here the effect's value is itself a slot number: the length of that slot's list is
      // appended to the target. A slot of a type without a count adds 0.
      optionSlot* of = slotOf(node, static_cast<int>(e.value));
      if (of == nullptr) return false;
      bool list = of->type == slotNumberList || of->type == slotNameList ||
                  of->type == slotText || of->type >= slotVariables;
      appendNumber(node, e.target, list ? of->count() : 0);
      break;
    }
    case effectKind::markDescending:
      // Only noted here; the next name stored by semNameElement takes the mark and clears it.
      descendingNext_ = true;
      return true;
    case effectKind::markNotSorted:
      if (state_.slot != nullptr) state_.slot->code |= kNameListNotSorted;
      return true;
  }
  return instance_.parseStatus == 0;
}

// Turns an action of the grammar into a record for the semantic code. Its first argument is taken
// as the slot; an action without arguments gets -1, which standardSemantic refuses.
bool stepParser::runAction(const grammar::action& a, statementNode& node) {
  semanticRecord r;
  r.code = a.code;
  r.count = a.count;
  for (int i = 0; i < 8; ++i) r.args[i] = a.args[static_cast<std::size_t>(i)];
  return callSemantic(r, node, a.count > 0 ? a.args[0] : -1);
}

// The one way to the semantic code: sets the current node and slot in state_ and in the instance,
// calls the routine that is in charge and turns its answer into true or false.
bool stepParser::callSemantic(semanticRecord& record, statementNode& node,
                              int slot) {
  state_.node = &node;
  state_.slotNumber = static_cast<std::int16_t>(slot);
  state_.slot =
      slot >= 0 && slot < kMaxOptionSlots ? &node.options[slot] : nullptr;
  instance_.currentStatement = &node;
  instance_.currentSlot = static_cast<std::int16_t>(slot);
  int status = 0;
  std::int16_t code = record.code;
  // Codes from semProcName upwards, and semTimingList, belong to the module's routine; the
  // remaining ones are handled here in the host.
  if (code >= semProcName || code == semTimingList) {
    if (instance_.semantic == nullptr) {
      env_.message(kCatParser, 10, {static_cast<int>(code)});
      return fail(9999);
    }
    status = instance_.semantic(&state_, argument_, &record);
  } else {
    status = standardSemantic(&state_, &record);
  }
  if (semanticTrace_)
    env_.trace("SEM: code " + std::to_string(code) + " slot " +
               std::to_string(slot) + " status " + std::to_string(status) +
               " parse status " + std::to_string(instance_.parseStatus));
  if (status != 0) return fail(status);
  // A routine may have set parseStatus itself and still returned 0, so the status is tested as
  // well.
  return instance_.parseStatus == 0;
}

// Handles the actions that the host supplies to every grammar. The first argument is the slot to
// work on and is required. Statuses are set through fail before the return; the second fail in
// callSemantic then changes nothing.
int stepParser::standardSemantic(parseState* state, semanticRecord* record) {
  statementNode* node = state->node;
  int k = record->count > 0 ? record->args[0] : -1;
  if (node == nullptr || k < 0 || k >= kMaxOptionSlots) {
    env_.message(kCatParser, 10, {static_cast<int>(record->code)});
    fail(9999);
    return 9999;
  }
  optionSlot& s = node->options[k];
  switch (record->code) {
    case semNameElement: {
      std::string_view name(state->name1, static_cast<std::size_t>(
                                              std::max(0, state->nameLength1)));
      // The descending mark holds for this one name and is cleared right after it.
      appendName(*node, k, name, descendingNext_);
      descendingNext_ = false;
      return 0;
    }
    case semOpenDataSet: {
      std::string_view library(state->library, strnlen(state->library, 8));
      std::string_view member(state->name1, static_cast<std::size_t>(std::max(
                                                0, state->nameLength1)));
      // A grammar option without a mode leaves 0 in the code, which means an ordinary input.
      int mode = s.code == 0 ? static_cast<int>(dsInput) : s.code;
      dataSetHandle* ds = env_.openDataSet(library, member, mode);
      if (ds == nullptr) {
        // Tells a data set that failed on its data from one that was named wrongly; the status
        // reaches the caller through parseStatus.
        const int status =
            env_.lastOpenFailedOnData() ? kStatusDataError : kStatusSyntax;
        fail(status);
        return status;
      }
      s.type = slotDataSet;
      s.value.handle = ds;
      // Only collected here; run() attaches them once the primary data set is known.
      if (mode == dsAuxiliary) auxiliary_.push_back(ds);
      return 0;
    }
    case semDefaultInput: {
      // Switch 2 (arg 1): the input is optional, none when DATA= is left
      // out.
      if (!s.given() && record->count > 1 && record->args[1] == 2) return 0;
      // Without a data set of its own the step takes the one created last, and it is an error when
      // there is none. The slot is filled as if the option had been given, so readers see no
      // difference.
      if (!s.given()) {
        dataSetHandle* ds = env_.lastCreated();
        if (ds == nullptr) {
          env_.message(kCatParser, 5, {statementName_.c_str()});
          fail(kStatusSyntax);
          return kStatusSyntax;
        }
        s.type = slotDataSet;
        s.code = dsInput;
        s.value.handle = ds;
      }
      // From here on BY statements and auxiliary data sets have a data set to refer to; this
      // action has to run before semByVariables.
      primary_ = s.value.handle;
      return 0;
    }
    case semAppendValue:
      // The arguments are the slot, the value and how often to append it: slot, 0, 3 appends three
      // zeros. When left out, the value is 0 and the count 1.
      for (int i = 0; i < (record->count > 2 ? record->args[2] : 1); ++i)
        appendNumber(*node, k, record->count > 1 ? record->args[1] : 0);
      return 0;
    case semByVariables: {
      std::vector<std::pair<std::string, bool>> names;
      for (auto* b = static_cast<nameListBlock*>(
               s.type == slotNameList ? s.pointer : nullptr);
           b != nullptr; b = b->next) {
        int at = 0;
        while (at < b->used) {
          // The low seven bits hold the length, and the next name starts 1 + length bytes further
          // on: after a name of 5 characters at 0 the next one begins at 6.
          int len = b->names[at] & 0x7F;
          bool desc = (b->names[at] & kNameDescending) != 0;
          names.emplace_back(
              std::string(reinterpret_cast<const char*>(b->names + at + 1),
                          static_cast<std::size_t>(len)),
              desc);
          at += 1 + len;
        }
      }
      if (primary_ == nullptr) {
        env_.message(kCatParser, 5, {statementName_.c_str()});
        fail(kStatusSyntax);
        return kStatusSyntax;
      }
      // The names are checked against the data set by the environment; a refusal becomes a syntax
      // failure of the step.
      if (!env_.setBy(primary_, names, (s.code & kNameListNotSorted) != 0)) {
        fail(kStatusSyntax);
        return kStatusSyntax;
      }
      return 0;
    }
    default:
      env_.message(kCatParser, 10, {static_cast<int>(record->code)});
      fail(9999);
      return 9999;
  }
}

// Names an element of a variable list that could not be used, written as in the program. The
// statuses are those of expandVariables.
void stepParser::reportElement(parseState* state, std::string_view first,
                               std::string_view second, int form, int status) {
  std::string text = elementText(first, second, form);
  // 8 (ends in reverse order), 9 (wrong kind) and 10 (gaps in the numbers) have messages of their
  // own; the other statuses share message 24.
  int reason = status == 8 ? 21 : status == 9 ? 22 : status == 10 ? 23 : 24;
  env_.message(
      kCatParser, reason,
      {text.c_str(), statementName_.c_str(), state->line, state->column});
}

}  // namespace zov::host::parser
