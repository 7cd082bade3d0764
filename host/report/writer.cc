// The RVK object system of the report writer: class records,
// method dispatch with recording and forced statuses, and the methods that
// build each step's output tree.
#include "host/report/writer.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <new>
#include <unordered_set>

#include "host/report/format.h"
#include "host/report/render.h"

namespace zov::host::report {

// ---------------------------------------------------------------------------
// Objects and classes

struct reportWriter::object {
  objKind kind = objKind::root;
  std::uint64_t id = 0;
  void* handle = nullptr;  // its own handle block
  bool released = false;
  step* stp = nullptr;  // root, manager

  // data object
  std::string name;
  std::string label;
  std::vector<column> columns;
  std::vector<void*> fields;
  bool committed = false;
  std::vector<void*> openTables;  // handles of tables open over the object
  item* implicitTable = nullptr;  // rows added while no table was open

  // factoid, table, group: their item in the tree
  item* node = nullptr;
  void* dataHandle = nullptr;  // table: the data object it shows
};

namespace {

// Method identities carried in the method records' integers.
enum methodId : int {
  mCreate = 1,
  mAddColumn,
  mCommit,
  mAddItem,
  mOpenTemplate,
  mAddRow,
  mCloseBase,  // 299 of the common object class: release
  mCloseData,  // 299 of a data object: end of a table's rows, or release
  mCloseFactoid,
  mCloseTemplate,
  mOpenGroup,
  mNote,
  mGraph,
  mMarkOutput,
  mTitle,
  mBegin,
  mQuery,
  mRelease,
};

const char* methodName(int m) {
  switch (m) {
    case mCreate:
      return "rvkCreate";
    case mAddColumn:
      return "rvkAddColumn";
    case mCommit:
      return "rvkCommit";
    case mAddItem:
      return "rvkAddItem";
    case mOpenTemplate:
      return "rvkOpenTemplate";
    case mAddRow:
      return "rvkAddRow";
    case mCloseBase:
      return "rvkClose(object)";
    case mCloseData:
      return "rvkClose(data)";
    case mCloseFactoid:
      return "rvkClose(factoid)";
    case mCloseTemplate:
      return "rvkCloseTemplate";
    case mOpenGroup:
      return "rvkOpenGroup";
    case mNote:
      return "rvkNote";
    case mGraph:
      return "rvkGraph";
    case mMarkOutput:
      return "rvkMarkOutput";
    case mTitle:
      return "rvkTitle";
    case mBegin:
      return "rvkBegin";
    case mQuery:
      return "query(2)";
    case mRelease:
      return "release(4)";
  }
  return "?";
}

int keyedTrampoline(void* object, void* data, int integer, int count,
                    outputAttribute* entries) {
  return static_cast<reportWriter*>(data)->call(object, integer, count,
                                                  entries);
}

int queryTrampoline(void* object, void* classWord, int, int count,
                    outputAttribute* entries) {
  return static_cast<reportWriter*>(classWord)->call(object, mQuery, count,
                                                       entries);
}

int releaseTrampoline(void* object, void* classWord, int, int count,
                      outputAttribute* entries) {
  return static_cast<reportWriter*>(classWord)->call(object, mRelease, count,
                                                       entries);
}

int deadRoutine(void*, void*, int, int, outputAttribute*) {
  return kRvkBadHandle;
}

constexpr std::uint32_t kMask = 7;  // eight buckets per class

// One class record with its buckets, method records and entries.
struct classTable {
  rvkClass cls;
  const rvkMethodEntry* buckets[kMask + 1] = {};
  std::vector<std::unique_ptr<rvkMethodRecord>> records;
  std::vector<std::unique_ptr<rvkMethodEntry>> entries;

  classTable(const rvkClass* parent, void* owner, bool withRoutines) {
    cls.parent = parent;
    cls.buckets = buckets;
    cls.mask = kMask;
    cls.classWord = owner;
    cls.query = withRoutines ? &queryTrampoline : &deadRoutine;
    cls.release = withRoutines ? &releaseTrampoline : &deadRoutine;
  }

