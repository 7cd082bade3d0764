// Stored model records, the candidate list, the reader of one stored model
// and the writer of a fitted model.
#include "tsdata/stored_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

#include "common/messages.h"
#include "interval/cycle.h"
#include "interval/interval_text.h"
#include "numeric/finite_guard.h"
#include "numeric/missing.h"
#include "numeric/whole_number.h"
#include "tsdata/dataset_access.h"
#include "tsdata/model_columns.h"
#include "tsdata/model_info.h"
#include "zov/bind/datasets.h"
#include "zov/bind/formats.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {
namespace {

// Reads stored model rows from a data set into adjustment, regressor and ARIMA records, and writes
// fitted records back as rows. A reading call resets the shared row, rewinds, then pulls row after
// row, filters on series and model name, and hands the rest over by model type. AR and MA rows
// first gather in sorted work lists, which become factor arrays only after the last row. Rejected
// rows are reported and skipped while reading goes on, so a nonzero result can come with partly
// filled records. Memory comes from the caller's allocator, and the records go back through the
// matching free functions.
constexpr int kText = 32;
constexpr int kLabel = 256;
constexpr int kArmaLagLimit = kStoredArmaLagLimit;
constexpr int kDiffLagLimit = kStoredDiffLagLimit;

// Sends each message of the reader and writer to the current session under the one X12 catalogue,
// so callers name just the number and its arguments.
void msg(int number, msgArgs args = {}) {
  xmsput(currentSession(), kCatX12, number, args);
}

// Out of memory: the pending host condition's message, or 637/9 naming the
// routine; return code 1016.
void noMemory(const char* routine, const char* procName, int kind) {
  if (const int pending = xcdpend(); pending != 0)
    xcdmsg(pending);
  else
    msg(msgno::kOutOfMemory, {routine, procName != nullptr ? procName : "X12"});
  xrcset(kRcNoMemory, kind);
}

// Allocates n objects of T, or returns null for a null allocator, for n of 0 or when the
// allocation fails. Callers test for null and report it themselves, because this helper prints
// nothing.
template <class T>
T* take(allocatorOps* ops, std::size_t n = 1) {
  if (ops == nullptr || n == 0) return nullptr;
  void* block = ops->allocate(ops, n * sizeof(T), kStoredModelFlags);
  if (block == nullptr) return nullptr;
  // Class types are value-initialised here so that their pointers and counts start in a defined
  // state, which the free functions rely on. Plain number arrays are returned just as the
  // allocator delivers them and must be filled by the caller.
  if constexpr (std::is_class_v<T>) {
    T* p = static_cast<T*>(block);
    for (std::size_t i = 0; i < n; ++i) new (p + i) T();
    return p;
  } else {
    return static_cast<T*>(block);
  }
}

// Accepts a null block, which lets the free functions release half-built records without testing
// each pointer first.
void give(allocatorOps* ops, void* block) {
  if (ops != nullptr && block != nullptr) ops->release(ops, block, -1, 4);
}

// Length of the text without its trailing blanks; a field that is blank throughout gives 0.
int trimmed(const char* text, int n) {
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}

// Blank-padded copy of `length` characters into a field of `width`.
void putText(char* field, int width, const char* text, int length) {
  // The whole field is blanked first, so a shorter text leaves no remains of an earlier one. A
  // longer text is cut at the width, and no terminating zero is written.
  std::memset(field, ' ', static_cast<std::size_t>(width));
  if (text != nullptr && length > 0)
    std::memcpy(field, text, static_cast<std::size_t>(std::min(length, width)));
}

// Two names equal when blank-padded to 32 characters, case ignored.
bool sameName(const char* stored, int storedLength, storedName upper) {
  char a[kText], b[kText];
  putText(a, kText, stored, storedLength);
  putText(b, kText, upper.text, upper.length);
  upperCaseInPlace(a, kText);
  upperCaseInPlace(b, kText);
  return std::memcmp(a, b, kText) == 0;
}

// Missing keys have to find each other, which a plain == would not ensure. Two keys that are not
// finite count as equal, one alone never equals a number, and two numbers must match exactly.
bool sameKey(double a, double b) {
  const bool ma = notFinite(a), mb = notFinite(b);
  if (ma || mb) return ma && mb;
  return a == b;
}

// Checks the name in a blank-padded field of 256 characters, cutting a longer one; the host
// accepts it when xstnamck returns 0.
bool nameOk(storedName name) {
  char field[256];
  putText(field, 256, name.text, std::min<int>(name.length, 256));
  return xstnamck(0, field, 256) == 0;
}

modelInfoColumn& col(modelInfoRow* row, int column) {
  return *ZTSMdlColumn(row, column, nullptr);
}
bool present(modelInfoRow* row, int column) {
  return col(row, column).present == 1;
}
// The upper-cased text of a character column equals `literal`.
bool is(modelInfoRow* row, int column, const char* literal) {
  const modelInfoColumn& c = col(row, column);
  const auto n = static_cast<int>(std::strlen(literal));
  return c.textLength == n &&
         std::memcmp(c.text, literal, static_cast<std::size_t>(n)) == 0;
}
msgArg textArg(modelInfoRow* row, int column) {
  const modelInfoColumn& c = col(row, column);
  return msgArg::chars(c.textLength, c.text);
}
double value(modelInfoRow* row, int column) { return col(row, column).value; }

// Texts blank with length 0, values missing: the state of a row before a
// read.
void resetRow(modelInfoRow* row) {
  ZTSMdlClearRow(row);
  row->slots[kSlotDsVarAsRead].textLength = 0;
  std::memset(row->slots[kSlotDsVarAsRead].text, ' ', kLabel);
}

// A series or model name as an upper-cased field of `width` characters.
void upperField(char* field, int width, const storedName* name) {
  putText(field, width, name != nullptr ? name->text : nullptr,
          name != nullptr ? name->length : 0);
  upperCaseInPlace(field, width);
}

// Decides whether the data set and the request agree on series names. A name asked for without a
// name column is a mismatch only when candidate is 0, while a name column without a name asked for
// is a mismatch in either case. The -3 is passed on as the reader's own return value.
int seriesFits(modelInfoRow* row, const storedName* name, int candidate) {
  const bool hasName = present(row, kColName);
  if (name != nullptr && !hasName && candidate == 0) return -3;
  if (name == nullptr && hasName) return -3;
  return 0;
}

void origin(modelInfoRow* row, std::int32_t& out, bool& ok) {
  ok = true;
  if (is(row, kColModelPart, "INPUT"))
    out = kOriginInput;
  else if (is(row, kColModelPart, "EVENT"))
    out = kOriginEvent;
  else if (is(row, kColModelPart, "PREDEFINED"))
    out = kOriginPredefined;
  else if (is(row, kColModelPart, "."))  // written for an entry without one
    out = kOriginNone;
  else
    ok = false;
}

void badPair(modelInfoRow* row, int rowNumber) {
  msg(5605, {textArg(row, kColModelType), textArg(row, kColComponent),
             textArg(row, kColParmType), rowNumber});
}

// Casting a double outside the int range is undefined in C++, so the limits are handled before the
// cast. Fractions are cut toward zero: 2.9 gives 2, 3e9 gives 2147483647, and a value that is not
// finite gives whenMissing.
std::int32_t truncated(double v, std::int32_t whenMissing) {
  if (notFinite(v)) return whenMissing;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return static_cast<std::int32_t>(-2147483647 - 1);
  return static_cast<std::int32_t>(v);
}

// A value of a row outside its range: message naming the row; false.
bool inRange(const char* column, double v, int low, int high, int rowNumber) {
  // The upper test is against high + 1 so that a value which truncates to high still passes. With
  // low 1 and high 10, 10.9 passes, while 11 and 0.5 are reported.
  if (!notFinite(v) && v >= low && v < static_cast<double>(high) + 1)
    return true;
  msg(5606, {column, v, rowNumber, low, high});
  return false;
}

// The numeric cells of a row of kind `kind` against the rules of their
// columns (tsdata/model_columns.h): true when the row can be taken as it
// is written; else the WARNING names the row, the column and the value, and
// the row is skipped.  A cell of a column the data set lacks is blank.
bool cellsKept(modelInfoRow* row, modelRowKind kind, int rowNumber) {
  const char* kindName = modelRowKindName(kind);
  // Rules are tried in table order and the first broken one ends the check, so a row gets at most
  // one message here even if several cells are wrong.
  for (const modelCellRule& rule : kModelCellRules) {
    if (rule.row != kind) continue;
    const char* column = rule.name;
    // A column the data set lacks is judged like a missing cell, so the blank rule of that column
    // decides whether the row survives.
    const double v =
        present(row, rule.column) ? value(row, rule.column) : kMissing;
    const cellVerdict verdict = judgeCell(rule, v);
    if (verdict == cellVerdict::taken) continue;
    if (verdict == cellVerdict::blank) {
      if (rule.blank == blankMeans::rowSkipped) {
        msg(msgno::kStoredCellBlank, {rowNumber, column, kindName});
        return false;
      }
      continue;
    }
    // A cell written as no number (nan, inf, a text of a text column) is
    // quoted as written, with what the column holds.
    if (const std::string written = columnWrittenText(v); !written.empty())
      msg(msgno::kStoredCellNoNumber, {rowNumber, column, written.c_str(),
                                       kindName, columnRuleText(rule).c_str()});
    else if (rule.holds == cellHolds::flag)
      msg(msgno::kStoredCellFlag, {rowNumber, columnCellText(v).c_str()});
    else if (verdict == cellVerdict::fractional)
      msg(msgno::kStoredCellFraction,
          {rowNumber, column, columnCellText(v).c_str(), kindName});
    else if (rule.holds == cellHolds::whole)
      msg(5606, {column, v, rowNumber, static_cast<int>(rule.low),
                 static_cast<int>(rule.high)});
    else
      msg(msgno::kStoredCellRange,
          {rowNumber, column, columnCellText(v).c_str(), rule.low, rule.high});
    return false;
  }
  // A fixed coefficient is held at the value the row gives, never at one
  // nobody gave.
  if (modelFixedNeedsValue(kind) && present(row, kColNoEst) &&
      value(row, kColNoEst) == 1.0 &&
      (!present(row, kColEst) || notFinite(value(row, kColEst)))) {
    // Tells a blank estimate from one that holds something other than a finite number, as the
    // message words the two differently.
    const double e = present(row, kColEst) ? value(row, kColEst) : kMissing;
    msg(msgno::kStoredFixedBlank,
        {rowNumber, isMissing(e) ? "blank" : "not a finite number"});
    return false;
  }
  return true;
}

// A new entry named as read, linked at `link` and counted (status -3);
// null with status 1 when the host refuses the name, or after the
// out-of-memory report.
template <class Entry, class List>
Entry* linkNew(List** list, Entry** link, storedName asRead,
               const char* routine, int* status) {
  // The host's name check runs before the allocation, so a refused name costs nothing and leaves
  // the list and its count unchanged.
  if (!nameOk(asRead)) {
    *status = 1;
    return nullptr;
  }
  Entry* e = take<Entry>((*list)->ops);
  // The status is left at the -3 set by the preceding search. A null result together with -3
  // therefore means the memory shortage has already been reported.
  if (e == nullptr) {
    noMemory(routine, nullptr, 0);
    return nullptr;
  }
  // The entry keeps the name in the spelling it was read with, cut to 32 characters. Searches
  // ignore case, so the kept spelling does not affect later matches.
  e->ops = (*list)->ops;
  putText(e->name, kText, asRead.text, asRead.length);
  e->nameLength =
      static_cast<std::int16_t>(std::min<int>(asRead.length, kText));
  *link = e;
  ++(*list)->count;
  *status = -3;
  return e;
}

}  // namespace

