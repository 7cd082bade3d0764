// The kernel vector of the host context.
#include "host/core/kernel_vector.h"

#include <cfenv>
#include <cstdlib>
#include <string>

#include "host/core/kernel_state.h"
#include "host/core/message_format.h"
#include "host/core/runtime.h"

// Supplies the functions behind the kernel vector: installKernel writes them into the runtime's
// vector and into the sub-objects of kernelState, and calls then arrive through those pointers.
// They find their state through rt(), so a runtime must be current when they are called. Work
// areas and loggers are made on demand and kept by kernelState, while a log record, the text held
// here, is made by loggerFormat and deleted by loggerWrite. Failures come back as null or a
// nonzero result, in some cases with a pending status or a log line.
struct zov::kernelLogRecord {
  std::string text;
};

namespace zov::host {
namespace {

runtime& rt() { return *runtime::current(); }

// Stops at a zero unit or after `length` units, whichever comes first. Each unit from 0x80 up
// becomes one '?', so a surrogate pair yields two.
std::string narrow(const char16_t* text, int length) {
  std::string out;
  if (text == nullptr) return out;
  for (int i = 0; i < length && text[i] != 0; ++i)
    out += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
  return out;
}

// ---- named work areas ------------------------------------------------------

void* workAreaAllocate(kernelWorkAreaObject* self, std::size_t bytes,
                       std::uint32_t) {
  auto* area = static_cast<runtime::kernelState::workArea*>(self);
  runtime& r = rt();
  r.clearPending();
  if (area->memory != nullptr) {
    r.logLine("ERROR: The work area " + area->name +
              " was asked for memory twice; the second request is refused.");
    return nullptr;
  }
  if (!r.allocationAllowed() || bytes > kLargestBlock) {
    r.setPending(kStatusNoMemory, static_cast<std::int64_t>(bytes));
    return nullptr;
  }
  // A request for 0 bytes still takes one, because a null `memory` means failure here and "not yet
  // allocated" in the test above.
  area->memory = std::calloc(1, bytes == 0 ? 1 : bytes);
  if (area->memory == nullptr)
    r.setPending(kStatusNoMemory, static_cast<std::int64_t>(bytes));
  return area->memory;
}

void workAreaRelease(kernelWorkAreaObject* self) {
  auto& areas = rt().kernelInternals().workAreas;
  for (auto it = areas.begin(); it != areas.end(); ++it) {
    if (it->get() == self) {
      // The block goes first: erasing the entry destroys the area, which does not free its memory,
      // and ends the life of `self`. A pointer that is not in the list is ignored.
      std::free((*it)->memory);
      areas.erase(it);
      return;
    }
  }
}

kernelWorkAreaObject* kernelWorkArea(kernelVector*, kernelWorkAreaRequest*, int,
                                     const char* name) {
  runtime& r = rt();
  r.clearPending();
  if (!r.allocationAllowed()) {
    r.setPending(kStatusNoMemory, 0);
    return nullptr;
  }
  auto area = std::make_unique<runtime::kernelState::workArea>();
  area->allocate = &workAreaAllocate;
  area->release = &workAreaRelease;
  area->name = name != nullptr ? name : "";
  auto& areas = r.kernelInternals().workAreas;
  // The list owns the area, and since it stores pointers, the address returned stays the same when
  // the vector grows.
  areas.push_back(std::move(area));
  return areas.back().get();
}

// ---- extensions
// --------------------------------------------------------------

void* kernelLoadExtension(kernelVector*, const char16_t* name, int length,
                          kernelContextObject* context) {
  runtime& r = rt();
  // Only a context with the marker is downcast; for any other no status is recorded, though the
  // loader still receives it as passed.
  auto* object =
      context != nullptr && context->marker == kContextMarker
          ? static_cast<runtime::kernelState::contextObject*>(context)
          : nullptr;
  std::u16string key(name != nullptr ? name : u"",
                     name != nullptr && length > 0 ? length : 0);
  extensionLoader loader = r.findExtension(key);
  if (loader == nullptr) {
    r.message(kCatHost, 9, {narrow(name, length).c_str()});
    if (object != nullptr) object->lastStatus = kStatusNoSuchName;
    return nullptr;
  }
  std::int32_t status = 0;
  void* component = loader(context, &status);
  // A loader that fails without giving a status is recorded as kStatusBadArgument, so that
  // lastStatus does not read 0 after a failure.
  if (component == nullptr && object != nullptr)
    object->lastStatus = status != 0 ? status : kStatusBadArgument;
  return component;
}

// ---- conditions
// ----------------------------------------------------------------

void* conditionRegister(kernelConditionObject*, kernelConditionRoutine routine,
                        void* record, int) {
  auto& k = rt().kernelInternals();
  // Numbers start at 1 and count up, so a handle is not null and a late removal does not hit a
  // newer registration. An address would not do, since entries move within the vector.
  std::uintptr_t id = k.nextRegistration++;
  k.registrations.push_back({id, routine, record});
  return reinterpret_cast<void*>(id);
}

void conditionRemove(kernelConditionObject*, void* handle) {
  auto& regs = rt().kernelInternals().registrations;
  auto id = reinterpret_cast<std::uintptr_t>(handle);
  for (auto it = regs.begin(); it != regs.end(); ++it) {
    if (it->id == id) {
      regs.erase(it);
      return;
    }
  }
}

void conditionPassOn(kernelConditionObject*, void* record, std::uint32_t code,
                     void*) {
  // Leaves by exception and does not return; code and record travel in conditionUnwind to the
  // frame that catches it.
  conditionUnwind e;
  e.code = code;
  e.record = record;
  throw e;
}

kernelConditionObject* kernelConditions(kernelVector*) {
  return &rt().kernelInternals().conditions;
}

// ---- options
// -------------------------------------------------------------------

int kernelOption(kernelVector*, const char16_t* name, int length, int type,
                 void* value, int* size) {
  if (type != kOptionInteger || value == nullptr || size == nullptr ||
      *size < 8)
    return 1;
  // The value is written as 64 bits, hence the demand for a size of at least 8. A result of 1
  // leaves value and size untouched, also when no integer option has that name.
  auto v = rt().options().integer(narrow(name, length));
  if (!v) return 1;
  *static_cast<std::int64_t*>(value) = *v;
  *size = 8;
  return 0;
}

// ---- loggers
// ------------------------------------------------------------------

bool loggerEnabled(kernelLogger*, int) { return false; }

kernelLogRecord* loggerFormat(kernelLogger*, int, const char16_t* format,
                              std::intptr_t, std::va_list args) {
  if (format == nullptr) return nullptr;
  int n = 0;
  while (format[n] != 0) ++n;
  // The caller owns the record until it passes it to loggerWrite, which deletes it.
  return new kernelLogRecord{formatPrintfV(narrow(format, n), args)};
}

std::string loggerName(kernelLogger* logger) {
  auto& k = rt().kernelInternals();
  for (auto& [name, l] : k.loggers)
    if (l.get() == logger) return name;
  return "root";
}

void loggerWrite(kernelLogger* logger, int, int, int, int, const char*,
                 const char*, int, kernelLogRecord* record, int) {
  if (record == nullptr) return;
  rt().logLine("[" + loggerName(logger) + "] " + record->text);
  delete record;
}

const kernelLoggerOps kLoggerOps = {&loggerEnabled, &loggerFormat,
                                    &loggerWrite};

kernelLogger* loggerByName(kernelLoggerFactory*, const char16_t* name,
                           int length) {
  auto& k = rt().kernelInternals();
  std::string key = narrow(name, length);
  auto it = k.loggers.find(key);
  if (it == k.loggers.end()) {
    auto logger = std::make_unique<kernelLogger>();
    logger->ops = &kLoggerOps;
    auto lvl = k.loggerLevels.find(key);
    // A level set before the logger existed waits in loggerLevels and takes effect here; without
    // one the explicit level is 0. The inherited level is a copy of the root's, which
    // setLoggerLevel refreshes later.
    logger->explicitLevel = lvl != k.loggerLevels.end() ? lvl->second : 0;
    logger->inheritedLevel = k.rootLogger.explicitLevel;
    it = k.loggers.emplace(key, std::move(logger)).first;
  }
  return it->second.get();
}

kernelLogger* loggerRoot(kernelLoggerFactory*) {
  return &rt().kernelInternals().rootLogger;
}

kernelLoggerFactory* kernelLoggers(kernelVector*) {
  return &rt().kernelInternals().loggerFactory;
}

// ---- text conversion, raise, clean-up, poll --------------------------------

int convertText(kernelTextConverterObject*, const char16_t* source, int length,
                char* buffer, int capacity, int* resultLength) {
  if (resultLength != nullptr) *resultLength = 0;
  if (source == nullptr || buffer == nullptr || length < 0 || capacity < 0)
    return 1;
  const textConverters* c = rt().context()->converters;
  // A negative count is taken as failure, and the loop below then tries shorter prefixes. With a
  // converter that writes one byte per unit and refuses what does not fit, 10 units into a
  // capacity of 4 fail down to 5 and succeed at 4: resultLength is 4, and the result 1 tells the
  // cut text from a whole one.
  int n = c->utf16ToText(source, length, buffer, capacity);
  if (n >= 0) {
    if (resultLength != nullptr) *resultLength = n;
    return 0;
  }
  // Too long or not convertible: convert the longest prefix that fits.
  for (int cut = length - 1; cut > 0; --cut) {
    n = c->utf16ToText(source, cut, buffer, capacity);
    if (n >= 0) {
      if (resultLength != nullptr) *resultLength = n;
      return 1;
    }
  }
  return 1;
}

kernelTextConverterObject* kernelTextConverterOf(kernelVector*) {
  return &rt().kernelInternals().converter;
}

void systemRaise(std::uint32_t code, std::uint32_t, std::uint32_t argc,
                 const std::uint64_t* args, std::uint32_t) {
  rt().raise(code, argc, args);
}

kernelSystemObject* kernelSystem(kernelVector*) {
  return &rt().kernelInternals().system;
}

std::int32_t kernelAfterTrap(int, std::int32_t* word, std::uint32_t) {
  std::feclearexcept(FE_ALL_EXCEPT);
  if (word == nullptr) return 0;
  *word = 0;
  return *word;
}

int kernelPoll(hostTask*, int) { return rt().poll(); }

}  // namespace

runtime::kernelState::~kernelState() {
  // Frees the blocks of areas that were not released; the area objects themselves go afterwards
  // with their unique_ptr.
  for (auto& area : workAreas) std::free(area->memory);
}

void runtime::setLoggerLevel(std::string name, int level) {
  auto& k = *kernelState_;
  if (name.empty()) {
    // The empty name means the root. Loggers hold a copy of its level, so each existing one is
    // updated here; those made later copy it in loggerByName.
    k.rootLogger.explicitLevel = level;
    for (auto& [n, l] : k.loggers) l->inheritedLevel = level;
    return;
  }
  k.loggerLevels[name] = level;
  auto it = k.loggers.find(name);
  if (it != k.loggers.end()) it->second->explicitLevel = level;
}

void installKernel(runtime& r) {
  kernelVector* k = r.kernel();
  k->kernelWorkArea = &kernelWorkArea;
  k->kernelLoadExtension = &kernelLoadExtension;
  k->kernelConditions = &kernelConditions;
  k->kernelOption = &kernelOption;
  k->kernelLoggers = &kernelLoggers;
  k->kernelTextConverter = &kernelTextConverterOf;
  k->kernelSystem = &kernelSystem;
  k->kernelAfterTrap = &kernelAfterTrap;
  k->kernelPoll = &kernelPoll;

  // The sub-objects get their pointers here too, as the kernel functions hand them out without
  // further set-up. Named loggers get theirs in loggerByName.
  runtime::kernelState& s = r.kernelInternals();
  s.conditions.registerHandler = &conditionRegister;
  s.conditions.removeHandler = &conditionRemove;
  s.conditions.passOn = &conditionPassOn;
  s.system.raise = &systemRaise;
  s.loggerFactory.byName = &loggerByName;
  s.loggerFactory.root = &loggerRoot;
  s.rootLogger.ops = &kLoggerOps;
  s.converter.convert = &convertText;
}

}  // namespace zov::host
