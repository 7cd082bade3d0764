// The engine's transfer lists: the bindings of an input list and the
// variable definitions of an output list, the moves of a record through
// them, and the writing of output records.
#include "host/data/transfer_lists.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "host/core/temp_files.h"
#include "host/data/csv.h"
#include "host/data/engine.h"
#include "host/data/engine_internal.h"
#include "host/data/host_formats.h"
#include "host/data/host_missing.h"
#include "host/data/text.h"

namespace zov::host::data {

// A numeric value moved into a text binding: its text in the variable's
// display format (the shortest exact text without one), "." when missing.
std::string numberAsText(const variable& v, double x) {
  // Special missing values lose their letter here, whereas numberField keeps it.
  if (isMissing(x)) return ".";
  if (!v.format.empty()) {
    // An unknown format name yields handle 0 and so a null row, and the value falls through to its
    // shortest text.
    if (const formatSpec* f = formatOfHandle(findFormat(v.format, 'F'))) {
      const int width = v.formatWidth > 0 ? v.formatWidth : f->defaultWidth;
      return std::string(
          trimBlanks(writeValue(*f, x, width, f->defaultDecimals)));
    }
  }
  return shortestNumber(x);
}

namespace {

// The texts of the cells read as missing values because they are no
// number, each numbered once for the life of the process.
struct textsRead {
  // Guards both containers, which must change together: the number kept for a text is its index in
  // texts. Entries are never removed, so a number stays valid once it is handed out.
  std::mutex mutex;
  std::vector<std::string> texts;
  std::unordered_map<std::string, std::uint64_t> numbers;
};

// Made on first use and shared by all engines of the process.
textsRead& texts() {
  static textsRead table;
  return table;
}

}  // namespace

// Packs the number of the text into the low bits of a missing value, so that a plain double can
// carry it through records and buffers. missingTextOf reverses this. Equal texts get the same
// number and therefore the same bits.
double missingText(std::string_view text) {
  textsRead& t = texts();
  const std::lock_guard<std::mutex> lock(t.mutex);
  std::string key(text);
  auto found = t.numbers.find(key);
  if (found == t.numbers.end()) {
    // When the table is full, a new text is given up and the cell becomes an ordinary missing
    // value; texts already numbered are still found.
    if (t.texts.size() >= kMissingTextRoom) return ordinaryMissing();
    t.texts.push_back(key);
    found = t.numbers.emplace(std::move(key), t.texts.size() - 1).first;
  }
  return std::bit_cast<double>(kMissingOrdinaryBits | kMissingTextMark |
                               (found->second << kMissingTextShift));
}

std::string missingTextOf(double value) {
  if (!missingReadFromText(value)) return {};
  // Keeps the 40 bits below the byte that holds the kind, then shifts the number down to its
  // place.
  const auto number = (std::bit_cast<std::uint64_t>(value) &
                       ((std::uint64_t{1} << 40) - 1)) >>
                      kMissingTextShift;
  textsRead& t = texts();
  const std::lock_guard<std::mutex> lock(t.mutex);
  // The bound guards against a value whose bits carry a number that was never given out.
  return number < t.texts.size() ? t.texts[number] : std::string();
}

// A text value moved into a numeric binding: the number or date it holds;
// "." and ".A".."._" their missing values; when it is neither, a missing
// value that keeps the text (missingText), so that the reader of the cell
// judges it by its column's rule and quotes it as written.
double textAsNumber(std::string_view raw) {
  // The copy supplies the terminator that strtod needs; a field inside a record has none.
  const std::string t(trimBlanks(raw));
  if (t.empty() || t == ".") return ordinaryMissing();
  // The character decides, not the length alone: ".5" also has two characters, but goes on to
  // strtod.
  if (t.size() == 2 && t[0] == '.' &&
      ((t[1] >= 'A' && t[1] <= 'Z') || t[1] == '_'))
    return missingOf(t[1]);
  // strtod stops at the first character it cannot use, so only a text consumed to its end is a
  // number: "31JAN1960" stops after 31 and goes on to the date test. errno is cleared first
  // because strtod sets it on a range error but does not reset it on success.
  char* end = nullptr;
  errno = 0;
  const double x = std::strtod(t.c_str(), &end);
  if (end == t.c_str() + t.size() && errno == 0) {
    // A number no value holds is missing, as in a numeric column, with
    // its text as written.
    return std::isfinite(x) ? x : missingWritten(t);
  }
  double date = 0;
  if (parseDateText(t, &date) != dateText::none) return date;
  return missingText(t);
}

// The text of a numeric value in a CSV file.
std::string numberField(const variable& v, double x) {
  if (isMissing(x)) {
    // The ordinary missing value becomes an empty cell; a special one is written as a period and
    // its letter, such as ".A", which textAsNumber reads back.
    const char k = missingKind(x);
    if (k == '.') return {};
    if (k != 0) return std::string(".") + k;
    return {};  // a missing value of no known kind
  }
  const formatSpec* f =
      v.format.empty() ? nullptr : formatOfHandle(findFormat(v.format, 'F'));
  if (f != nullptr && f->family == valueFamily::date) {
    const std::string n = f->name;
    // These formats show no day, so the cell gets the year and month only, such as 1960-01.
    const bool monthOnly =
        n == "MONYY" || n == "YYMON" || n == "YYQ" || n == "YYQC";
    // An empty result means that the value has no exact ISO text; it is then written as a plain
    // number below, so that nothing is lost.
    std::string t = isoDateText(x, monthOnly);
    if (!t.empty()) return t;
  } else if (f != nullptr && f->family == valueFamily::datetime) {
    std::string t = isoDatetimeText(x);
    if (!t.empty()) return t;
  }
  return shortestNumber(x);
}

// ---- transfer lists ----

int engine::xdsilst(dataSetHandle* handle, int count, transferList** out) {
  // Starts an input list. The calls run in order: xdsilst, xdsbind for each variable, xdsidone,
  // then xdsmvin for each record, and xdsifree at the end.
  dataSet* ds = find(handle);
  // Cleared before the checks, so that a refused call leaves no stale list in the caller's
  // pointer.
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

// Only notes where a variable is to go; xdsmvin fills the buffer later, so the buffer must stay in
// place as long as the list is used.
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
  // An explicit request decides the form; without one the variable's own type does.
  const bool asNumber =
      as == kBindAsNumber || (as != kBindAsText && v.type == kNumeric);
  // A numeric move always copies 8 bytes, whatever length was given.
  if (asNumber && bufferLength < 8) return -1;
  // Numbers count from 1 for callers and from 0 in the binding. Any other value of as is stored as
  // 0, which xdsmvin treats as a move in the variable's own type.
  l->bindings.push_back({number - 1, static_cast<unsigned char*>(buffer),
                         bufferLength,
                         as == kBindAsNumber || as == kBindAsText ? as : 0});
  return 0;
}

int engine::xdsidone(transferList* handle) {
  list* l = findList(handle);
  if (l == nullptr || !l->input) return -1;
  // From here on xdsbind refuses further bindings.
  l->done = true;
  return 0;
}

int engine::xdsifree(transferList* handle) {
  list* l = findList(handle);
  if (l == nullptr) return -1;
  // An output list is also known to its data set; without this reset the data set would keep a
  // pointer to freed memory.
  if (l->owner != nullptr && l->owner->definition == l)
    l->owner->definition = nullptr;
  lists_.erase(handle);
  delete l;
  return 0;
}

// Delivers the data set's current observation to every bound buffer. Without a current observation
// it fails and leaves the buffers untouched.
int engine::xdsmvin(transferList* handle) {
  list* l = findList(handle);
  if (l == nullptr || !l->input) return -1;
  dataSet* ds = l->owner;
  const unsigned char* rec = ds->currentObservation;
  if (rec == nullptr) return -1;
  for (const list::binding& b : l->bindings) {
    const variable& v = ds->vars[static_cast<std::size_t>(b.var)];
    if (b.as == kBindAsText && v.type == kNumeric) {
      // Fields are packed without alignment, so the double is copied out bytewise instead of being
      // read through a pointer.
      double x = 0;
      std::memcpy(&x, rec + v.offset, 8);
      const std::string t = numberAsText(v, x);
      const auto n =
          std::min<std::size_t>(t.size(), static_cast<std::size_t>(b.length));
      // Text buffers are padded with blanks and get no terminator: "3.5" in a buffer of 8 is
      // followed by five blanks, and a longer text is cut.
      std::memcpy(b.buffer, t.data(), n);
      std::memset(b.buffer + n, ' ', static_cast<std::size_t>(b.length) - n);
    } else if (b.as == kBindAsNumber && v.type != kNumeric) {
      const double x = textAsNumber(
          std::string_view(reinterpret_cast<const char*>(rec + v.offset),
                           static_cast<std::size_t>(v.length)));
      std::memcpy(b.buffer, &x, 8);
    } else if (v.type == kNumeric) {
      // Copying the raw bytes keeps the kind of a missing value.
      std::memcpy(b.buffer, rec + v.offset, 8);
    } else {
      const int n = std::min(v.length, b.length);
      std::memcpy(b.buffer, rec + v.offset, static_cast<std::size_t>(n));
      std::memset(b.buffer + n, ' ', static_cast<std::size_t>(b.length - n));
    }
  }
  return 0;
}

// Starts the definition of an output data set, which can have one such list at a time and none
// once its file is made. xdsdefv and xdscopyv then add variables, xdsodone fixes the layout and
// opens the file, and after that xdsmvout fills the record that writeRecord writes.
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
  // The description's texts come with lengths instead of terminators. A name length of 0 or less
  // takes all 32 characters, whose padding is then trimmed.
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
  if (ds->findVariable(name) >= 0) {
    message(msg::kDuplicateVariable, {name.c_str(), full.c_str()});
    return -1;
  }
  variable v;
  v.name = name;
  const std::size_t labelLength =
      static_cast<std::size_t>(std::clamp<int>(r->labelLength, 0, 256));
  v.label = std::string(trimTrailing(std::string_view(r->label, labelLength)));
  v.type = r->type == kCharacter ? kCharacter : kNumeric;
  // A numeric variable always takes 8 bytes. A character variable takes the description's length,
  // or the buffer's when that is not positive: 0 with a buffer of 20 gives 20.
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
  ds->addVariable(std::move(v));
  // The new variable is the last in vars. The null source and the -1 mark an entry that xdsmvout
  // fills from the caller's buffer.
  l->definitions.push_back({static_cast<int>(ds->vars.size()) - 1,
                            static_cast<unsigned char*>(buffer), length,
                            nullptr, -1});
  return 0;
}