int storedSeasons(const intervalDescriptor* interval) {
  // Returns 0 both for no interval and for a failed cycle lookup. Callers must treat 0 as no known
  // season: it must not be used as a divisor, and a lag multiplied by it fails the range check.
  if (interval == nullptr) return 0;
  intervalDescriptor cycle;
  int seasons = 0;
  if (zintsea(interval, 0.0, &cycle, &seasons) != kCycleOk) return 0;
  return seasons;
}

// ---- records ---------------------------------------------------------------

modelParmEntry* ZTSMdlFindParm(modelParmList** list, storedName name,
                               double key, modelParmEntry*** link,
                               int* status) {
  // Status is 2 without a list, 0 when an entry is found and -3 when none matches. Name and key
  // together identify a parameter, so one variable can have several entries with different keys.
  if (list == nullptr || *list == nullptr) {
    *status = 2;
    return nullptr;
  }
  // Holds the address of the pointer that leads to the current entry. After a full pass it is the
  // null pointer at the end, or the list's first pointer when the list is empty, so a new entry
  // can be linked there without a special case.
  modelParmEntry** at = &(*list)->first;
  for (modelParmEntry* e = *at; e != nullptr; e = e->next) {
    if (sameName(e->name, e->nameLength, name) && sameKey(e->key, key)) {
      *status = 0;
      return e;
    }
    at = &e->next;
  }
  // The link is handed out only when nothing matched; after a hit the caller's variable stays as
  // it was.
  if (link != nullptr) *link = at;
  *status = -3;
  return nullptr;
}

modelAdjustEntry* ZTSMdlFindReg(modelAdjustList** list, storedName name, double,
                                std::int32_t use, modelAdjustEntry*** link,
                                int* status) {
  // Works like ZTSMdlFindParm, except that the use code takes the place of the numeric key. The
  // same variable may thus appear once per use, for example once as PRIOR and once as FCST.
  if (list == nullptr || *list == nullptr) {
    *status = 2;
    return nullptr;
  }
  modelAdjustEntry** at = &(*list)->first;
  for (modelAdjustEntry* e = *at; e != nullptr; e = e->next) {
    if (sameName(e->name, e->nameLength, name) && e->use == use) {
      *status = 0;
      return e;
    }
    at = &e->next;
  }
  if (link != nullptr) *link = at;
  *status = -3;
  return nullptr;
}

modelParmEntry* ZTSMdlSetParm(modelParmList** list, storedName name,
                              storedName asRead, double key,
                              std::int32_t origin, storedName typeName,
                              double estimate, double fixed, int* status) {
  *status = 0;
  if (list == nullptr || *list == nullptr || (*list)->ops == nullptr) {
    *status = 2;
    return nullptr;
  }
  // The type name is checked before anything is linked, so a refused name
  // leaves the list as it was.
  const bool typeFree =
      typeName.length <= 0 || (typeName.length == 1 && typeName.text[0] == '.');
  // An empty type name or a single "." stands for no type and skips the host's check, which is
  // meant for real names.
  if (!typeFree && !nameOk(typeName)) {
    *status = 1;
    return nullptr;
  }
  modelParmEntry** link = nullptr;
  modelParmEntry* e = ZTSMdlFindParm(list, name, key, &link, status);
  if (e == nullptr &&
      (e = linkNew(list, link, asRead, "ZTSMdlSetParm", status)) == nullptr)
    return nullptr;
  e->origin = origin;
  e->key = key;
  const int tl = std::clamp<int>(typeName.length, 0, kText);
  putText(e->typeName, kText, typeName.text, tl);
  e->typeLength = static_cast<std::int16_t>(tl);
  e->estimate = estimate;
  // Missing and 0 both mean estimated and 1 means held. Another number leaves the flag as it
  // stands, which is the earlier setting when an existing entry is updated.
  if (notFinite(fixed) || fixed == 0.0)
    e->fixed = 0;
  else if (fixed == 1.0)
    e->fixed = 1;
  // The statistics belong to a fit, so setting the parameter again makes them missing instead of
  // leaving figures from earlier values.
  e->standardError = e->tValue = e->pValue = kMissing;
  return e;
}

modelAdjustEntry* ZTSMdlSetReg(modelAdjustList** list, storedName name,
                               storedName asRead, double value,
                               std::int32_t origin, std::int32_t operation,
                               std::int32_t use, int* status) {
  *status = 0;
  if (list == nullptr || *list == nullptr || (*list)->ops == nullptr) {
    *status = 2;
    return nullptr;
  }
  modelAdjustEntry** link = nullptr;
  modelAdjustEntry* e = ZTSMdlFindReg(list, name, 0.0, use, &link, status);
  if (e == nullptr &&
      (e = linkNew(list, link, asRead, "ZTSMdlSetReg", status)) == nullptr)
    return nullptr;
  e->origin = origin;
  e->value = value;
  e->operation = operation;
  e->use = use;
  return e;
}

