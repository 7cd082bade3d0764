#include "host/parser/parser_service.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "host/data/data_service.h"
#include "host/parser/lexer.h"
#include "host/parser/step_parser.h"
#include "zov/bind/parser.h"
#include "zov/bind/slots.h"
#include "zov/codes.h"

namespace zov::host {
namespace {

using parser::arena;
using parser::equalsIgnoreCase;
using parser::statementText;
using parser::stepParser;
using parser::token;
using parser::tokenKind;
using parser::upperCase;
using parser::variableInfo;

// The parser's view of the host: the data engine and the log.
class hostEnvironment : public parser::parseEnvironment {
 public:
  explicit hostEnvironment(runtime& rt) : rt_(rt) {}

  dataSetHandle* openDataSet(std::string_view library, std::string_view member,
                             int mode) override {
    data::engine* e = data::current();
    if (e == nullptr) {
      rt_.message(kCatHost, 1, {"xdsopen"});
      rt_.setReturnCode(kRcInternal, kRcKindInternal);
      return nullptr;
    }
    dataFault_ = false;
    std::string name =
        (library.empty() ? std::string("WORK") : upperCase(library)) + "." +
        upperCase(member);
    const bool output = mode == dsOutput;
    const std::string where = option_.empty() ? name : option_;
    option_.clear();
    // One file is either read or written by a step, and written once: an
    // output over an input of the same step, or two outputs on one member,
    // would lose data.
    std::filesystem::path file;
    if (e->memberPath(library, member, &file)) {
      for (const openSet& o : opened) {
        if (e->find(o.handle) == nullptr ||
            !sameFile(e->pathOf(o.handle), file))
          continue;
        if (!output && !o.output) continue;
        // The same option given again with the same data set (two
        // SEATSDECOMP statements with one OUT=) is a repetition, named by
        // the parser as any repeated option is; its data set is the one
        // already opened.
        if (output && o.output && where == o.option && where != name)
          return o.handle;
        rt_.message(parser::kCatParser, output && o.output ? 41 : 40,
                    {name.c_str(), where.c_str(), o.option.c_str()});
        return nullptr;
      }
    }
    dataSetHandle* handle = nullptr;
    std::uint32_t how = output ? kOpenOutput : kOpenInput;
    if (e->open(library, member, how, &handle) < 0 || handle == nullptr) {
      dataFault_ = e->lastOpenMalformed();
      return nullptr;
    }
    opened.push_back({handle, output, where});
    if (mode == dsOutput) createdNames.push_back(name);
    return handle;
  }

  dataSetHandle* lastCreated() override {
    if (lastCreatedName.empty()) return nullptr;
    std::size_t dot = lastCreatedName.find('.');
    return openDataSet(lastCreatedName.substr(0, dot),
                       lastCreatedName.substr(dot + 1), dsInput);
  }

  std::vector<variableInfo> variables(dataSetHandle* ds) override {
    std::vector<variableInfo> out;
    data::engine* e = data::current();
    if (e == nullptr || ds == nullptr) return out;
    std::int32_t n = 0;
    if (e->xdsattr(ds, kAttrVariables, &n) < 0) return out;
    for (int i = 1; i <= n; ++i) {
      variableDescription d;
      if (e->xdsvinfo(ds, i, &d) != 0) break;
      out.push_back(
          {std::string(d.name, static_cast<std::size_t>(d.nameLength)),
           d.type == kNumeric});
    }
    return out;
  }

  bool setBy(dataSetHandle* ds,
             const std::vector<std::pair<std::string, bool>>& names,
             bool notSorted) override {
    data::engine* e = data::current();
    if (e == nullptr) return false;
    std::vector<std::string> list;
    std::unique_ptr<bool[]> descending(new bool[names.size() + 1]);
    for (std::size_t i = 0; i < names.size(); ++i) {
      list.push_back(names[i].first);
      descending[i] = names[i].second;
    }
    return e->setByNames(ds, list,
                         std::span<const bool>(descending.get(), names.size()),
                         notSorted) >= 0;
  }

