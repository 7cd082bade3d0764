// Every option of every statement, given twice or at its default, in whole
// runs: what runs must be what the WARNING and the guide say is used.  The
// cases are made from the grammars themselves (their options, value kinds,
// ranges, keywords, repeat rules and documented defaults), so that an
// option added to a grammar is swept without anyone listing it here.
//
// For each option of each statement:
//  - given twice in one statement, a longer value then a shorter one and
//    the other way round: the run equals the run of the later value alone,
//    and the log names the later value as the one used; an option whose
//    values join or add runs as the one list of both;
//  - given in two statements of its kind (where a later statement replaces
//    an earlier one), likewise;
//  - given at its documented default: the run equals the run without it;
//  - where the guide's row says the option is not used ("does not use
//    it"), given any value: the run equals the run without it.
// "The run" is the exit status, the listing and every data set written
// (OUT=, OUTSTAT=, MDLINFOOUT=, the event data sets).
//
// ZOV_SWEEP_COMMAND names another zov command to sweep (an older build).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "entry/event_step.h"
#include "entry/parse.h"
#include "tests/common/airline_regressors.h"
#include "tests/common/command.h"
#include "tests/common/isolation.h"
#include "tests/common/files.h"
#include "zov/grammar.h"

namespace {

namespace fs = std::filesystem;
using namespace zov::grammar;
using zov::testing::airlineWithRegressors;
using zov::testing::problemLines;
using zov::testing::readFile;
using zov::testing::runCommand;

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(c));
  return s;
}

std::string canonicalName(std::string_view names) {
  return std::string(names.substr(0, names.find('|')));
}

// ---------------------------------------------------------------------------
// Values made from the grammar.

// Numbers tried for an option, in order; the first two its range takes are
// its two sample values.
constexpr double kIntegers[] = {1, 0, 2, 3, 5, 12};
constexpr double kNumbers[] = {3.5, 0.5, 4, 0.9, 2.5, 0.05, 0.01};

std::vector<std::string> numbersIn(const range& r, bool integer) {
  std::vector<std::string> out;
  for (double v : integer ? std::span<const double>(kIntegers)
                          : std::span<const double>(kNumbers))
    if (inRange(r, v)) {
      char text[32];
      std::snprintf(text, sizeof text, "%g", v);
      out.emplace_back(text);
    }
  return out;
}

// Sample k of a list of candidates (the last when there are fewer).
std::string pick(const std::vector<std::string>& values, std::size_t k) {
  if (values.empty()) return "";
  return values[std::min(k, values.size() - 1)];
}

// A tuple's text: `full` gives every element but a number after a nested
// list (the period of MODEL=), with the first samples; else only the
// required elements (or the first, when none is required), with the second.
std::string tupleText(std::span<const element> elements, bool full) {
  std::string out = "(";
  bool anyRequired = false;
  for (const element& e : elements) anyRequired = anyRequired || !e.optional;
  bool lastTuple = false, first = true;
  static const char* const kDates[] = {"JAN1951", "DEC1959"};
  int index = 0;
  for (const element& e : elements) {
    const bool take = full ? !(e.kind != valueKind::tuple && lastTuple)
                           : (!e.optional || (!anyRequired && first));
    const int at = index++;
    if (!take) continue;
    std::string v;
    if (e.kind == valueKind::tuple)
      v = tupleText(e.sub, full);
    else if (e.kind == valueKind::text8)
      v = full ? kDates[at % 2] : "JAN1953";
    else
      v = pick(numbersIn(e.values, e.kind == valueKind::integer), full ? 0 : 1);
    if (!first) {
      if (e.kind == valueKind::tuple && lastTuple)
        ;
      else if (lastTuple)
        out += " ";
      else
        out += ",";
    }
    out += v;
    lastTuple = e.kind == valueKind::tuple;
    first = false;
  }
  return out + ")";
}

// Name-list options whose names come from a table of the code: GROUP= of
// EVENTGROUP and DATEKEYGROUP names predefined groups of the event library
// (the groups of two and of twelve members).
struct nameListSample {
  const char* option;
  const char* longer;
  const char* shorter;
};
constexpr nameListSample kNameListSamples[] = {
    {"GROUP", "QUADTREND", "MONTHS"}};

// The table's entry for an option, a name or a list of names; null for
// another option.
const nameListSample* tableNames(const option& o) {
  if (o.kind != valueKind::name && o.kind != valueKind::nameList)
    return nullptr;
  for (const auto& n : kNameListSamples)
    if (canonicalName(o.names) == n.option) return &n;
  return nullptr;
}

// Two values of an option as a user writes them, the first the longer
// where the kind has lengths; empty when the option takes no value the
// sweep can give (positional values, data sets read).  `joined` is the one
// value that stands for both where the option joins or adds.
struct samples {
  std::string longer, shorter, joined;
  bool none = false;
};

