#include "host/data/engine.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "host/core/temp_files.h"
#include "host/data/csv.h"
#include "host/data/engine_internal.h"
#include "host/data/host_missing.h"
#include "host/data/host_utility_files.h"
#include "host/data/requests.h"
#include "host/data/text.h"

namespace zov::host::data {

namespace {

engine* gCurrent = nullptr;

std::string lowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

}  // namespace

engine* currentEngine() { return gCurrent; }
void setCurrentEngine(engine* e) { gCurrent = e; }

// ---- the engine ----

engine::engine(engineOptions options) : options_(std::move(options)) {}

const std::filesystem::path& engine::workFolder() const {
  if (workMade_) return work_;
  workMade_ = true;
  std::error_code ec;
  if (options_.workFolder.empty()) {
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    // A TMPDIR that names no folder: the WORK folder is made in the current
    // folder, and the log says where.
    if (ec) {
      const char* named = std::getenv("TMPDIR");
      std::error_code here;
      const std::string current = std::filesystem::current_path(here).string();
      const_cast<engine*>(this)->message(
          msg::kTempFolderUnusable, {named != nullptr ? named : "",
                                     ec.message().c_str(), current.c_str()});
      ec.clear();
    }
    std::string pattern = (temp / "zovwork-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // A run ended by a signal removes its WORK folder too: the signals that
    // end a run wait while the folder is made and registered, so that none
    // can leave a folder the handler does not know.
    const endingSignalsHeld held;
    if (::mkdtemp(name.data()) != nullptr) {
      work_ = name.data();
      ownsWork_ = !options_.keepWork;
      if (ownsWork_) workSlot_ = registerTempFolder(work_);
    } else {
      work_ = std::filesystem::temp_directory_path(ec);
    }
  } else {
    work_ = options_.workFolder;
    std::filesystem::create_directories(work_, ec);
  }
  return work_;
}

utilityStore& engine::utilities() {
  if (!utilities_) utilities_ = std::make_unique<utilityStore>(workFolder());
  return *utilities_;
}

engine::~engine() {
  // Data sets still open: outputs are dropped, since their step did not
  // close them; the members keep what they held.
  for (dataSet* ds : std::vector<dataSet*>(sets_.begin(), sets_.end())) {
    if (ds->output) dropOutput(*ds);
    release(ds);
  }
  utilities_.reset();
  if (ownsWork_) {
    std::error_code ec;
    std::filesystem::remove_all(work_, ec);
    forgetTempFile(workSlot_);
  }
  if (gCurrent == this) gCurrent = nullptr;
}

void engine::message(int number, std::initializer_list<msgArg> args) {
  if (sink_ != nullptr) sink_->message(number, args);
}

void engine::failStep(int returnCode) {
  if (sink_ != nullptr) sink_->failStep(returnCode);
}

int engine::assignLibrary(std::string_view name,
                          const std::filesystem::path& folder) {
  const std::string n(trimBlanks(name));
  if (!isValidName(n, 8)) {
    message(msg::kBadLibraryName, {n.c_str()});
    return -1;
  }
  const std::string upper = upperCase(n);
  if (upper == "WORK") {
    message(msg::kWorkReserved, {upper.c_str()});
    return -1;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    const std::string f = folder.string();
    const bool file = std::filesystem::exists(folder, ec);
    message(file ? msg::kNotAFolder : msg::kNoFolder,
            {upper.c_str(), f.c_str()});
    unassignLibrary(upper);
    return -1;
  }
  libraries_[upper] = std::filesystem::absolute(folder, ec);
  return 0;
}

// A library whose LIBNAME failed refers to no folder: the steps that use it
// are refused rather than reading or writing the folder it had before, which
// the program no longer names.
void engine::unassignLibrary(std::string_view name) {
  const std::string upper = upperCase(trimBlanks(name));
  auto it = libraries_.find(upper);
  if (it == libraries_.end()) return;
  const std::string before = it->second.lexically_normal().string();
  libraries_.erase(it);
  message(msg::kLibraryDropped, {upper.c_str(), before.c_str()});
}

bool engine::libraryFolder(std::string_view name,
                           std::filesystem::path* folder) const {
  const std::string upper = upperCase(trimBlanks(name));
  if (upper.empty() || upper == "WORK") {
    *folder = workFolder();
    return true;
  }
  auto it = libraries_.find(upper);
  if (it == libraries_.end()) return false;
  *folder = it->second;
  return true;
}

bool engine::memberPath(std::string_view library, std::string_view member,
                        std::filesystem::path* path) const {
  const std::string_view lib = trimBlanks(library);
  const std::string_view mem = trimBlanks(member);
  if ((!lib.empty() && !isValidName(lib, 8)) || !isValidName(mem, 32))
    return false;
  std::filesystem::path folder;
  if (!libraryFolder(lib, &folder)) return false;
  const std::string wanted = lowerCase(mem) + ".csv";
  std::error_code ec;
  *path = folder / wanted;
  if (!std::filesystem::exists(folder / wanted, ec)) {
    // Of the files that differ from the lower-case name only by case, the
    // first in byte order, whatever order the folder lists them in.
    const std::vector<std::filesystem::path> files = sameNameFiles(folder, wanted);
    if (!files.empty()) *path = files.front();
  }
  return true;
}

std::vector<std::filesystem::path> engine::sameNameFiles(
    const std::filesystem::path& folder, const std::string& wanted) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string file = entry.path().filename().string();
    if (lowerCase(file) == wanted && entry.is_regular_file(ec))
      out.push_back(entry.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Files whose names differ only by case all stand for one member: the one
// used is named, so that the user knows which file was read or replaced.
void engine::warnSameName(const dataSet& ds) {
  const std::vector<std::filesystem::path> files =
      sameNameFiles(ds.path.parent_path(), lowerCase(ds.member) + ".csv");
  if (files.size() < 2) return;
  std::string others;
  for (const auto& f : files)
    if (f.filename() != ds.path.filename())
      others += (others.empty() ? "" : ", ") + f.filename().string();
  const std::string name = ds.library + "." + ds.member;
  const std::string used = ds.path.string();
  message(msg::kSameNameFiles, {name.c_str(), used.c_str(), others.c_str()});
}

int engine::open(std::string_view library, std::string_view member,
                 std::uint32_t mode, dataSetHandle** handle) {
  if (handle == nullptr) return -1;
  *handle = nullptr;
  malformedInput_ = false;
  const std::string lib = upperCase(trimBlanks(library));
  const std::string mem = upperCase(trimBlanks(member));
  if (!lib.empty() && !isValidName(lib, 8)) {
    message(msg::kBadLibraryName, {lib.c_str()});
    return -1;
  }
  if (!isValidName(mem, 32)) {
    message(msg::kBadMemberName, {mem.c_str()});
    return -1;
  }
  std::filesystem::path folder;
  if (!libraryFolder(lib, &folder)) {
    message(msg::kLibraryNotAssigned, {lib.c_str()});
    return -1;
  }
  auto ds = std::make_unique<dataSet>();
  ds->owner = this;
  ds->library = lib.empty() ? "WORK" : lib;
  ds->member = mem;
  memberPath(lib, mem, &ds->path);
  warnSameName(*ds);
  ds->output = (mode & kOpenOutput) != 0;
  ds->routines[kRoutineRead] = &engine::readRoutine;
  ds->routines[kRoutineWrite] = &engine::writeRoutine;
  ds->requestRoutines = ds->routines.data();
  if (!ds->output) {
    const int rc = openInput(*ds);
    if (rc != 0) return rc;
  }
  dataSet* raw = ds.release();
  sets_.insert(raw);
  liveSets().insert(raw);
  *handle = raw;
  return 0;
}

int engine::openByName(std::string_view name, std::uint32_t mode,
                       dataSetHandle** handle) {
  std::string_view lib, mem;
  if (!splitName(name, &lib, &mem)) {
    const std::string n(name);
    message(msg::kBadMemberName, {n.c_str()});
    return -1;
  }
  return open(lib, mem, mode, handle);
}

int engine::openInput(dataSet& ds) {
  const std::string file = ds.path.string();
  const std::string name = ds.fullName();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(ds.path, ec)) {
    message(msg::kNoSuchDataSet, {name.c_str(), file.c_str()});
    return -1;
  }
  ds.source = csvInput::open(ds.path);
  if (ds.source == nullptr) {
    const std::string why = std::strerror(errno);
    message(msg::kCannotRead, {name.c_str(), file.c_str(), why.c_str()});
    return -1;
  }
  csvTable table;
  csvError error;
  if (!scanCsv(*ds.source, &table, &ds.checkpoints, &error)) {
    if (error.problem == csvProblem::none) {
      const std::string why = std::strerror(error.systemError);
      message(msg::kCannotRead, {name.c_str(), file.c_str(), why.c_str()});
      return -1;
    }
    malformedInput_ = true;
    const int code = static_cast<int>(error.problem);
    const std::initializer_list<msgArg> args = {
        file.c_str(), static_cast<long long>(error.line), error.column,
        error.detail.c_str(), name.c_str()};
    // Codes above 1000 are catalogue * 1000 + number.
    if (code > 1000) {
      if (sink_ != nullptr) sink_->message(code / 1000, code % 1000, args);
    } else {
      message(code, args);
    }
    // A malformed data set fails the step that reads it, whoever asked.
    failStep(1012);
    return -1;
  }
  for (const csvNote& n : table.notes)
    message(static_cast<int>(n.remark),
            {file.c_str(), static_cast<long long>(n.line), n.column,
             n.text.c_str(), n.name.c_str(), static_cast<long long>(n.others)});
  if (table.count == 0) {
    // Nothing to analyse: a data error of the step, never a silent success.
    message(msg::kNoObservations, {name.c_str(), file.c_str()});
    failStep(1012);
  }
  for (std::size_t k = 0; k < table.columns.size(); ++k) {
    const csvColumn& c = table.columns[k];
    variable v;
    v.name = c.name;
    v.type = c.numeric ? kNumeric : kCharacter;
    v.length = c.length;
    v.offset = table.offsets[k];
    v.format = c.format;
    v.formatWidth = c.formatWidth;
    if (!c.format.empty()) {
      v.informat = c.format;
      v.informatWidth = c.formatWidth;
    }
    ds.addVariable(std::move(v));
  }
  ds.count = table.count;
  ds.observationLength = table.observationLength;
  ds.layout = std::move(table);
  return 0;
}

const unsigned char* dataSet::record(std::int64_t k) {
  const std::int64_t b = k / kCsvBlockRows;
  // Blocks wholly below what is still in use go back.
  std::int64_t floor = k;
  if (current >= 0) floor = std::min(floor, current);
  if (grouped) floor = std::min(floor, groupStart);
  const std::int64_t keep = floor / kCsvBlockRows;
  while (!blocks.empty() && blocks.begin()->first < keep)
    blocks.erase(blocks.begin());
  auto it = blocks.find(b);
  if (it != blocks.end())
    return it->second.get() + (k % kCsvBlockRows) * observationLength;
  const std::int64_t rows = std::min(kCsvBlockRows, count - b * kCsvBlockRows);
  const auto length = static_cast<std::size_t>(observationLength);
  auto block = std::make_unique<unsigned char[]>(
      std::max<std::size_t>(length * static_cast<std::size_t>(rows), 1));
  csvError error;
  if (!readCsvRecords(*source, layout, checkpoints[static_cast<std::size_t>(b)],
                      rows, block.get(), &error)) {
    // The file changed or could not be read after it was opened: missing
    // values in place of the records, and the step fails.
    for (std::int64_t r = 0; r < rows; ++r)
      for (const variable& v : vars)
        if (v.type == kNumeric) {
          const double missing = ordinaryMissing();
          std::memcpy(block.get() + r * observationLength + v.offset, &missing,
                      sizeof missing);
        }
    if (!failureReported) {
      failureReported = true;
      const std::string name = fullName(), file = path.string();
      const std::string why =
          std::strerror(error.systemError != 0 ? error.systemError : EIO);
      owner->message(msg::kCannotRead,
                     {name.c_str(), file.c_str(), why.c_str()});
      owner->failStep(1012);
    }
  }
  unsigned char* at = block.get() + (k % kCsvBlockRows) * observationLength;
  blocks.emplace(b, std::move(block));
  return at;
}

std::string engine::nameOf(dataSetHandle* handle) const {
  const dataSet* ds = find(handle);
  return ds != nullptr ? ds->fullName() : std::string();
}

int engine::close(dataSetHandle* handle, bool commit, bool report) {
  dataSet* ds = find(handle);
  if (ds == nullptr) return -1;
  int rc = 0;
  if (ds->output && ds->writeFailed && !ds->failureReported) {
    // A failed write that no request reported: its reason, once.
    ds->failureReported = true;
    report = false;
    const std::string name = ds->fullName(), file = ds->path.string();
    const std::string why =
        std::strerror(ds->writeErrno != 0 ? ds->writeErrno : EIO);
    reportCannotWrite(name, file, why);
  }
  if (ds->output) {
    if (commit && ds->created && !ds->writeFailed)
      rc = commitOutput(*ds);
    else
      dropOutput(*ds, report);
    if (ds->writeFailed) rc = -1;
    if (rc != 0) failedCommits_.push_back(ds->fullName());
  } else {
    reportUnreadRows(*ds);
  }
  release(ds);
  return rc;
}

void engine::abandonOutputs() {
  for (dataSet* ds : std::vector<dataSet*>(sets_.begin(), sets_.end()))
    if (ds->output) close(ds, false);
}

void engine::closeAll() {
  for (dataSet* ds : std::vector<dataSet*>(sets_.begin(), sets_.end()))
    close(ds, true);
}

void engine::release(dataSet* ds) {
  for (auto it = lists_.begin(); it != lists_.end();) {
    list* l = it->second;
    if (l->owner == ds) {
      delete l;
      it = lists_.erase(it);
    } else {
      // A copy list keeps a pointer to its input: forget it.
      for (auto& d : l->definitions)
        if (d.source == ds) d.source = nullptr;
      if (l->second == ds) l->second = nullptr;
      ++it;
    }
  }
  for (dataSet* other : sets_)
    if (other->primary == ds) other->primary = nullptr;
  // The groups of a BY reader end with it.
  if ((ds->flags & kDataSetByReader) != 0) lastByLine_.clear();
  if (ds->file != nullptr) std::fclose(ds->file);
  sets_.erase(ds);
  liveSets().erase(ds);
  delete ds;
}

bool engine::finishWriting(dataSetHandle* handle) {
  dataSet* ds = find(handle);
  if (ds == nullptr || !ds->output) return true;
  if (ds->writeFailed || !ds->created) return !ds->writeFailed;
  if (ds->file == nullptr) return true;
  errno = 0;
  bool ok = std::fflush(ds->file) == 0;
  ok = ::fsync(fileno(ds->file)) == 0 && ok;
  const int flushErrno = errno;
  ok = std::fclose(ds->file) == 0 && ok;
  const int closeErrno = errno;
  ds->file = nullptr;
  if (ok) return true;
  ds->writeFailed = true;
  ds->writeErrno =
      flushErrno != 0 ? flushErrno : (closeErrno != 0 ? closeErrno : EIO);
  if (!ds->failureReported) {
    ds->failureReported = true;
    const std::string name = ds->fullName(), file = ds->path.string();
    const std::string why = std::strerror(ds->writeErrno);
    reportCannotWrite(name, file, why);
  }
  return false;
}

void engine::reportCannotWrite(const std::string& name,
                               const std::string& file,
                               const std::string& why) {
  if (stepFailedOutput_.empty() || stepFailedOutput_ == name) {
    stepFailedOutput_ = name;
    // What stays: the data set that was there, none, or what the folder
    // does not show (a folder that cannot be searched).
    std::error_code ec;
    const bool there = std::filesystem::exists(file, ec);
    message(there ? msg::kCannotWrite
            : ec  ? msg::kCannotWriteUnseen
                  : msg::kCannotWriteNew,
            {name.c_str(), file.c_str(), why.c_str()});
  } else {
    message(msg::kDroppedWithOther, {name.c_str(), stepFailedOutput_.c_str()});
  }
}

void engine::dropWithOther(dataSetHandle* handle, const std::string& failed) {
  dataSet* ds = find(handle);
  if (ds == nullptr) return;
  if (ds->output && ds->created) {
    const std::string name = ds->fullName();
    message(msg::kDroppedWithOther, {name.c_str(), failed.c_str()});
  }
  close(handle, false, false);
}

bool engine::writeFailed(dataSetHandle* handle) const {
  const dataSet* ds = find(handle);
  return ds != nullptr && ds->output && ds->writeFailed;
}

int engine::commitOutput(dataSet& ds) {
  const std::string name = ds.fullName();
  const std::string file = ds.path.string();
  bool ok = true;
  int flushErrno = 0;
  if (ds.file != nullptr) {
    errno = 0;
    ok = std::fflush(ds.file) == 0;
    ok = ::fsync(fileno(ds.file)) == 0 && ok;
    ok = std::fclose(ds.file) == 0 && ok;
    ds.file = nullptr;
    flushErrno = errno != 0 ? errno : EIO;
  }
  std::error_code ec;
  if (ok && std::filesystem::is_directory(ds.path, ec))
    ec = std::make_error_code(std::errc::is_a_directory);
  else if (ok)
    std::filesystem::rename(ds.temp, ds.path, ec);
  if (!ok || ec) {
    const std::string why = ec ? ec.message() : std::strerror(flushErrno);
    std::filesystem::remove(ds.temp, ec);
    forgetTempFile(ds.tempSlot);
    ds.tempSlot = -1;
    reportCannotWrite(name, file, why);
    return -1;
  }
  forgetTempFile(ds.tempSlot);
  ds.tempSlot = -1;
  message(msg::kWritten, {name.c_str(), static_cast<long long>(ds.written),
                          static_cast<int>(ds.vars.size())});
  return 0;
}

void engine::dropOutput(dataSet& ds, bool report) {
  if (ds.file != nullptr) {
    std::fclose(ds.file);
    ds.file = nullptr;
  }
  if (!ds.temp.empty()) {
    std::error_code ec;
    std::filesystem::remove(ds.temp, ec);
    forgetTempFile(ds.tempSlot);
    ds.tempSlot = -1;
  }
  if (ds.created && report) {
    const std::string name = ds.fullName();
    message(msg::kNotReplaced, {name.c_str()});
  }
}

std::filesystem::path engine::pathOf(dataSetHandle* handle) const {
  const dataSet* ds = find(handle);
  return ds != nullptr ? ds->path : std::filesystem::path();
}

std::int64_t engine::written(dataSetHandle* handle) const {
  const dataSet* ds = find(handle);
  return ds != nullptr && ds->output ? ds->written : 0;
}

void engine::endGroup(bool failed) {
  for (dataSet* ds : sets_) {
    if (!ds->output) continue;
    if (!failed) ds->goodRows += ds->written - ds->groupFirstRow;
    ds->groupFirstRow = ds->written;
  }
}

std::int64_t engine::writtenByGoodGroups(dataSetHandle* handle) const {
  const dataSet* ds = find(handle);
  return ds != nullptr && ds->output ? ds->goodRows : 0;
}

dataSet* engine::find(dataSetHandle* handle) const {
  auto* ds = static_cast<dataSet*>(handle);
  return handle != nullptr && sets_.count(ds) != 0 ? ds : nullptr;
}

list* engine::findList(transferList* handle) const {
  auto it = lists_.find(handle);
  return it == lists_.end() ? nullptr : it->second;
}

}  // namespace zov::host::data
