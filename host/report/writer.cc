// The report writer: its text values, handles and output tree, the values
// of attribute entries, and the delivery of the listing and the HTML report.
// The object records and class records are in object_records.cc, the dispatch
// of calls in dispatch.cc, the methods in methods.cc and the host routines in
// host_routines.cc.
#include "host/report/writer.h"

#include <cerrno>
#include <fstream>
#include <iostream>
#include <new>
#include <unordered_set>

#include "host/report/format.h"
#include "host/report/host_routines.h"
#include "host/report/html.h"
#include "host/report/listing.h"
#include "host/report/object_records.h"

namespace zov::host::report {

// The `classes` object receives `this`, so it is tied to this one writer; copying is deleted in
// the header, which keeps that pointer valid.
reportWriter::reportWriter(settings s)
    : settings_(std::move(s)), classes_(std::make_unique<classes>(this)) {
  startReport();
}

// Runs at construction and again from configure(), so whatever a previous streamed report had
// drawn is dropped first, even when the new settings need no streamed report. Without streaming
// `html_` stays null and deliver() builds the report from the whole tree.
void reportWriter::startReport() {
  html_.reset();
  if (settings_.streamListing && !settings_.htmlPath.empty())
    html_ = std::make_unique<htmlReport>(true);
}

// Clears the active writer only if it is this one, so destroying one writer does not detach
// another that has since become active.
reportWriter::~reportWriter() {
  if (activeReportWriter() == this) setActiveReportWriter(nullptr);
}

// ---------------------------------------------------------------------------
// Text values

textValue reportWriter::makeText(std::string_view t) {
  // Indexes start at 1, which leaves 0 to mean "no text". In generation 1 the first text gives (1
  // << 32) | 1, and asking for the same text again gives the same value.
  std::uint32_t index = 0;
  if (auto at = textIndex_.find(t); at != textIndex_.end()) {
    index = at->second;
  } else {
    index = static_cast<std::uint32_t>(texts_.size()) + 1;
    // The map's key must view the string stored in `texts_`, not the caller's `t`, which may be
    // gone after the call.
    textIndex_.emplace(texts_.emplace_back(t), index);
  }
  return (static_cast<textValue>(generation_) << 32) | index;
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
  if (index == 0 || index > texts_.size()) return {};
  // A text made before the first BY group outlives generation changes within its step. With
  // stepTexts_ 3, stepGeneration_ 1 and generation_ 4, index 2 from generation 1 is still found,
  // while index 5 from generation 3 reads as empty.
  const bool stepText =
      index <= stepTexts_ && gen >= stepGeneration_ && gen <= generation_;
  if (gen != generation_ && !stepText) return {};
  return texts_[index - 1];
}

// Relies on startByGroup() having counted the new group already, so a count of 1 means the first
// group is starting.
void reportWriter::giveBackGroup() {
  // Called as group byGroups starts: the first keeps what came before it.
  if (current_->byGroups <= 1) {
    stepTexts_ = texts_.size();
    return;
  }
  // The index entries go before the strings, because their keys view those strings and erasing has
  // to hash and compare them.
  for (std::size_t k = stepTexts_; k < texts_.size(); ++k)
    textIndex_.erase(texts_[k]);
  texts_.resize(stepTexts_);
  // Indexes above stepTexts_ are handed out again in the new group; the new generation keeps an
  // old value from reading a new text under the same index.
  ++generation_;
  freeBlocks_.insert(freeBlocks_.end(), releasedBlocks_.begin(),
                     releasedBlocks_.end());
  releasedBlocks_.clear();
}

// ---------------------------------------------------------------------------
// Handles

void* reportWriter::newHandle(std::unique_ptr<object> obj) {
  static std::uint64_t nextId = 1;
  rvkObjectHead* reused = nullptr;
  if (!freeBlocks_.empty()) {
    reused = freeBlocks_.back();
    freeBlocks_.pop_back();
  }
  // A block's address is the handle, so a reused block gives an address seen before. Its class
  // pointer is overwritten here, which ends its "bad handle" answers.
  rvkObjectHead& block = reused != nullptr ? *reused : blocks_.emplace_back();
  block.cls = classes_->of(obj->kind);
  obj->id = nextId++;
  void* handle = &block;
  obj->handle = handle;
  objects_[handle] = std::move(obj);
  return handle;
}

// Gives null for a null, unknown or already released handle, so one null test covers all three.
reportWriter::object* reportWriter::lookup(void* handle) {
  if (handle == nullptr) return nullptr;
  auto it = objects_.find(handle);
  if (it == objects_.end() || it->second->released) return nullptr;
  return it->second.get();
}

// A second release of the same handle does no harm: either the object is gone from the map and
// nothing happens, or the same fields are cleared again. So a block is not queued twice for reuse.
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
  // These pointers must be dropped because the items they point to can be destroyed once streamed,
  // while a recorded object stays in the map.
  o.node = nullptr;
  o.implicitTable = nullptr;
  static_cast<rvkObjectHead*>(handle)->cls = &classes_->dead.cls;
  // The handle's block stays (a stale handle answers "bad handle"; with a
  // streamed listing, until the next BY group); the object itself is no
  // longer needed, except by the recording of calls.
  if (settings_.streamListing && !recording_) {
    // The reference `o` dangles after this erase, so it must stay the last use of the object.
    objects_.erase(it);
    releasedBlocks_.push_back(static_cast<rvkObjectHead*>(handle));
  }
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

// The group is added to the root only after the streaming below. Added earlier, it would be empty
// and unused, and so would be written and erased as finished before anything was put in it.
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
  if (settings_.streamListing) {
    streamFinishedItems();
    if (!recording_) giveBackGroup();
  }
  current_->root.children.push_back(std::move(g));
}

