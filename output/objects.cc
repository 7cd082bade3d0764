/*
 * Wraps the report writer's calls for the output writers: sending a method with its entries,
 * creating and closing data objects and factoids, building entries and template paths, and filling
 * text fields. Creation returns a handle through one of the entries passed, so the helpers keep
 * their own array and read that entry after the call. A null handle is skipped by rvkSend, which
 * lets a writer carry on after a failed creation. Handles kept in the state live until the release
 * functions at the end close them and clear their slots.
 */
#include "output/objects.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/messages.h"
#include "zov/codes.h"

namespace zov {

// The entries are passed in place, so values the method hands back land in the caller's array. A
// negative status is reported here and still returned, so a caller tests it only to choose its own
// next step and need not report it again.
int rvkSend(void* object, std::uint32_t key, std::span<outputAttribute> e) {
  if (object == nullptr) return kRvkBadHandle;
  const int status =
      rvkCall(object, nullptr, key, static_cast<int>(e.size()), e.data());
  if (status < 0) rvkFailed(status);
  return status;
}

// The elements of an initializer list are const, so they are copied into storage the call may
// write to. What it writes is gone on return; use the span form when a handle is expected back.
int rvkSend(void* object, std::uint32_t key,
            std::initializer_list<outputAttribute> e) {
  std::vector<outputAttribute> copy(e);
  return rvkSend(object, key, std::span<outputAttribute>(copy));
}

// A form longer than 95 characters is cut, and the zero-filled buffer keeps the text terminated.
// With '3' as the third character of the procedure name, "Oqa.X12.CandidateModels" becomes
// "Oqa.X13.CandidateModels".
outputPath templatePath(const outputContext& state, const char* x12Form) {
  outputPath p;
  const std::size_t n = std::strlen(x12Form);
  const std::size_t keep = n < sizeof p.text - 1 ? n : sizeof p.text - 1;
  std::memcpy(p.text, x12Form, keep);
  p.length = static_cast<int>(keep);
  if (state.procName[2] != '3') return p;
  // The component "x12" or "X12" of the path: after its first period.
  const char* dot = std::strchr(p.text, '.');
  if (dot == nullptr) return p;
  char* c = p.text + (dot - p.text) + 1;
  // The test for a period or the end after the digits demands the whole component, so one that
  // merely begins with "x12" is left alone.
  if ((c[0] == 'x' || c[0] == 'X') && c[1] == '1' && c[2] == '2' &&
      (c[3] == '.' || c[3] == '\0'))
    c[2] = '3';
  return p;
}

void* createDataObject(outputContext& state, textValue name, textValue label,
                       labelAt where) {
  return createDataObjectOn(state.outputManager, name, label, where);
}

// With labelAt::none a given label is ignored. The array has room for the four fixed entries, the
// name and a label on either side of it.
void* createDataObjectOn(void* manager, textValue name, textValue label,
                         labelAt where) {
  outputAttribute e[7] = {attrCounted(rvk::kSystem, "rvk", 3),
                          attrCounted(rvk::kClassWord, "data", 4),
                          attrHandle(rvk::kHandleOut, nullptr),
                          attrInt(rvk::kMinusOne, -1)};
  int n = 4;
  if (where == labelAt::beforeName) e[n++] = attrText(rvk::kLabel, label);
  e[n++] = attrText(rvk::kName, name);
  if (where == labelAt::afterName) e[n++] = attrText(rvk::kLabel, label);
  const int status =
      rvkSend(manager, rvk::kCreate,
              std::span<outputAttribute>(e, static_cast<std::size_t>(n)));
  if (status < 0) return nullptr;
  // Index 2 is the kHandleOut entry above; the optional entries are appended behind the fixed ones
  // so that this position holds.
  return e[2].value.handle;
}

textValue variableTitle(const outputContext& state) {
  return xtvmsga(kCatX12, msgno::kTextSeries, {state.seriesName});
}

// The buffer is made empty before anything can fail, so for a positive size the caller always
// finds a terminated text. With size 12, an answer of 20 from the formatter is clamped to 11 and
// the terminator goes into the last byte.
int messageText(int catalogue, int number, char* buffer, int size,
                msgArgs args) {
  if (size <= 0) return 0;
  buffer[0] = '\0';
  if (number <= 0) return 0;
  int n = xmsfmt(currentSession(), buffer, size - 1, catalogue, number, args);
  n = std::clamp(n, 0, size - 1);
  buffer[n] = '\0';
  return n;
}

outputAttribute attrLit(std::uint16_t key, const char* text) {
  return attrText(key, xtvlit(text));
}

outputAttribute attrMsg(std::uint16_t key, int number) {
  return attrText(key, xtvmsg(kCatX12, number));
}

// The entry array is exactly full for a scale group: two fixed entries, two for the scale
// variable, then the flag and the label. On failure the handle is left unchanged.
void outputGroup::open(outputContext& state, const char* name, int label,
                       bool scale) {
  if (state.outputManager == nullptr) return;
  outputAttribute e[6] = {attrHandle(rvk::kHandleOut, nullptr),
                          attrLit(rvk::kName, name)};
  std::size_t n = 2;
  if (scale) {
    e[n++] = attrLit(rvk::kGroupVariable, "_SCALE_");
    e[n++] = attrInt(rvk::kGroupVariableOn, 1);
  }
  e[n++] = attrFlag(rvk::kGroupOpenFlag, false);
  e[n++] = attrMsg(rvk::kLabel, label);
  if (rvkSend(state.outputManager, rvk::kOpenGroup, std::span(e, n)) >= 0)
    handle_ = e[0].value.handle;
}

// Clearing the handle makes a second call harmless, so an explicit release may be followed by the
// destructor's.
void outputGroup::release() {
  if (handle_ != nullptr) rvkRelease(handle_);
  handle_ = nullptr;
}

outputAttribute attrPath(const outputContext& state, const char* x12Form) {
  const outputPath p = templatePath(state, x12Form);
  return attrText(rvk::kPath, xtvlit(p.text, p.length));
}

templateVar tvar(const char* name, textValue value) {
  return {attrLit(rvk::kVarName, name), attrText(rvk::kValue, value)};
}

void rvkColumn(void* object, std::initializer_list<outputAttribute> e) {
  rvkSend(object, rvk::kAddColumn, e);
}

// Binds the column to the address of `field`, not to its present value, so the field must stay in
// place for as long as rows are added to the object.
void addColumn(void* o, int width, const char* name, textValue label,
               void* field, int type, int textLength) {
  std::vector<outputAttribute> e;
  if (width > 0) e.push_back(attrInt(rvk::kWidth, width));
  e.push_back(attrLit(rvk::kName, name));
  if (label != 0) e.push_back(attrText(rvk::kLabel, label));
  e.push_back(attrField(rvk::kFieldKey, field));
  e.push_back(attrInt(rvk::kColumnType, type));
  if (type == rvk::kColText) e.push_back(attrInt(rvk::kTextLength, textLength));
  rvkSend(o, rvk::kAddColumn, e);
}

// The caller's entries go behind the fixed ones, which keeps the returned handle at index 2.
void* createFactoid(outputContext& state, const char* x12Form, const char* name,
                    std::initializer_list<outputAttribute> tail) {
  std::vector<outputAttribute> e = {attrCounted(rvk::kSystem, "rvk", 3),
                                    attrCounted(rvk::kClassWord, "factoid", 7),
                                    attrHandle(rvk::kHandleOut, nullptr),
                                    attrPath(state, x12Form),
                                    attrInt(rvk::kMinusOne, -1),
                                    attrLit(rvk::kName, name)};
  e.insert(e.end(), tail.begin(), tail.end());
  const int status = rvkSend(state.outputManager, rvk::kCreate, e);
  if (status < 0) return nullptr;
  return e[2].value.handle;
}

// The release follows even when the close reports a failure. The handle must not be used
// afterwards, and the caller's own pointer is not cleared.
void closeFactoid(void* factoid, std::span<outputAttribute> e) {
  if (factoid == nullptr) return;
  rvkSend(factoid, rvk::kClose, e);
  rvkRelease(factoid);
}

void closeFactoid(void* factoid, std::initializer_list<outputAttribute> e) {
  std::vector<outputAttribute> copy(e);
  closeFactoid(factoid, std::span<outputAttribute>(copy));
}

// A negative length means the text is terminated and is measured here. No terminator is written:
// "AR" in a field of 8 becomes two letters and six blanks. The size must not be negative.
void padText(char* field, int size, const char* text, int length) {
  const int n = text == nullptr ? 0
                : length < 0    ? static_cast<int>(std::strlen(text))
                                : length;
  const int keep = std::clamp(n, 0, size);
  if (keep > 0) std::memcpy(field, text, static_cast<std::size_t>(keep));
  std::memset(field + keep, ' ', static_cast<std::size_t>(size - keep));
}

// Unlike padText this leaves the bytes behind the terminator as they were. A text of 40 characters
// in a field of 33 keeps 32.
void putText(char* field, int size, const char* text) {
  if (size <= 0) return;
  const std::size_t n = text == nullptr ? 0 : std::strlen(text);
  const std::size_t keep = std::min(n, static_cast<std::size_t>(size - 1));
  if (keep > 0) std::memcpy(field, text, keep);
  field[keep] = '\0';
}

namespace {

// Takes the slot by reference so that the pointer in the state itself becomes null, which is what
// makes a writer such as prtcand define its object anew. rvkCall is used directly because rvkSend
// would report a failed close.
void releaseSlot(void*& slot) {
  if (slot == nullptr) return;
  rvkCall(slot, nullptr, rvk::kClose, 0, nullptr);  // status not tested
  slot = nullptr;
}

}  // namespace

// Closes what may not carry over into the next BY group. The ARMA estimates are not among these
// slots, so that object stays usable across groups.
void releaseGroupObjects(outputContext& s) {
  for (void*& slot : s.yearByPeriod) releaseSlot(slot);
  releaseSlot(s.d8aAnova);
  releaseSlot(s.forecastCl[0]);  // the extended object
  releaseSlot(s.forecastCl[1]);  // the plain object
  releaseSlot(s.f2a);
  releaseSlot(s.f2b);
  releaseSlot(s.f2c);
  releaseSlot(s.f2d);
  releaseSlot(s.f2e);
  releaseSlot(s.f2g);
  releaseSlot(s.d9a);
  // F4's Component column is labelled by the group's period, and a step's
  // BY groups may be monthly and quarterly.
  releaseSlot(s.f4);
}

void releaseStepObjects(outputContext& s) {
  releaseSlot(s.acf[0]);
  releaseSlot(s.acf[1]);
  releaseSlot(s.pacf[0]);
  releaseSlot(s.pacf[1]);
  releaseSlot(s.regParameterEstimates);
  releaseSlot(s.armaParameterEstimates);
  releaseSlot(s.regressorGroupChiSq);
  releaseSlot(s.iterHistory);
  releaseSlot(s.roots);
  releaseSlot(s.tlsTest);
  releaseSlot(s.kruskalWallisTest);
  releaseSlot(s.e4);
  releaseSlot(s.f2f);
  releaseSlot(s.f2i);
  releaseSlot(s.f3);
  releaseSlot(s.spectrum);
}

}  // namespace zov
