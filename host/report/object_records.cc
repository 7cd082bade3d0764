/*
 * Builds the dispatch tables behind the report writer's handles and picks the one for a kind of
 * object. The constructor ties each key to a method number, with the writer as the entry's data.
 * Six classes have base as their parent and keep the address of base.cls, so a built set must stay
 * where it is in memory.
 */
#include "host/report/object_records.h"

namespace zov::host::report {

reportWriter::classes::classes(reportWriter* owner)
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

const rvkClass* reportWriter::classes::of(objKind k) const {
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
  // A value outside the listed kinds gets the class without keys, whose query and release are both
  // deadRoutine.
  return &dead.cls;
}

}  // namespace zov::host::report