// Keeps the work list ascending by factor and, within a factor, by the lag as read.
// ZTSMdlWrk2ARMASpec depends on this because it recognises a factor as a run of neighbouring
// nodes.
int ZTSMdlInsertFactor(modelFactorNode** head, modelFactorNode* node) {
  if (head == nullptr || node == nullptr) return -1;
  modelFactorNode** at = head;
  // Only strictly greater nodes stop the walk, so a node with equal factor and lag goes behind the
  // earlier one. When the arrays are filled, the later row then overwrites the earlier.
  while (*at != nullptr && !((*at)->factor > node->factor ||
                             ((*at)->factor == node->factor &&
                              (*at)->lagAsRead > node->lagAsRead)))
    at = &(*at)->next;
  node->next = *at;
  *at = node;
  return 0;
}

int ZTSMdlListInsert(modelFactorNode** head, modelFactorNode* node,
                     modelFactorNode* before) {
  // A null before means append at the end. Otherwise the node goes directly ahead of before, and
  // -3 with an unchanged list says that before is not in it.
  if (head == nullptr) return -1;
  modelFactorNode** at = head;
  if (before == nullptr) {
    while (*at != nullptr) at = &(*at)->next;
  } else {
    while (*at != nullptr && *at != before) at = &(*at)->next;
    if (*at == nullptr) return -3;
  }
  node->next = *at;
  *at = node;
  return 0;
}

// Releases the part and what hangs from it, inner arrays first, because their addresses are stored
// in the blocks released afterwards. The caller's pointer is not reset, and the separate
// modelDiffPeriods record is not touched.
int ZTSMdlFreeArima(allocatorOps* ops, modelArimaPart* part) {
  if (ops == nullptr || part == nullptr) return 0;
  if (part->differencing != nullptr) {
    give(ops, part->differencing->lags);
    give(ops, part->differencing);
  }
  for (int g = 0; g < 2; ++g) {
    modelFactorEntry* f = g == 0 ? part->ar : part->ma;
    const int n = g == 0 ? part->arCount : part->maCount;
    // The counts must match the allocated factor arrays. A part whose conversion stopped for lack
    // of memory can be passed too, since null arrays are skipped.
    for (int i = 0; f != nullptr && i < n; ++i) {
      give(ops, f[i].lags);
      give(ops, f[i].estimates);
      give(ops, f[i].fixed);
      give(ops, f[i].standardErrors);
      give(ops, f[i].tValues);
      give(ops, f[i].pValues);
    }
    give(ops, f);
  }
  give(ops, part);
  return 0;
}

int ZTSMdlFreeAdjust(allocatorOps* ops, modelAdjustList* list) {
  if (ops == nullptr || list == nullptr) return 0;
  for (modelAdjustEntry* e = list->first; e != nullptr;) {
    // The successor is fetched before the release, as the entry must not be read afterwards.
    modelAdjustEntry* next = e->next;
    give(ops, e);
    e = next;
  }
  give(ops, list);
  return 0;
}

int ZTSMdlFreeRegs(allocatorOps* ops, modelParmList* list) {
  // Releases the entries and then the list itself; the caller must drop its own pointer.
  if (ops == nullptr || list == nullptr) return 0;
  for (modelParmEntry* e = list->first; e != nullptr;) {
    modelParmEntry* next = e->next;
    give(ops, e);
    e = next;
  }
  give(ops, list);
  return 0;
}

// Unlike the other free functions, this one takes the address of the head and sets it to null, so
// the same work list can be filled again at once.
int ZTSMdlFreeWork(modelFactorNode** head, allocatorOps* ops) {
  if (head == nullptr) return -1;
  for (modelFactorNode* n = *head; n != nullptr;) {
    modelFactorNode* next = n->next;
    give(ops, n);
    n = next;
  }
  *head = nullptr;
  return 0;
}

modelArimaPart* ZTSMdlNewArima(allocatorOps* ops) {
  modelArimaPart* p = take<modelArimaPart>(ops);
  if (p == nullptr) return nullptr;
  // Zero would be a legitimate constant or variance, so missing marks them as not given. The
  // writer omits the corresponding rows on that basis.
  p->constant = kMissing;
  p->noiseVariance = kMissing;
  return p;
}

// ---- the candidate list ----------------------------------------------------

void ZTSMdlUpLabel(char* text) {
  // The text must be a full field of 256 characters, because that width is processed whatever the
  // length of the label.
  if (text != nullptr) upperCaseInPlace(text, kLabel);
}

// Collects the distinct model names of a series in the order they first appear, with index and
// total counted from 1. It returns 4 without a data set, 64 without a row, -3 when name and data
// set do not fit, else 0. With no matching row the count is 0 and *list is left untouched.
int ZTSMdlReadList(dataSetNode* input, modelInfoRow* row,
                   const storedName* seriesName, allocatorOps* ops,
                   candidateModelNode** list, std::int32_t* count) {
  *count = 0;
  if (input == nullptr || input->request.dataSet == nullptr) return 4;
  if (row == nullptr) return 64;
  if (seriesFits(row, seriesName, 0) != 0) return -3;
  char series[kText];
  upperField(series, kText, seriesName);
  resetRow(row);
  xbyrwnd(input->request.dataSet, kRewindGroup);
  // These references are bound once, outside the loop, because each read refills the same row
  // buffers and the references then show the current row.
  const modelInfoColumn& model = col(row, kColModel);
  const modelInfoColumn& label = col(row, kColLabel);
  const bool byName = present(row, kColName) && seriesName != nullptr;
  candidateModelNode* last = nullptr;
  int rememberedLength = -1;
  char remembered[kLabel];
  while (dsnext(&input->request, input->list) != nullptr) {
    ZTSMdlNormRow(row);
    if (byName && std::memcmp(col(row, kColName).text, series, kText) != 0)
      continue;
    // Shortcut for the usual case of neighbouring rows of one model, which spares the walk through
    // the list. The test on last keeps the remembered buffer from being compared before it has
    // been filled.
    if (last != nullptr && model.textLength == rememberedLength &&
        std::memcmp(model.text, remembered,
                    static_cast<std::size_t>(rememberedLength)) == 0)
      continue;
    rememberedLength = model.textLength;
    std::memcpy(remembered, model.text, kLabel);
    // Catches a model whose rows are not adjacent: for rows A, B, A the third differs from the
    // remembered B but is found here, giving two candidates. The list is walked only once last is
    // set, as *list may hold an undefined value until then.
    bool known = false;
    for (candidateModelNode* n = *list; last != nullptr && n != nullptr;
         n = n->next)
      if (n->nameLength == model.textLength &&
          std::memcmp(n->name, model.text,
                      static_cast<std::size_t>(n->nameLength)) == 0)
        known = true;
    if (known) continue;
    candidateModelNode* node = take<candidateModelNode>(ops);
    // The candidates gathered so far are kept and still get their total below. The shortage shows
    // in the message and the return code, not in the function result.
    if (node == nullptr) {
      noMemory("ZTSMdlReadList", nullptr, 0);
      break;
    }
    node->ops = ops;
    node->index = *count + 1;
    node->nameLength = model.textLength;
    std::memcpy(node->name, model.text, kLabel);
    std::memcpy(node->label, label.text, kLabel);
    if (last == nullptr)
      *list = node;
    else
      last->next = node;
    last = node;
    ++*count;
  }
  // The total is known only after the last row, so it is entered in each node in a second pass.
  // Starting from last avoids reading *list when no node was made.
  for (candidateModelNode* n = last != nullptr ? *list : nullptr; n != nullptr;
       n = n->next)
    n->total = *count;
  return 0;
}

