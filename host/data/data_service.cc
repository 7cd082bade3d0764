// The routines of the service table that the data engine answers.  Each is
// a plain function that finds the engine installed last; without one it
// answers a failure.
#include "host/data/data_service.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "host/core/message_format.h"
#include "host/data/host_calendar.h"
#include "host/data/host_formats.h"
#include "host/data/host_missing.h"
#include "host/data/host_utility_files.h"
#include "host/data/text.h"
#include "host/data/transfer_lists.h"
#include "zov/bind/datasets.h"
#include "zov/bind/dates.h"
#include "zov/bind/formats.h"
#include "zov/bind/utility.h"

namespace zov::host::data {
namespace {

// No format or informat of that name.
constexpr int kNoSuchFormat = static_cast<int>(0x8001F830);

// Messages go to the live runtime's log; step failures to its return code.
class runtimeSink : public messageSink {
 public:
  // Fixes the catalogue to kCatData and hands over to the overload below, so both forms share its
  // test for a live runtime.
  void message(int number, std::initializer_list<msgArg> args) override {
    message(kCatData, number, args);
  }
  void message(int catalogue, int number,
               std::initializer_list<msgArg> args) override {
    // The runtime is looked up on each call rather than kept, because this sink is a static object
    // and no runtime need be live when an engine reports, for instance at exit. The message is
    // then dropped.
    if (runtime* rt = runtime::current()) rt->message(catalogue, number, args);
  }
  void failStep(int returnCode) override {
    if (runtime* rt = runtime::current()) rt->setReturnCode(returnCode, 0);
  }
  bool takeGroupFailure() override {
    // Without a live runtime the answer is false, as there is no failure to take.
    runtime* rt = runtime::current();
    return rt != nullptr && rt->takeGroupFailure();
  }
};
runtimeSink gSink;

// Defined after the sink so that it is destroyed first: an engine still
// installed at exit drops the outputs left open and reports them through
// the sink.
std::unique_ptr<engine> gEngine;

// Null until configure has run and again after finish, so a service has to test the result before
// it uses it.
engine* E() { return gEngine.get(); }

// Looks in three places in turn: the YEARCUTOFF option of the live runtime, the engine's own
// setting, then 1926. The option is read on each call, so a change takes effect with the next
// date.
int yearCutoff() {
  if (runtime* rt = runtime::current())
    if (auto v = rt->options().integer("YEARCUTOFF"))
      return static_cast<int>(*v);
  return E() != nullptr ? E()->yearCutoff() : 1926;
}

// Copies at most `max` bytes, whatever length the caller claims: length 40 with max 32 gives 32
// bytes. A null text or a length of zero or less gives an empty string. Blanks are kept.
std::string fieldText(const char* text, int length, std::size_t max) {
  if (text == nullptr || length <= 0) return {};
  return std::string(
      text, std::min<std::size_t>(static_cast<std::size_t>(length), max));
}

// ---- data sets and BY groups ----

int xdsopenImpl(dataSetHandle** ds, const openRequest* r, int, int) {
  if (E() == nullptr || ds == nullptr || r == nullptr) return -1;
  *ds = nullptr;
  // The member type fills a fixed-width field with no terminator to rely on, so the view takes the
  // whole field and the padding is trimmed off.
  const std::string type(
      trimBlanks(std::string_view(r->memberType, sizeof r->memberType)));
  // The exact complement of the test in xutopenImpl: a request marked as a utility by its mode bit
  // or by its type is refused here and accepted there. Change the two together.
  if ((r->mode & kOpenUtility) != 0 || upperCase(type) == "UTILITY") return -1;
  const std::string lib(
      trimBlanks(std::string_view(r->library, sizeof r->library)));
  const std::string mem =
      fieldText(r->member, r->memberLength, sizeof r->member);
  // The mode is reduced to one of two values; the output bit wins, and the other bits of the
  // request do not reach the engine.
  return E()->open(lib, mem,
                   (r->mode & kOpenOutput) != 0 ? kOpenOutput : kOpenInput, ds);
}
int xdscloseImpl(dataSetHandle* ds, int mode) {
  // The mode becomes two flags: the first is true for mode 0 alone, the second is false for
  // kCloseDropSilently alone. Some other non-zero mode therefore gives false and true.
  return E() != nullptr ? E()->close(ds, mode == 0, mode != kCloseDropSilently)
                        : -1;
}
int xdsvnumImpl(dataSetHandle* ds, const char* name, int length, int* number,
                int) {
  return E() != nullptr ? E()->xdsvnum(ds, name, length, number) : -1;
}
int xdsvresImpl(dataSetHandle* ds, int mode, variableNumberList* l,
                const variableNumberList* excluded, int count) {
  return E() != nullptr ? E()->xdsvres(ds, mode, l, excluded, count) : -1;
}
int xdsattrImpl(dataSetHandle* ds, int code, void* value) {
  return E() != nullptr ? E()->xdsattr(ds, code, value) : -1;
}
int xdsbeginImpl(dataSetHandle* ds) {
  return E() != nullptr ? E()->xdsbegin(ds) : -1;
}
int xdsilstImpl(dataSetHandle* ds, int count, transferList** l) {
  return E() != nullptr ? E()->xdsilst(ds, count, l) : -1;
}
int xdsbindImpl(transferList* l, int number, int flags, void* buffer,
                int length, int, int, int) {
  // The order of arguments differs: the service has the flags before the buffer, the engine takes
  // them last. The three trailing integers are ignored.
  return E() != nullptr ? E()->xdsbind(l, number, buffer, length, flags) : -1;
}
int xdsidoneImpl(transferList* l) {
  return E() != nullptr ? E()->xdsidone(l) : -1;
}
int xdsifreeImpl(transferList* l) {
  return E() != nullptr ? E()->xdsifree(l) : -1;
}
int xdsmvinImpl(transferList* l, int) {
  return E() != nullptr ? E()->xdsmvin(l) : -1;
}
int xdsolstImpl(dataSetHandle* ds, int count, int, transferList** l) {
  return E() != nullptr ? E()->xdsolst(ds, count, l) : -1;
}
int xdsvinitImpl(variableDescription* r) {
  if (r == nullptr) return -1;
  *r = variableDescription{};
  // The blank fill has to follow the reset above, which overwrites the whole description. Each
  // text field is filled to its full size, so an unset name or label reads as blanks and holds no
  // NUL.
  std::memset(r->name, ' ', sizeof r->name);
  std::memset(r->label, ' ', sizeof r->label);
  std::memset(r->formatName, ' ', sizeof r->formatName);
  std::memset(r->informatName, ' ', sizeof r->informatName);
  return 0;
}
int xdsdefvImpl(transferList* l, const variableDescription* r, int,
                void* buffer, int length, int, int) {
  return E() != nullptr ? E()->xdsdefv(l, r, buffer, length) : -1;
}
int xdscopyvImpl(transferList* l, dataSetHandle* in, const int* numbers,
                 int count, int) {
  return E() != nullptr ? E()->xdscopyv(l, in, numbers, count) : -1;
}
int xdsodoneImpl(transferList* l) {
  return E() != nullptr ? E()->xdsodone(l) : -1;
}
int xdsmvoutImpl(transferList* l, int) {
  return E() != nullptr ? E()->xdsmvout(l) : -1;
}
int xdsqryImpl(dataSetRequest* b, void*) {
  return E() != nullptr ? E()->xdsqry(b) : -1;
}
int xdsreqImpl(dataSetRequest* b) {
  return E() != nullptr ? E()->xdsreq(b) : -1;
}
int xdsvgetImpl(dataSetHandle* ds, int number, double* value) {
  return E() != nullptr ? E()->xdsvget(ds, number, value) : -1;
}
int XBYGETImpl(dataSetRequest* b) {
  return E() != nullptr ? E()->XBYGET(b) : -1;
}
int xbyaddImpl(dataSetHandle* p, dataSetHandle* s) {
  return E() != nullptr ? E()->attach(p, s) : -1;
}
int xbynextImpl(dataSetHandle* ds) {
  // The answer without an engine is 0 here, not the -1 that the neighbouring services give.
  return E() != nullptr ? E()->xbynext(ds) : 0;
}
int xbyrwndImpl(dataSetHandle* ds, int mode) {
  return E() != nullptr ? E()->xbyrwnd(ds, mode) : -1;
}
int xbymatchImpl(dataSetHandle* p, dataSetHandle* s) {
  return E() != nullptr ? E()->xbymatch(p, s) : -1;
}
int xbylineImpl(dataSetHandle* ds, const char** text) {
  if (E() == nullptr) {
    // The caller gets a valid empty string rather than an unset pointer, so it can use the text
    // without knowing whether an engine exists.
    if (text != nullptr) *text = "";
    return 0;
  }
  return E()->xbyline(ds, text);
}
int xbysetImpl(dataSetHandle* p, dataSetHandle* s, int n) {
  return E() != nullptr ? E()->xbyset(p, s, n) : -1;
}
// Returns the full length of the text even when fewer bytes were copied: with room for 1 byte, a
// text of 2 characters copies 1 and returns 2. A null buffer just asks for the length, a negative
// length counts as no room, and no NUL is added.
int xdsmtextImpl(double value, char* buffer, int length) {
  const std::string text = missingTextOf(value);
  const auto n = std::min<std::size_t>(
      text.size(), static_cast<std::size_t>(std::max(length, 0)));
  if (buffer != nullptr) std::memcpy(buffer, text.data(), n);
  return static_cast<int>(text.size());
}
int xbyvarsImpl(dataSetHandle* ds, int* count, const int** numbers, int, int,
                int, int, int) {
  return E() != nullptr ? E()->xbyvars(ds, count, numbers) : -1;
}

// ---- utility files and variable descriptions ----

// A utility file that cannot be made or written for want of room or
// permission (a full disk, a file-size or disk quota limit, a folder made
// read-only): the work folder and the system's reason are reported once,
// in the form of a data set that cannot be written, and the step's outputs
// are dropped (exit status 73).  Other failures stay the caller's to
// report.
int utilityStatus(int status) {
  // The upper 18 bits of the status mark a system error and the lower 14 carry the errno. For
  // example 0x8001401C passes the mask test and leaves 0x1C, that is 28, which is ENOSPC on Linux.
  // The unsigned copy keeps the mask arithmetic free of sign trouble.
  const auto word = static_cast<std::uint32_t>(status);
  if (status >= 0 || (word & 0xFFFFC000u) != 0x80014000u) return status;
  const int error = static_cast<int>(word & 0x3FFFu);
  if (error != EFBIG && error != ENOSPC && error != EDQUOT &&
      error != EACCES && error != EPERM && error != EROFS)
    return status;
  runtime* rt = runtime::current();
  if (rt == nullptr) return status;
  // Only the first such failure of a step is reported; later ones skip to setPending below. The
  // status goes back to the caller unchanged on every path, so wrapping a call in this function
  // never alters its result.
  if (!rt->stepWorkFileFailed()) {
    // The engine is used without a null test because each caller has already made one. The text
    // needs a named string, since its c_str pointer must stay valid until the message call
    // returns.
    const std::string where = "the work folder " + E()->workFolder().string();
    rt->message(kCatHost, 16,
                {"work file of the step", where.c_str(), std::strerror(error)});
    rt->workFileFailed(status);
  }
  // The failure stays pending, so that the procedure, which asks for the
  // pending condition before it writes its own line for the failed call,
  // adds nothing to the report.
  rt->setPending(status, 0);
  return status;
}

int xutopenImpl(ztFile* file, const openRequest* r) {
  if (E() == nullptr || file == nullptr || r == nullptr) return -1;
  const std::string type(
      trimBlanks(std::string_view(r->memberType, sizeof r->memberType)));
  // Either mark is enough, the mode bit or the type. The library and member of the request play no
  // part: the utility store receives just the place for the handle.
  if ((r->mode & kOpenUtility) == 0 && upperCase(type) != "UTILITY") return -1;
  return utilityStatus(E()->utilities().open(file));
}
int xutcloseImpl(ztFile f, int) {
  return E() != nullptr ? utilityStatus(E()->utilities().close(f)) : -1;
}
int xutreadImpl(ztFile f, void* b, std::int64_t n) {
  return E() != nullptr ? utilityStatus(E()->utilities().read(f, b, n)) : -1;
}
int xutwriteImpl(ztFile f, const void* b, std::int64_t n) {
  return E() != nullptr ? utilityStatus(E()->utilities().write(f, b, n)) : -1;
}
int xutseekImpl(ztFile f, std::int64_t offset) {
  return E() != nullptr ? utilityStatus(E()->utilities().seek(f, offset))
                        : -1;
}
int xuttellImpl(ztFile f, std::int64_t* offset) {
  // The status of a tell is returned as it is; unlike the other utility calls it does not pass
  // through utilityStatus, so it raises no work-folder report.
  return E() != nullptr ? E()->utilities().tell(f, offset) : -1;
}
int xdsvinfoImpl(dataSetHandle* ds, int number, variableDescription* r) {
  return E() != nullptr ? E()->xdsvinfo(ds, number, r) : -1;
}
int xdsrqstImpl(dataSetRequest* b, int status, int mode) {
  // Without an engine the caller's own status comes back instead of -1, so the condition it was
  // passing on is not lost.
  return E() != nullptr ? E()->xdsrqst(b, status, mode) : status;
}

// ---- dates ----

bool wholeNumber(double x) { return std::isfinite(x) && !isMissing(x); }

double makeDate(int month, int day, int year) {
  // Years 0 to 99 are taken as two-digit years and expanded with the cutoff in force; 100 and
  // above, and negative years, go on as given.
  if (year >= 0 && year <= 99) year = expandYear(year, yearCutoff());
  std::int64_t d = 0;
  // A combination that is no calendar date ends as the ordinary missing value, which the services
  // built on makeDate pass straight on.
  if (!daysFromCivil(year, month, day, &d)) return ordinaryMissing();
  return static_cast<double>(d);
}

bool partsOf(double date, civilDate* c) {
  if (!validDate(date)) return false;
  // Uses floor and not a plain cast, so that a fraction belongs to the day it falls in on both
  // sides of day 0: 10.75 is day 10, and -0.5 is day -1 where a cast would give 0.
  return civilFromDays(static_cast<std::int64_t>(std::floor(date)), c);
}

double xdtmakeImpl(int month, int day, int year) {
  return makeDate(month, day, year);
}
int xdtpartsImpl(int* month, int* day, int* year, double date) {
  // On failure the three parts are set to 0 and the result is 1, so the outputs are defined either
  // way. A null pointer means that the caller does not want that part.
  civilDate c;
  const bool ok = partsOf(date, &c);
  if (month != nullptr) *month = ok ? c.month : 0;
  if (day != nullptr) *day = ok ? c.day : 0;
  if (year != nullptr) *year = ok ? c.year : 0;
  return ok ? 0 : 1;
}
double xdtmdyImpl(double month, double day, double year) {
  // wholeNumber only asks for a finite value that is not missing; fractions pass. The limits of
  // one million keep the casts below within the range of int, outside which the conversion is
  // undefined.
  if (!wholeNumber(month) || !wholeNumber(day) || !wholeNumber(year) ||
      std::fabs(year) > 1e6 || std::fabs(month) > 1e6 || std::fabs(day) > 1e6)
    return ordinaryMissing();
  // The casts cut fractions toward zero, so month 2.9 counts as month 2.
  return makeDate(static_cast<int>(month), static_cast<int>(day),
                  static_cast<int>(year));
}
double xdtmonthImpl(double date) {
  // A missing argument is returned itself, which keeps a special missing value special. A number
  // that is no valid date gives the ordinary one.
  if (isMissing(date)) return date;
  civilDate c;
  return partsOf(date, &c) ? c.month : ordinaryMissing();
}
double xdtyearImpl(double date) {
  if (isMissing(date)) return date;
  civilDate c;
  return partsOf(date, &c) ? c.year : ordinaryMissing();
}
double xdtyyqImpl(double year, double quarter) {
  if (!wholeNumber(year) || !wholeNumber(quarter) || quarter < 1 ||
      quarter > 4 || std::fabs(year) > 1e6)
    return ordinaryMissing();
  // Maps a quarter to its first month: 1, 2, 3 and 4 give 1, 4, 7 and 10. A fraction is cut first,
  // so 2.5 counts as quarter 2, while 4.5 has already been refused by the range test.
  return makeDate(3 * static_cast<int>(quarter) - 2, 1, static_cast<int>(year));
}
double xdttimeImpl(double datetime) {
  if (isMissing(datetime)) return datetime;
  if (!std::isfinite(datetime)) return ordinaryMissing();
  // With floor the result lies within the day for negative datetimes too: 90000 gives 3600, and -1
  // gives 86399, the last second of the day before.
  return datetime - 86400 * std::floor(datetime / 86400);
}

// ---- formats and texts ----

int xfmfindImpl(hostSession*, const char* name, int length, int kind,
                formatAnswer* answer, int* handle) {
  // Cleared before the other checks, so a failed search leaves 0, the value that findFormat also
  // uses for not found.
  if (handle != nullptr) *handle = 0;
  if (name == nullptr || length <= 0 || handle == nullptr) return kNoSuchFormat;
  const int h = findFormat(
      std::string_view(name, static_cast<std::size_t>(length)), kind, answer);
  if (h == 0) return kNoSuchFormat;
  *handle = h;
  return 0;
}
int xfmreadImpl(const char* text, int width, int, int informat, double* value) {
  if (value == nullptr) return kUnreadable;
  *value = ordinaryMissing();
  int kind = 0;
  const formatSpec* f = formatOfHandle(informat, &kind);
  if (f == nullptr || !f->hasInformat) return kUnreadable;
  // The value is already missing at this point, so an empty text succeeds. The handle is checked
  // first, which means that a bad informat fails even for an empty text.
  if (text == nullptr || width <= 0) return 0;  // an empty text: missing
  // The text ends at the first NUL or after `width` bytes, whichever comes first, so it needs no
  // terminator.
  const std::string_view t(text,
                           strnlen(text, static_cast<std::size_t>(width)));
  return readValue(*f, t, value, yearCutoff()) ? 0 : kUnreadable;
}
int xfmwriteImpl(double value, int width, int format, char* buffer) {
  const formatSpec* f = formatOfHandle(format);
  if (f == nullptr || buffer == nullptr) return -1;
  // Width 0 selects the format's default; otherwise the sign is dropped and the size capped at
  // 400. The buffer must have room for `w` bytes.
  const int w = width == 0 ? f->defaultWidth : std::min(std::abs(width), 400);
  std::string text = writeValue(*f, value, w, f->defaultDecimals);
  // A negative width asks for the value at the left. Width -8 gives a `w` of 8, and a trimmed text
  // of 3 characters is followed by 5 blanks.
  if (width < 0) {
    const std::string_view t = trimBlanks(text);
    // `t` points into `text`, which is sound here because the right side is built completely
    // before the assignment replaces the old content.
    text = std::string(t) +
           std::string(static_cast<std::size_t>(w) - t.size(), ' ');
  }
  // Copies exactly `w` bytes and adds no NUL, so this relies on writeValue returning at least `w`
  // characters.
  std::memcpy(buffer, text.data(), static_cast<std::size_t>(w));
  return 0;
}
int xfmnameImpl(hostSession*, int handle, char* name) {
  const formatSpec* f = formatOfHandle(handle);
  if (f == nullptr || name == nullptr) return -1;
  // The caller's buffer must hold 32 bytes; the name is blank-padded to that width and not
  // terminated.
  std::memset(name, ' ', 32);
  std::memcpy(name, f->name, std::strlen(f->name));
  return 0;
}
int xfmnormImpl(const char* name, int length, char* out, int* outLength) {
  if (out == nullptr || outLength == nullptr) return -1;
  // `outLength` carries the room in and the length of the name out. With room 8, "best12" fills 6
  // bytes in upper case plus 2 blanks and reports 6. A longer name is cut to the room, which never
  // exceeds 32.
  const int room = std::clamp(*outLength, 0, 32);
  const std::string n = upperCase(
      trimBlanks(name != nullptr && length > 0
                     ? std::string_view(name, static_cast<std::size_t>(length))
                     : std::string_view()));
  const std::size_t k =
      std::min<std::size_t>(n.size(), static_cast<std::size_t>(room));
  std::memset(out, ' ', static_cast<std::size_t>(room));
  std::memcpy(out, n.data(), k);
  *outLength = static_cast<int>(k);
  return 0;
}
int xstfmtImpl(char* buffer, int size, const char* format, msgArgs args) {
  if (format == nullptr) return copyToBuffer({}, buffer, size);
  return copyToBuffer(
      formatPrintf(format, std::span<const msgArg>(args.begin(), args.size())),
      buffer, size);
}
int xstfmthImpl(hostSession*, char* buffer, int size, const char* format,
                msgArgs args) {
  return xstfmtImpl(buffer, size, format, args);
}
int xstfmtnImpl(hostSession*, char* buffer, int size, const char* format,
                int formatLength, msgArgs args) {
  if (format == nullptr || formatLength <= 0)
    return copyToBuffer({}, buffer, size);
  // The format comes with a length here, so it need not end in a NUL as the one given to
  // xstfmtImpl must.
  return copyToBuffer(
      formatPrintf(
          std::string_view(format, static_cast<std::size_t>(formatLength)),
          std::span<const msgArg>(args.begin(), args.size())),
      buffer, size);
}
int xdsattrnImpl(dataSetHandle* ds, int code, const int* numbers, int count) {
  return E() != nullptr ? E()->xdsattrn(ds, code, numbers, count) : -1;
}
int xdsvfmtImpl(hostSession*, dataSetHandle* ds, int kind, const int* numbers,
                int count) {
  return E() != nullptr ? E()->xdsvfmt(ds, kind, numbers, count) : -1;
}
int xdssplitImpl(int, const char* name, int length, const char** library,
                 int* libraryLength, const char** member, int* memberLength) {
  if (name == nullptr || length <= 0 || library == nullptr ||
      libraryLength == nullptr || member == nullptr || memberLength == nullptr)
    return 1;
  // The answers are the pointers and lengths of these views, not terminated copies, so the caller
  // has to keep the text alive and use the lengths. A name without a library gives `name` itself
  // with length 0, never a null pointer.
  std::string_view lib, mem;
  if (!splitName(std::string_view(name, static_cast<std::size_t>(length)), &lib,
                 &mem))
    return 1;
  *library = lib.empty() ? name : lib.data();
  *libraryLength = static_cast<int>(lib.size());
  *member = mem.data();
  *memberLength = static_cast<int>(mem.size());
  return 0;
}
int xstnamckImpl(int, const char* text, int length) {
  if (text == nullptr || length <= 0) return 1;
  return isValidName(std::string_view(
             text, strnlen(text, static_cast<std::size_t>(length))))
             ? 0
             : 1;
}
int xstupperImpl(char* text, int length) {
  if (text == nullptr) return -1;
  // Changes just the 26 unaccented letters, byte by byte and in place, whatever the locale; other
  // bytes stay as they are. A length of zero or less changes nothing and still succeeds.
  for (int k = 0; k < length; ++k)
    if (text[k] >= 'a' && text[k] <= 'z')
      text[k] = static_cast<char>(text[k] - 'a' + 'A');
  return 0;
}
int xstintImpl(const char* text, int length, int, int* used, int* value) {
  if (text == nullptr || length <= 0 || value == nullptr) return 1;
  int v = 0;
  // Parses into a local, so that a failure leaves both outputs untouched. On success the whole
  // length is reported as used.
  if (!parseInt(std::string_view(text, static_cast<std::size_t>(length)), &v))
    return 1;
  *value = v;
  if (used != nullptr) *used = length;
  return 0;
}
int xnumputImpl(void* field, int length, double value) {
  if (field == nullptr || length != 8) return -1;
  // Copied as bytes because the field may lie at an address that is not aligned for a double.
  std::memcpy(field, &value, sizeof value);
  return 0;
}

}  // namespace

engine* current() { return gEngine.get(); }

engine& configure(const engineOptions& options) {
  // The old engine is destroyed before the new one is built; assigning alone would construct the
  // second while the first still exists. Pointers and references obtained earlier from current()
  // or configure are invalid from here on.
  gEngine.reset();
  gEngine = std::make_unique<engine>(options);
  gEngine->setSink(&gSink);
  setCurrentEngine(gEngine.get());
  return *gEngine;
}

void finish() {
  // Closing comes first, while current() still answers the engine. The reset then empties the
  // pointer before the destructor runs. A second call finds no engine and does no harm.
  if (gEngine) gEngine->closeAll();
  gEngine.reset();
  setCurrentEngine(nullptr);
}

}  // namespace zov::host::data