// Writes the longest run of leading root items that nothing uses, so output order is kept. With
// items A, B and C and an open table inside B, only A is written; C waits behind B although it is
// complete.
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
    // Searches the item's whole subtree with an explicit stack, since an open object may fill an
    // item nested deep inside it.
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
  // The flag is shared with deliver(), so the step's head is written once however many parts the
  // step is written in.
  if (!s.headListed) text = listingHead(s);
  s.headListed = true;
  text += listingOfItems(s, 0, done);
  writeListing(text);  // a failure is recorded where it is met
  if (html_) html_->draw(s, 0, done);
  // Graphs find their tables by data reference; those of the items given
  // back go too.
  pending.clear();
  // The data ids are read from the items, so this walk has to come before the erase that destroys
  // them.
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

void reportWriter::deliveryFailure(bool listing, const std::string& file,
                                   int error) {
  // Memory that runs out while a file is opened or written is said as
  // memory running out (exit status 5), once for the run, by the command.
  if (error == ENOMEM) {
    memoryFailed_ = true;
    return;
  }
  // Set on every such failure, while the callback below is told only of the first one for each of
  // the two outputs. An error of 0 is passed on as EIO, so the receiver always gets a real error
  // number.
  deliveryFailed_ = true;
  bool& told = listing ? listingFailureTold_ : reportFailureTold_;
  if (told) return;
  told = true;
  if (deliveryReport_)
    deliveryReport_(listing ? "listing" : "report", file,
                    error != 0 ? error : EIO);
}

// A listing file takes precedence over standard output. Empty text returns before anything is
// opened, so it neither creates nor truncates the file; with no destination the result is true.
bool reportWriter::writeListing(const std::string& text) {
  if (text.empty()) return true;
  if (!settings_.listingPath.empty()) {
    // errno is cleared before each operation so that a value left by earlier code is not reported
    // as the cause of this failure.
    errno = 0;
    std::ofstream out(settings_.listingPath,
                      listingStarted_ ? std::ios::app : std::ios::trunc);
    if (!out.is_open()) {
      deliveryFailure(true, settings_.listingPath, errno);
      return false;
    }
    errno = 0;
    out << text;
    out.close();  // the data reach the file, or the failure shows
    // From here on the file is appended to. If it could not be opened the flag stays false, and
    // the next attempt truncates again.
    listingStarted_ = true;
    if (out.fail()) deliveryFailure(true, settings_.listingPath, errno);
    return !out.fail();
  }
  if (settings_.listingToStdout) {
    errno = 0;
    std::cout << text << std::flush;
    if (!std::cout.good()) deliveryFailure(true, "", errno);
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
    // Running out of memory becomes a status, so the exception does not leave through the caller.
    // `*root` is set only on success.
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
  // Moving this up with the generation invalidates the finished step's early texts too. Otherwise
  // an old value with a low index could match a text of the next step.
  stepGeneration_ = generation_;
  stepTexts_ = 0;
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
      // Counted text is taken by its length and needs no terminating zero; a null pointer or a
      // count of zero or less gives empty text.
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

// Numbers keep their numeric form instead of going through textOf(). A flag becomes the integer 1
// or 0, and a type not listed gives a default cell.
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
// Delivery

void reportWriter::deliver(bool report) {
  const bool listing =
      settings_.listingToStdout || !settings_.listingPath.empty();
  if (listing || html_) {
    std::string text;
    for (; listedSteps_ < run_.steps.size(); ++listedSteps_) {
      step& s = *run_.steps[listedSteps_];
      // Stops at the first unfinished step to keep the steps in order. With steps 1 and 2 finished
      // and 3 open, listedSteps_ ends at 2 and the next call resumes at step 3.
      if (!s.finished) break;
      if (!s.headListed) text += listingHead(s);
      s.headListed = true;
      if (listing) text += listingOfItems(s, 0, s.root.children.size());
      if (html_) {
        html_->draw(s, 0, s.root.children.size());
        html_->endStep(s);
      }
      // A streamed step has written everything: its items go back.
      if (settings_.streamListing) s.root.children.clear();
    }
    writeListing(text);  // a failure is recorded where it is met
  }
  if (report && !settings_.htmlPath.empty()) {
    errno = 0;
    std::ofstream out(settings_.htmlPath, std::ios::trunc);
    if (!out.is_open()) {
      deliveryFailure(false, settings_.htmlPath, errno);
      return;
    }
    errno = 0;
    bool drawn = true;
    // A streamed run has given its items back, so the report must come from what `html_` has
    // drawn; only an unstreamed run still has its whole tree for htmlText().
    if (html_) {
      drawn = html_->write(out);
    } else {
      out << htmlText();
    }
    out.close();
    if (!drawn || out.fail()) {
      deliveryFailure(false, settings_.htmlPath, errno);
    }
  }
}

// Every step has to be finished before the delivery, because deliver() stops at the first one that
// is not.
void reportWriter::finishAll() {
  for (auto& s : run_.steps)
    if (!s->finished) finishStep(*s);
  deliver(true);
}

std::string reportWriter::htmlText() const { return htmlOfRun(run_); }

// Builds the text anew from the tree on each call, unfinished steps included, and does not move
// listedSteps_, so it has no effect on what deliver() writes next.
std::string reportWriter::listingText() const {
  std::string text;
  for (const auto& s : run_.steps) text += listingOfStep(*s);
  return text;
}

}  // namespace zov::host::report
