// The methods of the report writer's RVK classes: each builds a part of
// the step's output tree from the entries of a call.
#include "host/report/methods.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/report/format.h"
#include "host/report/object_records.h"
#include "host/report/writer.h"

namespace zov::host::report {

// Gives a pointer into the caller's own array, so a value written through it reaches the caller;
// the methods that hand back a handle rely on this. The first entry with the key wins, and null
// means that the key was not given.
outputAttribute* findKey(int count, outputAttribute* e, std::uint16_t key) {
  for (int i = 0; i < count; ++i)
    if (e[i].key == key) return &e[i];
  return nullptr;
}

// Searches backwards and depth first, so of several tables with the same name the one added last
// is found. A group is searched at the place where it stands among its siblings, and graph-only
// tables are passed over.
item* findTable(item& node, const std::string& name) {
  for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) {
    item& c = **it;
    if (c.type == item::table && !c.graphOnly && equalNoCase(c.name, name))
      return &c;
    if (c.type == item::group)
      if (item* f = findTable(c, name)) return f;
  }
  return nullptr;
}

// What may be created depends on the receiving object: the root makes a manager, and a manager
// makes a data object or a factoid. The new handle is stored only at the very end, so a refused
// call leaves the caller's handle entry as it was.
int reportWriter::createObject(object& self, int count, outputAttribute* e) {
  outputAttribute* out = findKey(count, e, rvk::kHandleOut);
  outputAttribute* cw = findKey(count, e, rvk::kClassWord);
  outputAttribute* sys = findKey(count, e, rvk::kSystem);
  if (out == nullptr || out->type != rvk::kHandle || cw == nullptr)
    return kRvkBadArgument;
  if (sys != nullptr && textOf(*sys) != "rvk") return kRvkBadArgument;
  const std::string word = textOf(*cw);
  auto obj = std::make_unique<object>();
  // The new object belongs to the same step as its creator; later calls check that step before
  // they add output.
  obj->stp = self.stp;
  if (self.kind == objKind::root) {
    if (word != "manager") return kRvkBadArgument;
    obj->kind = objKind::manager;
  } else if (self.kind == objKind::manager) {
    if (self.stp == nullptr || self.stp->finished) return kRvkBadState;
    if (word == "data") {
      obj->kind = objKind::data;
      if (auto* n = findKey(count, e, rvk::kName)) obj->name = textOf(*n);
      if (auto* l = findKey(count, e, rvk::kLabel)) obj->label = textOf(*l);
    } else if (word == "factoid") {
      obj->kind = objKind::factoid;
      auto it = std::make_unique<item>();
      it->type = item::factoid;
      for (int i = 0; i < count; ++i) {
        switch (e[i].key) {
          case rvk::kPath:
            it->path = textOf(e[i]);
            break;
          case rvk::kName:
            it->name = textOf(e[i]);
            break;
          case rvk::kLabel:
            it->label = textOf(e[i]);
            break;
          case rvk::kFactoidTitle:
            it->title = textOf(e[i]);
            break;
          case rvk::kDescription:
          case rvk::kSubtitle:
            if (auto t = textOf(e[i]); !t.empty()) it->headings.push_back(t);
            break;
        }
      }
      // The factoid enters the output tree now, while it still has no rows. The tree takes over
      // the item, and the object keeps a plain pointer through which addItem and closeFactoid fill
      // it.
      obj->node = append(std::move(it));
      if (obj->node == nullptr) return kRvkBadState;
    } else {
      return kRvkBadArgument;
    }
  } else {
    return kRvkNoMethod;
  }
  out->value.handle = newHandle(std::move(obj));
  return 0;
}