  void attach(dataSetHandle* primary, dataSetHandle* follower) override {
    if (data::engine* e = data::current()) e->attach(primary, follower);
  }

  void message(int catalogue, int number,
               std::initializer_list<msgArg> args) override {
    rt_.message(catalogue, number, args);
  }

  void trace(std::string_view line) override { rt_.logLine(line); }

  void dataSetOption(std::string_view where) override { option_ = where; }
  bool lastOpenFailedOnData() const override { return dataFault_; }

  struct openSet {
    dataSetHandle* handle;
    bool output;
    std::string option;  // the option that named it, for messages
  };
  std::vector<openSet> opened;
  std::vector<std::string> createdNames;
  std::string lastCreatedName;

 private:
  // Whether two paths name one file (the same file under another name
  // too, once both exist).
  static bool sameFile(const std::filesystem::path& a,
                       const std::filesystem::path& b) {
    std::error_code ec;
    if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec))
      return std::filesystem::equivalent(a, b, ec);
    return std::filesystem::weakly_canonical(a, ec) ==
           std::filesystem::weakly_canonical(b, ec);
  }

  runtime& rt_;
  std::string option_;
  bool dataFault_ = false;
};

// The step being run: its statements, the memory of its parse result, the
// data sets its parse opened.
struct stepRun {
  explicit stepRun(runtime& rt) : env(rt) {}
  std::vector<statementText> statements;
  arena memory;
  hostEnvironment env;
  std::unique_ptr<stepParser> parser;
};
stepRun* gStep = nullptr;
std::string gLastCreated;  // the data set most recently written by a step

runtime* liveRuntime() { return runtime::current(); }

// ---- the services ----------------------------------------------------------

int hostXpsrun(grammarDescriptor* descriptor, procInstance* instance, int mode,
               void* argument, int, int) {
  runtime* rt = liveRuntime();
  if (gStep == nullptr || descriptor == nullptr || instance == nullptr) {
    if (rt != nullptr) rt->message(parser::kCatParser, 8, {});
    return 1;
  }
  gStep->parser = std::make_unique<stepParser>(
      *descriptor, *instance, mode, argument, gStep->env, gStep->memory,
      gStep->statements);
  return gStep->parser->run();
}

int hostXpssem(parseState* state, void*, semanticRecord* record) {
  if (state == nullptr || state->host == nullptr) return 9999;
  return static_cast<stepParser*>(state->host)->standardSemantic(state, record);
}

int hostXpshook(parseState*, int) { return 0; }

void* hostXpsaux() {
  static int auxiliary = 0;
  return &auxiliary;
}

int hostXpsvlist(dataSetHandle* ds, optionSlot*, int kind, int,
                 const char* first, int firstLength, const char* second,
                 int secondLength, int form, const std::int32_t** numbers,
                 std::int32_t* count) {
  *numbers = nullptr;
  *count = 0;
  if (gStep == nullptr || gStep->parser == nullptr) return 11;
  std::vector<std::int32_t>& out = gStep->parser->listNumbers();
  int status = parser::expandVariables(
      gStep->env.variables(ds), kind,
      std::string_view(first,
                       static_cast<std::size_t>(std::max(0, firstLength))),
      std::string_view(second,
                       static_cast<std::size_t>(std::max(0, secondLength))),
      form, out);
  *numbers = out.data();
  *count = static_cast<std::int32_t>(out.size());
  return status;
}

int hostXpsvlerr(parseState* state, dataSetHandle*, int, const char* first,
                 int firstLength, const char* second, int secondLength,
                 optionSlot*, int, int form, int status) {
  if (gStep == nullptr || gStep->parser == nullptr) return 0;
  gStep->parser->reportElement(
      state,
      std::string_view(first,
                       static_cast<std::size_t>(std::max(0, firstLength))),
      std::string_view(second,
                       static_cast<std::size_t>(std::max(0, secondLength))),
      form, status);
  return 0;
}