samples samplesOf(const option& o) {
  samples s;
  auto keyword = [&](std::size_t k) {
    return upper(
        canonicalName(o.choices[std::min(k, o.choices.size() - 1)].names));
  };
  switch (o.kind) {
    case valueKind::flag:
      return s;
    case valueKind::number:
    case valueKind::integer: {
      const auto v = numbersIn(o.values, o.kind == valueKind::integer);
      s.longer = pick(v, 0);
      s.shorter = pick(v, 1);
      return s;
    }
    case valueKind::numberList: {
      const auto v = numbersIn(o.values, true);
      s.longer = "(" + pick(v, 0) + "," + pick(v, 1) + ")";
      s.shorter = "(" + pick(v, 2) + ")";
      return s;
    }
    case valueKind::text8:
      s.longer = "JAN1949";
      s.shorter = "FEB1949";
      return s;
    case valueKind::name:
    case valueKind::nameList:
      // Names the grammar cannot list: those the option's statement reads
      // against a table of the code (kNameListSamples).  DATE= of the PROC
      // statement is the base program's own.
      if (const nameListSample* n = tableNames(o)) {
        s.longer = n->longer;
        s.shorter = n->shorter;
        if (o.kind == valueKind::nameList)
          s.joined = std::string("(") + n->longer + " " + n->shorter + ")";
        return s;
      }
      if (o.kind == valueKind::nameList) break;
      s.longer = "M1";
      s.shorter = "M2";
      return s;
    case valueKind::text:
      s.longer = "'A'";
      s.shorter = "'B'";
      return s;
    case valueKind::dataSet:
      // The input data set of the step is the base program's own.
      if (canonicalName(o.names) == "DATA") break;
      // A data set read: one that is not there, and the series' own.
      s.longer = o.mode == zov::dsOutput ? "O.S1" : "D.NOTHERE";
      s.shorter = o.mode == zov::dsOutput ? "O.S2" : "D.AIRX";
      return s;
    case valueKind::interval:
      s.longer = "MONTH";
      s.shorter = "QTR";
      return s;
    case valueKind::choice:
      if (o.many) {
        s.longer = "(" + keyword(0) + " " + keyword(1) + ")";
        s.shorter = keyword(2);
        s.joined = "(" + keyword(0) + " " + keyword(1) + " " + keyword(2) + ")";
      } else {
        s.longer = keyword(0);
        s.shorter = keyword(1);
        s.joined = "(" + keyword(0) + " " + keyword(1) + ")";
      }
      return s;
    case valueKind::tuple:
      s.longer = tupleText(o.elements, true);
      s.shorter = tupleText(o.elements, false);
      return s;
    case valueKind::items: {
      auto item = [&](std::size_t k) {
        const choice& c = o.choices[std::min(k, o.choices.size() - 1)];
        std::string t = upper(canonicalName(c.names));
        if (c.parameters != 0)
          t += "(" + pick(numbersIn(c.values, true), 0) + ")";
        return t;
      };
      s.longer = "(" + item(0) + ")";
      s.shorter = "(" + item(1) + ")";
      s.joined = "(" + item(0) + " " + item(1) + ")";
      return s;
    }
    case valueKind::variables:
      s.longer = "(X1)";
      s.shorter = "(X2)";
      s.joined = "(X1 X2)";
      return s;
    case valueKind::subOptions: {
      std::string full = "(", part = "(";
      for (const option& sub : o.subOptions) {
        const samples v = samplesOf(sub);
        if (v.none || sub.kind == valueKind::flag) continue;
        if (full.size() > 1) full += " ";
        full += canonicalName(sub.names) + "=" + v.longer;
        if (part.size() == 1)
          part += canonicalName(sub.names) + "=" + v.shorter;
      }
      s.longer = full + ")";
      s.shorter = part + ")";
      return s;
    }
    default:
      break;
  }
  s.none = true;
  return s;
}

// ---------------------------------------------------------------------------
// The programs: each statement runs inside a base program that gives it
// what it needs (a model for the model statements, events for the event
// statements).  A statement of a grammar without a base here fails the
// sweep, so that a new statement gets one.

constexpr const char* kModel =
    "transform function=log; arima model=((0,1,1)(0,1,1)); estimate;";

struct base {
  const char* grammar;
  const char* statement;         // canonical name; "+USERVAR" for that form
  const char* before;            // statements before the one swept
  const char* head;              // the statement up to its options
  const char* slashHead;         // the statement up to its options after "/"
  const char* why = nullptr;     // not swept: why
  const char* prelude = "";      // a step run before (events for INEVENT=)
  const char* procOptions = "";  // options of the PROC statement
};