// The column is gathered in a local and stored only after all checks, so a rejected call leaves
// the object unchanged. columns and fields grow together: entry j of one describes entry j of the
// other, and addRow depends on that.
int reportWriter::addColumn(object& self, int count, outputAttribute* e) {
  if (self.committed) return kRvkBadState;
  column c;
  void* field = nullptr;
  for (int i = 0; i < count; ++i) {
    const outputAttribute& a = e[i];
    switch (a.key) {
      case rvk::kName:
        c.name = textOf(a);
        break;
      case rvk::kLabel:
        c.label = textOf(a);
        break;
      case rvk::kColumnType:
        c.type = a.value.integer;
        break;
      case rvk::kWidth:
        c.width = a.value.integer;
        break;
      case rvk::kDecimals:
        c.decimals = a.value.integer;
        break;
      case rvk::kTextLength:
        c.textLength = a.value.integer;
        break;
      case rvk::kFieldKey:
        if (a.type == rvk::kField) field = a.value.field;
        break;
      case rvk::kFormat:
        c.format = trimRight(textOf(a));
        break;
      case rvk::kPath:
        c.columnTemplate = textOf(a);
        break;
      case rvk::kVarName:
        // A variable counts only when its value is the very next entry; the pair is then consumed
        // as one by the extra step of i. A name followed by anything else is ignored.
        if (i + 1 < count && e[i + 1].key == rvk::kValue) {
          c.variables.push_back({textOf(a), valueOf(e[i + 1])});
          ++i;
        }
        break;
    }
  }
  const bool typeKnown = c.type == rvk::kColControl || c.type == rvk::kColInt ||
                         c.type == rvk::kColIntValue ||
                         c.type == rvk::kColDouble || c.type == rvk::kColText;
  // The field address is kept rather than a value, because addRow reads through it again for each
  // row. A column without an address, a name or a known type is therefore refused here.
  if (c.name.empty() || !typeKnown || field == nullptr) return kRvkBadArgument;
  if (c.type == rvk::kColText && c.textLength == 0) return kRvkBadArgument;
  self.columns.push_back(std::move(c));
  self.fields.push_back(field);
  return 0;
}

// Fixes the set of columns. Before this, addRow and openTemplate refuse the object; after it,
// addColumn does. Tables can thus copy the columns once and still match each later row. A second
// commit is an error.
int reportWriter::commit(object& self) {
  if (self.committed) return kRvkBadState;
  self.committed = true;
  return 0;
}

// Reads the fields once, in column order, and gives the finished row to each table open over the
// object, so several tables can be filled by a single call.
int reportWriter::addRow(object& self) {
  if (!self.committed) return kRvkBadState;
  std::vector<cell> row;
  row.reserve(self.columns.size());
  for (std::size_t j = 0; j < self.columns.size(); ++j)
    row.push_back(readField(self.columns[j], self.fields[j]));
  // Each open table takes a copy of the row; the last one takes the row.
  item* last = nullptr;
  for (void* th : self.openTables) {
    object* t = lookup(th);
    // A handle that no longer leads to a table is skipped. If this leaves no table at all, the row
    // goes to the implicit table below.
    if (t == nullptr || t->node == nullptr) continue;
    // The push lags one table behind. With tables A, B and C open, A gets its copy when B is
    // reached, B when C is reached, and C takes the moved row after the loop; with a single table
    // nothing is copied.
    if (last != nullptr) last->data->rows.push_back(row);
    last = t->node;
  }
  if (last != nullptr) last->data->rows.push_back(std::move(row));
  if (last == nullptr) {
    // Rows with no table open over the object still reach the output, in a
    // table of their own laid out from the object's columns.
    if (self.implicitTable == nullptr) {
      // Made by the first such row and reused by the following ones, until closeData or
      // openTemplate resets the pointer. The next row without an open table then starts another
      // table.
      auto it = std::make_unique<item>();
      it->type = item::table;
      it->name = self.name;
      it->label = self.label;
      it->data = std::make_shared<tableData>();
      it->data->id = nextDataId_++;
      it->data->columns = self.columns;
      tables_[it->data->id] = it->data;
      self.implicitTable = append(std::move(it));
      if (self.implicitTable == nullptr) return kRvkBadState;
    }
    self.implicitTable->data->rows.push_back(std::move(row));
  }
  return 0;
}

int reportWriter::closeData(object& self, int count, outputAttribute*) {
  // Without entries the call gives up the object itself; the null handle makes release use the
  // object's own.
  if (count == 0) return release(nullptr, self);
  // {291 = 1} or {300 = 1}: the rows of the current table are complete; the
  // object stays and takes the rows of the next table.
  self.implicitTable = nullptr;
  return 0;
}