// Defines output variables as copies of input variables, without buffers: xdsmvout takes their
// values straight from the input's current observation.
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
    // The sign of a number is ignored, so 3 and -3 name the same variable; without an array the
    // first count variables are taken in order.
    const int n = numbers != nullptr ? std::abs(numbers[k]) : k + 1;
    if (n < 1 || n > static_cast<int>(in->vars.size())) return kNoSuchVariable;
    variable v = in->vars[static_cast<std::size_t>(n - 1)];
    if (ds->findVariable(v.name) >= 0) {
      message(msg::kDuplicateVariable, {v.name.c_str(), full.c_str()});
      return -1;
    }
    v.flags = 0;
    ds->addVariable(std::move(v));
    l->definitions.push_back(
        {static_cast<int>(ds->vars.size()) - 1, nullptr, 0, in, n - 1});
  }
  l->second = in;
  return 0;
}

// Turns the definitions into a record layout, opens the temporary file and writes the header line.
// It works once per list, because done is set before the file is opened.
int engine::xdsodone(transferList* handle) {
  list* l = findList(handle);
  if (l == nullptr || l->input || l->done) return -1;
  dataSet* ds = l->owner;
  int offset = 0;
  for (variable& v : ds->vars) {
    // Fields follow one another without gaps: lengths 8, 5 and 8 give offsets 0, 8 and 13 and a
    // record of 21 bytes.
    v.offset = offset;
    offset += v.length;
  }
  ds->observationLength = offset;
  ds->outRecord.assign(static_cast<std::size_t>(offset), ' ');
  for (const variable& v : ds->vars)
    if (v.type == kNumeric) {
      // Eight blanks would read back as an ordinary number, so numeric fields need a real missing
      // value.
      const double m = ordinaryMissing();
      std::memcpy(ds->outRecord.data() + v.offset, &m, sizeof m);
    }
  // Points into outRecord, which must not be resized from now on.
  ds->currentObservation = ds->outRecord.data();
  l->done = true;
  // The records go to a temporary file beside the member; close renames it.
  // Files left by a run that was killed are removed first.
  const std::filesystem::path folder = ds->path.parent_path();
  // insert reports true only for a folder not seen before, so this engine cleans each folder once.
  if (cleanedFolders_.insert(folder.string()).second)
    removeStaleTempFiles(folder);
  ds->temp = tempFileFor(ds->path, ++tempCounter_);
  const std::string name = ds->fullName();
  std::error_code ec;
  {
    // No signal between the file's making and its registration.
    const endingSignalsHeld held;
    ds->file = std::fopen(ds->temp.c_str(), "wb");
    if (ds->file != nullptr && std::filesystem::is_directory(ds->path, ec)) {
      // A folder in the member's place can never be replaced by the rename.
      std::fclose(ds->file);
      // The null pointer leads to the failure report below. errno is set last, because closing and
      // removing the file may change it.
      ds->file = nullptr;
      std::filesystem::remove(ds->temp, ec);
      errno = EISDIR;
    }
    if (ds->file != nullptr) ds->tempSlot = registerTempFile(ds->temp);
  }
  if (ds->file == nullptr) {
    // Reported here, once, with this errno: later requests on the data set
    // fail without a second message.
    ds->writeErrno = errno;
    ds->writeFailed = true;
    ds->failureReported = true;
    const std::string file = ds->path.string();
    const std::string why = std::strerror(ds->writeErrno);
    failStep(kCommitFailedCode);
    reportCannotWrite(name, file, why);
    return -1;
  }
  ds->created = true;
  std::string header;
  for (std::size_t k = 0; k < ds->vars.size(); ++k) {
    if (k > 0) header += ',';
    header += ds->vars[k].name;
  }
  header += '\n';
  // The stream is buffered, so a full count means only that the bytes were accepted; a full disk
  // may show itself at a later write or at the close.
  if (std::fwrite(header.data(), 1, header.size(), ds->file) != header.size()) {
    ds->writeFailed = true;
    ds->writeErrno = errno;
    ds->failureReported = true;
    const std::string file = ds->path.string();
    const std::string why = std::strerror(errno);
    reportCannotWrite(name, file, why);
    failStep(kCommitFailedCode);
    return -1;
  }
  return 0;
}

