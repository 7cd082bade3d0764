// The grammar-driven statement parser over a small grammar of its own: each
// value kind lands in its bits and slots, the semantic routines are called
// with their codes, and a syntax error names the statement, the line and
// column and what was expected.
#include "host/parser/step_parser.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "zov/dataset.h"

namespace zov::host::parser {
namespace {

using namespace zov::grammar;

// ---- a grammar that uses every value kind ----------------------------------
constexpr action kData[] = {{semInputData, 1, {1}}};
// Runs when the PROC statement ends. testSemantic passes it on as semDefaultInput, which is what
// reports 129/5 when DATA= was not given and there is no earlier data set.
constexpr action kProcEnd[] = {{semDefaultData, 2, {1, 1}}};
constexpr action kByEnd[] = {{semByVariables, 1, {0}}};
// A keyword has two results: its bit, and its value for the option's slots. MODE=(ADD MULT) sets
// bits 8 and 7 and lists the values 2, 1 in the order written, not in table order.
constexpr choice kMode[] = {{.names = "MULT", .value = 1, .does = {bit(7)}},
                            {.names = "ADD", .value = 2, .does = {bit(8)}}};
// All three orders are required: model=((0 1)) is refused at the closing parenthesis with "a list
// of three values".
constexpr element kOrders[] = {
    {.kind = valueKind::integer, .slot = 22, .optional = false},
    {.kind = valueKind::integer, .slot = 23, .optional = false},
    {.kind = valueKind::integer, .slot = 24, .optional = false}};
constexpr element kSeasonal[] = {{.kind = valueKind::integer, .slot = 25},
                                 {.kind = valueKind::integer, .slot = 26},
                                 {.kind = valueKind::integer, .slot = 27}};
// Tuples nest, and commas between values may be left out: ((0,1,1)(0 1 1) 12) fills slots 22 to
// 24, then 25 to 27, then 28.
constexpr element kModel[] = {
    {.kind = valueKind::tuple, .sub = kOrders, .optional = false},
    {.kind = valueKind::tuple, .sub = kSeasonal},
    {.kind = valueKind::integer, .slot = 28}};
// Either end may be missing. In span=(,dec99) the comma keeps the place of the first value, so
// slot 11 stays not given and dec99 goes to slot 12.
constexpr element kSpan[] = {{.kind = valueKind::text8, .slot = 11},
                             {.kind = valueKind::text8, .slot = 12}};
// Reached through SERIES in kPlots, which has no bit of its own; series(acf) therefore shows up
// only as bit 30.
constexpr choice kSeries[] = {{.names = "ACF", .does = {bit(30)}},
                              {.names = "PACF", .does = {bit(31)}}};
constexpr choice kPlots[] = {{.names = "ALL", .does = {bit(20)}},
                             {.names = "SERIES", .sub = kSeries}};
// Read from the parentheses between the option's name and its equals sign, as in plots(only)=, and
// not from the value list.
constexpr choice kOnly[] = {{.names = "ONLY", .does = {bit(23)}}};
// The order of this table is visible to the tests: the "one of DATA=, OUT=, ..." text in kErrors
// lists the options as they stand here, with the first spelling of each. Adding, moving or
// renaming an entry means changing that text too.
constexpr option kProcOptions[] = {
    {.names = "DATA", .kind = valueKind::dataSet, .slot = 1, .actions = kData},
    {.names = "OUT", .kind = valueKind::dataSet, .slot = 2, .mode = dsOutput},
    {.names = "NUM", .kind = valueKind::number, .bit = 3, .slot = 3},
    {.names = "INT", .kind = valueKind::integer, .slot = 4},
    {.names = "FLAG|FLAGGED", .bit = 4},
    {.names = "MODE",
     .kind = valueKind::choice,
     .slot = 31,
     .listSlot = 30,
     .listBit = 6,
     .many = true,
     .choices = kMode},
    {.names = "SPAN", .kind = valueKind::tuple, .elements = kSpan},
    {.names = "MODEL", .kind = valueKind::tuple, .bit = 9, .elements = kModel},
    {.names = "PLOTS",
     .kind = valueKind::choice,
     .many = true,
     .valueOptional = true,
     .choices = kPlots,
     .prefix = kOnly},
    {.names = "WHEN", .kind = valueKind::text8, .slot = 10},
    {.names = "WHO", .kind = valueKind::name, .slot = 29},
};
constexpr choice kListWords[] = {{.names = "_ALL_", .does = {bit(1)}}};
constexpr option kListNames{.names = "",
                            .kind = valueKind::nameList,
                            .slot = 1,
                            .choices = kListWords,
                            .semantic = semProcName};
// B= fills three slots together: the numbers in 15, a 0 or 1 per number in 20 for an F that
// follows it, and the number of values in 16. For b=(0.1 0.2 f) these are {0.1, 0.2}, {0, 1} and
// {2}.
constexpr option kListSlash[] = {{.names = "B",
                                  .kind = valueKind::numberList,
                                  .slot = 15,
                                  .slot2 = 20,
                                  .endSlot = 16}};
constexpr option kVars{.names = "",
                       .kind = valueKind::variables,
                       .slot = 5,
                       .variables = varNumeric,
                       .semantic = semVariable};
// The four items differ in what may follow the keyword: nothing for TD, exactly one number for
// EASTER, a list of numbers for SINCOS, and name=value settings for LOM. EASTER without its number
// is a syntax error.
constexpr choice kItems[] = {{.names = "TD", .value = 6},
                             {.names = "EASTER", .value = 11, .parameters = 1},
                             {.names = "SINCOS", .value = 16, .parameters = -1},
                             {.names = "LOM", .value = 2, .subOptions = true}};
// Slots 33 and 37 run in parallel, item code and parameter, and slot 36 receives the number of
// entries. An item without a number gets parameter 0, which keeps the two lists the same length.
constexpr option kRegPredefined[] = {{.names = "PRE",
                                      .kind = valueKind::items,
                                      .bit = 1,
                                      .slot = 33,
                                      .slot2 = 37,
                                      .endSlot = 36,
                                      .choices = kItems}};
// The second form of REG. The option found in the statement decides between the two: PRE= stays in
// the statement's own node, while USE= goes to the PROC node.
constexpr option kRegUser[] = {{.names = "USE",
                                .kind = valueKind::variables,
                                .slot = 5,
                                .variables = varNumeric,
                                .semantic = semVariable}};
// These words stand among the BY names without becoming names. DESCENDING applies to the one name
// after it, so "descending g h" marks g and leaves h ascending; NOTSORTED applies to the whole
// statement.
constexpr choice kByWords[] = {
    {.names = "DESCENDING", .does = {effect{effectKind::markDescending}}},
    {.names = "NOTSORTED", .does = {effect{effectKind::markNotSorted}}}};
constexpr option kByNames{
    .names = "", .kind = valueKind::nameList, .slot = 0, .choices = kByWords};
// A positional keyword list beside an option, as TABLES has.
constexpr choice kTableWords[] = {{.names = "A1", .value = 1},
                                  {.names = "B2", .value = 2}};
constexpr option kTableList{.names = "",
                            .kind = valueKind::choice,
                            .listSlot = 1,
                            .many = true,
                            .choices = kTableWords};
constexpr option kTableOptions[] = {{.names = "NOSUM", .bit = 1}};
// The message for an unknown statement lists the names after PX in this order, with REG once
// although it has two entries. LISTS is stored under the first spelling, LIST, whereas a procedure
// keeps the spelling the program used.
constexpr statement kStatements[] = {
    {.names = "PX|PXALT",
     .procedure = true,
     .options = kProcOptions,
     .endActions = kProcEnd},
    {.names = "LIST|LISTS",
     .positional = &kListNames,
     .slashOptions = kListSlash},
    {.names = "VARS",
     .into = target::procedure,
     .positional = &kVars,
     .atEnd = {appendCount(14, 5), append(19, 1)}},
    {.names = "REG", .options = kRegPredefined},
    {.names = "REG", .into = target::procedure, .options = kRegUser},
    {.names = "BY",
     .into = target::procedure,
     .positional = &kByNames,
     .endActions = kByEnd},
    {.names = "TAB", .positional = &kTableList, .options = kTableOptions},
};
constexpr tables kTables{.statements = kStatements};

// ---- a host of its own ------------------------------------------------------
struct fakeEnvironment : parseEnvironment {
  // The member name "missing" stands for a data set that cannot be opened: the host reports 150/4
  // itself and returns null. The parser must then fail with the syntax status, and that message
  // must be the first one.
  dataSetHandle* openDataSet(std::string_view library, std::string_view member,
                             int mode) override {
    if (member == "missing") {
      message(150, 4, {});
      return nullptr;
    }
    // Each handle is allocated separately, so the raw pointers given to the parser stay valid when
    // the vector grows. They live as long as this environment.
    handles.push_back(std::make_unique<dataSetHandle>());
    opened.push_back(std::string(library) + "." + std::string(member) + ":" +
                     std::to_string(mode));
    return handles.back().get();
  }
  // No earlier data set exists, so a PROC statement without DATA= has nothing to fall back on.
  dataSetHandle* lastCreated() override { return nullptr; }
  // With no variables to resolve against, the count that VARS appends to slot 14 is 0.
  std::vector<variableInfo> variables(dataSetHandle*) override { return {}; }
  bool setBy(dataSetHandle*, const std::vector<std::pair<std::string, bool>>& n,
             bool notSorted) override {
    by = n;
    byNotSorted = notSorted;
    return true;
  }
  void attach(dataSetHandle*, dataSetHandle*) override {}
  void message(int catalogue, int number,
               std::initializer_list<msgArg> args) override {
    // Puts a message on one line, as catalogue/number followed by its arguments, each after a bar;
    // a null string argument counts as empty. The expected texts in kErrors are written in this
    // form.
    std::string line = std::to_string(catalogue) + "/" + std::to_string(number);
    for (const msgArg& a : args)
      line += "|" + (a.type == msgArg::integer ? std::to_string(a.i)
                                               : std::string(a.s ? a.s : ""));
    messages.push_back(line);
  }
  void trace(std::string_view) override {}