// Gathers one row from the entries, then either adds it to the factoid or, for a column number of
// 2 or more, folds its first value into the row before it.
int reportWriter::addItem(object& self, int count, outputAttribute* e) {
  if (self.node == nullptr) return kRvkBadState;
  factoidRow row;
  int column = 0;
  bool hasValue = false;
  for (int i = 0; i < count; ++i) {
    const outputAttribute& a = e[i];
    switch (a.key) {
      case rvk::kName:
        row.name = textOf(a);
        break;
      case rvk::kLabel:
        row.label = textOf(a);
        break;
      case rvk::kValue:
        row.values.push_back(valueOf(a));
        hasValue = true;
        break;
      case rvk::kWidth:
        row.width = a.value.integer;
        break;
      case rvk::kDecimals:
        row.decimals = a.value.integer;
        break;
      case rvk::kFormat:
        row.format = trimRight(textOf(a));
        break;
      case rvk::kColumnIndex:
        column = a.value.integer;
        break;
    }
  }
  // Guarantees at least one cell, so that taking the front value below is valid even for an item
  // that brought only a label.
  if (!hasValue) row.values.push_back(cell{});
  auto& rows = self.node->rows;
  // Column numbers count from 1, and 0 means none was given; both 0 and 1 start a new row. A
  // higher number does too when the factoid has no row yet to extend.
  if (column >= 2 && !rows.empty()) {
    // A further value of the last row, in its column of a side-by-side
    // factoid, with its own display.  A label given there is the cell's
    // text (a verdict beside the statistics), before any value that is not
    // blank.
    factoidRow& last = rows.back();
    // Column 3 gives k = 2, so a row that held one value grows to three cells, and the skipped
    // cell at index 1 stays empty until an item for column 2 fills it.
    const auto k = static_cast<std::size_t>(column) - 1;
    if (last.values.size() <= k) last.values.resize(k + 1);
    auto& displays = self.node->rowDisplays;
    // rowDisplays is extended only here, so it may be shorter than rows. Growing it to the same
    // length first makes its back entry belong to the last row; rows passed over get empty
    // entries.
    if (displays.size() < rows.size()) displays.resize(rows.size());
    if (displays.back().size() <= k) displays.back().resize(k + 1);
    cell value = row.values.front();
    // The number has to be formatted now, with its own width and decimals, because the cell
    // becomes text. A label "Accept" with a value shown as "0.25" gives "Accept 0.25"; a blank
    // value leaves just the label.
    if (!trimRight(row.label).empty()) {
      std::string text = trimRight(row.label);
      const std::string shown =
          trimRight(formatValue(value, row.width, row.decimals, row.format));
      if (!shown.empty()) text += " " + shown;
      value = cell::ofText(text);
    }
    last.values[k] = std::move(value);
    displays.back()[k] = {row.width, row.decimals, row.format};
    return 0;
  }
  rows.push_back(std::move(row));
  return 0;
}

// Adds the closing variables, footnotes and headings to what the factoid already holds. Unlike
// closeTemplate it does not release the handle; that takes a separate release.
int reportWriter::closeFactoid(object& self, int count, outputAttribute* e) {
  if (self.node == nullptr) return kRvkBadState;
  item& f = *self.node;
  eachVariable(count, e,
               [&](const outputAttribute& n, const outputAttribute& v) {
                 f.vars.push_back({textOf(n), valueOf(v)});
               });
  for (int i = 0; i < count; ++i) {
    if (e[i].key == rvk::kFootnote) {
      if (auto t = textOf(e[i]); !t.empty()) f.footnotes.push_back(t);
    } else if (e[i].key == rvk::kSubtitle || e[i].key == rvk::kDescription) {
      if (auto t = textOf(e[i]); !t.empty()) f.headings.push_back(t);
    }
  }
  f.closed = true;
  return 0;
}