// Builds the next output record in outRecord and writes nothing itself. Each field comes either
// from a caller's buffer or from the current observation of an input data set.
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
      // With no source, or a source that has no current observation, the field is reset, so that
      // values of the previous record do not linger.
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
      // The buffer's length may differ from the variable's: 3 characters into a field of 5 gain
      // two blanks, and 8 are cut to 5.
      const int n = std::min(v.length, d.length);
      std::memcpy(field, d.buffer, static_cast<std::size_t>(n));
      std::memset(field + n, ' ', static_cast<std::size_t>(v.length - n));
    }
  }
  return 0;
}

int engine::writeRecord(dataSet& ds) {
  // A failure is lasting: after one failed write no later record is attempted, so the file cannot
  // continue past a gap.
  if (!ds.created || ds.writeFailed || ds.file == nullptr) return -1;
  std::string line;
  const unsigned char* rec = ds.outRecord.data();
  for (std::size_t k = 0; k < ds.vars.size(); ++k) {
    const variable& v = ds.vars[k];
    if (k > 0) line += ',';
    if (v.type == kNumeric) {
      line += numberField(v, readDouble(rec + v.offset));
    } else {
      // Trailing blanks are the padding of the fixed-length field and are not written.
      const std::string_view t = trimTrailing(
          std::string_view(reinterpret_cast<const char*>(rec + v.offset),
                           static_cast<std::size_t>(v.length)));
      // An empty text counts as needing quotes, which sets it apart from the bare empty cell of a
      // missing number.
      line +=
          csvField(t, t.empty() || needsQuotesAsText(t) || t.front() == ' ');
    }
  }
  line += '\n';
  if (std::fwrite(line.data(), 1, line.size(), ds.file) != line.size()) {
    // Nothing is reported here: the errno is kept, and xdsrqst turns it into the message when it
    // is handed the failing status. Error number 28 gives 0x8001401C.
    ds.writeFailed = true;
    ds.writeErrno = errno;
    return static_cast<int>(0x80014000u |
                            static_cast<unsigned>(errno & 0x3FFF));
  }
  // Counts only records that the stream took in full; xdsqry gives this count for an output data
  // set.
  ++ds.written;
  return 0;
}

}  // namespace zov::host::data
