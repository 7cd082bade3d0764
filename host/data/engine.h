// The host's data engine: libraries (folders), data sets (CSV files),
// transfer lists, observation requests, BY groups and variable descriptions.
//
// A library is a folder; WORK is a temporary folder of the run, removed at
// the end unless kept.  Data set LIB.MEMBER is the file member.csv (lower
// case) in the library's folder.  Library and member names are checked as
// names (letters, digits and '_', at most 8 and 32 characters), so a member
// never leaves its folder.
//
// Input data sets are checked whole when they are opened: a malformed file
// is refused with a message that names the file, the line and the column,
// and nothing of it is used.  Their records are then read as they are
// needed, so memory follows the largest BY group, not the file.  Output data
// sets are written to a temporary file in the library's folder and renamed over
// member.csv when they are closed complete; a step that fails (abandonOutputs)
// or a write that fails leaves the data set that was there untouched.
//
// The engine's members are defined by concern: libraries, opening and
// closing in engine.cc, BY groups in by_groups.cc, variables in
// variables.cc, transfer lists and output records in transfer_lists.cc,
// observation requests in requests.cc.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zov/bind/msgarg.h"
#include "zov/dataset.h"

namespace zov::host::data {

// The catalogue of the data engine's messages (host/catalogues/150-data.txt).
inline constexpr int kCatData = 150;
// The return code of a step whose output data set could not be written.
inline constexpr int kCommitFailedCode = 1012;

// Where the engine's messages go: numbered messages of catalogue kCatData,
// and failures that end the step with a return code.
class messageSink {
 public:
  virtual ~messageSink() = default;
  virtual void message(int number, std::initializer_list<msgArg> args) = 0;
  // A message of another host catalogue.
  virtual void message(int catalogue, int number,
                       std::initializer_list<msgArg> args) = 0;
  virtual void failStep(int returnCode) = 0;
  // Whether the BY group that ends now failed (the step's code was set to
  // 108 or 1008 since the last group began); the mark is cleared.
  virtual bool takeGroupFailure() { return false; }
};

class dataSet;
class list;
class utilityStore;

struct engineOptions {
  std::filesystem::path
      workFolder;         // empty: a new folder under the system's temp
  bool keepWork = false;  // keep WORK (and its data sets) at the end
  int yearCutoff = 1926;  // two-digit years of the informats
};

class engine {
 public:
  explicit engine(engineOptions options = {});
  ~engine();
  engine(const engine&) = delete;
  engine& operator=(const engine&) = delete;

  // The sink of the engine's messages (null: they are dropped).
  void setSink(messageSink* sink) { sink_ = sink; }
  void setYearCutoff(int cutoff) { options_.yearCutoff = cutoff; }
  int yearCutoff() const { return options_.yearCutoff; }

  // LIBNAME name 'folder': 0, or a negative status after a message (a name
  // that is not valid, WORK, a folder that does not exist or a path that is
  // not a folder).  A library whose LIBNAME fails is left unassigned, its
  // earlier folder dropped with a NOTE.
  int assignLibrary(std::string_view name, const std::filesystem::path& folder);
  // Drops the folder of a library (a NOTE names it); nothing for a library
  // that is not assigned or a name that is not valid.
  void unassignLibrary(std::string_view name);
  // The folder of a library ("" and WORK: the work folder); false when the
  // library is not assigned.
  bool libraryFolder(std::string_view name,
                     std::filesystem::path* folder) const;
  // The WORK folder, made when it is first needed (a run that uses no
  // utility file and no WORK data set makes none).
  const std::filesystem::path& workFolder() const;
  // The file of LIB.MEMBER (an existing file whose name matches in any case
  // is preferred); false when the names are not valid or the library is not
  // assigned.
  bool memberPath(std::string_view library, std::string_view member,
                  std::filesystem::path* path) const;