// Finds the first row that agrees with the key and completes the key from it. A flag of 1 marks a
// column to match and 0 one to fill in; on return -1 marks one the data set lacks. The result is 0
// for a hit, -3 for none, -2 for a missing match column, 4 without a data set and 64 without row
// or key.
int ZTSMdlFindRow(dataSetNode* input, modelInfoRow* row, modelInfoKey* key) {
  if (input == nullptr || input->request.dataSet == nullptr) return 4;
  if (row == nullptr || key == nullptr) return 64;
  // Checked before the first read, since a condition on an absent column could not be evaluated on
  // the rows.
  for (int k = 0; k < kModelInfoColumns; ++k)
    if (key->flags[k] == 1 && !present(row, k)) return -2;
  auto width = [](int k) { return k == kColLabel ? kLabel : kText; };
  // The caller's key texts are changed in place. They must be blank-padded to the column width,
  // because the comparison covers the full width and not just the length.
  for (int k = 0; k < kModelInfoColumns; ++k)
    if (key->flags[k] == 1 && modelInfoColumns[k].type == kColumnCharacter)
      upperCaseInPlace(key->texts[k].chars, width(k));
  resetRow(row);
  xbyrwnd(input->request.dataSet, kRewindGroup);
  while (dsnext(&input->request, input->list) != nullptr) {
    bool match = true;
    for (int k = 0; k < kModelInfoColumns && match; ++k) {
      if (key->flags[k] != 1) continue;
      modelInfoColumn& c = col(row, k);
      if (modelInfoColumns[k].type == kColumnCharacter) {
        // Upper-casing is done on a copy, so the row keeps its own spelling and that spelling is
        // what goes into the key's open fields.
        char text[kLabel];
        std::memcpy(text, c.text, kLabel);
        upperCaseInPlace(text, width(k));
        match = std::memcmp(text, key->texts[k].chars,
                            static_cast<std::size_t>(width(k))) == 0;
      } else {
        match = sameKey(c.value, key->values[k]);
      }
    }
    if (!match) continue;
    for (int k = 0; k < kModelInfoColumns; ++k) {
      if (key->flags[k] != 0) continue;
      const bool character = modelInfoColumns[k].type == kColumnCharacter;
      // Changing the flag to -1 lets the caller tell an absent column from a blank or missing
      // cell. The text and value are still set, so reading them yields nothing stale.
      if (!present(row, k)) {
        key->flags[k] = -1;
        std::memset(key->texts[k].chars, ' ', kLabel);
        key->texts[k].length = 0;
        key->values[k] = character ? 0.0 : kMissing;
        continue;
      }
      modelInfoColumn& c = col(row, k);
      if (character) {
        std::memcpy(key->texts[k].chars, c.text,
                    static_cast<std::size_t>(width(k)));
        key->texts[k].length =
            static_cast<std::int16_t>(trimmed(c.text, width(k)));
      } else {
        key->values[k] = c.value;
      }
    }
    return 0;
  }
  return -3;
}

// ---- the reader ------------------------------------------------------------

int ZTSMdlGetAdjust(modelInfoRow* row, allocatorOps* ops,
                    modelAdjustList** list) {
  // Returns 0 for a row taken, 1 for a name the host refused or no list address, and 2 for a word
  // not known in one of the three text columns. A memory shortage also yields 0 and shows only in
  // the message and return code. The list is created by the first row that needs it.
  if (list == nullptr) return 1;
  if (*list == nullptr) {
    *list = take<modelAdjustList>(ops);
    if (*list == nullptr) {
      noMemory("ZTSMdlGetAdjust", nullptr, 0);
      return 0;
    }
    (*list)->ops = ops;
  }
  // Absent columns keep these defaults and do not cause a refusal. A column that is present must
  // hold a known word.
  std::int32_t from = kOriginNone, operation = kOperNone, use = kUseNone;
  bool ok = true;
  if (present(row, kColModelPart)) origin(row, from, ok);
  if (ok && present(row, kColComponent)) {
    // The position in the array is the operation code stored in the entry, so MULT gives 3.
    // Reordering the words would change the meaning of the records.
    static constexpr const char* kOps[] = {"NONE", "ADD", "SUB", "MULT",
                                           "DIV",  "MIN", "MAX"};
    ok = false;
    for (int i = 0; i < 7 && !ok; ++i)
      if (is(row, kColComponent, kOps[i])) operation = i, ok = true;
  }
  if (ok && present(row, kColParmType)) {
    static constexpr const char* kUses[] = {"NONE", "PRIOR", "FCST", "SEASADJ"};
    ok = false;
    for (int i = 0; i < 4 && !ok; ++i)
      if (is(row, kColParmType, kUses[i])) use = i, ok = true;
  }
  if (!ok) return 2;  // the caller reports the pair
  const modelInfoColumn& upper = col(row, kColDsVar);
  const modelInfoColumn& asRead = row->slots[kSlotDsVarAsRead];
  int status = 0;
  ZTSMdlSetReg(list, {upper.textLength, upper.text},
               {asRead.textLength, asRead.text}, value(row, kColValue), from,
               operation, use, &status);
  return status == 1 ? 1 : 0;
}

namespace {

// One DIF row, its cells checked, into the part's differencing.
int addDifference(modelInfoRow* row, int seasons, allocatorOps* ops,
                  modelArimaPart* part, modelDiffPeriods** periods,
                  bool seasonal, int rowNumber, const char* procName) {
  // Handles one differencing order. The product of lag and period is stored as the lag, while the
  // period is kept alongside so that the writer can split it again. Returns 1 for a refused row; a
  // memory shortage returns 0 after its report.
  const double lagRead = value(row, kColLag);
  if (notFinite(lagRead)) msg(9304, {msgArg::chars(3, "DIF"), rowNumber});
  std::int32_t lag = truncated(lagRead, 1);
  double period = 1.0;
  // A lag of 1 with period 12 becomes lag 12 with period 12 recorded. Without a period the season
  // length of the interval is used and the period stays missing, so the writer knows that it was
  // implied. With no known season the lag becomes 0 and the range check refuses it.
  if (seasonal) {
    const double v = value(row, kColValue);
    if (!notFinite(v)) {
      const std::int32_t p = truncated(v, 1);
      period = p;
      lag *= p;
    } else {
      lag *= seasons;
      period = kMissing;
    }
    if (!inRange("_LAG_ x period", lag, 1, kDiffLagLimit, rowNumber)) return 1;
  }
  if (part->differencing == nullptr) {
    part->differencing = take<modelDiffVector>(ops);
    if (part->differencing == nullptr) {
      noMemory("ZTSMdlGetArima", procName, kRcKindInternal);
      return 0;
    }
  }
  if (*periods == nullptr) {
    *periods = take<modelDiffPeriods>(ops);
    if (*periods == nullptr) {
      noMemory("ZTSMdlGetArima", procName, kRcKindInternal);
      return 0;
    }
  }
  modelDiffVector& d = *part->differencing;
  modelDiffPeriods& dp = **periods;
  // The first entry allocates room for ten in both arrays. The old periods are released and their
  // count reset, because the two arrays must run in step: entry i of one describes entry i of the
  // other.
  if (d.lags == nullptr) {
    d.lags = take<std::int32_t>(ops, 10);
    give(ops, dp.periods);
    dp.periods = take<double>(ops, 10);
    dp.count = 0;
    if (d.lags == nullptr || dp.periods == nullptr) {
      noMemory("ZTSMdlGetArima", procName, kRcKindInternal);
      return 0;
    }
  } else if (d.count > 0 && d.count % 10 == 0) {
    // Room grows by ten entries whenever the count reaches a multiple of ten: at 10 lags the block
    // goes from 40 to 80 bytes, and that of the periods from 80 to 160.
    auto* lags = static_cast<std::int32_t*>(
        xmprealloc(ops, d.lags, d.count * 4, (d.count + 10) * 4, 6));
    if (lags == nullptr) {
      noMemory("ZTSMdlGetArima", procName, kRcKindInternal);
      return 0;
    }
    d.lags = lags;
    auto* ps = static_cast<double*>(
        xmprealloc(ops, dp.periods, d.count * 8, (d.count + 10) * 8, 6));
    if (ps == nullptr) {
      noMemory("ZTSMdlGetArima", procName, kRcKindInternal);
      return 0;
    }
    dp.periods = ps;
  }
  d.lags[d.count++] = lag;
  dp.periods[dp.count++] = period;
  return 0;
}

// A REG or ADJUST row whose names the host refuses: the warning names the
// name.
void refusedName(modelInfoRow* row, int rowNumber) {
  // The same status covers a refused variable name and a refused type name, so the variable name
  // is checked again to choose the message.
  const modelInfoColumn& asRead = row->slots[kSlotDsVarAsRead];
  if (!nameOk({asRead.textLength, asRead.text})) {
    msg(msgno::kStoredNameRefused,
        {msgArg::chars(asRead.textLength, asRead.text), rowNumber});
    return;
  }
  msg(msgno::kStoredTypeRefused, {textArg(row, kColParmType), rowNumber});
}

// An ARIMA CONSTANT row is the model's constant: it goes to the regressors
// as the PREDEFINED CONSTANT row MDLINFOOUT= writes, with its estimate and
// _NOEST_, so that the model fitted has it.  0 taken; 1 when the host
// refused the entry or the step reads no regressors (the row named).
int constantRegressor(modelInfoRow* row, allocatorOps* ops,
                      modelParmList** parms, storedModelFlags* flags,
                      int rowNumber) {
  if (parms == nullptr) {
    msg(msgno::kNotModelType, {msgArg::chars(3, "REG"), rowNumber});
    return 1;
  }
  if (*parms == nullptr) {
    if ((*parms = take<modelParmList>(ops)) == nullptr) {
      noMemory("ZTSMdlReadSpec", nullptr, 0);
      return 0;
    }
    (*parms)->ops = ops;
  }
  // Name, type and missing key are the same on each call. Missing keys match each other, so a
  // CONSTANT entry already listed without a key is overwritten instead of being doubled.
  static constexpr char kName[] = "CONSTANT";
  const storedName name{8, kName};
  int status = 0;
  ZTSMdlSetParm(parms, name, name, kMissing, kOriginPredefined, name,
                present(row, kColEst) ? value(row, kColEst) : kMissing,
                present(row, kColNoEst) ? value(row, kColNoEst) : kMissing,
                &status);
  // Only a refused name rejects the row. After a memory shortage the function goes on to 0, as the
  // other readers do.
  if (status == 1) return 1;
  flags->regression = 1;
  return 0;
}

// The AR and MA rows taken without a factor number (no _FACTOR_ column, or
// a missing value), by component.  All of them go to factor 1, so rows of
// both components would make one factor of lags 1 and s where the model has
// two: (1 - aB)(1 - bB^s) read as 1 - aB - bB^s.
// A row numbered factor 1 of the other component joins them too.
struct unnumberedFactors {
  int ar = 0, ma = 0;        // 1 nonseasonal, 2 seasonal, 3 both
  int arOne = 0, maOne = 0;  // the same of the rows numbered factor 1