// Opens a table over a committed data object. The table receives no rows itself: its handle is
// entered in the data object's list, and addRow on that object fills it.
int reportWriter::openTemplate(object& self, int count, outputAttribute* e) {
  if (self.kind != objKind::manager || self.stp == nullptr ||
      self.stp->finished)
    return kRvkBadState;
  outputAttribute* out = nullptr;
  void* dataHandle = nullptr;
  outputAttribute* ref = nullptr;
  auto it = std::make_unique<item>();
  it->type = item::table;
  for (int i = 0; i < count; ++i) {
    outputAttribute& a = e[i];
    switch (a.key) {
      case rvk::kPositional:
        if (a.type != rvk::kHandle) break;
        // The first positional handle is the place for the new table's handle. A second one names
        // the data object, unless a data object entry has already done so; such an entry coming
        // later replaces it.
        if (out == nullptr)
          out = &a;
        else if (dataHandle == nullptr)
          dataHandle = a.value.handle;
        break;
      case rvk::kDataObject:
        if (a.type == rvk::kHandle) dataHandle = a.value.handle;
        break;
      case rvk::kPath:
        it->path = textOf(a);
        break;
      case rvk::kName:
        it->name = textOf(a);
        break;
      case rvk::kLabel:
        it->label = textOf(a);
        break;
      case rvk::kDescription:
      case rvk::kSubtitle:
        if (auto t = textOf(a); !t.empty()) it->headings.push_back(t);
        break;
      case rvk::kGraphOnly:
        it->graphOnly = a.value.word.flag != 0;
        break;
      case rvk::kDataRef:
        if (a.type == rvk::kPointer) ref = &a;
        break;
    }
  }
  eachVariable(count, e,
               [&](const outputAttribute& n, const outputAttribute& v) {
                 it->vars.push_back({textOf(n), valueOf(v)});
               });
  if (out == nullptr) return kRvkBadArgument;
  object* data = lookup(dataHandle);
  if (data == nullptr || data->kind != objKind::data) return kRvkBadHandle;
  if (!data->committed) return kRvkBadState;
  // The test is whether the entry was given, not whether it has text: a name or label passed as
  // empty stays empty and does not fall back to the data object's.
  if (findKey(count, e, rvk::kName) == nullptr) it->name = data->name;
  if (findKey(count, e, rvk::kLabel) == nullptr) it->label = data->label;
  it->data = std::make_shared<tableData>();
  it->data->id = nextDataId_++;
  it->data->columns = data->columns;
  it->data->vars = it->vars;
  // Makes the table data findable by its id, which is how graph gets from the ids it is passed to
  // the data it draws.
  tables_[it->data->id] = it->data;
  // Taken before the move below, after which the item can no longer be reached through this
  // pointer.
  const std::uint64_t id = it->data->id;
  item* node = append(std::move(it));
  if (node == nullptr) return kRvkBadState;
  auto tobj = std::make_unique<object>();
  tobj->kind = objKind::table;
  tobj->stp = self.stp;
  tobj->node = node;
  tobj->dataHandle = dataHandle;
  void* th = newHandle(std::move(tobj));
  data->openTables.push_back(th);
  // Ends the run of rows that had no table. Rows arriving after this table closes start a new
  // implicit table instead of joining one that stands earlier in the output.
  data->implicitTable = nullptr;
  out->value.handle = th;
  if (ref != nullptr && ref->value.pointer != nullptr) {
    auto* r = static_cast<rvkDataRef*>(ref->value.pointer);
    r->word[0] = id;
    r->word[1] = 0;
  }
  return 0;
}

// Closing texts are added before the release, since the object is looked up through the handle
// that release gives up. Release also marks the table closed and takes it off its data object's
// list.
int reportWriter::closeTemplate(object& self, int count, outputAttribute* e) {
  if (self.kind != objKind::manager) return kRvkBadState;
  void* th = nullptr;
  for (int i = 0; i < count; ++i)
    if (e[i].key == rvk::kPositional && e[i].type == rvk::kHandle) {
      th = e[i].value.handle;
      break;
    }
  object* t = lookup(th);
  if (t == nullptr || t->kind != objKind::table) return kRvkBadHandle;
  for (int i = 0; i < count; ++i) {
    if (e[i].key == rvk::kFootnote) {
      if (auto s = textOf(e[i]); !s.empty()) t->node->footnotes.push_back(s);
    } else if (e[i].key == rvk::kSubtitle || e[i].key == rvk::kDescription) {
      if (auto s = textOf(e[i]); !s.empty()) t->node->headings.push_back(s);
    }
  }
  return release(th, *t);
}

