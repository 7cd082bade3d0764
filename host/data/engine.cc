#include "host/data/engine.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "host/core/temp_files.h"
#include "host/data/csv.h"
#include "host/data/engine_internal.h"
#include "host/data/formats.h"
#include "host/data/missing.h"
#include "host/data/text.h"
#include "host/data/utility_files.h"

namespace zov::host::data {

// Message numbers of catalogue kCatData (host/catalogues/150-data.txt).
namespace msg {
constexpr int kLibraryNotAssigned = 1;
constexpr int kBadLibraryName = 2;
constexpr int kBadMemberName = 3;
constexpr int kNoSuchDataSet = 4;
constexpr int kCannotRead = 5;
constexpr int kNoFolder = 6;
constexpr int kWorkReserved = 7;
constexpr int kNotSorted = 20;
constexpr int kByVariableMissing = 21;
constexpr int kCannotWrite = 22;
constexpr int kWritten = 23;
constexpr int kNotReplaced = 24;
constexpr int kDuplicateVariable = 25;
constexpr int kBadVariableName = 26;
constexpr int kReadFailed = 27;
constexpr int kNotNumeric = 30;
constexpr int kByTypeMismatch = 31;
constexpr int kNoObservations = 42;
}  // namespace msg

namespace {

engine* gCurrent = nullptr;
// Every data set alive in any engine: a request routine checks its block's
// handle here before it trusts it.  The registry is made on first use and
// never destroyed: the installed engine is a static object made before it,
// so at exit the engine is destroyed after the registry would be, and its
// destructor still releases the data sets the program left open.
std::set<dataSet*>& liveSets() {
  static auto* sets = new std::set<dataSet*>;
  return *sets;
}

// A numeric value moved into a text binding: its text in the variable's
// display format (the shortest exact text without one), "." when missing.
std::string numberAsText(const variable& v, double x) {
  if (isMissing(x)) return ".";
  if (!v.format.empty()) {
    if (const formatSpec* f = formatOfHandle(findFormat(v.format, 'F'))) {
      const int width = v.formatWidth > 0 ? v.formatWidth : f->defaultWidth;
      return std::string(
          trimBlanks(writeValue(*f, x, width, f->defaultDecimals)));
    }
  }
  return shortestNumber(x);
}

// A text value moved into a numeric binding: the number or date it holds;
// "." and ".A".."._" their missing values; missing when it is neither.
double textAsNumber(std::string_view raw) {
  const std::string t(trimBlanks(raw));
  if (t.empty() || t == ".") return ordinaryMissing();
  if (t.size() == 2 && t[0] == '.' &&
      ((t[1] >= 'A' && t[1] <= 'Z') || t[1] == '_'))
    return missingOf(t[1]);
  char* end = nullptr;
  errno = 0;
  const double x = std::strtod(t.c_str(), &end);
  if (end == t.c_str() + t.size() && errno == 0 && std::isfinite(x)) return x;
  double date = 0;
  if (parseDateText(t, &date) != dateText::none) return date;
  return ordinaryMissing();
}

dataSet* liveSet(dataSetHandle* handle) {
  auto* ds = static_cast<dataSet*>(handle);
  return handle != nullptr && liveSets().count(ds) != 0 ? ds : nullptr;
}

double readDouble(const unsigned char* p) {
  double v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

std::string padded(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

// Missing values sort before numbers: ._ first, then ., then .A to .Z.
int missingRank(double v) {
  const char k = missingKind(v);
  if (k == '_') return 0;
  if (k == '.' || k == 0) return 1;
  return 2 + (k - 'A');
}

int compareFields(const variable& va, const unsigned char* ra,
                  const variable& vb, const unsigned char* rb) {
  if (va.type != vb.type) return 2;
  if (va.type == kNumeric) {
    const double a = readDouble(ra + va.offset), b = readDouble(rb + vb.offset);
    const bool ma = isMissing(a), mb = isMissing(b);
    if (ma || mb) {
      if (ma && mb)
        return missingRank(a) < missingRank(b)
                   ? -1
                   : (missingRank(a) > missingRank(b) ? 1 : 0);
      return ma ? -1 : 1;
    }
    if (a < b) return -1;
    if (a > b) return 1;
    return 0;
  }
  const std::size_t n =
      static_cast<std::size_t>(std::max(va.length, vb.length));
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned char a =
        k < static_cast<std::size_t>(va.length) ? ra[va.offset + k] : ' ';
    const unsigned char b =
        k < static_cast<std::size_t>(vb.length) ? rb[vb.offset + k] : ' ';
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

std::string valueText(const variable& v, const unsigned char* record) {
  if (v.type == kCharacter)
    return std::string(trimBlanks(
        std::string_view(reinterpret_cast<const char*>(record + v.offset),
                         static_cast<std::size_t>(v.length))));
  const double x = readDouble(record + v.offset);
  const formatSpec* f =
      formatOfHandle(findFormat(v.format.empty() ? "BEST" : v.format, 'F'));
  if (f == nullptr) f = formatOfHandle(findFormat("BEST", 'F'));
  return std::string(trimBlanks(writeValue(
      *f, x, v.format.empty() ? 12 : v.formatWidth, v.formatDecimals)));
}

std::string byLineOf(const dataSet& ds, const unsigned char* record) {
  std::string line;
  for (int n : ds.by) {
    const variable& v = ds.vars[static_cast<std::size_t>(std::abs(n) - 1)];
    if (!line.empty()) line += ' ';
    line += v.name + "=" + valueText(v, record);
  }
  return line;
}

std::string lowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

// The text of a numeric value in a CSV file.
std::string numberField(const variable& v, double x) {
  if (isMissing(x)) {
    const char k = missingKind(x);
    if (k == '.') return {};
    if (k != 0) return std::string(".") + k;
    return {};  // a missing value of no known kind
  }
  const formatSpec* f =
      v.format.empty() ? nullptr : formatOfHandle(findFormat(v.format, 'F'));
  if (f != nullptr && f->family == valueFamily::date) {
    const std::string n = f->name;
    const bool monthOnly =
        n == "MONYY" || n == "YYMON" || n == "YYQ" || n == "YYQC";
    std::string t = isoDateText(x, monthOnly);
    if (!t.empty()) return t;
  } else if (f != nullptr && f->family == valueFamily::datetime) {
    std::string t = isoDatetimeText(x);
    if (!t.empty()) return t;
  }
  return shortestNumber(x);
}

}  // namespace

engine* currentEngine() { return gCurrent; }
void setCurrentEngine(engine* e) { gCurrent = e; }

// ---- the engine ----

engine::engine(engineOptions options) : options_(std::move(options)) {
  std::error_code ec;
  if (options_.workFolder.empty()) {
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / "zovwork-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) != nullptr) {
      work_ = name.data();
      ownsWork_ = !options_.keepWork;
    } else {
      work_ = std::filesystem::temp_directory_path(ec);
    }
  } else {
    work_ = options_.workFolder;
    std::filesystem::create_directories(work_, ec);
  }
  utilities_ = std::make_unique<utilityStore>(work_);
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
    message(msg::kNoFolder, {upper.c_str(), f.c_str()});
    return -1;
  }
  libraries_[upper] = std::filesystem::absolute(folder, ec);
  return 0;
}

bool engine::libraryFolder(std::string_view name,
                           std::filesystem::path* folder) const {
  const std::string upper = upperCase(trimBlanks(name));
  if (upper.empty() || upper == "WORK") {
    *folder = work_;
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
  if (!std::filesystem::exists(folder / wanted, ec)) {
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      const std::string file = entry.path().filename().string();
      if (lowerCase(file) == wanted && entry.is_regular_file(ec)) {
        *path = entry.path();
        return true;
      }
    }
  }
  *path = folder / wanted;
  return true;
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
    message(static_cast<int>(error.problem),
            {file.c_str(), static_cast<long long>(error.line), error.column,
             error.detail.c_str(), name.c_str()});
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
    ds.vars.push_back(v);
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
  if (ds->output) {
    if (commit && ds->created && !ds->writeFailed)
      rc = commitOutput(*ds);
    else
      dropOutput(*ds, report);
    if (ds->writeFailed) rc = -1;
    if (rc != 0) failedCommits_.push_back(ds->fullName());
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
  if (ds->file != nullptr) std::fclose(ds->file);
  sets_.erase(ds);
  liveSets().erase(ds);
  delete ds;
}

int engine::commitOutput(dataSet& ds) {
  const std::string name = ds.fullName();
  const std::string file = ds.path.string();
  bool ok = std::fflush(ds.file) == 0;
  ok = ::fsync(fileno(ds.file)) == 0 && ok;
  ok = std::fclose(ds.file) == 0 && ok;
  ds.file = nullptr;
  const int flushErrno = errno;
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
    message(msg::kCannotWrite, {name.c_str(), file.c_str(), why.c_str()});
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

dataSet* engine::find(dataSetHandle* handle) const {
  auto* ds = static_cast<dataSet*>(handle);
  return handle != nullptr && sets_.count(ds) != 0 ? ds : nullptr;
}

list* engine::findList(transferList* handle) const {
  auto it = lists_.find(handle);
  return it == lists_.end() ? nullptr : it->second;
}

// ---- BY statements ----

int engine::setBy(dataSetHandle* handle, std::span<const int> numbers,
                  bool notSorted) {
  dataSet* ds = find(handle);
  if (ds == nullptr || ds->output) return -1;
  for (int n : numbers)
    if (n == 0 || std::abs(n) > static_cast<int>(ds->vars.size())) return -1;
  ds->by.assign(numbers.begin(), numbers.end());
  ds->notSorted = notSorted;
  ds->grouped = false;
  ds->groupsDone = false;
  ds->groupStart = ds->groupEnd = 0;
  return 0;
}

int engine::setByNames(dataSetHandle* handle,
                       std::span<const std::string> names,
                       std::span<const bool> descending, bool notSorted) {
  dataSet* ds = find(handle);
  if (ds == nullptr) return -1;
  std::vector<int> numbers;
  for (std::size_t k = 0; k < names.size(); ++k) {
    int n = 0;
    if (xdsvnum(handle, names[k].data(), static_cast<int>(names[k].size()),
                &n) != 0) {
      const std::string full = ds->fullName();
      message(msg::kByVariableMissing, {names[k].c_str(), full.c_str()});
      return -1;
    }
    numbers.push_back(k < descending.size() && descending[k] ? -n : n);
  }
  return setBy(handle, numbers, notSorted);
}

// Maps the primary's first n BY variables onto the second data set by name.
// 0, 1 when the second lacks one (`missing` names it), 2 when a type differs.
static int mapBy(const dataSet& primary, const dataSet& second, int n,
                 std::vector<int>* secondBy, std::string* missing) {
  secondBy->clear();
  for (int k = 0; k < n; ++k) {
    const int pn = primary.by[static_cast<std::size_t>(k)];
    const variable& pv =
        primary.vars[static_cast<std::size_t>(std::abs(pn) - 1)];
    int found = 0;
    for (std::size_t j = 0; j < second.vars.size(); ++j)
      if (equalNames(second.vars[j].name, pv.name))
        found = static_cast<int>(j) + 1;
    if (found == 0) {
      *missing = pv.name;
      return 1;
    }
    if (second.vars[static_cast<std::size_t>(found - 1)].type != pv.type) {
      *missing = pv.name;
      return 2;
    }
    secondBy->push_back(pn < 0 ? -found : found);
  }
  return 0;
}

int engine::attach(dataSetHandle* primaryHandle,
                   dataSetHandle* followerHandle) {
  dataSet* p = find(primaryHandle);
  dataSet* f = find(followerHandle);
  if (p == nullptr || f == nullptr || p == f || f->output) return -1;
  std::vector<int> by;
  std::string missing;
  const int rc = mapBy(*p, *f, static_cast<int>(p->by.size()), &by, &missing);
  if (rc != 0) {
    const std::string full = f->fullName();
    message(rc == 1 ? msg::kByVariableMissing : msg::kByTypeMismatch,
            {missing.c_str(), full.c_str()});
    return -1;
  }
  f->by = by;
  f->primary = p;
  f->notSorted = true;  // a follower is searched, not walked
  f->grouped = false;
  f->groupStart = f->groupEnd = f->position = 0;
  f->flags |= kDataSetByReader;
  return 0;
}

int engine::startGroup(dataSet& ds, std::int64_t start) {
  std::int64_t end = start + 1;
  while (end < ds.count) {
    bool same = true;
    for (int n : ds.by) {
      const variable& v = ds.vars[static_cast<std::size_t>(std::abs(n) - 1)];
      if (compareFields(v, ds.record(end), v, ds.record(start)) != 0) {
        same = false;
        break;
      }
    }
    if (!same) break;
    ++end;
  }
  ds.groupStart = start;
  ds.groupEnd = end;
  ds.position = start;
  ds.grouped = true;
  ds.byLine = byLineOf(ds, ds.record(start));
  return 0;
}

int engine::xbynext(dataSetHandle* handle) {
  dataSet* ds = find(handle);
  if (ds == nullptr || ds->output || ds->groupsDone) return 0;
  ds->flags |= kDataSetByReader;
  const bool first = !ds->grouped;
  const std::int64_t start = first ? 0 : ds->groupEnd;
  if (start >= ds->count) {
    ds->groupsDone = true;
    ds->groupStart = ds->groupEnd = ds->position = ds->count;
    ds->byLine.clear();
    return 0;
  }
  int changed = 1;
  if (!first) {
    const unsigned char* prev = ds->record(ds->groupStart);
    const unsigned char* next = ds->record(start);
    changed = 0;
    int order = 0;
    for (std::size_t k = 0; k < ds->by.size(); ++k) {
      const int n = ds->by[k];
      const variable& v = ds->vars[static_cast<std::size_t>(std::abs(n) - 1)];
      const int c = compareFields(v, prev, v, next);
      if (c != 0) {
        changed = static_cast<int>(k) + 1;
        order = n < 0 ? -c : c;
        break;
      }
    }
    if (changed == 0) changed = 1;
    if (!ds->notSorted && order > 0) {
      const std::string name = ds->fullName();
      const std::string before = byLineOf(*ds, prev);
      const std::string after = byLineOf(*ds, next);
      message(msg::kNotSorted, {name.c_str(), static_cast<long long>(start + 1),
                                after.c_str(), before.c_str()});
      failStep(1012);
      ds->groupsDone = true;
      ds->groupStart = ds->groupEnd = ds->position = ds->count;
      return 0;
    }
  }
  if (ds->by.empty()) {
    ds->groupStart = 0;
    ds->groupEnd = ds->count;
    ds->position = 0;
    ds->grouped = true;
    ds->byLine.clear();
    return 1;
  }
  startGroup(*ds, start);
  lastByLine_ = ds->byLine;
  return changed;
}

int engine::matchGroup(dataSet& p, dataSet& s) {
  s.flags |= kDataSetByReader;
  // The search keeps no record of the follower in memory: it has no current
  // observation until it is read again.
  s.current = -1;
  s.currentObservation = nullptr;
  s.byObservation = nullptr;
  const std::int64_t from = std::min(s.groupEnd, s.count);
  s.groupStart = s.count;
  s.grouped = true;
  if (!p.grouped || p.groupStart >= p.groupEnd) {
    s.groupStart = s.groupEnd = s.position = s.count;
    return 1;
  }
  const unsigned char* key = p.record(p.groupStart);
  auto matches = [&](std::int64_t k) {
    for (std::size_t j = 0; j < s.by.size(); ++j) {
      const variable& pv =
          p.vars[static_cast<std::size_t>(std::abs(p.by[j]) - 1)];
      const variable& sv =
          s.vars[static_cast<std::size_t>(std::abs(s.by[j]) - 1)];
      if (compareFields(pv, key, sv, s.record(k)) != 0) return false;
    }
    return true;
  };
  // Search from the end of the last group first: in step with a sorted
  // primary the next group is usually there.
  std::int64_t found = -1;
  for (std::int64_t k = from; k < s.count && found < 0; ++k)
    if (matches(k)) found = k;
  for (std::int64_t k = 0; k < from && found < 0; ++k)
    if (matches(k)) found = k;
  if (found < 0) {
    s.groupStart = s.groupEnd = s.position = s.count;
    s.byLine.clear();
    return 1;
  }
  std::int64_t end = found + 1;
  while (end < s.count && matches(end)) ++end;
  s.groupStart = found;
  s.groupEnd = end;
  s.position = found;
  s.byLine = byLineOf(s, s.record(found));
  return 0;
}

int engine::xbyrwnd(dataSetHandle* handle, int mode) {
  dataSet* ds = find(handle);
  if (ds == nullptr || ds->output) return -1;
  if (mode == kFollowPrimary) {
    if (ds->primary == nullptr) return -1;
    return matchGroup(*ds->primary, *ds);
  }
  if (mode != kRewindGroup) return -1;
  ds->position = ds->grouped ? ds->groupStart : 0;
  return 0;
}

int engine::xbymatch(dataSetHandle* primaryHandle,
                     dataSetHandle* secondHandle) {
  dataSet* p = find(primaryHandle);
  dataSet* s = find(secondHandle);
  if (p == nullptr || s == nullptr || p == s || s->output) return -1;
  if (s->primary != p) {
    std::vector<int> by;
    std::string missing;
    if (mapBy(*p, *s, static_cast<int>(p->by.size()), &by, &missing) != 0)
      return -1;
    s->by = by;
    s->primary = p;
  }
  return matchGroup(*p, *s);
}

int engine::xbyset(dataSetHandle* primaryHandle, dataSetHandle* secondHandle,
                   int n) {
  dataSet* p = find(primaryHandle);
  dataSet* s = find(secondHandle);
  if (p == nullptr || s == nullptr || p == s || s->output || n < 0 ||
      n > static_cast<int>(p->by.size()))
    return -1;
  std::vector<int> by;
  std::string missing;
  if (mapBy(*p, *s, n, &by, &missing) != 0) return 1;
  s->by = by;
  s->primary = p;
  s->grouped = false;
  s->groupStart = s->groupEnd = s->position = 0;
  return 0;
}

int engine::xbyline(dataSetHandle* handle, const char** text) {
  dataSet* ds = find(handle);
  static const char kEmpty[] = "";
  if (ds == nullptr) {
    if (text != nullptr) *text = kEmpty;
    return 0;
  }
  if (text != nullptr) *text = ds->byLine.c_str();
  return static_cast<int>(ds->byLine.size());
}

int engine::xbyvars(dataSetHandle* handle, int* count, const int** numbers) {
  dataSet* ds = find(handle);
  if (ds == nullptr || count == nullptr || numbers == nullptr) return -1;
  *count = static_cast<int>(ds->by.size());
  *numbers = ds->by.empty() ? nullptr : ds->by.data();
  return 0;
}

int engine::XBYGET(dataSetRequest* block) {
  dataSet* ds = block != nullptr ? find(block->dataSet) : nullptr;
  if (ds == nullptr || ds->output) return -1;
  if (ds->grouped && ds->position < ds->groupEnd) {
    ds->current = ds->position++;
    auto* rec = const_cast<unsigned char*>(ds->record(ds->current));
    ds->byObservation = rec;
    ds->currentObservation = rec;
    block->observation = rec;
    return 0;
  }
  ds->byObservation = nullptr;
  ds->currentObservation = nullptr;
  block->observation = nullptr;
  return kEndOfData;
}

// ---- variables ----

int engine::xdsvnum(dataSetHandle* handle, const char* name, int length,
                    int* number) {
  dataSet* ds = find(handle);
  if (number != nullptr) *number = 0;
  if (ds == nullptr || name == nullptr || number == nullptr || length <= 0)
    return kNoSuchVariable;
  const std::string_view n(name, static_cast<std::size_t>(length));
  for (std::size_t k = 0; k < ds->vars.size(); ++k)
    if (equalNames(ds->vars[k].name, n)) {
      *number = static_cast<int>(k) + 1;
      return 0;
    }
  return kNoSuchVariable;
}

int engine::xdsvres(dataSetHandle* handle, int mode, variableNumberList* list,
                    const variableNumberList* excluded, int excludedCount) {
  dataSet* ds = find(handle);
  if (ds == nullptr || list == nullptr) return -1;
  const int n = static_cast<int>(ds->vars.size());
  if (list->count > 0) {
    for (int k = 0; k < list->count; ++k) {
      const int v = list->numbers != nullptr ? list->numbers[k] : 0;
      if (v < 1 || v > n) return -1;
      if (mode == 1 &&
          ds->vars[static_cast<std::size_t>(v - 1)].type != kNumeric) {
        const std::string full = ds->fullName();
        message(msg::kNotNumeric,
                {ds->vars[static_cast<std::size_t>(v - 1)].name.c_str(),
                 full.c_str()});
        return -1;
      }
    }
    return 0;
  }
  std::vector<bool> skip(static_cast<std::size_t>(n) + 1, false);
  for (int e = 0; excluded != nullptr && e < excludedCount; ++e)
    for (int k = 0; k < excluded[e].count && excluded[e].numbers != nullptr;
         ++k) {
      const int v = std::abs(excluded[e].numbers[k]);
      if (v >= 1 && v <= n) skip[static_cast<std::size_t>(v)] = true;
    }
  ds->resolved.clear();
  for (int v = 1; v <= n; ++v)
    if (!skip[static_cast<std::size_t>(v)] &&
        ds->vars[static_cast<std::size_t>(v - 1)].type == kNumeric)
      ds->resolved.push_back(v);
  list->count = static_cast<int>(ds->resolved.size());
  list->numbers = ds->resolved.empty() ? nullptr : ds->resolved.data();
  return 0;
}

int engine::xdsattr(dataSetHandle* handle, int code, void* value) {
  dataSet* ds = find(handle);
  if (ds == nullptr || value == nullptr) return -1;
  const std::int64_t observations = ds->output ? ds->written : ds->count;
  // A counted text: the length, then `width` characters (blank-padded);
  // nothing is written past them.
  auto text = [&](const std::string& s, std::size_t width) {
    auto* t = static_cast<attributeText*>(value);
    const std::size_t n = std::min(s.size(), width);
    std::memset(t->text, ' ', width);
    std::memcpy(t->text, s.data(), n);
    t->length = static_cast<std::int16_t>(n);
  };
  switch (code) {
    case kAttrObservations:
    case kAttrObservationsKnown:
    case kAttrLogicalCount:
      *static_cast<std::int64_t*>(value) = observations;
      return 0;
    case kAttrLibrary: {
      const std::string lib = padded(ds->library, 8);
      std::memcpy(value, lib.data(), 8);
      return 0;
    }
    case kAttrMember:
      text(ds->member, 32);
      return 0;
    case kAttrLabel:
      text(ds->label, 256);
      return 0;
    case kAttrFullName:
      text(ds->fullName(), 41);
      return 0;
    case kAttrSetLabel: {
      const auto* t = static_cast<const attributeText*>(value);
      const std::size_t n =
          static_cast<std::size_t>(std::clamp<int>(t->length, 0, 256));
      ds->label = std::string(trimTrailing(std::string_view(t->text, n)));
      return 0;
    }
    case kAttrObsNumbers:
      *static_cast<std::int32_t*>(value) = 1;
      return 0;
    case kAttrSequential:
      *static_cast<std::int32_t*>(value) = ds->output ? 0 : 1;
      return 0;
    case kAttrView:
    case kAttrMarkCopies:
      *static_cast<std::int32_t*>(value) = 0;
      return 0;
    case kAttrVariables:
      *static_cast<std::int32_t*>(value) =
          static_cast<std::int32_t>(ds->vars.size());
      return 0;
    default:
      return -1;
  }
}

int engine::xdsattrn(dataSetHandle* handle, int code, const int* numbers,
                     int count) {
  dataSet* ds = find(handle);
  if (ds == nullptr || code != kAttrnTimeId || numbers == nullptr || count < 1)
    return -1;
  if (numbers[0] < 1 || numbers[0] > static_cast<int>(ds->vars.size()))
    return -1;
  ds->timeId = numbers[0];
  return 0;
}

int engine::xdsbegin(dataSetHandle* handle) {
  return find(handle) != nullptr ? 0 : -1;
}

int engine::xdsvinfo(dataSetHandle* handle, int number,
                     variableDescription* r) {
  dataSet* ds = find(handle);
  if (ds == nullptr || r == nullptr || number < 1 ||
      number > static_cast<int>(ds->vars.size()))
    return kNoSuchVariable;
  const variable& v = ds->vars[static_cast<std::size_t>(number - 1)];
  *r = variableDescription{};
  auto put = [](const std::string& s, char* field, std::size_t width,
                std::int16_t* length) {
    const std::string p = padded(s, width);
    std::memcpy(field, p.data(), width);
    *length = static_cast<std::int16_t>(std::min(s.size(), width));
  };
  put(v.name, r->name, sizeof r->name, &r->nameLength);
  put(v.label, r->label, sizeof r->label, &r->labelLength);
  r->type = v.type;
  r->length = v.length;
  put(v.format, r->formatName, sizeof r->formatName, &r->formatNameLength);
  r->formatWidth = static_cast<std::int16_t>(v.formatWidth);
  r->formatDecimals = static_cast<std::int16_t>(v.formatDecimals);
  r->formatNumber = v.format.empty() ? 0 : findFormat(v.format, 'F');
  put(v.informat, r->informatName, sizeof r->informatName,
      &r->informatNameLength);
  r->informatWidth = static_cast<std::int16_t>(v.informatWidth);
  r->informatDecimals = static_cast<std::int16_t>(v.informatDecimals);
  r->flags = v.flags;
  r->hostNumber = number;
  r->hostOffset = v.offset;
  return 0;
}

int engine::xdsvfmt(dataSetHandle* handle, int kind, const int* numbers,
                    int count) {
  dataSet* ds = find(handle);
  if (ds == nullptr || numbers == nullptr) return -1;
  for (int k = 0; k < count; ++k) {
    const int n = numbers[k];
    if (n < 1 || n > static_cast<int>(ds->vars.size())) return -1;
    const variable& v = ds->vars[static_cast<std::size_t>(n - 1)];
    const std::string& name = kind == 'I' ? v.informat : v.format;
    if (name.empty() || findFormat(name, kind == 'I' ? 'I' : 'F') == 0)
      return -1;
  }
  return 0;
}

// ---- transfer lists ----

int engine::xdsilst(dataSetHandle* handle, int count, transferList** out) {
  dataSet* ds = find(handle);
  if (out != nullptr) *out = nullptr;
  if (ds == nullptr || ds->output || out == nullptr || count < 0) return -1;
  auto* l = new list;
  l->input = true;
  l->capacity = count;
  l->owner = ds;
  l->dataSet = ds;
  lists_[l] = l;
  *out = l;
  return 0;
}

int engine::xdsbind(transferList* handle, int number, void* buffer,
                    int bufferLength, int as) {
  list* l = findList(handle);
  if (l == nullptr || !l->input || l->done || buffer == nullptr ||
      bufferLength < 1)
    return -1;
  if (static_cast<int>(l->bindings.size()) >= l->capacity) return kHostNoMemory;
  dataSet* ds = l->owner;
  if (number < 1 || number > static_cast<int>(ds->vars.size()))
    return kNoSuchVariable;
  const variable& v = ds->vars[static_cast<std::size_t>(number - 1)];
  const bool asNumber =
      as == kBindAsNumber || (as != kBindAsText && v.type == kNumeric);
  if (asNumber && bufferLength < 8) return -1;
  l->bindings.push_back({number - 1, static_cast<unsigned char*>(buffer),
                         bufferLength,
                         as == kBindAsNumber || as == kBindAsText ? as : 0});
  return 0;
}

int engine::xdsidone(transferList* handle) {
  list* l = findList(handle);
  if (l == nullptr || !l->input) return -1;
  l->done = true;
  return 0;
}

int engine::xdsifree(transferList* handle) {
  list* l = findList(handle);
  if (l == nullptr) return -1;
  if (l->owner != nullptr && l->owner->definition == l)
    l->owner->definition = nullptr;
  lists_.erase(handle);
  delete l;
  return 0;
}

int engine::xdsmvin(transferList* handle) {
  list* l = findList(handle);
  if (l == nullptr || !l->input) return -1;
  dataSet* ds = l->owner;
  const unsigned char* rec = ds->currentObservation;
  if (rec == nullptr) return -1;
  for (const list::binding& b : l->bindings) {
    const variable& v = ds->vars[static_cast<std::size_t>(b.var)];
    if (b.as == kBindAsText && v.type == kNumeric) {
      double x = 0;
      std::memcpy(&x, rec + v.offset, 8);
      const std::string t = numberAsText(v, x);
      const auto n =
          std::min<std::size_t>(t.size(), static_cast<std::size_t>(b.length));
      std::memcpy(b.buffer, t.data(), n);
      std::memset(b.buffer + n, ' ', static_cast<std::size_t>(b.length) - n);
    } else if (b.as == kBindAsNumber && v.type != kNumeric) {
      const double x = textAsNumber(
          std::string_view(reinterpret_cast<const char*>(rec + v.offset),
                           static_cast<std::size_t>(v.length)));
      std::memcpy(b.buffer, &x, 8);
    } else if (v.type == kNumeric) {
      std::memcpy(b.buffer, rec + v.offset, 8);
    } else {
      const int n = std::min(v.length, b.length);
      std::memcpy(b.buffer, rec + v.offset, static_cast<std::size_t>(n));
      std::memset(b.buffer + n, ' ', static_cast<std::size_t>(b.length - n));
    }
  }
  return 0;
}

int engine::xdsolst(dataSetHandle* handle, int count, transferList** out) {
  dataSet* ds = find(handle);
  if (out != nullptr) *out = nullptr;
  if (ds == nullptr || !ds->output || ds->created ||
      ds->definition != nullptr || out == nullptr || count < 0)
    return -1;
  auto* l = new list;
  l->input = false;
  l->capacity = count;
  l->owner = ds;
  l->dataSet = ds;
  lists_[l] = l;
  ds->definition = l;
  *out = l;
  return 0;
}

int engine::xdsdefv(transferList* handle, const variableDescription* r,
                    void* buffer, int length) {
  list* l = findList(handle);
  if (l == nullptr || l->input || l->done || r == nullptr) return -1;
  dataSet* ds = l->owner;
  const std::size_t nameLength =
      r->nameLength > 0
          ? std::min<std::size_t>(static_cast<std::size_t>(r->nameLength), 32)
          : 32;
  const std::string name(trimBlanks(std::string_view(r->name, nameLength)));
  const std::string full = ds->fullName();
  if (!isValidName(name)) {
    message(msg::kBadVariableName, {name.c_str(), full.c_str()});
    return -1;
  }
  for (const variable& v : ds->vars)
    if (equalNames(v.name, name)) {
      message(msg::kDuplicateVariable, {name.c_str(), full.c_str()});
      return -1;
    }
  variable v;
  v.name = name;
  const std::size_t labelLength =
      static_cast<std::size_t>(std::clamp<int>(r->labelLength, 0, 256));
  v.label = std::string(trimTrailing(std::string_view(r->label, labelLength)));
  v.type = r->type == kCharacter ? kCharacter : kNumeric;
  v.length = v.type == kNumeric ? 8 : (r->length > 0 ? r->length : length);
  if (v.type == kCharacter && (v.length < 1 || v.length > 32767)) return -1;
  if (v.type == kNumeric && (buffer == nullptr || length < 8)) return -1;
  const std::size_t fl =
      static_cast<std::size_t>(std::clamp<int>(r->formatNameLength, 0, 32));
  v.format = upperCase(trimBlanks(std::string_view(r->formatName, fl)));
  v.formatWidth = r->formatWidth;
  v.formatDecimals = r->formatDecimals;
  const std::size_t il =
      static_cast<std::size_t>(std::clamp<int>(r->informatNameLength, 0, 32));
  v.informat = upperCase(trimBlanks(std::string_view(r->informatName, il)));
  v.informatWidth = r->informatWidth;
  v.informatDecimals = r->informatDecimals;
  ds->vars.push_back(v);
  l->definitions.push_back({static_cast<int>(ds->vars.size()) - 1,
                            static_cast<unsigned char*>(buffer), length,
                            nullptr, -1});
  return 0;
}

int engine::xdscopyv(transferList* handle, dataSetHandle* inputHandle,
                     const int* numbers, int count) {
  list* l = findList(handle);
  dataSet* in = find(inputHandle);
  if (l == nullptr || l->input || l->done || in == nullptr || in->output ||
      count < 0)
    return -1;
  dataSet* ds = l->owner;
  const std::string full = ds->fullName();
  for (int k = 0; k < count; ++k) {
    const int n = numbers != nullptr ? std::abs(numbers[k]) : k + 1;
    if (n < 1 || n > static_cast<int>(in->vars.size())) return kNoSuchVariable;
    variable v = in->vars[static_cast<std::size_t>(n - 1)];
    for (const variable& w : ds->vars)
      if (equalNames(w.name, v.name)) {
        message(msg::kDuplicateVariable, {v.name.c_str(), full.c_str()});
        return -1;
      }
    v.flags = 0;
    ds->vars.push_back(v);
    l->definitions.push_back(
        {static_cast<int>(ds->vars.size()) - 1, nullptr, 0, in, n - 1});
  }
  l->second = in;
  return 0;
}

int engine::xdsodone(transferList* handle) {
  list* l = findList(handle);
  if (l == nullptr || l->input || l->done) return -1;
  dataSet* ds = l->owner;
  int offset = 0;
  for (variable& v : ds->vars) {
    v.offset = offset;
    offset += v.length;
  }
  ds->observationLength = offset;
  ds->outRecord.assign(static_cast<std::size_t>(offset), ' ');
  for (const variable& v : ds->vars)
    if (v.type == kNumeric) {
      const double m = ordinaryMissing();
      std::memcpy(ds->outRecord.data() + v.offset, &m, sizeof m);
    }
  ds->currentObservation = ds->outRecord.data();
  l->done = true;
  // The records go to a temporary file beside the member; close renames it.
  // Files left by a run that was killed are removed first.
  const std::filesystem::path folder = ds->path.parent_path();
  if (cleanedFolders_.insert(folder.string()).second)
    removeStaleTempFiles(folder);
  ds->temp = tempFileFor(ds->path, ++tempCounter_);
  ds->file = std::fopen(ds->temp.c_str(), "wb");
  const std::string name = ds->fullName();
  std::error_code ec;
  if (ds->file != nullptr && std::filesystem::is_directory(ds->path, ec)) {
    // A folder in the member's place can never be replaced by the rename.
    std::fclose(ds->file);
    ds->file = nullptr;
    std::filesystem::remove(ds->temp, ec);
    errno = EISDIR;
  }
  if (ds->file != nullptr) ds->tempSlot = registerTempFile(ds->temp);
  if (ds->file == nullptr) {
    const std::string file = ds->path.string();
    const std::string why = std::strerror(errno);
    failStep(kCommitFailedCode);
    message(msg::kCannotWrite, {name.c_str(), file.c_str(), why.c_str()});
    ds->writeFailed = true;
    return -1;
  }
  ds->created = true;
  std::string header;
  for (std::size_t k = 0; k < ds->vars.size(); ++k) {
    if (k > 0) header += ',';
    header += ds->vars[k].name;
  }
  header += '\n';
  if (std::fwrite(header.data(), 1, header.size(), ds->file) != header.size()) {
    ds->writeFailed = true;
    ds->writeErrno = errno;
    const std::string file = ds->path.string();
    const std::string why = std::strerror(errno);
    message(msg::kCannotWrite, {name.c_str(), file.c_str(), why.c_str()});
    failStep(kCommitFailedCode);
    return -1;
  }
  return 0;
}

int engine::xdsmvout(transferList* handle) {
  list* l = findList(handle);
  if (l == nullptr || l->input) return -1;
  dataSet* ds = l->owner;
  if (!ds->created) return -1;
  unsigned char* rec = ds->outRecord.data();
  for (const list::definitionEntry& d : l->definitions) {
    const variable& v = ds->vars[static_cast<std::size_t>(d.var)];
    unsigned char* field = rec + v.offset;
    if (d.source != nullptr || d.sourceVar >= 0) {
      const unsigned char* from =
          d.source != nullptr ? d.source->currentObservation : nullptr;
      if (from == nullptr) {
        if (v.type == kNumeric) {
          const double m = ordinaryMissing();
          std::memcpy(field, &m, sizeof m);
        } else {
          std::memset(field, ' ', static_cast<std::size_t>(v.length));
        }
        continue;
      }
      const variable& sv =
          d.source->vars[static_cast<std::size_t>(d.sourceVar)];
      std::memcpy(field, from + sv.offset,
                  static_cast<std::size_t>(std::min(v.length, sv.length)));
      continue;
    }
    if (v.type == kNumeric) {
      std::memcpy(field, d.buffer, 8);
    } else {
      const int n = std::min(v.length, d.length);
      std::memcpy(field, d.buffer, static_cast<std::size_t>(n));
      std::memset(field + n, ' ', static_cast<std::size_t>(v.length - n));
    }
  }
  return 0;
}

int engine::writeRecord(dataSet& ds) {
  if (!ds.created || ds.writeFailed || ds.file == nullptr) return -1;
  std::string line;
  const unsigned char* rec = ds.outRecord.data();
  for (std::size_t k = 0; k < ds.vars.size(); ++k) {
    const variable& v = ds.vars[k];
    if (k > 0) line += ',';
    if (v.type == kNumeric) {
      line += numberField(v, readDouble(rec + v.offset));
    } else {
      const std::string_view t = trimTrailing(
          std::string_view(reinterpret_cast<const char*>(rec + v.offset),
                           static_cast<std::size_t>(v.length)));
      line +=
          csvField(t, t.empty() || needsQuotesAsText(t) || t.front() == ' ');
    }
  }
  line += '\n';
  if (std::fwrite(line.data(), 1, line.size(), ds.file) != line.size()) {
    ds.writeFailed = true;
    ds.writeErrno = errno;
    return static_cast<int>(0x80014000u |
                            static_cast<unsigned>(errno & 0x3FFF));
  }
  ++ds.written;
  return 0;
}

// ---- requests ----

int engine::readRoutine(dataSetRequest* block) {
  dataSet* ds = block != nullptr ? liveSet(block->dataSet) : nullptr;
  if (ds == nullptr) return -1;
  if (ds->output) return -1;
  switch (block->requestCode) {
    case kRequestQuery:
      return ds->owner->xdsqry(block);
    case kRequestByNumber:
    case kRequestLast:
      return ds->owner->xdsreq(block);
    case kRequestNext:
      break;
    default:
      return -1;
  }
  if (ds->position < ds->count) {
    ds->current = ds->position++;
    block->observation = const_cast<unsigned char*>(ds->record(ds->current));
    return 0;
  }
  block->observation = nullptr;
  ds->currentObservation = nullptr;
  return kEndOfData;
}

int engine::writeRoutine(dataSetRequest* block) {
  dataSet* ds = block != nullptr ? liveSet(block->dataSet) : nullptr;
  if (ds == nullptr || !ds->output) return -1;
  return ds->owner->writeRecord(*ds);
}

int engine::xdsqry(dataSetRequest* block) {
  dataSet* ds = block != nullptr ? find(block->dataSet) : nullptr;
  if (ds == nullptr) return -1;
  block->directAccess = ds->output ? ds->written : ds->current + 1;
  return 0;
}

int engine::xdsreq(dataSetRequest* block) {
  dataSet* ds = block != nullptr ? find(block->dataSet) : nullptr;
  if (ds == nullptr || ds->output) return -1;
  std::int64_t k = -1;
  switch (block->requestCode) {
    case kRequestByNumber:
      k = block->directAccess - 1;
      break;
    case kRequestLast:
      k = ds->count - 1;
      break;
    case kRequestNext:
      k = ds->position;
      break;
    default:
      return -1;
  }
  if (k < 0 || k >= ds->count) {
    block->observation = nullptr;
    return kEndOfData;
  }
  ds->current = k;
  ds->position = k + 1;
  auto* rec = const_cast<unsigned char*>(ds->record(k));
  block->observation = rec;
  ds->currentObservation = rec;
  return 0;
}

int engine::xdsvget(dataSetHandle* handle, int number, double* value) {
  dataSet* ds = find(handle);
  if (ds == nullptr || value == nullptr || ds->currentObservation == nullptr ||
      number < 1 || number > static_cast<int>(ds->vars.size()))
    return -1;
  const variable& v = ds->vars[static_cast<std::size_t>(number - 1)];
  if (v.type != kNumeric) return -1;
  *value = readDouble(ds->currentObservation + v.offset);
  return 0;
}

int engine::xdsrqst(dataSetRequest* block, int status, int mode) {
  dataSet* ds = block != nullptr ? find(block->dataSet) : nullptr;
  if (ds == nullptr) return status != 0 ? status : -1;
  ds->flags &= ~kDataSetPending;
  if (status == 0 || isEndOfData(status)) return status;
  if (!ds->failureReported) {
    ds->failureReported = true;
    const std::string name = ds->fullName();
    if (mode == 4 || ds->output) {
      // The system's reason, not only the status number.
      const std::string file = ds->path.string();
      const std::string why =
          std::strerror(ds->writeErrno != 0 ? ds->writeErrno : EIO);
      message(msg::kCannotWrite, {name.c_str(), file.c_str(), why.c_str()});
      failStep(kCommitFailedCode);
    } else {
      message(msg::kReadFailed, {name.c_str(), status});
    }
  }
  return status;
}

}  // namespace zov::host::data