  // Records the component of an accepted AR or MA row as a bit, separately for unnumbered rows and
  // rows numbered 1. Rows with another factor number cannot meet in factor 1 and are ignored.
  void note(modelInfoRow* row) {
    const double factor = value(row, kColFactor);
    const bool unnumbered = notFinite(factor);
    if (!unnumbered && factor != 1.0) return;
    const int bit = is(row, kColComponent, "SEASONAL")      ? 2
                    : is(row, kColComponent, "NONSEASONAL") ? 1
                                                            : 0;
    if (is(row, kColParmType, "AR")) (unnumbered ? ar : arOne) |= bit;
    if (is(row, kColParmType, "MA")) (unnumbered ? ma : maOne) |= bit;
  }
  // "AR", "MA" or "AR and MA" when both components met in factor 1 and
  // one of them was unnumbered; else null.
  const char* mixed() const {
    // One unnumbered nonseasonal AR row gives ar = 1, and a seasonal AR row numbered 1 gives arOne
    // = 2; together they make 3, a mixture. If both rows carry the number 1, ar stays 0 and the
    // mixture counts as intended.
    const bool a = ar != 0 && (ar | arOne) == 3;
    const bool m = ma != 0 && (ma | maOne) == 3;
    if (a && m) return "AR and MA";
    if (a) return "AR";
    if (m) return "MA";
    return nullptr;
  }
};

}  // namespace

int ZTSMdlGetArima(modelInfoRow* row, int seasons, allocatorOps* ops,
                   storedModelFlags* flags, modelArimaPart** part,
                   modelDiffPeriods** periods, modelFactorWork* work,
                   const char* procName, int rowNumber) {
  // The part is created before the row is examined, so even a refused row can leave an empty part
  // behind. The function returns 0 for a row taken or a memory shortage, and 1 for a row refused
  // with a message.
  if (*part == nullptr) {
    *part = ZTSMdlNewArima(ops);
    if (*part == nullptr) {
      noMemory("ZTSMdlGetArima", procName, kRcKindInternal);
      return 0;
    }
  }
  modelArimaPart& a = **part;
  // A row of another part or of another variable is not one of this model:
  // the warning names it, since the model read without it is another one.
  if (present(row, kColModelPart) && !is(row, kColModelPart, "FORECAST")) {
    if (col(row, kColModelPart).textLength == 0)
      msg(msgno::kStoredPartBlank, {rowNumber});
    else
      msg(msgno::kStoredPartOther, {textArg(row, kColModelPart), rowNumber});
    return 1;
  }
  // The comparison runs only if both columns exist, the series name is not blank and the variable
  // is not ".", which is accepted as no variable named.
  if (present(row, kColDsVar) && present(row, kColName) &&
      col(row, kColName).textLength > 0 && !is(row, kColDsVar, ".")) {
    const modelInfoColumn& n = col(row, kColName);
    const modelInfoColumn& d = col(row, kColDsVar);
    if (n.textLength != d.textLength ||
        std::memcmp(n.text, d.text, static_cast<std::size_t>(n.textLength)) !=
            0) {
      if (d.textLength == 0)
        msg(msgno::kStoredDsVarBlank, {textArg(row, kColName), rowNumber});
      else
        msg(msgno::kStoredDsVarOther,
            {textArg(row, kColDsVar), textArg(row, kColName), rowNumber});
      return 1;
    }
  }
  if (!present(row, kColComponent)) {
    msg(5604, {rowNumber});
    return 1;
  }
  if (is(row, kColComponent, "MODEL")) {
    if (!is(row, kColParmType, "NOISEVAR")) return badPair(row, rowNumber), 1;
    if (!cellsKept(row, modelRowKind::noiseVariance, rowNumber)) return 1;
    // The noise variance travels in the standard error column, which is also where the writer puts
    // it.
    a.noiseVariance = value(row, kColStdErr);
    flags->noiseVariance = 1;
    return 0;
  }
  if (is(row, kColComponent, "CONSTANT")) {
    if (!is(row, kColParmType, "SCALE")) return badPair(row, rowNumber), 1;
    if (!cellsKept(row, modelRowKind::constant, rowNumber)) return 1;
    // _NOEST_ reads as on every row: 1 holds the constant at _EST_, 0 or
    // blank has it estimated.  The reader of the group takes the row as the
    // constant regressor.
    a.constant = present(row, kColEst) ? value(row, kColEst) : kMissing;
    flags->constant = 1;
    // Only exactly 1 holds the constant; a missing or absent cell leaves it to be estimated.
    a.constantFixed =
        present(row, kColNoEst) && value(row, kColNoEst) == 1.0 ? 1 : 0;
    a.constantZero = a.constantFixed == 1 && a.constant == 0.0 ? 1 : 0;
    return 0;
  }
  if (is(row, kColComponent, "TRANSFORM")) {
    static constexpr const char* kKinds[] = {"NONE", "LOG", "SQRT", "LOGIT",
                                             "BOXCOX"};
    int kind = -1;
    // The index of the word is the transformation code stored in the part, and -1 marks an unknown
    // word. Only Box-Cox has a parameter, so its cells alone are checked and lambda is read from
    // the value column.
    for (int i = 0; i < 5; ++i)
      if (is(row, kColParmType, kKinds[i])) kind = i;
    if (kind < 0) return badPair(row, rowNumber), 1;
    if (kind == kStoredBoxCox &&
        !cellsKept(row, modelRowKind::boxCox, rowNumber))
      return 1;
    a.kind = kind;
    if (kind == kStoredBoxCox) a.lambda = value(row, kColValue);
    flags->transformation = 1;
    return 0;
  }
  const bool seasonal = is(row, kColComponent, "SEASONAL");
  if (!seasonal && !is(row, kColComponent, "NONSEASONAL")) {
    msg(5603,
        {textArg(row, kColComponent), textArg(row, kColModelType), rowNumber});
    return 1;
  }
  if (is(row, kColParmType, "DIF")) {
    if (!cellsKept(row,
                   seasonal ? modelRowKind::seasonalDiff
                            : modelRowKind::difference,
                   rowNumber))
      return 1;
    const int r = addDifference(row, seasons, ops, &a, periods, seasonal,
                                rowNumber, procName);
    // Both DIF and ARMA rows set the orders flag, so a model with differencing alone also counts
    // as having orders.
    if (r == 0) flags->orders = 1;
    return r;
  }
  const bool ar = is(row, kColParmType, "AR");
  if (!ar && !is(row, kColParmType, "MA")) return badPair(row, rowNumber), 1;
  // Factor numbers count from 1 and lags must fit the model's lag
  // polynomials; a row outside them has no sound place in the factors.
  if (!cellsKept(row,
                 seasonal ? modelRowKind::seasonalArma : modelRowKind::arma,
                 rowNumber))
    return 1;
  const double factorRead = value(row, kColFactor);
  const double lagRead = value(row, kColLag);
  const double periodRead = seasonal ? value(row, kColValue) : kMissing;
  const char* kind = ar ? "AR" : "MA";
  modelFactorNode node;
  // Missing factor and lag both count as 1. The lag is reported below, while a missing factor is
  // noted by the caller and judged after the last row.
  node.factor = truncated(factorRead, 1);
  node.lagAsRead = truncated(lagRead, 1);
  node.periodAsRead = periodRead;
  node.estimate = value(row, kColEst);
  node.fixed = value(row, kColNoEst) == 1.0 ? 1 : 0;
  node.seasonal = seasonal ? 1 : 0;
  // With lag 2 and period 12 the effective lag is 24. Without a period the season length takes its
  // place, and a season of 0 yields lag 0, which the range check below refuses. The lag as read is
  // kept for sorting.
  if (seasonal)
    node.lag = notFinite(periodRead)
                   ? node.lagAsRead * seasons
                   : truncated(node.lagAsRead * periodRead, 0);
  else
    node.lag = node.lagAsRead;
  if (!inRange("_LAG_ x period", node.lag, 1, kArmaLagLimit, rowNumber))
    return 1;
  // A second row for a lag of a factor replaces the first (the later row
  // is used): the warning names it, so the earlier value is not lost in
  // silence.
  for (const modelFactorNode* n = ar ? work->ar : work->ma; n != nullptr;
       n = n->next)
    if (n->factor == node.factor && n->lag == node.lag) {
      msg(9303, {msgArg::chars(2, kind), node.lag, node.factor, rowNumber});
      break;
    }
  if (notFinite(lagRead)) msg(9304, {msgArg::chars(2, kind), rowNumber});
  // The node is built on the stack and copied only after the checks, so a refused row needs no
  // release.
  modelFactorNode* made = take<modelFactorNode>(ops);
  if (made == nullptr) {
    noMemory("ZTSMdlGetArima", procName, kRcKindInternal);
    return 0;
  }
  *made = node;
  made->next = nullptr;
  ZTSMdlInsertFactor(ar ? &work->ar : &work->ma, made);
  flags->orders = 1;
  return 0;
}