  std::vector<std::unique_ptr<dataSetHandle>> handles;
  std::vector<std::string> opened;
  std::vector<std::string> messages;
  std::vector<std::pair<std::string, bool>> by;
  bool byNotSorted = false;
};

// The procedure's semantic routine stand-in: names and data sets go to the
// host's standard routine; variable-list elements are recorded.
stepParser* gParser = nullptr;
// Global because the semantic routine is a plain function that cannot reach the fixture. The
// parsed constructor empties it, so it holds the elements of the latest program only.
std::vector<std::string> gElements;
int testSemantic(parseState* ps, void*, semanticRecord* r) {
  // The code is changed in a copy, which carries the arguments along and leaves the parser's own
  // record as it was.
  semanticRecord standard = *r;
  switch (r->code) {
    case semProcName:
      standard.code = semNameElement;
      break;
    case semInputData:
      standard.code = semOpenDataSet;
      break;
    case semDefaultData:
      standard.code = semDefaultInput;
      break;
    case semVariable:
      // args[0] is the slot of the option and args[1] the form of the element, so x from VARS is
      // recorded as "x@5".
      gElements.push_back(elementText(ps->name1, ps->name2, r->args[1]) + "@" +
                          std::to_string(r->args[0]));
      return 0;
    // Codes without a case here are accepted and do nothing.
    default:
      return 0;
  }
  return gParser->standardSemantic(ps, &standard);
}

// Parses a whole program while being constructed, and the tests then read the result. The parser
// is declared last and so destroyed first, before the environment, arena and instance it was
// given. When a test builds a second one, gElements no longer describes the first.
struct parsed {
  fakeEnvironment env;
  arena memory;
  procInstance instance;
  std::unique_ptr<stepParser> parser;
  int status = 0;