int hostXpsvapp(parseState* state, int slot, const char* name, int length) {
  if (state == nullptr || state->host == nullptr || length < 0 ||
      length > kMaxNameLength)
    return -1;
  std::memset(state->name1, 0, sizeof state->name1);
  std::memcpy(state->name1, name, static_cast<std::size_t>(length));
  state->nameLength1 = length;
  semanticRecord r{semNameElement, 1, {static_cast<std::int16_t>(slot)}};
  return static_cast<stepParser*>(state->host)->standardSemantic(state, &r);
}

// ---- the program runner -----------------------------------------------------

std::string keyword(const statementText& s) {
  return !s.tokens.empty() && s.tokens[0].isName() ? upperCase(s.tokens[0].text)
                                                   : std::string();
}

std::string lowerText(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The text of tokens as written (for option values).
std::string joinTokens(const std::vector<token>& tokens, std::size_t from,
                       std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) {
    if (i > from && tokens[i].spaceBefore) out += ' ';
    out +=
        tokens[i].kind == tokenKind::quoted ? tokens[i].text : tokens[i].text;
  }
  return out;
}

class programRunner {
 public:
  programRunner(runtime& rt, procedureMainRoutine main,
                std::filesystem::path base)
      : rt_(rt), main_(main), base_(std::move(base)) {}

  programOutcome run(std::string_view text) {
    // A UTF-8 byte-order mark that an editor put in front is no text.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<parser::lexError> errors;
    std::vector<statementText> statements =
        parser::readStatements(text, errors);
    for (const auto& e : errors) {
      rt_.message(parser::kCatParser, 3, {e.message.c_str(), e.line, e.column});
      outcome_.textFaults = true;
    }
    std::size_t i = 0;
    while (i < statements.size()) {
      const statementText& s = statements[i];
      std::string kw = keyword(s);
      if (kw == "LIBNAME") {
        ++i;
        // A PROC statement read into the LIBNAME statement: the rest of
        // its step is skipped with it, without a message for each
        // statement that would then stand outside a step.
        if (libname(s))
          while (i < statements.size() && keyword(statements[i]) != "PROC" &&
                 keyword(statements[i]) != "LIBNAME" &&
                 keyword(statements[i]) != "DATA" &&
                 keyword(statements[i]) != "RUN" &&
                 keyword(statements[i]) != "QUIT")
            ++i;
      } else if (kw == "OPTIONS" || kw == "OPTION") {
        options(s);
        ++i;
      } else if (kw == "PROC") {
        i = step(statements, i);
      } else if (kw == "DATA") {
        rt_.message(parser::kCatParser, 32, {s.line});
        outcome_.textFaults = true;
        ++i;
        while (i < statements.size() && keyword(statements[i]) != "RUN" &&
               keyword(statements[i]) != "PROC")
          ++i;
        if (i < statements.size() && keyword(statements[i]) == "RUN") ++i;
      } else if (kw == "RUN" || kw == "QUIT") {
        ++i;
      } else {
        rt_.message(
            parser::kCatParser, 31,
            {kw.empty() ? (s.tokens.empty() ? "" : s.tokens[0].text.c_str())
                        : kw.c_str(),
             s.line});
        outcome_.textFaults = true;
        ++i;
      }
    }
    return outcome_;
  }

