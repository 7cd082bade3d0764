// The report writer of the host: the RVK output objects that the
// module drives by keyed calls, the text values of their attribute entries,
// and the delivery of each step's output tree to a plain-text listing and a
// self-contained HTML report.
//
// Object model.  Every handle the module receives points to a block whose
// first word is an `rvkClass` (zov/rvk.h).  The classes form chains: the
// manager, data object, factoid, table and group classes all have the common
// object class as parent, which answers the close key (299) by releasing the
// object; the data-object and factoid classes answer 299 themselves.  The
// root class answers only the creation of the manager.  Released handles
// keep their block with a class that answers every call with kRvkBadHandle,
// so a stale handle is an error status, never a crash.
//
// Test hooks: a recording mode that writes every call with its entries in
// order, and forced statuses that make the n-th call return a chosen
// negative status without doing anything.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/report/document.h"
#include "zov/bind/msgarg.h"
#include "zov/bind/output.h"
#include "zov/host_context.h"
#include "zov/rvk.h"

namespace zov::host::report {

class htmlReport;

struct settings {
  std::string listingPath;       // empty: standard output (when enabled)
  bool listingToStdout = false;  // write the listing to standard output
  std::string htmlPath;          // empty: no HTML report
  std::string recordPath;        // empty: recording kept in memory only
  bool graphics = true;          // the manager's graphics flag (1334)
  // Write the listing and draw the HTML report of each BY group when the
  // next one starts, and give its output back once written, so a step of
  // many BY groups holds one group's output at a time (the report keeps
  // only its contents list in memory and is put together at the end).
  bool streamListing = false;
};

// Formats catalogue message `number` with its arguments (the host's message
// catalogues).
using messageFormatter = std::function<std::string(
    int catalogue, int number, std::span<const msgArg> args)>;

class reportWriter {
 public:
  explicit reportWriter(settings s = {});
  ~reportWriter();
  reportWriter(const reportWriter&) = delete;
  reportWriter& operator=(const reportWriter&) = delete;

  // ---- services installed in the host's table ----
  textValue makeText(std::string_view text);
  textValue makeMessage(int catalogue, int number,
                        std::span<const msgArg> args);
  // The text of a value; "" for 0 or a value of an earlier step.
  std::string_view text(textValue v) const;
  // xoutroot: a new step and its root object.
  int makeRoot(void** root);

  void setFormatter(messageFormatter f) { formatter_ = std::move(f); }
  // Told once per output that cannot be written: which ("listing",
  // "report"), its file ("" for standard output) and the system's error
  // number.
  using deliveryReport =
      std::function<void(const char*, const std::string&, int)>;
  void setDeliveryReport(deliveryReport r) { deliveryReport_ = std::move(r); }
  // New destinations and graphics flag (the files are written from the next
  // delivery on; a new listing file starts empty).
  void configure(const settings& s) {
    settings_ = s;
    listingStarted_ = false;
    startReport();
  }
  // Finishes every step and delivers (the end of a run).
  void finishAll();

  // ---- the run's structure ----
  // A new BY group of the current step: later items go under it.  Called by
  // the host's BY-group service with the group's BY line.
  void startByGroup(const std::string& byline);
  // Where xbystart takes the BY line of the group that starts (the data
  // engine's BY line of DATA=); without a source the group is labelled by
  // its number.
  void setByLineSource(std::function<std::string()> source) {
    byLineSource_ = std::move(source);
  }
  std::string currentByLine() const {
    return byLineSource_ ? byLineSource_() : std::string();
  }
  void setGraphics(bool on) { settings_.graphics = on; }
  bool graphics() const { return settings_.graphics; }

  // ---- test hooks ----
  void setRecording(bool on) { recording_ = on; }
  const std::vector<std::string>& recorded() const { return recorded_; }
  void clearRecorded() { recorded_.clear(); }
  // The n-th call from now (1 = the next one) returns `status`.
  void failCall(long n, int status) { forced_[calls_ + n] = status; }
  long callCount() const { return calls_; }

  // ---- delivery ----
  const run& document() const { return run_; }
  // The listing and the HTML report of everything so far.
  std::string listingText() const;
  std::string htmlText() const;
  // True when a listing or report file could not be written.
  bool deliveryFailed() const { return deliveryFailed_; }
  // True when a listing or report file could not be written for want of
  // memory: that is memory running out, not a file that cannot be written.
  bool memoryFailed() const { return memoryFailed_; }
  // Writes the listing of finished steps not yet written (when a step's
  // manager is closed), and with `report` the HTML report of the whole run
  // (once, at the end of the run: finishAll).
  void deliver(bool report);