  explicit parsed(std::string_view program) {
    std::vector<lexError> errors;
    grammarDescriptor d;
    d.tables[grammarDescriptor::tableStatements] = &kTables;
    instance.semantic = &testSemantic;
    gElements.clear();
    parser = std::make_unique<stepParser>(d, instance, 0, nullptr, env, memory,
                                          readStatements(program, errors));
    // Must be set before run(), which calls testSemantic, and that routine reaches the parser
    // through this pointer.
    gParser = parser.get();
    status = parser->run();
  }
  // Node 0 is the PROC statement and the others follow in program order. Statements that store
  // into the PROC node still take a place in the chain, so they count too.
  statementNode& node(int n) {
    statementNode* s = instance.firstStatement;
    for (int i = 0; i < n && s != nullptr; ++i) s = s->next;
    EXPECT_NE(s, nullptr);
    return *s;
  }
  std::string name(int n) {
    // Names are stored as 32 characters padded with blanks. For an all-blank name the search gives
    // npos, which wraps to 0 when 1 is added, and the result is empty.
    std::string s(node(n).name, 32);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
};

std::vector<double> numbers(const optionSlot& s) {
  // A slot of another type comes back as an empty list, so a value that never arrived fails the
  // comparison instead of being misread.
  if (s.type != slotNumberList) return {};
  return std::vector<double>(s.numbers(), s.numbers() + s.count());
}
std::vector<std::string> names(const optionSlot& s) {
  std::vector<std::string> out;
  // Each block holds entries of one length byte followed by the characters. The low seven bits are
  // the length and a flag in the same byte marks a descending name, hence the mask. A descending g
  // takes two bytes, moves the position on by 2 and comes out as "g-".
  for (auto* b = static_cast<const nameListBlock*>(s.pointer); b; b = b->next)
    for (int at = 0; at < b->used; at += 1 + (b->names[at] & 0x7F))
      out.push_back(
          std::string(reinterpret_cast<const char*>(b->names + at + 1),
                      b->names[at] & 0x7F) +
          ((b->names[at] & kNameDescending) ? "-" : ""));
  return out;
}

// A number of a list that takes F may have its F written against it
// ("0.5F", one word to the lexer): the same as "0.5 F".  Another letter
// after the number stays a syntax error.
TEST(stepParser, FixedMarkWrittenAgainstItsNumber) {
  parsed p("px data=lib.in;\nlists a b c d / b=(0.1F -0.2f 3 .5F);");
  ASSERT_EQ(p.status, 0);
  // The streamed part is evaluated only when the check fails, so front() is not called on the
  // empty message list of a good parse.
  ASSERT_EQ(p.instance.parseStatus, 0) << p.env.messages.front();
  // The lexer delivers a minus sign as a token of its own, so -0.2f reaches the parser as a sign
  // and a word and still has to become -0.2.
  EXPECT_EQ(numbers(p.node(1).slot(15)),
            (std::vector<double>{0.1, -0.2, 3, 0.5}));
  EXPECT_EQ(numbers(p.node(1).slot(20)), (std::vector<double>{1, 1, 0, 1}));
  parsed bad("px data=lib.in;\nlists a / b=(0.5G);");
  EXPECT_NE(bad.instance.parseStatus, 0);
}

TEST(stepParser, ValuesLandInBitsAndSlots) {
  parsed p(
      "px data=lib.in out=res num=-1.5 int=3 flagged mode=(add mult)\n"
      "  span=(,dec99) model=((0,1,1)(0 1 1) 12) plots(only)=(series(acf))\n"
      "  when='01jan1990'd who=Abc;\n"
      "lists a b c / b=(0.1 0.2 f);\n"
      "list _all_;\n"
      "vars x y;\n"
      "reg pre=(td easter(8) sincos(4,5) lom(start=jan90));\n"
      "reg use=(z);\n"
      "by descending g h notsorted;");
  ASSERT_EQ(p.status, 0);
  ASSERT_EQ(p.instance.parseStatus, 0) << p.env.messages.front();
  statementNode& proc = p.node(0);
  EXPECT_EQ(p.name(0), "PX");
  // The library arrives in capitals, the member as written, and a one-level name has an empty
  // library. The figure after the colon is the open mode, which for OUT= comes from its table
  // entry.
  EXPECT_EQ(p.env.opened, (std::vector<std::string>{"LIB.in:1", ".res:2"}));
  EXPECT_EQ(proc.slot(1).type, slotDataSet);
  EXPECT_EQ(proc.slot(2).code, dsOutput);
  EXPECT_TRUE(proc.bit(3));
  EXPECT_EQ(proc.slot(3).value.number, -1.5);
  EXPECT_EQ(proc.slot(4).value.number, 3.0);
  EXPECT_TRUE(proc.bit(4));
  // MODE=(ADD MULT): both keyword bits, the list bit, the values in order;
  // the single-value slot keeps the last.
  EXPECT_TRUE(proc.bit(6) && proc.bit(7) && proc.bit(8));
  EXPECT_EQ(numbers(proc.slot(30)), (std::vector<double>{2, 1}));
  EXPECT_EQ(proc.slot(31).value.number, 1.0);
  EXPECT_FALSE(proc.slot(11).given());
  // An eight-character value is padded with blanks and compared by length; it keeps the case of
  // the program.
  EXPECT_EQ(std::string(proc.slot(12).value.text, 8), "dec99   ");
  const double model[] = {0, 1, 1, 0, 1, 1, 12};
  for (int k = 22; k <= 28; ++k)
    EXPECT_EQ(proc.slot(k).value.number, model[k - 22]);
  EXPECT_TRUE(proc.bit(9) && proc.bit(23) && proc.bit(30));
  EXPECT_FALSE(proc.bit(31));
  // The quoted date has nine characters and the slot holds eight, so the last digit is cut off.
  EXPECT_EQ(std::string(proc.slot(10).value.text, 8), "01jan199");
  // A name, unlike an eight-character value, is read with its own length and has no padding.
  EXPECT_EQ(std::string(proc.slot(29).chars(), proc.slot(29).count()), "Abc");
  // LISTS is the LIST statement; its names, B= values, F flags and the end.
  EXPECT_EQ(p.name(1), "LIST");
  EXPECT_EQ(names(p.node(1).slot(1)),
            (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(numbers(p.node(1).slot(15)), (std::vector<double>{0.1, 0.2}));
  EXPECT_EQ(numbers(p.node(1).slot(20)), (std::vector<double>{0, 1}));
  EXPECT_EQ(numbers(p.node(1).slot(16)), (std::vector<double>{2}));
  EXPECT_TRUE(p.node(2).bit(1));
  // VARS lands in the PROC node (its own node stays empty); REG's two forms.
  EXPECT_FALSE(p.node(3).slot(5).given());
  // x and y come from VARS and z from REG USE=; both options name slot 5.
  EXPECT_EQ(gElements, (std::vector<std::string>{"x@5", "y@5", "z@5"}));
  EXPECT_EQ(numbers(proc.slot(14)),
            (std::vector<double>{0}));  // no variables resolved here
  EXPECT_EQ(numbers(proc.slot(19)), (std::vector<double>{1}));
  // sincos(4,5) becomes two entries with code 16, one per number. The settings of lom(start=jan90)
  // leave no trace in the parameters, where LOM has 0.
  EXPECT_EQ(numbers(p.node(4).slot(33)),
            (std::vector<double>{6, 11, 16, 16, 2}));
  EXPECT_EQ(numbers(p.node(4).slot(37)), (std::vector<double>{0, 8, 4, 5, 0}));
  EXPECT_EQ(numbers(p.node(4).slot(36)), (std::vector<double>{5}));
  EXPECT_EQ(p.name(5), "REG");
  // BY: names with DESCENDING marked, NOTSORTED, handed to the host.
  EXPECT_EQ(names(proc.slot(0)), (std::vector<std::string>{"g-", "h"}));
  EXPECT_EQ(p.env.by, (std::vector<std::pair<std::string, bool>>{
                          {"g", true}, {"h", false}}));
  EXPECT_TRUE(p.env.byNotSorted);
}

TEST(stepParser, ProcedureKeepsItsSpellingAndDataDefaults) {
  // The word PROC may stand before the procedure name or be left out, as the other programs here
  // do.
  parsed p("proc pxalt data=a;");
  EXPECT_EQ(p.name(0), "PXALT");
  // Without DATA= and without an earlier data set: message and status 2000.
  parsed q("px num=1;");
  EXPECT_EQ(q.instance.parseStatus, kStatusSyntax);
  EXPECT_EQ(q.env.messages, (std::vector<std::string>{"129/5|PX"}));
}

struct errorCase {
  const char* program;
  const char* message;  // catalogue/number|statement|line|column|found|expected
};
// Lines and columns counted by hand in each program.
const errorCase kErrors[] = {
    {"px data=a foo=1;",
     "129/1|PX|1|11|foo|one of DATA=, OUT=, NUM=, INT=, "
     "FLAG, MODE=, SPAN=, MODEL=, PLOTS=, WHEN=, WHO="},
    {"px data=a;\n  list a / c=1;", "129/1|LIST|2|12|c|one of B="},
    {"px data=a int=2.5;", "129/1|PX|1|15|2.5|an integer"},
    {"px data=a num=;", "129/1|PX|1|15|the end of the statement|a number"},
    {"px data=a mode=(add;",
     "129/1|PX|1|20|the end of the statement|) to close the list"},
    {"px data=a mode=sub;", "129/1|PX|1|16|sub|one of MULT, ADD"},
    {"px data=a model=((0 1));", "129/1|PX|1|22|)|a list of three values"},
    {"px data=a flag=1;", "129/1|PX|1|15|=|an option (FLAG takes no value)"},
    {"px data=a;\nreg pre=(easter);",
     "129/1|REG|2|16|)|EASTER(n) with one number"},
    {"px data=a;\nnosuch x;", "129/2|NOSUCH|2|1|PX|LIST, VARS, REG, BY, TAB"},
    // A bad table name: the names the list takes, then the options.
    {"px data=a;\ntab a1 c3;", "129/1|TAB|2|8|c3|one of A1, B2, NOSUM"},
    {"px data=a num=1",
     "129/1|PX|1|16|the end of the statement|; at the end of the statement"},
    {"px data=missing;", "150/4"},
    {"x11 data=a;", "129/1|X11|1|1|x11|the procedure statement"},
};

TEST(stepParser, SyntaxErrors) {
  // Where a statement has no semicolon the column is one past the last character: 16 for "px
  // data=a num=1", which is 15 characters long.
  for (const errorCase& c : kErrors) {
    SCOPED_TRACE(c.program);
    parsed p(c.program);
    EXPECT_EQ(p.instance.parseStatus, kStatusSyntax);
    // front() on an empty vector is undefined, so the test has to stop here when nothing was
    // reported.
    ASSERT_FALSE(p.env.messages.empty());
    EXPECT_EQ(p.env.messages.front(), c.message);
  }
}

TEST(stepParser, ParseStopsAtTheFirstError) {
  parsed p("px data=a;\nlist a;\nlist b c=1;\nlist d;");
  EXPECT_EQ(p.instance.parseStatus, kStatusSyntax);
  EXPECT_EQ(p.env.messages.size(), 1u);
  // The failing statement keeps its node, number 2 after PX and the first LIST, and the chain ends
  // there.
  EXPECT_EQ(p.node(2).next, nullptr);  // "list d" was not parsed
}

TEST(stepParser, NameListsSpanBlocks) {
  // Names of 30 characters: 7 to a block of 240 bytes.
  std::string program = "px data=a;\nlist";
  std::vector<std::string> expected;
  for (int i = 0; i < 20; ++i) {
    // The letter n, 27 times x and two digits make 30 characters. With its length byte an entry
    // takes 31 bytes: seven need 217 of the 240, and an eighth would need 248. Twenty names
    // therefore fill blocks of 7, 7 and 6.
    std::string n =
        "n" + std::string(27, 'x') + (i < 10 ? "0" : "") + std::to_string(i);
    expected.push_back(n);
    program += " " + n;
  }
  parsed p(program + ";");
  ASSERT_EQ(p.instance.parseStatus, 0);
  const optionSlot& s = p.node(1).slot(1);
  // The count covers the whole chain, whereas lastIndex below is the position, from 0, of the last
  // name in the first block.
  EXPECT_EQ(s.count(), 20);
  EXPECT_EQ(names(s), expected);
  auto* first = static_cast<const nameListBlock*>(s.pointer);
  ASSERT_NE(first->next, nullptr);
  EXPECT_EQ(first->lastIndex, 6);
}

}  // namespace
}  // namespace zov::host::parser