 private:
  // True when the statement swallowed the PROC statement after it (its
  // semicolon missing).
  bool libname(const statementText& s) {
    const auto& t = s.tokens;
    data::engine* e = data::current();
    if (t.size() > 3 && t[1].isName() && t[2].kind == tokenKind::quoted) {
      // A well-formed LIBNAME followed by more words: most likely the
      // semicolon after the folder is missing, and the next statement was
      // read into this one.
      const bool proc = upperCase(t[3].text) == "PROC";
      rt_.message(parser::kCatParser, proc ? 87 : 86,
                  {s.line, t[2].text.c_str(), t[3].text.c_str()});
      outcome_.textFaults = true;
      if (e != nullptr) e->unassignLibrary(t[1].text);
      return proc;
    }
    if (t.size() != 3 || !t[1].isName() || t[2].kind != tokenKind::quoted) {
      rt_.message(parser::kCatParser, 33,
                  {s.line, "it names a library and a quoted folder"});
      outcome_.textFaults = true;
      // The library it names keeps no folder, as after any failed LIBNAME.
      if (e != nullptr && t.size() >= 2 && t[1].isName())
        e->unassignLibrary(t[1].text);
      return false;
    }
    if (e == nullptr) {
      rt_.message(kCatHost, 1, {"LIBNAME"});
      outcome_.textFaults = true;
      return false;
    }
    std::filesystem::path folder(t[2].text);
    if (folder.is_relative() && !base_.empty()) folder = base_ / folder;
    if (e->assignLibrary(t[1].text, folder) < 0) {
      outcome_.textFaults = true;
      return false;
    }
    std::string name = upperCase(t[1].text);
    std::error_code ec;
    std::filesystem::path shown = std::filesystem::absolute(folder, ec);
    std::string where = (ec ? folder : shown).lexically_normal().string();
    while (where.size() > 1 && where.back() == '/') where.pop_back();
    rt_.message(parser::kCatParser, 34, {name.c_str(), where.c_str()});
    return false;
  }

  void options(const statementText& s) {
    const auto& t = s.tokens;
    std::size_t i = 1;
    while (i < t.size()) {
      if (!t[i].isName() || i + 2 >= t.size() || !t[i + 1].is('=')) {
        std::string why = "expected NAME=value at " + t[i].text;
        rt_.message(parser::kCatParser, 36, {s.line, why.c_str()});
        outcome_.textFaults = true;
        return;
      }
      std::string name = t[i].text;
      std::size_t v = i + 2;
      std::string value;
      if (t[v].is('(')) {
        std::size_t end = v + 1;
        while (end < t.size() && !t[end].is(')')) ++end;
        if (end >= t.size()) {
          rt_.message(parser::kCatParser, 36, {s.line, "a ( without its )"});
          outcome_.textFaults = true;
          return;
        }
        value = joinTokens(t, v + 1, end);
        i = end + 1;
      } else {
        value = t[v].text;
        i = v + 1;
      }
      if (!rt_.setOption(name, value)) outcome_.textFaults = true;
      if (data::engine* e = data::current())
        if (auto cutoff = rt_.options().integer("YEARCUTOFF"))
          e->setYearCutoff(static_cast<int>(*cutoff));
    }
  }

  // A PROC step from statement i; returns the index after the step.
  std::size_t step(const std::vector<statementText>& all, std::size_t i) {
    const statementText& head = all[i];
    std::string name = head.tokens.size() > 1 && head.tokens[1].isName()
                           ? upperCase(head.tokens[1].text)
                           : std::string();
    stepRun run(rt_);
    run.statements.push_back(head);
    std::size_t j = i + 1;
    bool ended = false;
    for (; j < all.size(); ++j) {
      std::string kw = keyword(all[j]);
      if (kw == "RUN" || kw == "QUIT") {
        ended = true;
        ++j;
        break;
      }
      if (kw == "PROC" || kw == "DATA") {
        ended = true;
        break;
      }
      if (kw == "LIBNAME") {
        libname(all[j]);
      } else if (kw == "OPTIONS" || kw == "OPTION") {
        options(all[j]);
      } else {
        run.statements.push_back(all[j]);
      }
    }
    stepOutcome result;
    result.procedure = name.empty() ? "?" : name;
    result.line = head.line;
    if (name != "X12" && name != "X13" && name != "EVENT" &&
        name != "DATEKEY") {
      rt_.message(parser::kCatParser, 30,
                  {result.procedure.c_str(), head.line});
      outcome_.textFaults = true;
      outcome_.steps.push_back(result);
      return j;
    }
    if (!ended) rt_.message(parser::kCatParser, 38, {name.c_str(), head.line});
    if (main_ == nullptr) {
      rt_.message(parser::kCatParser, 39, {name.c_str(), head.line});
      outcome_.steps.push_back(result);
      return j;
    }
    run.env.lastCreatedName = gLastCreated;
    gStep = &run;
    int rc = rt_.runStep(main_, name);
    gStep = nullptr;
    finishStep(run, &rc);
    result.ran = true;
    result.returnCode = rc;
    rt_.message(parser::kCatParser, 37, {name.c_str(), head.line, rc});
    if (runtime::severityRank(rc) >
        runtime::severityRank(outcome_.worstReturnCode))
      outcome_.worstReturnCode = rc;
    outcome_.steps.push_back(result);
    return j;
  }

