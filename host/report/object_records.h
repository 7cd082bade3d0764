// The records behind the report writer's handles: one object record per
// handle, and the class records (with their method buckets) that every
// handle block points to.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/report/dispatch.h"
#include "host/report/document.h"
#include "host/report/writer.h"
#include "zov/rvk.h"

namespace zov::host::report {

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

struct reportWriter::classes {
  classTable base, root, manager, data, factoid, table, group, dead;

  explicit classes(reportWriter* owner);
  // The class record of a kind of object.
  const rvkClass* of(objKind k) const;
};

}  // namespace zov::host::report