int reportWriter::openGroup(object& self, int count, outputAttribute* e) {
  if (self.kind != objKind::manager || self.stp == nullptr ||
      self.stp->finished)
    return kRvkBadState;
  outputAttribute* out = findKey(count, e, rvk::kHandleOut);
  if (out == nullptr || out->type != rvk::kHandle) return kRvkBadArgument;
  auto g = std::make_unique<item>();
  g->type = item::group;
  for (int i = 0; i < count; ++i) {
    switch (e[i].key) {
      case rvk::kName:
        g->name = textOf(e[i]);
        break;
      case rvk::kLabel:
        g->label = textOf(e[i]);
        break;
      case rvk::kGroupVariable:
        // Kept for release, which may write such a group to a streamed listing as soon as it
        // closes. Trailing blanks in the variable name do not matter.
        if (trimRight(textOf(e[i])) == "_NAME_") g->variableGroup = true;
        break;
    }
  }
  item* node = append(std::move(g));
  if (node == nullptr) return kRvkBadState;
  // Pushed only after append has accepted the group, so a refused group leaves no entry behind.
  // release cuts the list back when the group closes.
  open_.push_back(node);
  auto obj = std::make_unique<object>();
  obj->kind = objKind::group;
  obj->stp = self.stp;
  obj->node = node;
  out->value.handle = newHandle(std::move(obj));
  return 0;
}

int reportWriter::note(object& self, int count, outputAttribute* e) {
  if (self.kind != objKind::manager || self.stp == nullptr ||
      self.stp->finished)
    return kRvkBadState;
  auto n = std::make_unique<item>();
  n->type = item::note;
  for (int i = 0; i < count; ++i) {
    if (e[i].key == rvk::kNoteText) n->title = textOf(e[i]);
    if (e[i].key == rvk::kName) n->name = textOf(e[i]);
  }
  // The text entry must be present but may be empty. The check comes before append, so a refused
  // note leaves no trace in the tree.
  if (findKey(count, e, rvk::kNoteText) == nullptr) return kRvkBadArgument;
  return append(std::move(n)) == nullptr ? kRvkBadState : 0;
}

int reportWriter::graph(object& self, int count, outputAttribute* e) {
  if (self.kind != objKind::manager || self.stp == nullptr ||
      self.stp->finished)
    return kRvkBadState;
  // Answered before any entry is read, with a code of its own. A caller can learn the same setting
  // beforehand through query.
  if (!settings_.graphics) return kRvkNotShown;
  auto g = std::make_unique<item>();
  g->type = item::graph;
  for (int i = 0; i < count; ++i) {
    const outputAttribute& a = e[i];
    switch (a.key) {
      case rvk::kName:
        g->name = textOf(a);
        break;
      case rvk::kLabel:
        g->label = textOf(a);
        break;
      case rvk::kPath:
        g->path = textOf(a);
        break;
      case rvk::kDescription:
      case rvk::kSubtitle:
        if (auto t = textOf(a); !t.empty()) g->headings.push_back(t);
        break;
      case rvk::kGraphData: {
        if (a.type != rvk::kArray || a.data == nullptr) break;
        const auto* words = static_cast<const std::uint64_t*>(a.data);
        // Reads at most 16 ids: with a count of 20, words 0 to 15 are used. An id without a known
        // table is skipped, so graphData can be shorter than the list passed.
        for (std::int64_t k = 0; k < a.count && k < 16; ++k) {
          auto t = tables_.find(words[k]);
          if (t != tables_.end()) g->graphData.push_back(t->second);
        }
        break;
      }
    }
  }
  eachVariable(count, e,
               [&](const outputAttribute& n, const outputAttribute& v) {
                 g->vars.push_back({textOf(n), valueOf(v)});
               });
  return append(std::move(g)) == nullptr ? kRvkBadState : 0;
}

