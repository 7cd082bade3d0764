// The report writer's objects driven through the module's keyed
// calls: the tree they build, their failure statuses, recording and forced
// statuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/rvk_calls.h"
#include "host/core/testing.h"
#include "host/install.h"
#include "host/report/layout.h"
#include "host/report/report_service.h"
#include "zov/bind/output.h"
#include "zov/bind/supervisor.h"

namespace zov::host::report {
namespace {

// Drives the report objects through keyed calls and then checks the returned statuses, the
// document tree and the listing. The fixture opens a step and its manager; the tests create data
// objects, factoids and groups on that manager, feed them with attribute arrays, and read the
// resulting items through firstStep() or the writer. Handles come back in a slot of the same array
// that carried the arguments, so the index read after a call must match the array's layout. A data
// object takes its columns first, then a commit, then rows. Releasing the manager finishes the
// step and ends the text values made in it.
constexpr int kNoMethod = static_cast<int>(0x80008001u);

// A live host with the output services and one step's manager.
struct OdsObjects : ::testing::Test {
  // Members are initialised in declaration order, so the host is up with its services before
  // current() is dereferenced for the writer reference below; keep host first.
  testing::liveHost host{&installAllServices};
  reportWriter& writer = *current();
  void* root = nullptr;
  void* manager = nullptr;

  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so the tests may use root and
    // manager without checking them again.
    ASSERT_EQ(xoutroot(&root, host.session()), 0);
    // The third entry is the output slot: the call writes the new manager's handle into it, and it
    // is read back as e[2]. Adding an attribute before it means changing that index too. The
    // counts 3 and 7 are the lengths of the two words.
    outputAttribute e[] = {attrCounted(rvk::kSystem, "rvk", 3),
                           attrCounted(rvk::kClassWord, "manager", 7),
                           attrHandle(rvk::kHandleOut, nullptr),
                           attrInt(rvk::kCatalogue, 637)};
    ASSERT_EQ(rvkCall(root, nullptr, rvk::kCreate, 4, e), 0);
    manager = e[2].value.handle;
    ASSERT_NE(manager, nullptr);
  }

  // Creates an object of the class named by word on the manager and returns the handle left in
  // e[2]. The status is checked with EXPECT because gtest's ASSERT macros need a function that
  // returns void; after a failed call the tests still get whatever the slot holds, which starts as
  // null.
  void* create(const char* word, const char* name) {
    outputAttribute e[] = {
        attrCounted(rvk::kSystem, "rvk", 3),
        attrCounted(rvk::kClassWord, word,
                    static_cast<std::int64_t>(std::strlen(word))),
        attrHandle(rvk::kHandleOut, nullptr), attrInt(rvk::kMinusOne, -1),
        attrText(rvk::kName, xtvlit(name))};
    EXPECT_EQ(rvkCall(manager, nullptr, rvk::kCreate, 5, e), 0);
    return e[2].value.handle;
  }

  // Binds a column to the caller's variable by address, so field has to stay alive until the last
  // row is added. The status is returned rather than checked, because some tests expect a failure
  // here. Text columns pass their length, the others leave it at 0.
  int column(void* data, const char* name, int type, void* field,
             int length = 0) {
    outputAttribute e[] = {
        attrText(rvk::kName, xtvlit(name)), attrInt(rvk::kColumnType, type),
        attrField(rvk::kFieldKey, field), attrInt(rvk::kTextLength, length)};
    return rvkCall(data, nullptr, rvk::kAddColumn, 4, e);
  }

  // Opens a template over data and returns the table's handle. The two positional attributes
  // differ by order alone: the first receives the handle, the second passes the data object. The
  // call also fills ref, whose first word a later graph call uses to name the same data.
  void* openTable(void* data, const char* path, const char* name,
                  rvkDataRef* ref) {
    outputAttribute e[] = {attrHandle(rvk::kPositional, nullptr),
                           attrHandle(rvk::kPositional, data),
                           attrText(rvk::kPath, xtvlit(path)),
                           attrText(rvk::kName, xtvlit(name)),
                           attrText(rvk::kVarName, xtvlit("tab_title")),
                           attrText(rvk::kValue, xtvlit("Original series")),
                           attrPointer(rvk::kDataRef, ref)};
    EXPECT_EQ(rvkCall(manager, nullptr, rvk::kOpenTemplate, 7, e), 0);
    return e[0].value.handle;
  }