  // Closes a step's outputs, all committed (`keep`) or none.  The first
  // output that cannot be written (found now, or while the step ran) drops
  // every other one; a member that cannot be replaced at the very end
  // drops those not yet replaced.
  static void closeOutputs(data::engine& e,
                           const std::vector<dataSetHandle*>& outputs,
                           bool keep) {
    // The output that failed first while the step ran is the one named,
    // not a later one that failed with it.
    std::string failed = e.stepFailedOutput();
    for (dataSetHandle* h : outputs)
      if ((keep ? !e.finishWriting(h) : e.writeFailed(h)) && failed.empty())
        failed = e.nameOf(h);
    for (dataSetHandle* h : outputs) {
      if (e.writeFailed(h)) {
        e.close(h, false, false);
      } else if (!failed.empty()) {
        e.dropWithOther(h, failed);
      } else {
        const std::string name = e.nameOf(h);
        if (e.close(h, keep) != 0 && keep) failed = name;
      }
    }
  }

  // Closes the data sets the step's parse opened.  An output replaces its
  // data set only when the step produced it: the step ended with 0, or some
  // BY groups failed and the output has observations of the others.  A
  // failed step, or one whose every group failed, leaves the old data set:
  // the rows the module writes for a group it marks as failed while the
  // group ends (no series adjusted: missing values) do not count.  A step
  // replaces all of its outputs or none: every output is brought to disk
  // before any replaces its member, and when one cannot be written the
  // others are dropped, each with a message that names the one that
  // failed.  An output that cannot be written ends the step as a data
  // error.
  void finishStep(stepRun& run, int* rc) {
    data::engine* e = data::current();
    if (e == nullptr) return;
    // A work file that could not be written (reported with its reason) is
    // a failed write, as for a data set: the procedure's own failure code
    // for the utility file it could not use gives way to the data-set
    // code, and the run ends with exit status 73.
    if (rt_.stepWorkFileFailed()) {
      outcome_.writeFailed = true;
      if (*rc == kRcInternal) *rc = data::kCommitFailedCode;
    }
    const bool partial = *rc == kRcByGroupFailed || *rc == kRcByGroupFailedBy ||
                         *rc == kRcOutputCall;
    const bool keep = *rc == kRcOk || partial;
    // An output the procedure dropped while the step ran (one that holds no
    // result) after its file could not be written is still a failed write.
    const bool droppedUnwritten = !e->failedCommits().empty();
    e->failedCommits().clear();
    e->endGroup();  // the last group, when no xbynext ended it
    std::vector<dataSetHandle*> outputs;
    for (auto& o : run.env.opened) {
      if (e->find(o.handle) == nullptr) continue;
      if (!o.output) {
        e->close(o.handle, true);
      } else if (partial && !e->writeFailed(o.handle) &&
                 e->writtenByGoodGroups(o.handle) == 0) {
        // 43 speaks of BY groups; a step without BY (return code 1008, not
        // 108) adjusted no series (65).
        const std::string name = e->nameOf(o.handle);
        const int failed = *rc == kRcByGroupFailedBy ? 43 : 65;
        rt_.message(parser::kCatParser, e->written(o.handle) == 0 ? 42 : failed,
                    {name.c_str()});
        e->close(o.handle, false, false);
      } else {
        outputs.push_back(o.handle);
      }
    }
    closeOutputs(*e, outputs, keep);
    const bool wroteAll = e->failedCommits().empty() && !droppedUnwritten;
    if (!wroteAll) {
      outcome_.writeFailed = true;
      rt_.setReturnCode(data::kCommitFailedCode, kRcKindPlain);
      if (runtime::severityRank(data::kCommitFailedCode) >
          runtime::severityRank(*rc))
        *rc = data::kCommitFailedCode;
      e->failedCommits().clear();
    }
    e->endStepOutputs();
    // The last output the step really wrote is the default input of a later
    // step without DATA=.
    if (keep && wroteAll)
      for (const std::string& name : run.env.createdNames) {
        std::size_t dot = name.find('.');
        std::filesystem::path file;
        std::error_code ec;
        if (e->memberPath(name.substr(0, dot), name.substr(dot + 1), &file) &&
            std::filesystem::exists(file, ec))
          gLastCreated = name;
      }
  }