  // Opens LIB.MEMBER for input (kOpenInput) or output (kOpenOutput): 0 and
  // the handle, or a negative status after a message.
  int open(std::string_view library, std::string_view member,
           std::uint32_t mode, dataSetHandle** handle);
  // Whether the last failed open refused a malformed or empty file.
  bool lastOpenMalformed() const { return malformedInput_; }
  // Opens "LIB.MEMBER" or "MEMBER" (WORK).
  int openByName(std::string_view name, std::uint32_t mode,
                 dataSetHandle** handle);
  // Closes a data set; an output data set replaces its member when `commit`
  // and it is complete.  0, or a negative status after a message.
  // `report`: say when a data set is not replaced (false: the caller said
  // why).
  int close(dataSetHandle* handle, bool commit = true, bool report = true);
  // Brings an output data set's records to disk (flush, sync, close of its
  // temporary file) without replacing its member yet, so that a step can
  // find every output that cannot be written before it replaces any.  True
  // when the output is complete; false, after its message, when a write
  // failed now or before.  Inputs and outputs already brought give true.
  bool finishWriting(dataSetHandle* handle);
  // Drops an output data set of a step because its other output `failed`
  // could not be written (a message says so when the data set was made).
  void dropWithOther(dataSetHandle* handle, const std::string& failed);
  // Whether writing an open output data set failed (its create, a record or
  // its completion).
  bool writeFailed(dataSetHandle* handle) const;
  // "LIB.MEMBER" of an open data set.
  std::string nameOf(dataSetHandle* handle) const;
  // Ends a failed step: every output data set still open is dropped, its
  // member left as it was (inputs stay open until they are closed).
  void abandonOutputs();
  // Closes every data set (committing outputs) and every utility file.
  void closeAll();
  // The number of data sets open now.
  std::size_t openCount() const { return sets_.size(); }
  // The file of an open data set ("" for a handle that is not open).
  std::filesystem::path pathOf(dataSetHandle* handle) const;
  // Observations written so far to an open output data set (0 otherwise).
  std::int64_t written(dataSetHandle* handle) const;
  // Ends the BY group being written: the rows each output got since the
  // last group ended count as rows of a group that succeeded unless
  // `failed`.  xbynext on a data set read by groups ends the group (with
  // the sink's mark); the step's end ends the last one (endGroup()).
  void endGroup(bool failed);
  void endGroup() { endGroup(sink_ != nullptr && sink_->takeGroupFailure()); }
  // Observations of an open output data set that belong to BY groups that
  // succeeded (0 otherwise).
  std::int64_t writtenByGoodGroups(dataSetHandle* handle) const;
  // The names of the output data sets that could not be written (a failed
  // commit or write), in order; the caller clears it.
  std::vector<std::string>& failedCommits() { return failedCommits_; }
  // A data set of the step that cannot be written: the first is reported
  // with the system's reason (an ERROR); each later one of the same step
  // with a WARNING that names the first, as for the outputs it drops.
  void reportCannotWrite(const std::string& name, const std::string& file,
                         const std::string& why);
  // The step's outputs are closed: the next step's first failure is
  // reported with its reason again.
  void endStepOutputs() { stepFailedOutput_.clear(); }
  // The first output of the step that could not be written (empty: none).
  const std::string& stepFailedOutput() const { return stepFailedOutput_; }

  // The BY statement of an input data set: signed variable numbers
  // (negative: DESCENDING), NOTSORTED.  0, or a negative status.
  int setBy(dataSetHandle* handle, std::span<const int> numbers,
            bool notSorted);
  // The same by names; descending[k] marks the k-th name DESCENDING.  A name
  // the data set lacks gives a message and a negative status.
  int setByNames(dataSetHandle* handle, std::span<const std::string> names,
                 std::span<const bool> descending, bool notSorted);
  // xbyadd: the follower is grouped by the primary's BY variables and can
  // follow its groups (xbyrwnd 70, xbymatch).
  int attach(dataSetHandle* primary, dataSetHandle* follower);

  // Whether a handle is a data set of this engine that is open.
  dataSet* find(dataSetHandle* handle) const;
  list* findList(transferList* handle) const;
  utilityStore& utilities();