  void add(std::uint32_t key, int method, void* owner) {
    auto rec = std::make_unique<rvkMethodRecord>();
    rec->routine = &keyedTrampoline;
    rec->integer = method;
    auto e = std::make_unique<rvkMethodEntry>();
    e->key = key;
    e->data = owner;
    e->record = rec.get();
    e->next = buckets[key & kMask];  // newest first in its bucket
    buckets[key & kMask] = e.get();
    records.push_back(std::move(rec));
    entries.push_back(std::move(e));
  }
};

}  // namespace

struct reportWriter::classes {
  classTable base, root, manager, data, factoid, table, group, dead;

  explicit classes(reportWriter* owner)
      : base(nullptr, owner, true),
        root(&base.cls, owner, true),
        manager(&base.cls, owner, true),
        data(&base.cls, owner, true),
        factoid(&base.cls, owner, true),
        table(&base.cls, owner, true),
        group(&base.cls, owner, true),
        dead(nullptr, owner, false) {
    base.add(rvk::kClose, mCloseBase, owner);
    root.add(rvk::kCreate, mCreate, owner);
    manager.add(rvk::kCreate, mCreate, owner);
    manager.add(rvk::kOpenTemplate, mOpenTemplate, owner);
    manager.add(rvk::kCloseTemplate, mCloseTemplate, owner);
    manager.add(rvk::kOpenGroup, mOpenGroup, owner);
    manager.add(rvk::kNote, mNote, owner);
    manager.add(rvk::kGraph, mGraph, owner);
    manager.add(rvk::kMarkOutput, mMarkOutput, owner);
    manager.add(rvk::kTitle, mTitle, owner);
    manager.add(rvk::kBegin, mBegin, owner);
    data.add(rvk::kAddColumn, mAddColumn, owner);
    data.add(rvk::kCommit, mCommit, owner);
    data.add(rvk::kAddRow, mAddRow, owner);
    data.add(rvk::kClose, mCloseData, owner);
    factoid.add(rvk::kAddItem, mAddItem, owner);
    factoid.add(rvk::kClose, mCloseFactoid, owner);
  }

