/*
 * Funnels calls on report objects into one numbered dispatcher, `reportWriter::call`, which turns
 * a method code into the matching member function and its outcome into an integer status. The
 * trampolines are plain functions that recover the writer from a `void*` argument and forward to
 * it. Each accepted call advances a counter, and that number both selects forced statuses and
 * labels the recorded line. When recording is on, the line is built after the method has run, so
 * it shows the state the call left behind.
 */
#include "host/report/dispatch.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <new>
#include <string>

#include "host/report/format.h"
#include "host/report/object_records.h"
#include "host/report/writer.h"

namespace zov::host::report {

// The names are used only for the text of recorded lines; a code without a case gives "?", so a
// new method needs a case here as well as in the dispatcher.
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

// The method code travels in `integer` and the writer in `data`, so this one routine can reach
// every case of the dispatcher.
int keyedTrampoline(void* object, void* data, int integer, int count,
                    outputAttribute* entries) {
  return static_cast<reportWriter*>(data)->call(object, integer, count,
                                                entries);
}

// The method is fixed here and the unnamed integer argument is ignored; the writer comes from the
// class word instead of a data pointer.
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

// Has the trampolines' signature but touches none of its arguments, so it answers with a status
// even when the pointers no longer lead anywhere.
int deadRoutine(void*, void*, int, int, outputAttribute*) {
  return kRvkBadHandle;
}

// ---------------------------------------------------------------------------
// Dispatch

int reportWriter::call(void* handle, int method, int count,
                       outputAttribute* e) {
  // A count of 0 with null entries is accepted. A refused call returns before the counter moves,
  // so it takes no number, uses up no forced status and leaves no recorded line.
  if (count < 0 || (count > 0 && e == nullptr)) return kRvkBadArgument;
  ++calls_;
  int status = 0;
  bool forced = false;
  // A forced status replaces the whole call: the handle is not looked up and no method runs. With
  // an entry for 3, the third accepted call returns that status, and erasing the entry makes it
  // apply once.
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
          // Succeeds without doing anything, but only for a handle that the lookup knows.
          case mBegin:
            status = 0;
            break;
          case mQuery:
            status = query(*self, count, e);
            break;
          // Both codes end in the same release, which takes the raw handle as well as the object
          // found for it.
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
      // This handler must come before the general one, because `std::bad_alloc` derives from
      // `std::exception` and would otherwise be reported as a bad state.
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
    // The file is opened for appending and closed again for each line, so earlier lines are kept
    // and each is written out before the call returns.
    if (!settings_.recordPath.empty()) {
      std::ofstream out(settings_.recordPath, std::ios::app);
      out << line << '\n';
    }
  }
  return status;
}

// The text starts with key and type number, and the type decides which member of the value is
// read. A type without a case yields just that prefix, such as "7:99" for key 7 and type 99.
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
      // The pointer is only compared with the known handles, not followed, so an unknown one
      // prints as "?".
      auto it = objects_.find(a.value.handle);
      if (it == objects_.end()) return s + "=?";
      // Indexed by the numeric value of the object's kind, so the order must match that
      // enumeration; `describe` holds a second copy to keep in step.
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

// An add-row call numbered 4 on data object 2 without entries gives "#4 rvkAddRow on data#2 []",
// to which the dispatcher adds " -> 0" on status 0. The " on ..." part is left out when the handle
// is not among the known objects.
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

}  // namespace zov::host::report