  // Services (the routines of the service table call these).
  int xdsvnum(dataSetHandle* ds, const char* name, int length, int* number);
  int xdsvres(dataSetHandle* ds, int mode, variableNumberList* list,
              const variableNumberList* excluded, int excludedCount);
  int xdsattr(dataSetHandle* ds, int code, void* value);
  int xdsattrn(dataSetHandle* ds, int code, const int* numbers, int count);
  int xdsbegin(dataSetHandle* ds);
  int xdsvinfo(dataSetHandle* ds, int number, variableDescription* record);
  int xdsvfmt(dataSetHandle* ds, int kind, const int* numbers, int count);
  int xdsilst(dataSetHandle* ds, int count, transferList** list);
  int xdsbind(transferList* list, int number, void* buffer, int bufferLength,
              int as = 0);
  int xdsidone(transferList* list);
  int xdsifree(transferList* list);
  int xdsmvin(transferList* list);
  int xdsolst(dataSetHandle* ds, int count, transferList** list);
  int xdsdefv(transferList* list, const variableDescription* record,
              void* buffer, int length);
  int xdscopyv(transferList* list, dataSetHandle* input, const int* numbers,
               int count);
  int xdsodone(transferList* list);
  int xdsmvout(transferList* list);
  int xdsqry(dataSetRequest* block);
  int xdsreq(dataSetRequest* block);
  int xdsvget(dataSetHandle* ds, int number, double* value);
  int xdsrqst(dataSetRequest* block, int status, int mode);
  int XBYGET(dataSetRequest* block);
  int xbynext(dataSetHandle* ds);
  int xbyrwnd(dataSetHandle* ds, int mode);
  int xbymatch(dataSetHandle* primary, dataSetHandle* second);
  int xbyline(dataSetHandle* ds, const char** text);
  // The BY line of the group that xbynext last moved to (the data set read
  // by BY groups is the step's DATA=); empty outside BY groups (before the
  // first, after the last, and once the data set read by groups is closed).
  const std::string& lastByLine() const { return lastByLine_; }
  int xbyset(dataSetHandle* primary, dataSetHandle* second, int n);
  int xbyvars(dataSetHandle* ds, int* count, const int** numbers);

  // The request routines of every data set (entries 0 and 3).
  static int readRoutine(dataSetRequest* block);
  static int writeRoutine(dataSetRequest* block);

  void message(int number, std::initializer_list<msgArg> args);
  void failStep(int returnCode);

 private:
  // The regular files of `folder` whose lower-case name is `wanted`, in
  // byte order.
  static std::vector<std::filesystem::path> sameNameFiles(
      const std::filesystem::path& folder, const std::string& wanted);
  void warnSameName(const dataSet& ds);
  int openInput(dataSet& ds);
  int commitOutput(dataSet& ds);
  void dropOutput(dataSet& ds, bool report = true);
  void release(dataSet* ds);
  int startGroup(dataSet& ds, std::int64_t start);
  int matchGroup(dataSet& primary, dataSet& second);
  // The rows of a follower that no group matched, named by block with the
  // reason (at its close).
  void reportUnreadRows(dataSet& ds);
  int writeRecord(dataSet& ds);

  engineOptions options_;
  std::string lastByLine_;
  // The WORK folder, once made (workFolder).
  mutable std::filesystem::path work_;
  mutable bool workMade_ = false;
  mutable bool ownsWork_ = false;
  mutable int workSlot_ = -1;  // its slot among the temporary files
  std::map<std::string, std::filesystem::path> libraries_;
  std::set<dataSet*> sets_;
  std::map<transferList*, list*> lists_;
  std::unique_ptr<utilityStore> utilities_;
  messageSink* sink_ = nullptr;
  std::uint64_t tempCounter_ = 0;
  std::set<std::string> cleanedFolders_;
  bool malformedInput_ = false;
  std::vector<std::string> failedCommits_;
  std::string stepFailedOutput_;  // the first output of the step not written
};

// The engine that the service routines use (set by installDataServices).
engine* currentEngine();
void setCurrentEngine(engine* e);

}  // namespace zov::host::data