const base kBases[] = {
    {"X12", "X12",
     "transform function=log; arima model=((0,1,1)(0,1,1)); "
     "estimate; x11;",
     "", ""},
    {"X12", "INPUT", kModel, "", "input x1 /"},
    {"X12", "X11", "", "x11", ""},
    {"X12", "TRANSFORM",
     "arima model=((0,1,1)(0,1,1)); estimate; forecast lead=12;", "transform",
     ""},
    {"X12", "SEATSDECOMP", kModel, "seatsdecomp", ""},
    {"X12", "FORECAST",
     "transform function=log; arima model=((0,1,1)(0,1,1)); estimate; x11;",
     "forecast", ""},
    {"X12", "ARIMA", "transform function=log; estimate; x11;", "arima", ""},
    {"X12", "ESTIMATE",
     "transform function=log; arima model=((0,1,1)(0,1,1)); x11;", "estimate",
     ""},
    {"X12", "AUTOMDL", "transform function=log; x11;", "automdl", ""},
    {"X12", "PICKMDL", "transform function=log; x11;", "pickmdl", ""},
    {"X12", "IDENTIFY", "transform function=log;", "identify", ""},
    {"X12", "CHECK", kModel, "check", ""},
    {"X12", "OUTLIER", kModel, "outlier", ""},
    // An Easter regressor beside, for EASTERMEANS=.
    {"X12", "REGRESSION",
     "transform function=log; arima model=((0,1,1)(0,1,1)); estimate; "
     "regression predefined=easter(8);",
     "regression", "regression predefined=td /"},
    {"X12", "REGRESSION+USERVAR", kModel, "regression",
     "regression uservar=(x1) /"},
    {"X12", "ADJUST", "transform function=log; x11;", "adjust", ""},
    {"X12", "EVENT", kModel, "", "event e1 e2 /", nullptr,
     "proc event data=d.airx; id date interval=month;\n"
     " eventdef e1 = '01jan1955'd; eventdef e2 = '01jun1957'd / type=ls;\n"
     " eventdata out=d.ev;\nrun;\n",
     " inevent=d.ev"},
    {"X12", "OUTPUT", "x11;", "output out=o.t", ""},
    {"X12", "TABLES", "x11;", "tables", ""},
    {"EVENT", "EVENT", "eventdef e = '01jan1955'd;", "", ""},
    {"EVENT", "ID", "eventdef e = '01jan1955'd;", "id date", ""},
    {"EVENT", "EVENTDATA", "eventdef e = '01jan1955'd;", "eventdata", ""},
    {"EVENT", "EVENTDEF", "", "", "eventdef e = '01jan1955'd /"},
    {"EVENT", "EVENTKEY", "", "", "eventkey k = ao01jan1955d /"},
    {"EVENT", "EVENTDUMMY", "eventdef e = '01jan1955'd;", "eventdummy", ""},
    {"EVENT", "EVENTCOMB",
     "eventdef e = '01jan1955'd; eventdef f = '01feb1956'd;", "",
     "eventcomb c = e f /"},
    {"EVENT", "EVENTGROUP",
     "eventdef e = '01jan1955'd; eventdef f = '01feb1956'd;", "eventgroup g",
     "eventgroup g = e f /"},
    {"DATEKEY", "DATEKEY", "datekeydef e = '01jan1955'd;", "", ""},
    {"DATEKEY", "ID", "datekeydef e = '01jan1955'd;", "id date", ""},
    {"DATEKEY", "DATEKEYDS", "", "", "",
     "it reads a data set of keys and dates (IN= of DATEKEYDATA)"},
    {"DATEKEY", "DATEKEYDATA", "datekeydef e = '01jan1955'd;", "datekeydata",
     ""},
    {"DATEKEY", "DATEKEYDEF", "", "", "datekeydef e = '01jan1955'd /"},
    {"DATEKEY", "DATEKEYCALENDAR", "datekeydef e = '01jan1955'd;",
     "datekeycalendar", ""},
    {"DATEKEY", "DATEKEYLIST", "datekeydef e = '01jan1955'd;", "datekeylist",
     ""},
    {"DATEKEY", "DATEKEYPOSITIONS", "datekeydef e = '01jan1955'd;",
     "datekeypositions", ""},
    {"DATEKEY", "DATEKEYKEY", "", "", "datekeykey k = ao01jan1955d /"},
    {"DATEKEY", "DATEKEYCOMB",
     "datekeydef e = '01jan1955'd; datekeydef f = '01feb1956'd;", "",
     "datekeycomb c = e f /"},
    {"DATEKEY", "DATEKEYGROUP",
     "datekeydef e = '01jan1955'd; datekeydef f = '01feb1956'd;",
     "datekeygroup g", "datekeygroup g = e f /"},
};

// A program: a step before it, the options given in the PROC statement
// and the statements.
struct program {
  std::string prelude, proc, body;
};

struct sweepCase {
  std::string name;
  std::string grammar;
  program given, used;
  std::string says;       // in the log of `given`; empty: nothing asked
  bool unused = false;    // an option the guide says is not used
  bool nameList = false;  // an option whose names come from a table
};

struct outcome {
  int status = -1;
  std::string log, listing, dataSets;
};