  // Dispatch of the class routines (public for the routines' trampolines).
  int call(void* object, int method, int count, outputAttribute* entries);

 private:
  struct object;
  enum class objKind : int { root, manager, data, factoid, table, group };

  object* lookup(void* handle);
  void* newHandle(std::unique_ptr<object> obj);
  void releaseHandle(void* handle);
  item* container();
  item* append(std::unique_ptr<item> it);
  void finishStep(step& s);
  // Streamed listing: writes the finished items of the current step that no
  // open object still fills, and gives them back.
  void streamFinishedItems();
  bool writeListing(const std::string& text);
  std::string describe(int method, void* obj, int count,
                       const outputAttribute* e) const;
  std::string entryText(const outputAttribute& a) const;

  // The methods.
  int createObject(object& self, int count, outputAttribute* e);
  int addColumn(object& self, int count, outputAttribute* e);
  int commit(object& self);
  int addRow(object& self);
  int closeData(object& self, int count, outputAttribute* e);
  int addItem(object& self, int count, outputAttribute* e);
  int closeFactoid(object& self, int count, outputAttribute* e);
  int openTemplate(object& self, int count, outputAttribute* e);
  int closeTemplate(object& self, int count, outputAttribute* e);
  int openGroup(object& self, int count, outputAttribute* e);
  int note(object& self, int count, outputAttribute* e);
  int graph(object& self, int count, outputAttribute* e);
  int markOutput(object& self, int count, outputAttribute* e);
  int title(object& self, int count, outputAttribute* e);
  int query(object& self, int count, outputAttribute* e);
  int release(void* handle, object& self);

  cell valueOf(const outputAttribute& a) const;
  std::string textOf(const outputAttribute& a) const;

  settings settings_;
  messageFormatter formatter_;
  std::function<std::string()> byLineSource_;
  run run_;
  step* current_ = nullptr;
  std::vector<item*> open_;  // open groups of the current step, innermost last
  std::uint64_t nextDataId_ = 1;
  std::unordered_map<std::uint64_t, std::shared_ptr<tableData>> tables_;

  // Handles: each live or released handle block, and its object.
  std::unordered_map<const void*, std::unique_ptr<object>> objects_;
  // Every handle block ever made (a deque: blocks never move, and a run of
  // many BY groups makes many small blocks).
  std::deque<rvkObjectHead> blocks_;
  // With a streamed listing, the blocks released in a BY group are made
  // again from the next group on (the module holds no handle across groups;
  // until then a stale handle still answers "bad handle").
  std::vector<rvkObjectHead*> releasedBlocks_;
  std::vector<rvkObjectHead*> freeBlocks_;

  // Text values of the current step: value = (generation << 32) | index.
  std::uint32_t generation_ = 1;
  // (A deque: a text stays in place, so that the index can view it.)
  std::deque<std::string> texts_;
  // Each distinct text of the step once: a step of many BY groups makes the
  // same titles again and again.
  std::unordered_map<std::string_view, std::uint32_t> textIndex_;
  // With a streamed listing, the texts made within a BY group are given
  // back when the next group starts (the module holds none across groups):
  // texts_[0, stepTexts_) are those made before the first group, valid from
  // generation stepGeneration_ on; the others only in generation_.
  std::size_t stepTexts_ = 0;
  std::uint32_t stepGeneration_ = 1;
  // As a BY group starts with a streamed listing: gives back the texts and
  // the released handle blocks of the groups before it, so a step of many
  // groups holds one group's at a time.
  void giveBackGroup();
  // The streamed HTML report (with streamListing and an HTML path).
  std::unique_ptr<htmlReport> html_;
  void startReport();

  bool recording_ = false;
  std::vector<std::string> recorded_;
  long calls_ = 0;
  std::map<long, int> forced_;
  std::size_t listedSteps_ = 0;
  bool listingStarted_ = false;
  bool deliveryFailed_ = false;
  bool memoryFailed_ = false;
  deliveryReport deliveryReport_;
  bool listingFailureTold_ = false;
  bool reportFailureTold_ = false;
  // Records a failed delivery and tells it once per output.
  void deliveryFailure(bool listing, const std::string& file, int error);

  struct classes;
  std::unique_ptr<classes> classes_;
};

}  // namespace zov::host::report