  // The release is what finishes the step: afterwards the step's finished flag is set and its text
  // values read as empty. The step itself stays in the document.
  int closeManager() { return rvkClassRelease(manager); }
  // Takes front() unchecked, so the document must already hold a step. In a test that opens a
  // second step this still refers to the first.
  const step& firstStep() { return *writer.document().steps.front(); }
};

// Walks a data object through its whole life: bind the columns, commit, open a template over it,
// add rows, close the data, close the template, then draw a graph from the same rows.
TEST_F(OdsObjects, TableRowsAreTheBoundFieldsAtEachAddRow) {
  std::int32_t year = 0;
  double value = 0;
  char control = ' ';
  // Eight characters with no room for a terminator. The column is told the length 8, so the field
  // is read by count and not as a C string.
  char name[8];
  void* data = create("data", "MTs");
  ASSERT_EQ(column(data, "YEAR", rvk::kColInt, &year), 0);
  ASSERT_EQ(column(data, "JAN", rvk::kColDouble, &value), 0);
  ASSERT_EQ(column(data, "control_var", rvk::kColControl, &control), 0);
  ASSERT_EQ(column(data, "Name", rvk::kColText, name, 8), 0);
  EXPECT_EQ(rvkCall(data, nullptr, rvk::kAddRow, 0, nullptr), kRvkBadState)
      << "rows only after the commit";
  ASSERT_EQ(rvkCall(data, nullptr, rvk::kCommit, 0, nullptr), 0);
  EXPECT_EQ(column(data, "FEB", rvk::kColDouble, &value), kRvkBadState)
      << "no column after the commit";

  rvkDataRef ref;
  void* table = openTable(data, "oqa.x13.month.series", "B1", &ref);
  ASSERT_NE(table, nullptr);
  EXPECT_NE(ref.word[0], 0u);
  // Both names are padded with blanks to exactly eight characters, 5 + 3 and 6 + 2, so the memcpy
  // below fills the whole field. The stored cell is expected without the padding, as "first".
  const char* names[] = {"first   ", "second  "};
  // A row is a snapshot of the bound variables at the moment of kAddRow. The second pass sets year
  // to 1991 and value to 101.5, and these must appear in rows[1] while rows[0] keeps the earlier
  // values.
  for (int r = 0; r < 2; ++r) {
    year = 1990 + r;
    value = 100.5 + r;
    std::memcpy(name, names[r], 8);
    ASSERT_EQ(rvkCall(data, nullptr, rvk::kAddRow, 0, nullptr), 0);
  }
  // The data object is closed before the template that shows it. The table item keeps the rows
  // through its own pointer, which the checks on t.data below depend on.
  outputAttribute done[] = {attrInt(rvk::kRowsDone, 1)};
  EXPECT_EQ(rvkCall(data, nullptr, rvk::kClose, 1, done), 0);
  // The second footnote carries the text value 0, which stands for no text, so the table ends up
  // with one footnote and not with an extra empty one.
  outputAttribute close[] = {attrHandle(rvk::kPositional, table),
                             attrText(rvk::kFootnote, xtvlit("A footnote.")),
                             attrText(rvk::kFootnote, 0),
                             attrChar(rvk::kCloseChar, 'c')};
  EXPECT_EQ(rvkCall(manager, nullptr, rvk::kCloseTemplate, 4, close), 0);
  // The word that openTable stored in ref still finds the data here, although both the data object
  // and the template have been closed.
  std::uint64_t words[] = {ref.word[0]};
  outputAttribute graph[] = {
      attrText(rvk::kName, xtvlit("ACFPlot")),
      attrText(rvk::kPath, xtvlit("Oqa.X12.Graphics.ACFPlot")),
      attrArray(rvk::kGraphData, 1, words)};
  EXPECT_EQ(rvkCall(manager, nullptr, rvk::kGraph, 3, graph), 0);
  EXPECT_EQ(closeManager(), 0);

  const step& s = firstStep();
  EXPECT_TRUE(s.finished);
  ASSERT_EQ(s.root.children.size(), 2u);
  const item& t = *s.root.children[0];
  EXPECT_EQ(t.type, item::table);
  EXPECT_EQ(t.name, "B1");
  EXPECT_EQ(t.path, "oqa.x13.month.series");
  EXPECT_EQ(t.varText("tab_title"), "Original series");
  ASSERT_EQ(t.data->rows.size(), 2u);
  EXPECT_EQ(t.data->rows[1][0].whole, 1991);
  EXPECT_EQ(t.data->rows[1][1].real, 101.5);
  EXPECT_EQ(t.data->rows[0][3].str, "first");
  EXPECT_EQ(t.footnotes, std::vector<std::string>{"A footnote."});
  const item& g = *s.root.children[1];
  EXPECT_EQ(g.type, item::graph);
  ASSERT_EQ(g.graphData.size(), 1u);
  // Compares the pointers and not the contents: the graph must share the table's data rather than
  // hold a copy of it.
  EXPECT_EQ(g.graphData[0].get(), t.data.get());
  // In the report the graph is an inline SVG drawing of the table's rows.
  const std::string html = writer.htmlText();
  EXPECT_NE(html.find("<svg"), std::string::npos);
  EXPECT_NE(html.find("<title>ACFPlot</title>"), std::string::npos);
}

// Misuse has to come back as a status. The first three calls fail on an object that is still open,
// the later ones use a closed handle, a null handle and a class word the manager rejects.
TEST_F(OdsObjects, FailuresAreStatusesNotCrashes) {
  double v = 0;
  void* data = create("data", "G");
  EXPECT_EQ(rvkCall(data, nullptr, rvk::kAddItem, 0, nullptr), kNoMethod)
      << "a data object has no factoid rows";
  EXPECT_EQ(column(data, "X", 9, &v), kRvkBadArgument) << "unknown column type";
  EXPECT_EQ(column(data, "X", rvk::kColDouble, nullptr), kRvkBadArgument)
      << "a column needs its bound field";
  // A released object answers with an error status, never a crash.
  EXPECT_EQ(rvkCall(data, nullptr, rvk::kClose, 0, nullptr), 0);
  // The same closed handle gives different answers by route: a keyed call reports kNoMethod, while
  // a release reports kRvkBadHandle.
  EXPECT_EQ(rvkCall(data, nullptr, rvk::kAddRow, 0, nullptr), kNoMethod);
  EXPECT_EQ(rvkClassRelease(data), kRvkBadHandle);
  // A template over no data object.
  outputAttribute e[] = {attrHandle(rvk::kPositional, nullptr),
                         attrHandle(rvk::kPositional, nullptr)};
  // The null in the second positional slot is the data object; the first slot is null in a good
  // call too, since it is the output.
  EXPECT_EQ(rvkCall(manager, nullptr, rvk::kOpenTemplate, 2, e), kRvkBadHandle);
  // Creation on the manager of a class it does not know.
  outputAttribute c[] = {attrCounted(rvk::kClassWord, "table", 5),
                         attrHandle(rvk::kHandleOut, nullptr)};
  EXPECT_EQ(rvkCall(manager, nullptr, rvk::kCreate, 2, c), kRvkBadArgument);
}

TEST_F(OdsObjects, TheManagerAnswersTheGraphicsFlag) {
  EXPECT_TRUE(rvkGraphicsOn(manager));
  // The manager was created while graphics were on. It must answer with the writer's present
  // setting, not with one remembered from its creation.
  writer.setGraphics(false);
  EXPECT_FALSE(rvkGraphicsOn(manager));
  // With graphics off a graph is the tolerated status and shows nothing.
  outputAttribute g[] = {attrText(rvk::kName, xtvlit("Plot"))};
  // The status is non-zero and yet tolerated, so a caller that tests for 0 alone would treat a
  // graph that is merely switched off as a failure.
  const int status = rvkCall(manager, nullptr, rvk::kGraph, 1, g);
  EXPECT_EQ(status, kRvkNotShown);
  EXPECT_TRUE(rvkTolerated(status));
  // Any other attribute in the query is an error.
  outputAttribute q[] = {attrFlag(999, false)};
  EXPECT_EQ(rvkQuery(manager, 1, q), kRvkBadArgument);
}

TEST_F(OdsObjects, RecordingAndForcedStatuses) {
  writer.setRecording(true);
  // The count starts at 1 and does not include the calls made in SetUp, so the second note below
  // is the one that gets the forced status.
  writer.failCall(2, kRvkNotShown);
  outputAttribute n1[] = {attrText(rvk::kNoteText, xtvlit("first"))};
  outputAttribute n2[] = {attrText(rvk::kNoteText, xtvlit("second"))};
  outputAttribute n3[] = {attrText(rvk::kNoteText, xtvlit("third"))};
  EXPECT_EQ(rvkCall(manager, nullptr, rvk::kNote, 1, n1), 0);
  EXPECT_EQ(rvkCall(manager, nullptr, rvk::kNote, 1, n2), kRvkNotShown);
  EXPECT_EQ(rvkCall(manager, nullptr, rvk::kNote, 1, n3), 0);
  const auto& lines = writer.recorded();
  // The forced call is recorded as well, so there are three lines although two notes reach the
  // tree.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("rvkNote on manager#"), std::string::npos)
      << lines[0];
  EXPECT_NE(lines[0].find("[577:66=\"first\"] -> 0"), std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("(forced)"), std::string::npos) << lines[1];
  // The forced call did nothing: two notes reached the tree.
  const item& root = firstStep().root;
  ASSERT_EQ(root.children.size(), 2u);
  EXPECT_EQ(root.children[1]->title, "third");
}

TEST_F(OdsObjects, GroupsFactoidsAndByGroupsNest) {
  // Opened before the group, so that the variable group and everything after it land inside the BY
  // section and the step's root keeps a single child.
  writer.startByGroup("region=East");
  outputAttribute g[] = {attrHandle(rvk::kHandleOut, nullptr),
                         attrText(rvk::kName, xtvlit("sales")),
                         attrText(rvk::kGroupVariable, xtvlit("_NAME_")),
                         attrText(rvk::kLabel, xtvlit("Variable sales"))};
  ASSERT_EQ(rvkCall(manager, nullptr, rvk::kOpenGroup, 4, g), 0);
  void* group = g[0].value.handle;
  // A side-by-side factoid: one row with values for columns 1 and 2.
  void* f = create("factoid", "MLESummary");
  // The first item gives a label and no column index, which starts the row with its first value.
  // The second gives index 2 and no label, so 11.25 becomes values[1] of that same row instead of
  // opening another.
  outputAttribute row1[] = {attrText(rvk::kLabel, xtvlit("AIC")),
                            attrDouble(rvk::kValue, 10.5)};
  outputAttribute row1b[] = {attrInt(rvk::kColumnIndex, 2),
                             attrDouble(rvk::kValue, 11.25)};
  ASSERT_EQ(rvkCall(f, nullptr, rvk::kAddItem, 2, row1), 0);
  ASSERT_EQ(rvkCall(f, nullptr, rvk::kAddItem, 2, row1b), 0);
  outputAttribute close[] = {attrText(rvk::kVarName, xtvlit("variable_title")),
                             attrText(rvk::kValue, xtvlit("Series sales"))};
  // Closing a factoid leaves its handle valid for the release on the next line, unlike a data
  // object, whose close already ends the handle.
  ASSERT_EQ(rvkCall(f, nullptr, rvk::kClose, 2, close), 0);
  ASSERT_EQ(rvkClassRelease(f), 0);
  // Releasing the group closes it. The note that follows is therefore its sibling under the BY
  // section, by.children[1], and not its child.
  ASSERT_EQ(rvkClassRelease(group), 0);
  outputAttribute n[] = {attrText(rvk::kNoteText, xtvlit("after the group"))};
  ASSERT_EQ(rvkCall(manager, nullptr, rvk::kNote, 1, n), 0);

  const item& root = firstStep().root;
  ASSERT_EQ(root.children.size(), 1u);
  const item& by = *root.children[0];
  EXPECT_TRUE(by.byGroup);
  EXPECT_EQ(by.label, "region=East");
  ASSERT_EQ(by.children.size(), 2u);
  const item& vg = *by.children[0];
  EXPECT_TRUE(vg.variableGroup);
  ASSERT_EQ(vg.children.size(), 1u);
  const item& fac = *vg.children[0];
  ASSERT_EQ(fac.rows.size(), 1u);
  ASSERT_EQ(fac.rows[0].values.size(), 2u);
  EXPECT_EQ(fac.rows[0].values[1].real, 11.25);
  EXPECT_EQ(fac.varText("variable_title"), "Series sales");
  EXPECT_EQ(by.children[1]->title, "after the group");
}

// The further columns of a side-by-side factoid keep their own width and
// decimals, and a label given to one of them is its text (the verdict beside
// a statistic and its bounds).  A factoid whose rows are keyed by names
// alone shows no label column.
TEST_F(OdsObjects, SideBySideColumnsKeepTheirDisplayAndLabel) {
  // The elements of an initializer list are const, so they are copied into a vector to give the
  // call a writable array like those used elsewhere.
  auto add = [](void* f, std::initializer_list<outputAttribute> e) {
    std::vector<outputAttribute> v(e);
    return rvkCall(f, nullptr, rvk::kAddItem, static_cast<int>(v.size()),
                   v.data());
  };
  void* f = create("factoid", "NormalityStatistics");
  EXPECT_EQ(add(f, {attrText(rvk::kLabel, xtvlit("Skewness")),
                    attrDouble(rvk::kValue, -0.01234), attrInt(rvk::kWidth, 10),
                    attrInt(rvk::kDecimals, 3)}),
            0);
  EXPECT_EQ(
      add(f, {attrInt(rvk::kColumnIndex, 2), attrDouble(rvk::kValue, -0.49712),
              attrInt(rvk::kWidth, 10), attrInt(rvk::kDecimals, 3)}),
      0);
  // Index 4 skips column 3, which must then show as an empty cell. The label wins over the blank
  // value here, since in a further column the label is the text to show.
  EXPECT_EQ(add(f, {attrInt(rvk::kColumnIndex, 4),
                    attrText(rvk::kLabel, xtvlit("Not significant")),
                    attrText(rvk::kValue, xtvlit(" "))}),
            0);
  // These items carry a name as their key and no label, so the laid-out row has two cells, the
  // text and 2.347, with no leading label cell.
  void* keyed = create("factoid", "SeasonalFilter");
  EXPECT_EQ(add(keyed, {attrText(rvk::kName, xtvlit("GlobalMSR")),
                        attrText(rvk::kValue,
                                 xtvlit("Global Moving Seasonality Ratio"))}),
            0);
  EXPECT_EQ(add(keyed, {attrInt(rvk::kColumnIndex, 2),
                        attrDouble(rvk::kValue, 2.3474847496),
                        attrInt(rvk::kWidth, 10), attrInt(rvk::kDecimals, 3)}),
            0);
  const item& root = firstStep().root;
  ASSERT_EQ(root.children.size(), 2u);
  EXPECT_EQ(layoutFactoid(*root.children[0]).rows,
            (std::vector<std::vector<std::string>>{
                {"Skewness", "-0.012", "-0.497", "", "Not significant"}}));
  EXPECT_EQ(layoutFactoid(*root.children[1]).rows,
            (std::vector<std::vector<std::string>>{
                {"Global Moving Seasonality Ratio", "2.347"}}));
}

TEST_F(OdsObjects, XbystartOpensASectionPerByGroup) {
  // The section takes its label from the source while one is set. Once it is cleared, the label
  // falls back to the section's number within the step, hence "BY group 2" for the second.
  writer.setByLineSource([] { return std::string("region=West"); });
  EXPECT_EQ(xbystart(0), 0);
  writer.setByLineSource(nullptr);
  EXPECT_EQ(xbystart(0), 0);
  const item& root = firstStep().root;
  ASSERT_EQ(root.children.size(), 2u);
  EXPECT_EQ(root.children[0]->label, "region=West");
  EXPECT_EQ(root.children[1]->label, "BY group 2");
}

TEST_F(OdsObjects, TextValuesLastForTheirStep) {
  const textValue v = xtvlit("kept", -1);
  EXPECT_EQ(writer.text(v), "kept");
  // The buffer form keeps exactly the five characters given, including the two trailing blanks.
  EXPECT_EQ(writer.text(xtvbuf("abc  ", 5)), "abc  ");
  EXPECT_EQ(writer.text(xtvmsga(637, 999, {"sales"})), "Series sales");
  // A null literal gives the value 0, the same "no text" value that is passed as a footnote in the
  // table test.
  EXPECT_EQ(xtvlit(nullptr, -1), 0u);
  EXPECT_EQ(closeManager(), 0);
  EXPECT_EQ(writer.text(v), "") << "a value of an earlier step is empty";
  // A second step after the first one.
  void* root2 = nullptr;
  ASSERT_EQ(xoutroot(&root2, host.session()), 0);
  EXPECT_EQ(writer.document().steps.size(), 2u);
}

// With a streamed listing a step of many BY groups holds one group's texts
// and handle blocks at a time: a later group gives back those of the groups
// before it, and a given-back text reads empty rather than as another text.
TEST_F(OdsObjects, AStreamedByGroupGivesBackItsTextsAndBlocks) {
  settings streamed;
  streamed.streamListing = true;
  writer.configure(streamed);
  // Made before the first BY group, so it belongs to the step and has to survive the change of
  // group, unlike the text made after xbystart below.
  const textValue title = xtvlit("title", -1);
  ASSERT_EQ(xbystart(0), 0);
  const textValue first = xtvlit("group one", -1);
  // Closed at once, yet its block stays out of use until the next group starts. That is why the
  // release of the old handle is still recognised as stale.
  void* data = create("data", "G1");
  ASSERT_EQ(rvkCall(data, nullptr, rvk::kClose, 0, nullptr), 0);
  EXPECT_EQ(rvkClassRelease(data), kRvkBadHandle) << "stale within its group";
  EXPECT_EQ(writer.text(first), "group one");
  ASSERT_EQ(xbystart(0), 0);
  const textValue second = xtvlit("group two", -1);
  EXPECT_EQ(writer.text(second), "group two");
  EXPECT_EQ(writer.text(first), "");
  EXPECT_EQ(writer.text(title), "title") << "made before the first group";
  EXPECT_EQ(writer.text(xtvlit("title", -1)), "title");
  // The address is the same as in the first group, so a handle kept past its group would now name
  // this new object. Callers must drop their handles when a group ends.
  EXPECT_EQ(create("data", "G2"), data) << "the released block made again";
}

// With a streamed listing the group of each variable of a step without BY
// groups is written and given back when it closes, so a long VAR list holds
// one variable's output at a time; the listing is the one the whole tree
// gives at the end of the step.  Within a BY group the variables' groups
// stay in the group's section until the next group starts.
TEST_F(OdsObjects, AStreamedVariableGroupIsWrittenWhenItCloses) {
  // Writes three variable groups with a note in each, storing after every close how many groups
  // the tree still holds, then closes the manager. It captures by reference, so it uses whichever
  // manager the fixture holds at the time of the call.
  const auto variables = [&](bool byGroups, std::vector<std::size_t>* held) {
    if (byGroups) {
      EXPECT_EQ(xbystart(0), 0);
    }
    for (const char* name : {"first", "second", "third"}) {
      outputAttribute g[] = {attrHandle(rvk::kHandleOut, nullptr),
                             attrText(rvk::kName, xtvlit(name)),
                             attrText(rvk::kGroupVariable, xtvlit("_NAME_")),
                             attrText(rvk::kLabel, xtvlit(name))};
      ASSERT_EQ(rvkCall(manager, nullptr, rvk::kOpenGroup, 4, g), 0);
      outputAttribute n[] = {attrText(rvk::kNoteText, xtvlit(name))};
      ASSERT_EQ(rvkCall(manager, nullptr, rvk::kNote, 1, n), 0);
      ASSERT_EQ(rvkClassRelease(g[0].value.handle), 0);
      const item& root = writer.document().steps.back()->root;
      // In a BY group the variables' groups hang under the newest section, otherwise directly
      // under the root, so the count is taken at a different depth.
      held->push_back(byGroups ? root.children.back()->children.size()
                               : root.children.size());
    }
    EXPECT_EQ(closeManager(), 0);
  };
  // The tree kept whole to the end of the step.
  std::vector<std::size_t> held;
  variables(false, &held);
  EXPECT_EQ(held, (std::vector<std::size_t>{1, 2, 3}));
  // Taken before streaming is configured, as the reference text for the comparison at the end.
  const std::string whole = writer.listingText();

  for (const bool byGroups : {false, true}) {
    SCOPED_TRACE(byGroups ? "in a BY group" : "without BY groups");
    const std::string path = ::testing::TempDir() + "streamed_vars.lst";
    settings streamed;
    streamed.streamListing = true;
    streamed.listingPath = path;
    writer.configure(streamed);
    // The previous pass closed its manager and with it the step, so a new root and manager are
    // opened and stored in the fixture for variables() to use.
    ASSERT_EQ(xoutroot(&root, host.session()), 0);
    outputAttribute e[] = {attrCounted(rvk::kSystem, "rvk", 3),
                           attrCounted(rvk::kClassWord, "manager", 7),
                           attrHandle(rvk::kHandleOut, nullptr),
                           attrInt(rvk::kCatalogue, 637)};
    ASSERT_EQ(rvkCall(root, nullptr, rvk::kCreate, 4, e), 0);
    manager = e[2].value.handle;
    held.clear();
    variables(byGroups, &held);
    // Without BY groups the count falls back to 0 after each close, because the group has been
    // written and dropped. In a BY group it grows 1, 2, 3 as in the unstreamed run.
    const std::vector<std::size_t> expected =
        byGroups ? std::vector<std::size_t>{1, 2, 3}
                 : std::vector<std::size_t>{0, 0, 0};
    EXPECT_EQ(held, expected);
    std::string written;
    // If the file cannot be opened, written stays empty and the searches below fail, so a missing
    // file is still reported.
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      char buffer[4096];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        written.append(buffer, n);
      std::fclose(f);
    }
    // Both passes use the same path, so the file is removed before the next one starts.
    std::remove(path.c_str());
    for (const char* name : {"first", "second", "third"})
      EXPECT_NE(written.find(name), std::string::npos) << written;
    if (!byGroups) {
      // The step's head is numbered by the step (and the unstreamed step
      // before it is written after it); the items are the same.
      const std::size_t a = whole.find("first"), b = written.find("first");
      // Both positions must be valid before substr uses them, since a start of npos would throw.
      ASSERT_NE(a, std::string::npos);
      ASSERT_NE(b, std::string::npos);
      // Compares as many characters as whole has from "first" to its end. Whatever follows in the
      // streamed file, such as the earlier unstreamed step, is thereby left out.
      EXPECT_EQ(written.substr(b, whole.size() - a), whole.substr(a));
    }
  }
}

}  // namespace
}  // namespace zov::host::report