int ZTSMdlWrk2ARMASpec(modelFactorWork* work, modelArimaPart* part,
                       allocatorOps* ops, const char* procName) {
  // Turns the sorted work lists into factor arrays, first AR and then MA. Three steps per list are
  // needed: count the factors, count the lags of each, then fill. The nodes are copied and stay
  // with the work lists.
  for (int g = 0; g < 2; ++g) {
    modelFactorNode* head = g == 0 ? work->ar : work->ma;
    std::int32_t& count = g == 0 ? part->arCount : part->maCount;
    modelFactorEntry*& factors = g == 0 ? part->ar : part->ma;
    count = 0;
    factors = nullptr;
    // A change of factor number starts a new run. Numbers only separate the factors and are not
    // kept: factors 1 and 3 become entries 0 and 1, and the writer numbers them 1 and 2.
    int runs = 0;
    for (modelFactorNode *n = head, *prev = nullptr; n != nullptr;
         prev = n, n = n->next)
      if (prev == nullptr || prev->factor != n->factor) ++runs;
    if (runs == 0) continue;
    factors = take<modelFactorEntry>(ops, static_cast<std::size_t>(runs));
    if (factors == nullptr) {
      noMemory("ZTSMdlWrk2ARMASpec", procName, kRcKindInternal);
      return 0;
    }
    // The count is set only once the array exists, since the free function uses it as the bound of
    // its loop.
    count = runs;
    // Lags per factor (a repeated lag overwrites its entry).
    int f = -1;
    for (modelFactorNode *n = head, *prev = nullptr; n != nullptr;
         prev = n, n = n->next) {
      if (prev == nullptr || prev->factor != n->factor)
        ++f, factors[f].n = 1;
      else if (prev->lag != n->lag)
        ++factors[f].n;
    }
    for (int i = 0; i < runs; ++i) {
      const auto n = static_cast<std::size_t>(factors[i].n);
      factors[i].lags = take<std::int32_t>(ops, n);
      factors[i].estimates = take<double>(ops, n);
      factors[i].fixed = take<std::int32_t>(ops, n);
      if (factors[i].lags == nullptr || factors[i].estimates == nullptr ||
          factors[i].fixed == nullptr) {
        noMemory("ZTSMdlWrk2ARMASpec", procName, kRcKindInternal);
        return 0;
      }
      // The lag count has served for sizing and now becomes the fill position, so it restarts at 0
      // and grows back in the pass below.
      factors[i].n = 0;
    }
    f = -1;
    for (modelFactorNode *n = head, *prev = nullptr; n != nullptr;
         prev = n, n = n->next) {
      if (prev == nullptr || prev->factor != n->factor) ++f;
      modelFactorEntry& e = factors[f];
      // For neighbouring nodes with lags 1, 1, 2 the first fills entry 0, the second overwrites it
      // and the third fills entry 1. This uses the same neighbour test as the counting pass, so
      // the fill stays within the allocated size.
      int at = e.n;
      if (e.n > 0 && prev != nullptr && prev->factor == n->factor &&
          prev->lag == n->lag)
        at = e.n - 1;
      else
        ++e.n;
      e.lags[at] = n->lag;
      e.estimates[at] = n->estimate;
      e.fixed[at] = n->fixed;
    }
  }
  return 0;
}