  const rvkClass* of(objKind k) const {
    switch (k) {
      case objKind::root:
        return &root.cls;
      case objKind::manager:
        return &manager.cls;
      case objKind::data:
        return &data.cls;
      case objKind::factoid:
        return &factoid.cls;
      case objKind::table:
        return &table.cls;
      case objKind::group:
        return &group.cls;
    }
    return &dead.cls;
  }
};

// ---------------------------------------------------------------------------
// The active system for the text-value and output-root services

namespace {
reportWriter* gActive = nullptr;
}

reportWriter* activeReportWriter() { return gActive; }
void setActiveReportWriter(reportWriter* writer) { gActive = writer; }

reportWriter::reportWriter(settings s)
    : settings_(std::move(s)), classes_(std::make_unique<classes>(this)) {}

reportWriter::~reportWriter() {
  if (gActive == this) gActive = nullptr;
}

// ---------------------------------------------------------------------------
// Text values

textValue reportWriter::makeText(std::string_view t) {
  auto [at, added] = textIndex_.try_emplace(std::string(t), 0);
  if (added) {
    texts_.emplace_back(t);
    at->second = static_cast<std::uint32_t>(texts_.size());
  }
  return (static_cast<textValue>(generation_) << 32) | at->second;
}

textValue reportWriter::makeMessage(int catalogue, int number,
                                      std::span<const msgArg> args) {
  if (formatter_) return makeText(formatter_(catalogue, number, args));
  // No catalogue attached: the number and the arguments, so nothing is lost.
  std::string t =
      "[" + std::to_string(catalogue) + "/" + std::to_string(number) + "]";
  for (const msgArg& a : args) t += " " + argumentText(a);
  return makeText(t);
}

std::string_view reportWriter::text(textValue v) const {
  const auto gen = static_cast<std::uint32_t>(v >> 32);
  const auto index = static_cast<std::uint32_t>(v & 0xFFFFFFFFu);
  if (gen != generation_ || index == 0 || index > texts_.size()) return {};
  return texts_[index - 1];
}

// ---------------------------------------------------------------------------
// Handles

void* reportWriter::newHandle(std::unique_ptr<object> obj) {
  static std::uint64_t nextId = 1;
  rvkObjectHead& block = blocks_.emplace_back();
  block.cls = classes_->of(obj->kind);
  obj->id = nextId++;
  void* handle = &block;
  obj->handle = handle;
  objects_[handle] = std::move(obj);
  return handle;
}

reportWriter::object* reportWriter::lookup(void* handle) {
  if (handle == nullptr) return nullptr;
  auto it = objects_.find(handle);
  if (it == objects_.end() || it->second->released) return nullptr;
  return it->second.get();
}

void reportWriter::releaseHandle(void* handle) {
  auto it = objects_.find(handle);
  if (it == objects_.end()) return;
  object& o = *it->second;
  o.released = true;
  o.columns.clear();
  o.columns.shrink_to_fit();
  o.fields.clear();
  o.fields.shrink_to_fit();
  o.openTables.clear();
  o.node = nullptr;
  o.implicitTable = nullptr;
  static_cast<rvkObjectHead*>(handle)->cls = &classes_->dead.cls;
  // The handle's block stays (a stale handle answers "bad handle"); the
  // object itself is no longer needed, except by the recording of calls.
  if (settings_.streamListing && !recording_) objects_.erase(it);
}

// ---------------------------------------------------------------------------
// The tree

item* reportWriter::container() {
  if (current_ == nullptr) return nullptr;
  if (!open_.empty()) return open_.back();
  item& root = current_->root;
  if (!root.children.empty() && root.children.back()->byGroup)
    return root.children.back().get();
  return &root;
}

item* reportWriter::append(std::unique_ptr<item> it) {
  item* c = container();
  if (c == nullptr) return nullptr;
  c->children.push_back(std::move(it));
  return c->children.back().get();
}

void reportWriter::startByGroup(const std::string& byline) {
  if (current_ == nullptr) return;
  open_.clear();
  auto g = std::make_unique<item>();
  g->type = item::group;
  g->byGroup = true;
  g->label = byline;
  if (g->label.empty())
    g->label = "BY group " + std::to_string(current_->byGroups + 1);
  ++current_->byGroups;
  if (settings_.streamListing) streamFinishedItems();
  current_->root.children.push_back(std::move(g));
}

void reportWriter::streamFinishedItems() {
  step& s = *current_;
  auto& children = s.root.children;
  // Items that an open object still fills stay, and so does all after the
  // first of them.
  std::unordered_set<const item*> inUse;
  for (const auto& [handle, o] : objects_)
    if (!o->released) {
      if (o->node != nullptr) inUse.insert(o->node);
      if (o->implicitTable != nullptr) inUse.insert(o->implicitTable);
    }
  for (const item* g : open_) inUse.insert(g);
  std::size_t done = 0;
  std::vector<const item*> pending;
  for (; done < children.size(); ++done) {
    bool used = false;
    pending.assign(1, children[done].get());
    while (!pending.empty() && !used) {
      const item* it = pending.back();
      pending.pop_back();
      used = inUse.count(it) != 0;
      for (const auto& c : it->children) pending.push_back(c.get());
    }
    if (used) break;
  }
  if (done == 0) return;
  std::string text;
  if (!s.headListed) text = listingHead(s);
  s.headListed = true;
  text += listingOfItems(s, 0, done);
  if (!writeListing(text)) deliveryFailed_ = true;
  // Graphs find their tables by data reference; those of the items given
  // back go too.
  pending.clear();
  for (std::size_t k = 0; k < done; ++k) pending.push_back(children[k].get());
  while (!pending.empty()) {
    const item* it = pending.back();
    pending.pop_back();
    if (it->data != nullptr) tables_.erase(it->data->id);
    for (const auto& c : it->children) pending.push_back(c.get());
  }
  children.erase(children.begin(),
                 children.begin() + static_cast<std::ptrdiff_t>(done));
}

bool reportWriter::writeListing(const std::string& text) {
  if (text.empty()) return true;
  if (!settings_.listingPath.empty()) {
    std::ofstream out(settings_.listingPath,
                      listingStarted_ ? std::ios::app : std::ios::trunc);
    out << text;
    out.close();  // the data reach the file, or the failure shows
    listingStarted_ = true;
    return !out.fail();
  }
  if (settings_.listingToStdout) {
    std::cout << text << std::flush;
    return std::cout.good();
  }
  return true;
}

int reportWriter::makeRoot(void** root) {
  if (root == nullptr) return kRvkBadArgument;
  try {
    auto s = std::make_unique<step>();
    s->number = static_cast<int>(run_.steps.size()) + 1;
    s->root.type = item::group;
    run_.steps.push_back(std::move(s));
    current_ = run_.steps.back().get();
    open_.clear();
    auto obj = std::make_unique<object>();
    obj->kind = objKind::root;
    obj->stp = current_;
    *root = newHandle(std::move(obj));
    return 0;
  } catch (const std::bad_alloc&) {
    return kRvkNoMemory;
  }
}

void reportWriter::finishStep(step& s) {
  s.finished = true;
  if (current_ == &s) {
    open_.clear();
    current_ = nullptr;
  }
  ++generation_;
  texts_.clear();
  textIndex_.clear();
}

// ---------------------------------------------------------------------------
// Attribute values

std::string reportWriter::textOf(const outputAttribute& a) const {
  switch (a.type) {
    case rvk::kText:
      return std::string(text(a.value.text));
    case rvk::kCounted:
      if (a.data == nullptr || a.count <= 0) return {};
      return std::string(static_cast<const char*>(a.data),
                         static_cast<std::size_t>(a.count));
    case rvk::kChar:
      return std::string(1, a.value.character);
    case rvk::kInt:
    case rvk::kIntValue:
      return std::to_string(a.value.integer);
    case rvk::kDouble:
      return formatBest(a.value.real, 12);
    case rvk::kFlag:
      return a.value.word.flag ? "1" : "0";
  }
  return {};
}

cell reportWriter::valueOf(const outputAttribute& a) const {
  switch (a.type) {
    case rvk::kText:
    case rvk::kCounted:
    case rvk::kChar:
      return cell::ofText(textOf(a));
    case rvk::kInt:
    case rvk::kIntValue:
      return cell::ofInteger(a.value.integer);
    case rvk::kDouble:
      return cell::ofNumber(a.value.real);
    case rvk::kFlag:
      return cell::ofInteger(a.value.word.flag ? 1 : 0);
  }
  return {};
}

// ---------------------------------------------------------------------------
// Dispatch

int reportWriter::call(void* handle, int method, int count,
                         outputAttribute* e) {
  if (count < 0 || (count > 0 && e == nullptr)) return kRvkBadArgument;
  ++calls_;
  int status = 0;
  bool forced = false;
  if (auto f = forced_.find(calls_); f != forced_.end()) {
    status = f->second;
    forced_.erase(f);
    forced = true;
  } else {
    try {
      object* self = lookup(handle);
      if (self == nullptr) {
        status = kRvkBadHandle;
      } else {
        switch (method) {
          case mCreate:
            status = createObject(*self, count, e);
            break;
          case mAddColumn:
            status = addColumn(*self, count, e);
            break;
          case mCommit:
            status = commit(*self);
            break;
          case mAddItem:
            status = addItem(*self, count, e);
            break;
          case mOpenTemplate:
            status = openTemplate(*self, count, e);
            break;
          case mAddRow:
            status = addRow(*self);
            break;
          case mCloseData:
            status = closeData(*self, count, e);
            break;
          case mCloseFactoid:
            status = closeFactoid(*self, count, e);
            break;
          case mCloseTemplate:
            status = closeTemplate(*self, count, e);
            break;
          case mOpenGroup:
            status = openGroup(*self, count, e);
            break;
          case mNote:
            status = note(*self, count, e);
            break;
          case mGraph:
            status = graph(*self, count, e);
            break;
          case mMarkOutput:
            status = markOutput(*self, count, e);
            break;
          case mTitle:
            status = title(*self, count, e);
            break;
          case mBegin:
            status = 0;
            break;
          case mQuery:
            status = query(*self, count, e);
            break;
          case mCloseBase:
          case mRelease:
            status = release(handle, *self);
            break;
          default:
            status = kRvkNoMethod;
            break;
        }
      }
    } catch (const std::bad_alloc&) {
      status = kRvkNoMemory;
    } catch (const std::exception&) {
      status = kRvkBadState;
    }
  }
  if (recording_) {
    std::string line = describe(method, handle, count, e);
    char buf[32];
    std::snprintf(buf, sizeof buf, " -> %d", status);
    line += buf;
    if (forced) line += " (forced)";
    recorded_.push_back(line);
    if (!settings_.recordPath.empty()) {
      std::ofstream out(settings_.recordPath, std::ios::app);
      out << line << '\n';
    }
  }
  return status;
}

std::string reportWriter::entryText(const outputAttribute& a) const {
  std::string s = std::to_string(a.key) + ":" + std::to_string(a.type);
  switch (a.type) {
    case rvk::kChar:
      return s + "='" + std::string(1, a.value.character) + "'";
    case rvk::kInt:
    case rvk::kIntValue:
      return s + "=" + std::to_string(a.value.integer);
    case rvk::kDouble:
      return s + "=" + formatBest(a.value.real, 16);
    case rvk::kFlag:
      return s + "=" + (a.value.word.flag ? "true" : "false");
    case rvk::kHandle: {
      if (a.value.handle == nullptr) return s + "=null";
      auto it = objects_.find(a.value.handle);
      if (it == objects_.end()) return s + "=?";
      static const char* kinds[] = {"root",    "manager", "data",
                                    "factoid", "table",   "group"};
      return s + "=" + kinds[static_cast<int>(it->second->kind)] + "#" +
             std::to_string(it->second->id);
    }
    case rvk::kField:
      return s + "=field";
    case rvk::kCounted:
      return s + "=\"" + textOf(a) + "\"";
    case rvk::kArray:
      return s + "=[" + std::to_string(a.count) + "]";
    case rvk::kText:
      return a.value.text == 0 ? s + "=empty" : s + "=\"" + textOf(a) + "\"";
    case rvk::kPointer:
      return s + "=ptr";
  }
  return s;
}

std::string reportWriter::describe(int method, void* handle, int count,
                                     const outputAttribute* e) const {
  std::string line = "#" + std::to_string(calls_) + " " + methodName(method);
  auto it = objects_.find(handle);
  if (it != objects_.end()) {
    static const char* kinds[] = {"root",    "manager", "data",
                                  "factoid", "table",   "group"};
    line += " on " + std::string(kinds[static_cast<int>(it->second->kind)]) +
            "#" + std::to_string(it->second->id);
  }
  line += " [";
  for (int i = 0; i < count; ++i) {
    if (i > 0) line += ", ";
    line += entryText(e[i]);
  }
  line += "]";
  return line;
}

// ---------------------------------------------------------------------------
// Methods

namespace {

outputAttribute* findKey(int count, outputAttribute* e, std::uint16_t key) {
  for (int i = 0; i < count; ++i)
    if (e[i].key == key) return &e[i];
  return nullptr;
}

// Collects the 311/287 pairs of the entries, in order.
template <class F>
void eachVariable(int count, outputAttribute* e, F&& f) {
  for (int i = 0; i + 1 < count; ++i)
    if (e[i].key == rvk::kVarName && e[i + 1].key == rvk::kValue) {
      f(e[i], e[i + 1]);
      ++i;
    }
}

}  // namespace

int reportWriter::createObject(object& self, int count, outputAttribute* e) {
  outputAttribute* out = findKey(count, e, rvk::kHandleOut);
  outputAttribute* cw = findKey(count, e, rvk::kClassWord);
  outputAttribute* sys = findKey(count, e, rvk::kSystem);
  if (out == nullptr || out->type != rvk::kHandle || cw == nullptr)
    return kRvkBadArgument;
  if (sys != nullptr && textOf(*sys) != "rvk") return kRvkBadArgument;
  const std::string word = textOf(*cw);
  auto obj = std::make_unique<object>();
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
          case rvk::kHeading310:
          case rvk::kHeading377:
            if (auto t = textOf(e[i]); !t.empty()) it->headings.push_back(t);
            break;
        }
      }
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
        if (i + 1 < count && e[i + 1].key == rvk::kValue) {
          c.variables.push_back({textOf(a), valueOf(e[i + 1])});
          ++i;
        }
        break;
    }
  }
  const bool typeKnown = c.type == rvk::kColControl || c.type == rvk::kColInt ||
                         c.type == rvk::kColInt4 || c.type == rvk::kColDouble ||
                         c.type == rvk::kColText;
  if (c.name.empty() || !typeKnown || field == nullptr) return kRvkBadArgument;
  if (c.type == rvk::kColText && c.textLength == 0) return kRvkBadArgument;
  self.columns.push_back(std::move(c));
  self.fields.push_back(field);
  return 0;
}