// Marks the latest table of the given name and answers through the flag entries, 1 for found and 0
// for not. A missing table is not an error: the call still returns 0.
int reportWriter::markOutput(object& self, int count, outputAttribute* e) {
  if (self.kind != objKind::manager || self.stp == nullptr) return kRvkBadState;
  outputAttribute* n = findKey(count, e, rvk::kName);
  if (n == nullptr) return kRvkBadArgument;
  item* t = findTable(self.stp->root, trimRight(textOf(*n)));
  if (t != nullptr) t->marked = true;
  for (int i = 0; i < count; ++i)
    if (e[i].type == rvk::kFlag) e[i].value.word.flag = t != nullptr ? 1 : 0;
  return 0;
}

int reportWriter::title(object& self, int count, outputAttribute* e) {
  if (self.kind != objKind::manager || self.stp == nullptr) return kRvkBadState;
  outputAttribute* t = findKey(count, e, rvk::kNoteText);
  if (t == nullptr) return kRvkBadArgument;
  // A later call replaces the title. If it is left empty, listingHead prints "Step" and the step
  // number instead.
  self.stp->title = textOf(*t);
  return 0;
}

// Answers only whether graphics are on. The first entry of another kind ends the call with an
// error, though flags ahead of it have already been set.
int reportWriter::query(object& self, int count, outputAttribute* e) {
  if (self.kind != objKind::manager) return kRvkBadArgument;
  for (int i = 0; i < count; ++i) {
    if (e[i].key != rvk::kGraphsOn || e[i].type != rvk::kFlag)
      return kRvkBadArgument;
    e[i].value.word.flag = settings_.graphics ? 1 : 0;
  }
  return 0;
}

// Gives up a handle after the closing work its kind needs. Items already in the output tree stay
// there; only the object through which they were filled goes.
int reportWriter::release(void* handle, object& self) {
  if (handle == nullptr) handle = self.handle;
  switch (self.kind) {
    case objKind::manager:
      if (self.stp != nullptr && !self.stp->finished) {
        finishStep(*self.stp);
        releaseHandle(handle);
        // A listing or report file that could not be written is this
        // writer's to report (once, with its reason) and ends the run with
        // exit status 73; the step's results are complete, so its data
        // sets are written and its return code stays its own.
        deliver(false);
        return 0;
      }
      break;
    case objKind::data:
      // Tables still open over the object keep the rows they have. They can be closed later, as
      // the table case allows for a data object that is gone.
      self.openTables.clear();
      self.implicitTable = nullptr;
      break;
    case objKind::table:
      if (self.node != nullptr) self.node->closed = true;
      if (object* d = lookup(self.dataHandle)) {
        auto& v = d->openTables;
        // Off the list, the table gets no further rows, while other tables open over the same data
        // object go on receiving them.
        std::erase(v, handle);
      }
      break;
    case objKind::group: {
      for (std::size_t i = 0; i < open_.size(); ++i)
        if (open_[i] == self.node) {
          // Drops the group and whatever was opened inside it: with A, B and C open, closing B
          // leaves only A. Closing C afterwards finds no entry and changes nothing.
          open_.resize(i);
          break;
        }
      // The group of one variable of a step without BY groups is finished
      // when it closes: with a streamed listing it is written and given
      // back at once, as a BY group is when the next starts, so that a
      // long VAR list is not held to the end of the step.
      const bool topVariableGroup =
          settings_.streamListing && !recording_ && self.node != nullptr &&
          self.node->variableGroup && self.stp == current_ &&
          current_ != nullptr && current_->byGroups == 0 &&
          !current_->root.children.empty() &&
          current_->root.children.back().get() == self.node;
      // The decision above is made first because it reads the object's node, and the handle is
      // given up before the finished items are streamed out.
      releaseHandle(handle);
      if (topVariableGroup) streamFinishedItems();
      return 0;
    }
    case objKind::root:
    case objKind::factoid:
      break;
  }
  releaseHandle(handle);
  return 0;
}

}  // namespace zov::host::report