int ZTSMdlReadSpec(dataSetNode* input, modelInfoRow* row,
                   const storedName* seriesName, const storedName* modelName,
                   const intervalDescriptor* interval, allocatorOps* ops,
                   storedModelFlags* flags, const storedModelTarget& target,
                   const int traces[5], int candidate, const char* procName) {
  // Returns 4 without a data set, 64 without a row, -3 when the series name and the data set do
  // not fit, 1 when a row was refused or the factors were mixed, and 0 otherwise. A result of 1
  // from refused rows still leaves the accepted rows in the records.
  if (input == nullptr || input->request.dataSet == nullptr) return 4;
  if (row == nullptr) return 64;
  if (seriesFits(row, seriesName, candidate) != 0) return -3;
  char series[kText];
  char model[kLabel];
  upperField(series, kText, seriesName);
  upperField(model, kLabel, modelName);
  *flags = storedModelFlags{};
  resetRow(row);
  // Nodes from an earlier read would otherwise be sorted in among the new ones and become part of
  // this model.
  ZTSMdlFreeWork(&target.work->ar, ops);
  ZTSMdlFreeWork(&target.work->ma, ops);
  const int seasons = storedSeasons(interval);
  // A filter applies only if both the column and the requested name exist. Without a model name,
  // rows of differently named models are read into the same records.
  const bool byName = present(row, kColName) && seriesName != nullptr;
  const bool byModel = present(row, kColModel) && modelName != nullptr;
  int rejected = 0;
  int rowNumber = 0;
  unnumberedFactors unnumbered;
  xbyrwnd(input->request.dataSet, kRewindGroup);
  while (dsnext(&input->request, input->list) != nullptr) {
    // Counted before the filters, so the number in a message is the position among the rows
    // delivered since the rewind, including those of other series.
    ++rowNumber;
    ZTSMdlNormRow(row);
    // A blank name cannot be assigned to a series. The row is reported and makes the result 1,
    // whereas a row naming another series is passed over silently.
    if (byName && col(row, kColName).textLength == 0) {
      msg(msgno::kStoredNameBlank,
          {msgArg::chars(seriesName->length, seriesName->text), rowNumber});
      rejected = 1;
      continue;
    }
    if (byName && std::memcmp(col(row, kColName).text, series, kText) != 0)
      continue;
    if (byModel && std::memcmp(col(row, kColModel).text, model, kLabel) != 0)
      continue;
    int r = 0;
    if (is(row, kColModelType, "ADJUST")) {
      if (target.adjust == nullptr) {
        msg(msgno::kNotModelType, {msgArg::chars(6, "ADJUST"), rowNumber});
        r = 1;
      } else if (!cellsKept(row, modelRowKind::adjust, rowNumber)) {
        r = 1;
      } else {
        // Result 2 means an unknown word and 1 a refused name. They get different messages here,
        // and both count as one rejected row.
        r = ZTSMdlGetAdjust(row, ops, target.adjust);
        if (r == 2)
          badPair(row, rowNumber), r = 1;
        else if (r == 1)
          refusedName(row, rowNumber);
      }
    } else if (is(row, kColModelType, "REG")) {
      if (target.parms == nullptr) {
        msg(msgno::kNotModelType, {msgArg::chars(3, "REG"), rowNumber});
        r = 1;
      } else if (*target.parms == nullptr &&
                 (*target.parms = take<modelParmList>(ops)) == nullptr) {
        noMemory("ZTSMdlReadSpec", procName, 0);
      } else {
        (*target.parms)->ops = ops;
        // Origin and component are examined only if the model part column exists; without it the
        // origin stays at none and the row is taken as a parameter.
        std::int32_t from = kOriginNone;
        bool parameter = cellsKept(row, modelRowKind::reg, rowNumber);
        if (!parameter) {
          r = 1;
        } else if (present(row, kColModelPart)) {
          bool ok = true;
          origin(row, from, ok);
          // SCALE needs no action, since parameter is already true. TRANSFORM and TRANSFER rows
          // are passed over without a message or a rejection, and another component or an unknown
          // origin is reported.
          if (ok && is(row, kColComponent, "SCALE")) {
          } else if (ok && (is(row, kColComponent, "TRANSFORM") ||
                            is(row, kColComponent, "TRANSFER"))) {
            parameter = false;
          } else {
            badPair(row, rowNumber);
            parameter = false;
            r = 1;
          }
        }
        if (parameter) {
          const modelInfoColumn& upper = col(row, kColDsVar);
          const modelInfoColumn& asRead = row->slots[kSlotDsVarAsRead];
          const modelInfoColumn& type = col(row, kColParmType);
          int status = 0;
          // The upper-cased name is used for the search and the spelling as read for a new entry.
          // Repeated rows with the same name and key update one entry.
          ZTSMdlSetParm(target.parms, {upper.textLength, upper.text},
                        {asRead.textLength, asRead.text}, value(row, kColValue),
                        from, {type.textLength, type.text}, value(row, kColEst),
                        value(row, kColNoEst), &status);
          if (status == 1) {
            refusedName(row, rowNumber);
            r = 1;
          } else {
            flags->regression = 1;
          }
        }
      }
    } else if (is(row, kColModelType, "ARIMA")) {
      if (target.arima == nullptr) {
        msg(msgno::kNotModelType, {msgArg::chars(5, "ARIMA"), rowNumber});
        r = 1;
      } else {
        r = ZTSMdlGetArima(row, seasons, ops, flags, target.arima,
                           target.periods, target.work, procName, rowNumber);
        // Only rows that were taken are noted, because a refused row adds nothing to factor 1 and
        // must not make it look mixed.
        if (r == 0) unnumbered.note(row);
        // The constant is recorded twice: ZTSMdlGetArima has put it in the part, and here it also
        // joins the regressors. If that second step is refused, the row counts as rejected.
        if (r == 0 && is(row, kColComponent, "CONSTANT"))
          r = constantRegressor(row, ops, target.parms, flags, rowNumber);
      }
    } else {
      static constexpr const char* kOther[] = {"UCM", "ESM", "IDM_CROSTONS",
                                               "IDM_ADEM", "EXM"};
      // The trace line of each type (the ESM line has two blanks before
      // "EST").
      static constexpr const char* kTrace[] = {
          "Name: %s  MODELTYPE=UCM EST = %f",
          "Name: %s  MODELTYPE=ESM  EST = %f",
          "Name: %s  MODELTYPE=IDM_CROSTONS EST = %f",
          "Name: %s  MODELTYPE=IDM_ADEM EST = %f",
          "Name: %s  MODELTYPE=EXM EST = %f"};
      int which = -1;
      // The position found here also selects the trace switch and the trace line, so the three
      // arrays must keep the same order.
      for (int i = 0; i < 5; ++i)
        if (is(row, kColModelType, kOther[i])) which = i;
      if (which >= 0 && traces != nullptr && traces[which] != 0) {
        // The column is a blank-padded field taken by width, while %s needs a terminated string;
        // hence the copy of all 32 characters.
        const std::string name(col(row, kColName).text, kText);
        xlogfmt(kTrace[which], name.c_str(), value(row, kColEst));
      } else if (!present(row, kColModelType)) {
        msg(5602, {rowNumber});
        r = 1;
      } else {
        msg(msgno::kNotModelType, {textArg(row, kColModelType), rowNumber});
        r = 1;
      }
    }
    if (r != 0) rejected = 1;
  }
  if (const char* kind = unnumbered.mixed();
      kind != nullptr && target.arima != nullptr) {
    // Whether unnumbered rows mix the components is known only after the last row. The work lists
    // and the ARIMA part are then given up together and the pointer is set to null, so the caller
    // gets no model with wrongly joined factors.
    msg(msgno::kStoredFactorMissing, {kind});
    ZTSMdlFreeWork(&target.work->ar, ops);
    ZTSMdlFreeWork(&target.work->ma, ops);
    ZTSMdlFreeArima(ops, *target.arima);
    *target.arima = nullptr;
    return 1;
  }
  // Conversion waits for the end of the data because rows of one factor may be scattered. A model
  // with no AR or MA rows skips it and keeps zero counts.
  if (target.arima != nullptr && *target.arima != nullptr &&
      (target.work->ar != nullptr || target.work->ma != nullptr))
    ZTSMdlWrk2ARMASpec(target.work, *target.arima, ops, procName);
  return rejected;
}

// ---- the writer ------------------------------------------------------------

namespace {

// Cuts the text to the column width and stores the cut length with it, so text and length agree.
// Only the label column is 256 wide; the others are 32.
void setText(modelInfoRow* row, int column, const char* text, int length) {
  modelInfoColumn& c = col(row, column);
  const int width = column == kColLabel ? kLabel : kText;
  putText(c.text, width, text, length);
  c.textLength = static_cast<std::int16_t>(std::min(length, width));
}
void setText(modelInfoRow* row, int column, const char* literal) {
  setText(row, column, literal, static_cast<int>(std::strlen(literal)));
}
void setValue(modelInfoRow* row, int column, double v) {
  col(row, column).value = v;
}
void clearValues(modelInfoRow* row) {
  // The numeric columns from value to status are treated as one contiguous range. Text columns
  // keep their contents, so the writers set a text once and let it carry over to the following
  // rows.
  for (int k = kColValue; k <= kColStatus; ++k) setValue(row, k, kMissing);
}
// Values of the rows written since ZTSMdlWrite began that were not finite
// numbers (written as missing).
int gNonFinite = 0;

void writeRow(dataSetNode* output, modelInfoRow* row) {
  // The row buffers are those of the output list: what is not finite is
  // refused in place.
  if (row != nullptr)
    for (int k = kColValue; k <= kColStatus; ++k)
      if (nonFinite(col(row, k).value)) {
        col(row, k).value = kMissing;
        ++gNonFinite;
      }
  dswrite(&output->request, output->list);
}

const char* originText(std::int32_t origin) {
  switch (origin) {
    case kOriginInput:
      return "INPUT";
    case kOriginEvent:
      return "EVENT";
    case kOriginPredefined:
      return "PREDEFINED";
    default:
      return ".";
  }
}

// Missing is the answer where no period was recorded, and the writer takes that as a seasonal lag
// with the implied season length.
double periodOf(const modelDiffPeriods* periods, int i) {
  return periods != nullptr && periods->periods != nullptr && i < periods->count
             ? periods->periods[i]
             : kMissing;
}

void writeFactors(dataSetNode* output, modelInfoRow* row, int seasons,
                  const modelFactorEntry* factors, int count) {
  for (int i = 0; i < count; ++i) {
    const modelFactorEntry& f = factors[i];
    // A factor is written as seasonal only if each of its lags is a multiple of the season. With
    // season 12, lags 12 and 24 are written as 1 and 2, while lags 1 and 12 stay whole as
    // nonseasonal. A season of 0 ends the test before the remainder is taken.
    bool seasonal = seasons > 0;
    for (int j = 0; j < f.n && seasonal; ++j)
      seasonal = f.lags[j] % seasons == 0;
    setText(row, kColComponent, seasonal ? "SEASONAL" : "NONSEASONAL");
    for (int j = 0; j < f.n; ++j) {
      clearValues(row);
      // Factors are numbered from 1 across both components. On reading back, a seasonal and a
      // nonseasonal factor therefore stay apart.
      setValue(row, kColFactor, i + 1);
      setValue(row, kColLag, seasonal ? f.lags[j] / seasons : f.lags[j]);
      // A part read from rows has no statistics and may be written before a fit, so each array is
      // tested and its column left missing when absent.
      if (f.estimates != nullptr) setValue(row, kColEst, f.estimates[j]);
      if (f.fixed != nullptr) setValue(row, kColNoEst, f.fixed[j] != 0 ? 1 : 0);
      if (f.standardErrors != nullptr)
        setValue(row, kColStdErr, f.standardErrors[j]);
      if (f.tValues != nullptr) setValue(row, kColTValue, f.tValues[j]);
      if (f.pValues != nullptr) setValue(row, kColPValue, f.pValues[j]);
      writeRow(output, row);
    }
  }
}

}  // namespace