  runtime& rt_;
  procedureMainRoutine main_;
  std::filesystem::path base_;
  programOutcome outcome_;
};

}  // namespace

void installParserServices(runtime& rt) {
  rt.install<xpsrun_fn>(grpParser, slot::xpsrun, &hostXpsrun);
  rt.install<xpssem_fn>(grpParser, slot::xpssem, &hostXpssem);
  rt.install<xpshook_fn>(grpParser, slot::xpshook, &hostXpshook);
  rt.install<xpsaux_fn>(grpParser, slot::xpsaux, &hostXpsaux);
  rt.install<xpsvlist_fn>(grpParser, slot::xpsvlist, &hostXpsvlist);
  rt.install<xpsvlerr_fn>(grpParser, slot::xpsvlerr, &hostXpsvlerr);
  rt.install<xpsvapp_fn>(grpParser, slot::xpsvapp, &hostXpsvapp);
  gLastCreated.clear();
}

programOutcome runProgramText(runtime& rt, std::string_view text,
                              procedureMainRoutine main,
                              const std::string& baseFolder) {
  programRunner runner(rt, main, baseFolder);
  return runner.run(text);
}

std::vector<namedDataSet> programDataSets(std::string_view text,
                                          const std::string& baseFolder) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<parser::lexError> errors;
  const std::vector<statementText> statements =
      parser::readStatements(text, errors);
  // Every folder a library is given anywhere in the program: a later
  // LIBNAME can move it between steps.
  std::vector<std::pair<std::string, std::filesystem::path>> folders;
  for (const statementText& s : statements) {
    const auto& t = s.tokens;
    if (keyword(s) != "LIBNAME" || t.size() != 3 || !t[1].isName() ||
        t[2].kind != tokenKind::quoted)
      continue;
    std::filesystem::path folder(t[2].text);
    if (folder.is_relative() && !baseFolder.empty())
      folder = std::filesystem::path(baseFolder) / folder;
    folders.emplace_back(upperCase(t[1].text), folder);
  }
  std::vector<namedDataSet> out;
  for (const statementText& s : statements)
    for (const token& t : s.tokens) {
      if (t.kind != tokenKind::compound) continue;
      const std::size_t dot = t.text.find('.');
      const std::string library = upperCase(t.text.substr(0, dot));
      const std::string member = t.text.substr(dot + 1);
      const std::string wanted = lowerText(member) + ".csv";
      for (const auto& [name, folder] : folders) {
        if (name != library) continue;
        const std::string shown = library + "." + upperCase(member);
        out.push_back({shown, folder / wanted});
        std::error_code ec;
        for (const auto& entry :
             std::filesystem::directory_iterator(folder, ec)) {
          const std::string file = entry.path().filename().string();
          if (file != wanted && lowerText(file) == wanted)
            out.push_back({shown, entry.path()});
        }
      }
    }
  return out;
}

programOutcome runProgram(runtime& rt, const std::string& path,
                          procedureMainRoutine main) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    rt.message(parser::kCatParser, 35, {path.c_str(), std::strerror(errno)});
    programOutcome out;
    out.readFailed = true;
    return out;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::filesystem::path base = std::filesystem::path(path).parent_path();
  return runProgramText(rt, buffer.str(), main, base.string());
}

}  // namespace zov::host