std::string command() {
  const char* other = std::getenv("ZOV_SWEEP_COMMAND");
  return other != nullptr && *other != '\0' ? other : ZOV_COMMAND;
}

outcome run(const std::string& grammar, const program& p,
            const std::string& tag, const std::string& data) {
  const fs::path folder =
      fs::temp_directory_path() /
      ("zov-sweep-" + std::to_string(::getpid()) + "-" + tag);
  fs::remove_all(folder);
  fs::create_directories(folder / "out");
  std::ofstream(folder / "airx.csv") << data;
  std::string text = "libname d \"" + folder.string() + "\"; libname o \"" +
                     (folder / "out").string() + "\";\n" + p.prelude;
  if (grammar == "X12")
    text += "proc x12 data=d.airx date=date" + p.proc +
            ";\n var passengers;\n " + p.body + "\nrun;\n";
  else
    text += "proc " + upper(grammar) + " data=d.airx" + p.proc + ";\n " +
            p.body + "\nrun;\n";
  std::ofstream(folder / "p.zov") << text;
  outcome o;
  o.status =
      runCommand(command() + " " + (folder / "p.zov").string() + " --listing " +
                     (folder / "p.lst").string() + " 2>&1",
                 o.log);
  o.listing = readFile(folder / "p.lst");
  std::set<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder / "out"))
    files.insert(e.path());
  for (const auto& f : files)
    o.dataSets += f.filename().string() + ":\n" + readFile(f);
  fs::remove_all(folder);
  return o;
}

// ---------------------------------------------------------------------------
// The options the guide documents as unused: the rows of the statement's
// section of docs/guide/statements.md that say "does not use it".