int ZTSMdlWriteAdjust(dataSetNode* output, modelInfoRow* row,
                      const modelAdjustList* list) {
  static constexpr const char* kOps[] = {"NONE", "ADD", "SUB", "MULT", "DIV"};
  static constexpr const char* kUses[] = {"NONE", "PRIOR", "FCST", "SEASADJ"};
  for (const modelAdjustEntry* e = list != nullptr ? list->first : nullptr;
       e != nullptr; e = e->next) {
    // Values are cleared for each entry so that figures from the row written before do not carry
    // over.
    clearValues(row);
    setText(row, kColModelPart, originText(e->origin));
    setText(row, kColDsVar, e->name, e->nameLength);
    setText(
        row, kColComponent,
        e->operation >= 0 && e->operation <= 4 ? kOps[e->operation] : "NONE");
    setText(row, kColParmType,
            e->use >= 0 && e->use <= 3 ? kUses[e->use] : "NONE");
    setValue(row, kColValue, e->value);
    writeRow(output, row);
  }
  return 0;
}

int ZTSMdlWriteRegs(dataSetNode* output, modelInfoRow* row,
                    const modelParmList* list) {
  for (const modelParmEntry* e = list != nullptr ? list->first : nullptr;
       e != nullptr; e = e->next) {
    clearValues(row);
    // An origin without a word of its own is written as ".", which the reader turns back into no
    // origin.
    setText(row, kColModelPart, originText(e->origin));
    setText(row, kColDsVar, e->name, e->nameLength);
    setText(row, kColComponent, "SCALE");
    setText(row, kColParmType, e->typeName, e->typeLength);
    setValue(row, kColValue, e->key);
    setValue(row, kColEst, e->estimate);
    setValue(row, kColNoEst, e->fixed != 0 ? 1 : 0);
    setValue(row, kColStdErr, e->standardError);
    setValue(row, kColTValue, e->tValue);
    setValue(row, kColPValue, e->pValue);
    writeRow(output, row);
  }
  return 0;
}

int ZTSMdlWriteArima(dataSetNode* output, modelInfoRow* row,
                     const intervalDescriptor* interval,
                     const modelArimaPart* part,
                     const modelDiffPeriods* periods) {
  if (part == nullptr) return 0;
  // The rows below rely on texts set earlier: model type and names come from ZTSMdlWrite, and the
  // model part and variable are set here once for all ARIMA rows, replacing what the regressor
  // rows left.
  const int s = storedSeasons(interval);
  setText(row, kColModelPart, "FORECAST");
  const modelInfoColumn& name = col(row, kColName);
  // The series name is written as the variable too, which is what the reader expects of an ARIMA
  // row; its trailing blanks do not count toward the length.
  setText(row, kColDsVar, name.text, trimmed(name.text, kText));
  // The row is left out if the variance is missing or the output has no column to hold it, as it
  // would then carry no information.
  if (!notFinite(part->noiseVariance) && present(row, kColStdErr)) {
    clearValues(row);
    setText(row, kColComponent, "MODEL");
    setText(row, kColParmType, "NOISEVAR");
    setValue(row, kColStdErr, part->noiseVariance);
    writeRow(output, row);
  }
  if ((!notFinite(part->constant) || part->constantZero != 0) &&
      present(row, kColEst)) {
    clearValues(row);
    setText(row, kColComponent, "CONSTANT");
    setText(row, kColParmType, "SCALE");
    setValue(row, kColEst, part->constantZero != 0 ? 0.0 : part->constant);
    // A fixed constant goes back as fixed.
    setValue(row, kColNoEst, part->constantFixed != 0 ? 1 : 0);
    writeRow(output, row);
  }
  // No transformation is normally left unwritten; noneChosen asks for an explicit NONE row.
  if ((part->kind != kStoredNone || part->noneChosen != 0) &&
      present(row, kColParmType)) {
    static constexpr const char* kKinds[] = {"NONE", "LOG", "SQRT", "LOGIT",
                                             "BOXCOX"};
    clearValues(row);
    setText(row, kColComponent, "TRANSFORM");
    setText(row, kColParmType,
            part->kind >= 0 && part->kind <= 4 ? kKinds[part->kind] : "NONE");
    if (part->kind == kStoredBoxCox) setValue(row, kColValue, part->lambda);
    writeRow(output, row);
  }
  if (part->differencing != nullptr) {
    setText(row, kColParmType, "DIF");
    for (int i = 0; i < part->differencing->count; ++i) {
      const int lag = part->differencing->lags[i];
      const double p = periodOf(periods, i);
      clearValues(row);
      // Period 1 marks an ordinary lag. A missing period means the implied season: lag 12 with
      // season 12 is written as 1, and the reader multiplies it back. A recorded period is written
      // too, so lag 8 with period 4 becomes lag 2 and value 4.
      if (s <= 0 || (!notFinite(p) && p == 1.0)) {
        setText(row, kColComponent, "NONSEASONAL");
        setValue(row, kColLag, lag);
      } else if (notFinite(p)) {
        setText(row, kColComponent, "SEASONAL");
        setValue(row, kColLag, lag / s);
      } else {
        // A period outside the int range becomes 0 instead of being cast, and a divisor of 0, also
        // from a period below 1, leaves the lag undivided.
        const int pi = fitsInt32(p) ? static_cast<int>(p) : 0;
        setText(row, kColComponent, "SEASONAL");
        setValue(row, kColValue, p);
        setValue(row, kColLag, pi != 0 ? lag / pi : lag);
      }
      writeRow(output, row);
    }
  }
  // The type is set before each call because writeFactors fills in the component but not whether
  // the rows are AR or MA.
  setText(row, kColParmType, "AR");
  writeFactors(output, row, s, part->ar, part->arCount);
  setText(row, kColParmType, "MA");
  writeFactors(output, row, s, part->ma, part->maCount);
  return 0;
}

int ZTSMdlWrite(dataSetNode* output, modelInfoRow* row,
                const storedName& seriesName, const storedName& modelName,
                const storedName& modelLabel,
                const intervalDescriptor* interval,
                const fittedModelParts& parts, int* nonFiniteValues) {
  // The count is zeroed before the argument checks, so the caller can read it even when 4 (no data
  // set) or 64 (no row) is returned.
  if (nonFiniteValues != nullptr) *nonFiniteValues = 0;
  if (output == nullptr || output->request.dataSet == nullptr) return 4;
  if (row == nullptr) return 64;
  gNonFinite = 0;
  // Name, model and label are set once after clearing and stay in the row for the whole model.
  // Each block then sets its model type before its writer runs, since those writers leave that
  // column alone. A null part writes no rows.
  ZTSMdlClearRow(row);
  setText(row, kColName, seriesName.text, seriesName.length);
  setText(row, kColModel, modelName.text, modelName.length);
  setText(row, kColLabel, modelLabel.text, modelLabel.length);
  if (parts.adjust != nullptr) {
    setText(row, kColModelType, "ADJUST");
    ZTSMdlWriteAdjust(output, row, parts.adjust);
  }
  if (parts.parms != nullptr) {
    setText(row, kColModelType, "REG");
    ZTSMdlWriteRegs(output, row, parts.parms);
  }
  if (parts.arima != nullptr) {
    setText(row, kColModelType, "ARIMA");
    ZTSMdlWriteArima(output, row, interval, parts.arima, parts.periods);
  }
  if (nonFiniteValues != nullptr) *nonFiniteValues = gNonFinite;
  return 0;
}

}  // namespace zov