int reportWriter::commit(object& self) {
  if (self.committed) return kRvkBadState;
  self.committed = true;
  return 0;
}

int reportWriter::addRow(object& self) {
  if (!self.committed) return kRvkBadState;
  std::vector<cell> row;
  row.reserve(self.columns.size());
  for (std::size_t j = 0; j < self.columns.size(); ++j)
    row.push_back(readField(self.columns[j], self.fields[j]));
  bool placed = false;
  for (void* th : self.openTables) {
    object* t = lookup(th);
    if (t == nullptr || t->node == nullptr) continue;
    t->node->data->rows.push_back(row);
    placed = true;
  }
  if (!placed) {
    // Rows with no table open over the object still reach the output, in a
    // table of their own laid out from the object's columns.
    if (self.implicitTable == nullptr) {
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
  if (count == 0) return release(nullptr, self);
  // {291 = 1} or {300 = 1}: the rows of the current table are complete; the
  // object stays and takes the rows of the next table.
  self.implicitTable = nullptr;
  return 0;
}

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
  if (!hasValue) row.values.push_back(cell{});
  auto& rows = self.node->rows;
  if (column >= 2 && !rows.empty()) {
    // A further value of the last row, in its column of a side-by-side
    // factoid.
    auto& values = rows.back().values;
    if (values.size() < static_cast<std::size_t>(column))
      values.resize(static_cast<std::size_t>(column));
    values[static_cast<std::size_t>(column) - 1] = row.values.front();
    return 0;
  }
  rows.push_back(std::move(row));
  return 0;
}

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
    } else if (e[i].key == rvk::kHeading377 || e[i].key == rvk::kHeading310) {
      if (auto t = textOf(e[i]); !t.empty()) f.headings.push_back(t);
    }
  }
  f.closed = true;
  return 0;
}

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
      case rvk::kHeading310:
      case rvk::kHeading377:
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
  if (findKey(count, e, rvk::kName) == nullptr) it->name = data->name;
  if (findKey(count, e, rvk::kLabel) == nullptr) it->label = data->label;
  it->data = std::make_shared<tableData>();
  it->data->id = nextDataId_++;
  it->data->columns = data->columns;
  it->data->vars = it->vars;
  tables_[it->data->id] = it->data;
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
  data->implicitTable = nullptr;
  out->value.handle = th;
  if (ref != nullptr && ref->value.pointer != nullptr) {
    auto* r = static_cast<rvkDataRef*>(ref->value.pointer);
    r->word[0] = id;
    r->word[1] = 0;
  }
  return 0;
}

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
    } else if (e[i].key == rvk::kHeading377 || e[i].key == rvk::kHeading310) {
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
      case rvk::kGroupName288:
        if (trimRight(textOf(e[i])) == "_NAME_") g->variableGroup = true;
        break;
    }
  }
  item* node = append(std::move(g));
  if (node == nullptr) return kRvkBadState;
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
  if (findKey(count, e, rvk::kNoteText) == nullptr) return kRvkBadArgument;
  return append(std::move(n)) == nullptr ? kRvkBadState : 0;
}