namespace zov::host {

void installDataServices(runtime& rt) {
  using namespace zov::host::data;
  configure(engineOptions{});
// One name ties three things together: the type NAME_fn, the constant slot::NAME and the function
// NAMEImpl above. A new service needs all three spelled alike.
#define ZOV_INSTALL(GROUP, NAME) \
  rt.install<NAME##_fn>(GROUP, slot::NAME, &NAME##Impl)
  ZOV_INSTALL(grpDataSets, xdsopen);
  ZOV_INSTALL(grpDataSets, xdsclose);
  ZOV_INSTALL(grpDataSets, xdsvnum);
  ZOV_INSTALL(grpDataSets, xdsvres);
  ZOV_INSTALL(grpDataSets, xdsattr);
  ZOV_INSTALL(grpDataSets, xdsbegin);
  ZOV_INSTALL(grpDataSets, xdsilst);
  ZOV_INSTALL(grpDataSets, xdsbind);
  ZOV_INSTALL(grpDataSets, xdsidone);
  ZOV_INSTALL(grpDataSets, xdsifree);
  ZOV_INSTALL(grpDataSets, xdsmvin);
  ZOV_INSTALL(grpDataSets, xdsolst);
  ZOV_INSTALL(grpDataSets, xdsvinit);
  ZOV_INSTALL(grpDataSets, xdsdefv);
  ZOV_INSTALL(grpDataSets, xdscopyv);
  ZOV_INSTALL(grpDataSets, xdsodone);
  ZOV_INSTALL(grpDataSets, xdsmvout);
  ZOV_INSTALL(grpDataSets, xdsqry);
  ZOV_INSTALL(grpDataSets, xdsreq);
  ZOV_INSTALL(grpDataSets, xdsvget);
  ZOV_INSTALL(grpDataSets, XBYGET);
  ZOV_INSTALL(grpDataSets, xbyadd);
  ZOV_INSTALL(grpDataSets, xbynext);
  ZOV_INSTALL(grpDataSets, xbyrwnd);
  ZOV_INSTALL(grpDataSets, xbymatch);
  ZOV_INSTALL(grpDataSets, xbyline);
  ZOV_INSTALL(grpDataSets, xbyset);
  ZOV_INSTALL(grpDataSets, xbyvars);
  ZOV_INSTALL(grpDataSets, xdsmtext);
  ZOV_INSTALL(grpUtility, xutopen);
  ZOV_INSTALL(grpUtility, xutclose);
  ZOV_INSTALL(grpUtility, xutread);
  ZOV_INSTALL(grpUtility, xutwrite);
  ZOV_INSTALL(grpUtility, xutseek);
  ZOV_INSTALL(grpUtility, xuttell);
  // The groups do not follow the sections of this source: these two forward to the data engine yet
  // sit in the utility group, and the date services are split between two groups. Take the group
  // from the table's definition, not from the topic.
  ZOV_INSTALL(grpUtility, xdsvinfo);
  ZOV_INSTALL(grpUtility, xdsrqst);
  ZOV_INSTALL(grpParser, xdtmake);
  ZOV_INSTALL(grpParser, xdtparts);
  ZOV_INSTALL(grpDateFunctions, xdtmdy);
  ZOV_INSTALL(grpDateFunctions, xdtmonth);
  ZOV_INSTALL(grpDateFunctions, xdtyear);
  ZOV_INSTALL(grpDateFunctions, xdtyyq);
  ZOV_INSTALL(grpDateFunctions, xdttime);
  ZOV_INSTALL(grpSupervisor, xfmfind);
  ZOV_INSTALL(grpSupervisor, xfmread);
  ZOV_INSTALL(grpSupervisor, xfmwrite);
  ZOV_INSTALL(grpSupervisor, xfmname);
  ZOV_INSTALL(grpSession, xfmnorm);
  ZOV_INSTALL(grpSupervisor, xstfmt);
  ZOV_INSTALL(grpSupervisor, xstfmth);
  ZOV_INSTALL(grpSupervisor, xstfmtn);
  ZOV_INSTALL(grpSupervisor, xdsattrn);
  ZOV_INSTALL(grpSupervisor, xdsvfmt);
  ZOV_INSTALL(grpSupervisor, xdssplit);
  ZOV_INSTALL(grpSupervisor, xstnamck);
  ZOV_INSTALL(grpSession, xstupper);
  ZOV_INSTALL(grpSession, xstint);
  ZOV_INSTALL(grpSession, xnumput);
#undef ZOV_INSTALL
}

}  // namespace zov::host