std::set<std::string> documentedUnused(const std::string& grammar,
                                       const std::string& statementName) {
  std::set<std::string> out;
  const std::string page =
      readFile(fs::path(ZOV_SOURCE_DIR) / "docs/guide/statements.md");
  std::size_t at = 0;
  std::string procedure;
  bool inSection = false;
  while (at < page.size()) {
    std::size_t end = page.find('\n', at);
    if (end == std::string::npos) end = page.size();
    const std::string line = page.substr(at, end - at);
    at = end + 1;
    if (line.rfind("## PROC ", 0) == 0) {
      procedure = line.substr(8, line.find(' ', 8) - 8);
      inSection = false;
    } else if (line.rfind("### ", 0) == 0) {
      const std::string heading = line.substr(4);
      inSection =
          procedure == grammar && (heading == statementName ||
                                   heading.rfind(statementName + " |", 0) == 0);
    } else if (inSection && line.rfind("| `", 0) == 0 &&
               line.find("does not use it") != std::string::npos) {
      const std::size_t close = line.find('`', 3);
      std::string name = line.substr(3, close - 3);
      if (!name.empty() && name.back() == '=') name.pop_back();
      out.insert(name);
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// The cases.

const base* baseOf(const std::string& grammar, const statement& st) {
  std::string key = canonicalName(st.names);
  for (const option& o : st.options)
    if (canonicalName(o.names) == "USERVAR") key += "+USERVAR";
  for (const base& b : kBases)
    if (grammar == b.grammar && key == b.statement) return &b;
  return nullptr;
}

struct grammarEntry {
  const char* name;
  const tables* grammar;
};

const grammarEntry kGrammars[] = {{"X12", &zov::kX12Grammar},
                                  {"EVENT", &zov::kEventGrammar},
                                  {"DATEKEY", &zov::kDatekeyGrammar}};

// The statements that close a program of the grammar, unless the statement
// swept is one of them.
std::string closing(const std::string& grammar, const std::string& swept) {
  if (grammar == "X12")
    return swept == "OUTPUT" ? "" : " output out=o.out d10 d11;";
  if (grammar == "EVENT") {
    std::string s = swept == "ID" ? "" : " id date interval=month;";
    return swept == "EVENTDATA" ? s : s + " eventdata out=o.ev;";
  }
  std::string s = swept == "ID" ? "" : " id date interval=month;";
  return swept == "DATEKEYDATA" ? s : s + " datekeydata out=o.dk;";
}

std::vector<sweepCase> makeCases(std::vector<std::string>& problems) {
  std::vector<sweepCase> cases;
  for (const grammarEntry& g : kGrammars) {
    for (const statement& st : g.grammar->statements) {
      const std::string stName = canonicalName(st.names);
      if (st.options.empty() && st.slashOptions.empty()) continue;
      const base* b = baseOf(g.name, st);
      if (b == nullptr) {
        problems.push_back(std::string(g.name) + " " + stName +
                           ": no base program to sweep its options in");
        continue;
      }
      if (b->why != nullptr) continue;
      const bool isProc = st.procedure;
      const std::set<std::string> unused = documentedUnused(g.name, stName);
      for (int part = 0; part < 2; ++part) {
        for (const option& o : part == 0 ? st.options : st.slashOptions) {
          const std::string name = canonicalName(o.names);
          const samples v = samplesOf(o);
          if (v.none) continue;
          // The option given with each value of `each`, in one statement
          // or in one statement per value, inside the base program.
          std::string head = part == 0 ? b->head : b->slashHead;
          if (stName == "OUTPUT" && name == "OUT") head = "output d11";
          auto withOptions = [&](const std::vector<std::string>& each,
                                 int statements) {
            program p;
            std::string extra;
            if (g.name == std::string("X12") && !(isProc && name == "OUTSTAT"))
              extra += " outstat=o.stat";
            if (g.name == std::string("X12") &&
                !(isProc && name == "MDLINFOOUT"))
              extra += " mdlinfoout=o.mdl";
            p.prelude = b->prelude;
            p.proc = b->procOptions + extra;
            p.body = b->before;
            auto opt = [&](const std::string& value) {
              return " " + name +
                     (o.kind == valueKind::flag ? "" : "=" + value);
            };
            if (isProc) {
              for (const auto& e : each) p.proc += opt(e);
            } else if (statements == 1) {
              p.body += " " + head;
              for (const auto& e : each) p.body += opt(e);
              p.body += ";";
            } else {
              for (const auto& e : each) p.body += " " + head + opt(e) + ";";
            }
            p.body += closing(g.name, stName);
            return p;
          };
          const std::string where = std::string(g.name) + " " + stName + " " +
                                    (part ? "/ " : "") + name +
                                    (o.kind == valueKind::flag ? "" : "=");
          auto add = [&](const std::string& what, program given, program used,
                         std::string says) {
            cases.push_back({where + " " + what, g.name, std::move(given),
                             std::move(used), std::move(says),
                             what.rfind("documented as unused", 0) == 0,
                             tableNames(o) != nullptr});
          };
          auto laterSays = [&](const std::string& later) {
            if (o.kind == valueKind::text)
              return std::string("is given more than once");
            return "The later value, " + later + ", is used";
          };
          // Twice in one statement, then in two statements.
          for (int statements = 1; statements <= 2; ++statements) {
            if (isProc && statements == 2) break;  // one PROC statement
            const bool ownValues = st.adds && statements == 2 &&
                                   o.repeat != repeatRule::add && !o.once;
            if (ownValues) continue;  // each statement keeps its own
            const std::string in =
                statements == 1 ? "in one statement" : "in two statements";
            if (o.kind == valueKind::flag) {
              add("twice " + in, withOptions({"", ""}, statements),
                  withOptions({""}, 1),
                  statements == 1 ? "is given more than once in the " + stName +
                                        " statement"
                                  : "");
              continue;
            }
            if (o.repeat == repeatRule::replace ||
                (st.adds && statements == 2 && o.once)) {
              add("longer then shorter " + in,
                  withOptions({v.longer, v.shorter}, statements),
                  withOptions({v.shorter}, 1), laterSays(v.shorter));
              add("shorter then longer " + in,
                  withOptions({v.shorter, v.longer}, statements),
                  withOptions({v.longer}, 1), laterSays(v.longer));
            } else {
              // Values that join or add: the one list of both.
              add("two values " + in,
                  withOptions({v.longer, v.shorter}, statements),
                  withOptions({v.joined}, 1),
                  o.repeat == repeatRule::join ? "The requests of both are used"
                                               : "");
            }
          }
          // An option the guide says is not used: any value runs as none.
          if (unused.count(name) != 0) {
            add("documented as unused: " + v.longer, withOptions({v.longer}, 1),
                withOptions({}, 1), "");
            add("documented as unused: " + v.shorter,
                withOptions({v.shorter}, 1), withOptions({}, 1), "");
          }
          // POWER=1 names no transformation, as FUNCTION=NONE does: its
          // stored model keeps that row, so that a model read back keeps
          // the additive X-11 mode the guide gives for it.
          if (!o.byDefault.empty()) {
            program used = withOptions({}, 1);
            if (stName == "TRANSFORM" && name == "POWER")
              used = withOptions({"NONE"}, 1),
              used.body.replace(used.body.find("POWER=NONE"), 10,
                                "FUNCTION=NONE");
            add("at its default " + std::string(o.byDefault),
                withOptions({std::string(o.byDefault)}, 1), used, "");
          }
        }
      }
    }
  }
  return cases;
}

// The kinds of case, each a test of its own.
enum class caseKind { repeated, nameList, unused };

caseKind kindOf(const sweepCase& c) {
  return c.unused     ? caseKind::unused
         : c.nameList ? caseKind::nameList
                      : caseKind::repeated;
}

// Runs one(i) for every case i below count, four at a time (each case
// runs programs of its own), reports every failure one returns (empty when
// the case holds) and says how many cases ran.
void runSideBySide(std::size_t count, const char* what,
                   const std::function<std::string(std::size_t)>& one) {
  std::vector<std::string> failures(count);
  std::atomic<std::size_t> next{0};
  auto worker = [&]() {
    for (std::size_t i = next++; i < count; i = next++) failures[i] = one(i);
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back(worker);
  for (auto& t : threads) t.join();
  int failed = 0;
  for (const auto& f : failures)
    if (!f.empty()) {
      ++failed;
      ADD_FAILURE() << f;
    }
  std::printf("%s: %zu cases run, %d failed\n", what, count, failed);
}

// The cases of one kind, four runs at a time; part `part` of `parts` takes
// every parts-th case of its kind, so that the parts, run side by side as
// tests of their own, share the work evenly.
void sweep(caseKind kind, int part = 0, int parts = 1) {
  std::vector<std::string> problems;
  const std::vector<sweepCase> cases = makeCases(problems);
  // The grammars' problems are said once, by the first part.
  if (part == 0)
    for (const auto& p : problems) ADD_FAILURE() << p;
  std::vector<const sweepCase*> chosen;
  int index = 0;
  for (const auto& c : cases)
    if (kindOf(c) == kind && index++ % parts == part) chosen.push_back(&c);
  // Every statement has options to repeat; the guide may document no
  // option as unused, and then there is nothing of that kind to run.
  if (kind != caseKind::unused) {
    ASSERT_FALSE(chosen.empty());
  }
  const std::string data = airlineWithRegressors();
  runSideBySide(chosen.size(), "repeat sweep", [&](std::size_t i) {
    const sweepCase& c = *chosen[i];
    const outcome given =
        run(c.grammar, c.given, std::to_string(i) + "g", data);
    const outcome used = run(c.grammar, c.used, std::to_string(i) + "u", data);
    std::string why;
    // A status zov never gives (a crash, a sanitizer's report) is a
    // failure even when both runs end with it.
    for (const outcome* o : {&given, &used})
      if (!(o->status >= 0 && o->status <= 7) && o->status != 64 &&
          o->status != 66 && o->status != 69 && o->status != 73)
        why +=
            " exit " + std::to_string(o->status) + ", which zov never gives;";
    if (given.status != used.status)
      why += " exit " + std::to_string(given.status) + " against " +
             std::to_string(used.status) + ";";
    if (given.listing != used.listing) why += " listing differs;";
    if (given.dataSets != used.dataSets) why += " data sets differ;";
    // A step stopped by an ERROR at the later value says that instead.
    if (!c.says.empty() && used.status == 0 &&
        given.log.find(c.says) == std::string::npos)
      why += " the log does not say \"" + c.says + "\";";
    if (why.empty()) return std::string();
    return c.name + ":" + why + "\n  given:" + c.given.proc + " " +
           c.given.body + "\n  used: " + c.used.proc + " " + c.used.body +
           "\n  log:\n" + given.log;
  });
}

// The options given twice and at their defaults, in parts that ctest runs
// side by side (each part a few seconds in a Release build).  Each part
// runs four programs at a time, which ctest does not count: under the
// sanitizers, with CI's tests side by side on every core, a part of a
// sixteenth took up to 103 s.
constexpr int kSweepParts = 32;

class RepeatSweepPart : public ::testing::TestWithParam<int> {};

TEST_P(RepeatSweepPart, EveryStatementGivenTwiceAndAtItsDefault) {
  sweep(caseKind::repeated, GetParam(), kSweepParts);
}

INSTANTIATE_TEST_SUITE_P(Parts, RepeatSweepPart,
                         ::testing::Range(0, kSweepParts));

// The options that take a list of names (EVENTGROUP and DATEKEYGROUP
// GROUP=): given twice, the later list is the one used, as the WARNING
// says.
TEST(RepeatSweep, NameListOptionsGivenTwiceUseTheLaterList) {
  sweep(caseKind::nameList);
}

TEST(RepeatSweep, OptionsDocumentedAsUnusedChangeNothing) {
  sweep(caseKind::unused);
}

// ---------------------------------------------------------------------------
// Lists: every statement or option that takes a list of names, keywords,
// variables or numbers, given an empty list, a name that names nothing and
// a name twice, says what it did: the log holds an ERROR or a WARNING that
// the program without the list does not give, and that names the
// statement or option (an empty list), the unknown name or the name given
// twice.

// A statement swept for its lists that has no base of its own above (it
// has no option to repeat): the grammar's own base.
constexpr base kListBases[] = {
    {"X12", "", kModel, "", ""},
    {"EVENT", "", "eventdef e = '01jan1955'd;", "", ""},
    {"DATEKEY", "", "datekeydef e = '01jan1955'd;", "", ""},
};

// The kinds of value that are lists a user writes names or keywords in;
// a name and what is assigned to it (EVENTDEF's timings, EVENTKEY's key,
// EVENTCOMB's members) is a list after its "=".
bool isList(const option& o) {
  switch (o.kind) {
    case valueKind::nameList:
    case valueKind::variables:
    case valueKind::items:
    case valueKind::numberList:
    case valueKind::timings:
    case valueKind::assignment:
      return true;
    case valueKind::choice:
      return o.many;
    default:
      return false;
  }
}

// A name the list takes, written as a user writes it: a column of the
// data for a variable, BY and ID list, an event of the base for an event
// list or the members of a combination, an outlier key for a key, the
// list's first keyword (a holiday of a definition); empty for a list of
// numbers.
std::string validName(const option& o, const std::string& stName) {
  switch (o.kind) {
    case valueKind::assignment:
      return o.many ? "e" : "AO01JAN1955D";
    case valueKind::variables:
      return "x1";
    case valueKind::nameList:
      if (const nameListSample* n = tableNames(o)) return n->shorter;
      if (stName == "BY") return "g";
      if (stName == "EVENT") return "e1";
      if (stName.find("SELECT") != std::string::npos) return "e";
      return "x1";
    case valueKind::items:
    case valueKind::choice:
    case valueKind::timings:
      return upper(canonicalName(o.choices[0].names));
    default:
      return "";
  }
}

struct listCase {
  std::string name, grammar, key;
  program given, without;
  // An event that, written to the event data set, shows the statement was
  // used as given (a group by GROUP=), or that a message names in place of
  // `key` (a group by its name alone that names no predefined group).
  std::string made = {};
};

std::vector<listCase> makeListCases() {
  std::vector<listCase> cases;
  for (const grammarEntry& g : kGrammars) {
    for (const statement& st : g.grammar->statements) {
      const std::string stName = canonicalName(st.names);
      const base* b = baseOf(g.name, st);
      if (b == nullptr)
        for (const base& l : kListBases)
          if (g.name == std::string(l.grammar)) b = &l;
      if (b == nullptr || b->why != nullptr) continue;
      auto programOf = [&](const std::string& statementText,
                           const std::string& procText) {
        program p;
        p.prelude = b->prelude;
        p.proc = b->procOptions + procText;
        p.body =
            std::string(b->before) + " " + statementText + closing(g.name, "");
        return p;
      };
      auto addCases = [&](const option& o, const std::string& where,
                          const std::string& named,
                          const std::function<std::string(std::string)>& with,
                          bool inProc, const std::string& withoutText) {
        const std::string v = validName(o, stName);
        struct variant {
          const char* what;
          std::string list, key;
        };
        std::vector<variant> variants = {{"an empty list", "", named}};
        if (o.kind != valueKind::numberList)
          variants.push_back({"an unknown name", "nosuch", "nosuch"});
        // A keyword list of one keyword per variable or period takes a
        // keyword again by right (the guide's "one per variable").
        if (o.kind != valueKind::numberList && !o.oneEach)
          variants.push_back({"a name given twice", v + " " + v, v});
        for (const variant& x : variants) {
          const std::string text = with(x.list);
          cases.push_back(
              {where + ": " + x.what, g.name, x.key,
               inProc ? programOf(withoutText, text) : programOf(text, ""),
               programOf(withoutText, "")});
        }
      };
      const std::string where = std::string(g.name) + " " + stName;
      const std::string keyword = upper(canonicalName(st.names));
      if (st.positional != nullptr && isList(*st.positional)) {
        // The statement alone, with its list: "VAR;", "VAR nosuch;"; a
        // list assigned to a name after it: "EVENTCOMB n = nosuch;".
        const bool assigned = st.positional->kind == valueKind::timings ||
                              st.positional->kind == valueKind::assignment;
        addCases(
            *st.positional, where, stName,
            [&](const std::string& list) {
              return keyword + (assigned ? " n =" : "") +
                     (list.empty() ? "" : " " + list) + ";";
            },
            false, "");
      }
      // Options after "/" with nothing before it, which they would apply
      // to: "INPUT / B=(1);".
      for (const option& o : st.slashOptions) {
        const samples v = samplesOf(o);
        if (v.none) continue;
        const std::string name = canonicalName(o.names);
        cases.push_back(
            {where + ": / " + name + " with nothing before the /", g.name,
             stName,
             programOf(keyword + " / " + name +
                           (o.kind == valueKind::flag ? "" : "=" + v.longer) +
                           ";",
                       ""),
             programOf("", "")});
        break;
      }
      // A combination or group takes its members after its name and "="
      // (a group also by GROUP= or from the predefined group its name
      // names): given its name and one of its options, or its name and a
      // second name before the "=", it either makes its event, or is
      // refused naming the statement, or a WARNING names the event.
      if (st.positional != nullptr &&
          st.positional->kind == valueKind::assignment &&
          st.positional->many) {
        const std::string event = "nomembers";
        for (int part = 0; part < 2; ++part)
          for (const option& o : part == 0 ? st.options : st.slashOptions) {
            const samples v = samplesOf(o);
            if (v.none) continue;
            const std::string name = canonicalName(o.names);
            cases.push_back(
                {where + ": its name and " + (part ? "/ " : "") + name +
                     " without members",
                 g.name, stName,
                 programOf(keyword + " " + event + (part ? " / " : " ") +
                               name +
                               (o.kind == valueKind::flag ? ""
                                                          : "=" + v.longer) +
                               ";",
                           ""),
                 programOf("", ""), event});
          }
        cases.push_back({where + ": a second name before its =", g.name,
                         stName,
                         programOf(keyword + " " + event + " n = " +
                                       validName(*st.positional, stName) +
                                       ";",
                                   ""),
                         programOf("", "")});
      }
      for (int part = 0; part < 2; ++part) {
        for (const option& o : part == 0 ? st.options : st.slashOptions) {
          if (!isList(o)) continue;
          const std::string name = canonicalName(o.names);
          const std::string head = part == 0 ? b->head : b->slashHead;
          // The option alone in the base statement: "USERVAR=()".
          addCases(
              o, where + " " + (part ? "/ " : "") + name + "=", name,
              [&](const std::string& list) {
                const std::string opt = " " + name + "=(" + list + ")";
                return st.procedure ? opt : head + opt + ";";
              },
              st.procedure, st.procedure || head.empty() ? "" : head + ";");
        }
      }
    }
  }
  return cases;
}

// The ERROR and WARNING lines of a log.
std::set<std::string> saidLines(const std::string& log) {
  const std::vector<std::string> lines = problemLines(log);
  return {lines.begin(), lines.end()};
}

// The data of the list cases: the airline series with its two regressors
// and a BY column of one group.
std::string listData() {
  return zov::testing::airlineWith(",x1,x2,g", [](const std::string&, int k) {
    char cells[64];
    std::snprintf(cells, sizeof cells, ",%.4f,%.4f,1", std::sin(0.9 * k),
                  std::cos(0.7 * k));
    return std::string(cells);
  });
}

// Whether `line` holds `word` as a word of its own: a short name (the
// event E) must not be found inside another word.
bool namesWord(const std::string& line, const std::string& word) {
  auto inWord = [](char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '_';
  };
  for (std::size_t at = line.find(word); at != std::string::npos;
       at = line.find(word, at + 1))
    if ((at == 0 || !inWord(line[at - 1])) &&
        (at + word.size() == line.size() || !inWord(line[at + word.size()])))
      return true;
  return false;
}

constexpr int kListParts = 4;

class ListSweepPart : public ::testing::TestWithParam<int> {};

TEST_P(ListSweepPart, EveryListEmptyUnknownOrRepeatedIsNamed) {
  const std::vector<listCase> all = makeListCases();
  ASSERT_FALSE(all.empty());
  std::vector<const listCase*> chosen;
  for (std::size_t i = static_cast<std::size_t>(GetParam()); i < all.size();
       i += kListParts)
    chosen.push_back(&all[i]);
  const std::string data = listData();
  runSideBySide(chosen.size(), "list sweep", [&](std::size_t i) {
    const listCase& c = *chosen[i];
    const std::string tag =
        "l" + std::to_string(GetParam()) + "-" + std::to_string(i);
    const outcome given = run(c.grammar, c.given, tag + "g", data);
    const outcome without = run(c.grammar, c.without, tag + "w", data);
    const std::set<std::string> before = saidLines(without.log);
    bool named = false;
    for (const std::string& line : saidLines(given.log))
      if (before.count(line) == 0 &&
          (namesWord(upper(line), upper(c.key)) ||
           (!c.made.empty() && namesWord(upper(line), upper(c.made)))))
        named = true;
    if (named) return std::string();
    if (!c.made.empty() && given.status == 0 &&
        namesWord(upper(given.dataSets), upper(c.made)))
      return std::string();
    return c.name + ": no ERROR or WARNING names " + c.key +
           "\n  given:" + c.given.proc + " " + c.given.body + "\n  log:\n" +
           given.log;
  });
}

INSTANTIATE_TEST_SUITE_P(Parts, ListSweepPart, ::testing::Range(0, kListParts));

// The bases themselves run: a sweep inside a program that fails compares
// failures.
TEST(RepeatSweep, BaseProgramsRun) {
  const std::string data = airlineWithRegressors();
  int k = 0;
  for (const base& b : kBases) {
    if (b.why != nullptr) continue;
    SCOPED_TRACE(std::string(b.grammar) + " " + b.statement);
    program p;
    p.prelude = b.prelude;
    p.proc = b.procOptions;
    // A group's head is its name alone, a statement refused as having no
    // members: its base runs with the group its sweep names by GROUP=.
    std::string head = b.head;
    if (std::string_view(b.statement).ends_with("GROUP"))
      head += " group=months";
    p.body = std::string(b.before) + " " +
             (!head.empty() ? head + ";" : "") +
             closing(b.grammar, b.statement);
    const outcome o = run(b.grammar, p, "base" + std::to_string(k++), data);
    EXPECT_EQ(o.status, 0) << p.body << "\n" << o.log;
  }
}

}  // namespace