int reportWriter::graph(object& self, int count, outputAttribute* e) {
  if (self.kind != objKind::manager || self.stp == nullptr ||
      self.stp->finished)
    return kRvkBadState;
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
      case rvk::kHeading310:
      case rvk::kHeading377:
        if (auto t = textOf(a); !t.empty()) g->headings.push_back(t);
        break;
      case rvk::kGraphData: {
        if (a.type != rvk::kArray || a.data == nullptr) break;
        const auto* words = static_cast<const std::uint64_t*>(a.data);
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

namespace {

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

}  // namespace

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
  self.stp->title = textOf(*t);
  return 0;
}

int reportWriter::query(object& self, int count, outputAttribute* e) {
  if (self.kind != objKind::manager) return kRvkBadArgument;
  for (int i = 0; i < count; ++i) {
    if (e[i].key != rvk::kGraphsOn || e[i].type != rvk::kFlag)
      return kRvkBadArgument;
    e[i].value.word.flag = settings_.graphics ? 1 : 0;
  }
  return 0;
}

int reportWriter::release(void* handle, object& self) {
  if (handle == nullptr) handle = self.handle;
  switch (self.kind) {
    case objKind::manager:
      if (self.stp != nullptr && !self.stp->finished) {
        finishStep(*self.stp);
        releaseHandle(handle);
        deliver(false);
        return deliveryFailed_ ? kRvkWriteFailed : 0;
      }
      break;
    case objKind::data:
      self.openTables.clear();
      self.implicitTable = nullptr;
      break;
    case objKind::table:
      if (self.node != nullptr) self.node->closed = true;
      if (object* d = lookup(self.dataHandle)) {
        auto& v = d->openTables;
        std::erase(v, handle);
      }
      break;
    case objKind::group:
      for (std::size_t i = 0; i < open_.size(); ++i)
        if (open_[i] == self.node) {
          open_.resize(i);
          break;
        }
      break;
    case objKind::root:
    case objKind::factoid:
      break;
  }
  releaseHandle(handle);
  return 0;
}

// ---------------------------------------------------------------------------
// Delivery

void reportWriter::deliver(bool report) {
  bool ok = true;
  if (settings_.listingToStdout || !settings_.listingPath.empty()) {
    std::string text;
    for (; listedSteps_ < run_.steps.size(); ++listedSteps_) {
      step& s = *run_.steps[listedSteps_];
      if (!s.finished) break;
      if (!s.headListed) text += listingHead(s);
      s.headListed = true;
      text += listingOfItems(s, 0, s.root.children.size());
      // A streamed step has written everything: its items go back.
      if (settings_.streamListing) s.root.children.clear();
    }
    ok = writeListing(text) && ok;
  }
  if (report && !settings_.htmlPath.empty()) {
    std::ofstream out(settings_.htmlPath, std::ios::trunc);
    out << htmlText();
    out.close();
    ok = ok && !out.fail();
  }
  if (!ok) deliveryFailed_ = true;
}

void reportWriter::finishAll() {
  for (auto& s : run_.steps)
    if (!s->finished) finishStep(*s);
  deliver(true);
}

std::string reportWriter::htmlText() const { return htmlOfRun(run_); }

std::string reportWriter::listingText() const {
  std::string text;
  for (const auto& s : run_.steps) text += listingOfStep(*s);
  return text;
}

// ---------------------------------------------------------------------------
// Host routines of the service table

textValue hostXtvlit(const char* text, int length) {
  reportWriter* writer = activeReportWriter();
  if (writer == nullptr || text == nullptr) return 0;
  try {
    const std::size_t n =
        length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    return writer->makeText(std::string_view(text, n));
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

textValue hostXtvbuf(const char* text, int length) {
  if (length < 0) return 0;
  return hostXtvlit(text, length);
}

textValue hostXtvmsg(int catalogue, int number) {
  reportWriter* writer = activeReportWriter();
  if (writer == nullptr) return 0;
  try {
    return writer->makeMessage(catalogue, number, {});
  } catch (const std::exception&) {
    return 0;
  }
}

textValue hostXtvmsga(int catalogue, int number,
                      std::initializer_list<msgArg> args) {
  reportWriter* writer = activeReportWriter();
  if (writer == nullptr) return 0;
  try {
    return writer->makeMessage(catalogue, number,
                            std::span<const msgArg>(args.begin(), args.size()));
  } catch (const std::exception&) {
    return 0;
  }
}

int hostXbystart(int) {
  reportWriter* writer = activeReportWriter();
  if (writer == nullptr) return 0;
  try {
    writer->startByGroup(writer->currentByLine());
  } catch (const std::exception&) {
    return kRvkNoMemory;
  }
  return 0;
}

int hostXoutroot(void** root, hostSession*) {
  reportWriter* writer = activeReportWriter();
  if (writer == nullptr) return kRvkBadState;
  return writer->makeRoot(root);
}

}  // namespace zov::host::report
