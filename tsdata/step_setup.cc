// x12ds: the set-up of the data sets of one step, once the statements are
// read: variable lists, transfer lists and buffers of DATA= and AUXDATA=,
// the utility-file pairs, and the variables of the OUT=, SEATS component,
// OUTSTAT= and model-information output data sets.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "common/messages.h"
#include "common/table_numbers.h"
#include "interval/interval.h"
#include "numeric/missing.h"
#include "tsdata/model_info.h"
#include "tsdata/step_data.h"
#include "tsdata/utility_files.h"
#include "zov/bind/datasets.h"
#include "zov/bind/hooks.h"
#include "zov/bind/logprint.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/bind/utility.h"
#include "zov/codes.h"

namespace zov {
namespace {

constexpr std::uint32_t kBlockFlags = 0x2006;  // zero-filled blocks
constexpr int kTableCount = kTableNumberCount;
constexpr int kSlotCount = 107;
constexpr int kShortNameBase = 1499;
constexpr int kLabelWidth = 256;

msgArg procNameArg(const outputLabels& s) {
  return msgArg::chars(3, s.procName[0] != '\0' ? s.procName : "X12");
}

int trimmed(const char* text, int n) {
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
  return n;
}

// Exhausted memory: the pending host condition, or 637/9; return code 1016;
// nothing after it can read the step's data.
void noMemory(outputLabels& labels, stepControl& control) {
  const int pending = xcdpend();
  if (pending != 0)
    xcdmsg(pending);
  else
    xmsput(currentSession(), kCatX12, msgno::kOutOfMemory,
           {"x12ds", procNameArg(labels)});
  xrcset(kRcNoMemory, kRcKindInternal);
  control.accepted = 0;
}

// A zero-filled block of the step's pool; null after noMemory.
template <class T>
T* take(outputLabels& labels, stepContext& step, std::size_t count) {
  if (count == 0) count = 1;
  void* p = xmpalloc(step.stepDataPool, count * sizeof(T), kBlockFlags);
  if (p == nullptr) {
    noMemory(labels, step);
    return nullptr;
  }
  return static_cast<T*>(p);
}

// Reads a variable's description into the record: name, length and the
// description itself.  False (after xcdstat and 1012) when it cannot be
// read; the variable is then left without a name.
bool describe(outputLabels& labels, stepContext& step, dataSetHandle* ds,
              stepVariable& v) {
  v.dataSet = ds;
  v.description = take<variableDescription>(labels, step, 1);
  if (v.description == nullptr) return false;
  const int status = ds != nullptr ? xdsvinfo(ds, v.number, v.description) : -1;
  if (status < 0) {
    xcdstat(nullptr, status);
    xrcset(kRcDataError, kRcKindPlain);
    v.description = nullptr;  // no name: no output column copies it
    return false;
  }
  std::memcpy(v.name, v.description->name, sizeof v.name);
  v.nameLength = static_cast<std::int16_t>(std::clamp<int>(
      trimmed(v.description->name,
              v.description->nameLength > 0 ? v.description->nameLength : 32),
      0, 32));
  v.length = v.description->length > 0 ? v.description->length : 8;
  return true;
}

void setText(char (&field)[32], const char* text, int n) {
  std::memset(field, ' ', sizeof field);
  std::memcpy(field, text, static_cast<std::size_t>(std::clamp(n, 0, 32)));
}

// A message's text, blank padded to `size`; the length without trailing
// blanks.
int messageText(char* buffer, int size, int number, msgArgs args = {}) {
  std::memset(buffer, ' ', static_cast<std::size_t>(size));
  const int n = xmsfmt(currentSession(), buffer, size, kCatX12, number, args);
  return trimmed(buffer, std::clamp(n, 0, size));
}

// A new numeric variable of 8 bytes with a name and an optional label.
void newNumeric(variableDescription& d, const char* name, int nameLength) {
  xdsvinit(&d);
  std::memset(d.name, ' ', sizeof d.name);
  std::memcpy(d.name, name, static_cast<std::size_t>(nameLength));
  d.nameLength = static_cast<std::int16_t>(nameLength);
  d.type = kNumeric;
  d.length = 8;
}

void setLabel(variableDescription& d, int number, msgArgs args = {}) {
  char label[kLabelWidth];
  const int n = messageText(label, kLabelWidth, number, args);
  std::memcpy(d.label, label, sizeof d.label);
  d.labelLength = static_cast<std::int16_t>(n);
}

void setFormat(variableDescription& d, const char* name, int n) {
  std::memset(d.formatName, ' ', sizeof d.formatName);
  std::memcpy(d.formatName, name, static_cast<std::size_t>(n));
  d.formatNameLength = static_cast<std::int16_t>(n);
}

// The name of an output column: the analysis variable's name, "_" and a
// suffix, the name cut so that the whole is at most 32 characters.  Two
// long names that differ only in the part cut off would give one column
// name: the later one gets a number before the "_" ("LONGNAM2_A1"), so every
// column of the data set keeps a name of its own.
int columnName(const stepVariable& v, const char* suffix, int suffixLength,
               char (&out)[32], std::set<std::string>& used) {
  for (int attempt = 1;; ++attempt) {
    const std::string number = attempt == 1 ? "" : std::to_string(attempt);
    const int room = 31 - suffixLength - static_cast<int>(number.size());
    const int keep = std::max(0, std::min<int>(v.nameLength, room));
    std::string name(v.name, static_cast<std::size_t>(keep));
    name += number + "_" +
            std::string(suffix, static_cast<std::size_t>(suffixLength));
    std::string key = name;
    for (char& c : key)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!used.insert(key).second) continue;
    std::memset(out, ' ', sizeof out);
    std::memcpy(out, name.data(), name.size());
    // A column numbered so is not the name a reader looks for: the log
    // names the series, the table and the column.
    if (attempt > 1)
      xmsput(currentSession(), kCatX12, 9581,
             {msgArg::chars(v.nameLength, v.name),
              msgArg::chars(suffixLength, suffix), name.c_str()});
    return static_cast<int>(name.size());
  }
}

// The date column of OUT= and the SEATS component data set: the date ID
// variable (a copy of its description, given the interval's format when it
// has none), or _DATE_ when the PROC statement gave a start date.
void defineDate(groupLayout& groupLayout, stepContext& step, transferList* list,
                const stepVariable* dateVar) {
  variableDescription d;
  if (dateVar != nullptr && dateVar->description != nullptr) {
    d = *dateVar->description;
    d.hostNumber = 0;
    d.hostOffset = 0;
  } else if (step.proc.startGiven) {
    newNumeric(d, "_DATE_", 6);
    d.labelLength = 0;
  } else {
    return;
  }
  if (trimmed(d.formatName, std::max<int>(d.formatNameLength, 0)) == 0) {
    char name[kFormatNameMax];
    std::memset(name, ' ', sizeof name);
    std::int16_t length = 0;
    if (groupLayout.stepInterval.code != 0) {
      zintfmt(&groupLayout.stepInterval, name, &length, nullptr, nullptr);
    } else if (groupLayout.stepPeriod == 12) {
      std::memcpy(name, "YYMON", 5);
      length = 5;
    } else if (groupLayout.stepPeriod == 4) {
      std::memcpy(name, "YYQ", 3);
      length = 3;
    }
    setFormat(d, name, std::min<int>(length, 32));
    d.formatWidth = 0;
    d.formatDecimals = 0;
  }
  xdsdefv(list, &d, 0, &step.dateValue, 8, 0, 0);
}

// The columns every output data set but OUTSTAT= begins with: BY, ID, the
// date, _YEAR_ and _SEASON_ (when asked for), the user variables and the
// events.
void defineCompanions(groupLayout& groupLayout, stepContext& step,
                      transferList* list, const stepVariable* dateVar,
                      bool yearSeason, double* year, double* season) {
  for (int i = 0; i < step.byVarCount; ++i) {
    stepVariable& v = step.byVars[i];
    if (v.description == nullptr) continue;
    xdsdefv(list, v.description, 0, step.byBuffer + v.offset, v.length, 0, 0);
  }
  for (int i = 0; i < step.idVarCount; ++i) {
    stepVariable& v = step.idVars[i];
    if (v.description == nullptr) continue;
    xdsdefv(list, v.description, 0, step.idBuffer + v.offset, v.length, 0, 0);
  }
  defineDate(groupLayout, step, list, dateVar);
  if (yearSeason) {
    variableDescription d;
    newNumeric(d, "_YEAR_", 6);
    setLabel(d, 2190);
    xdsdefv(list, &d, 0, year, 8, 0, 0);
    newNumeric(d, "_SEASON_", 8);
    setLabel(d, 2191);
    xdsdefv(list, &d, 0, season, 8, 0, 0);
  }
  for (int i = 0; i < step.userEventCount; ++i) {
    stepVariable& v = step.userVarList[i];
    unsigned char* field = step.userBuffer + v.offset;
    if (i < step.userAllCount) {
      if (v.description == nullptr) continue;
      variableDescription d = *v.description;
      d.hostNumber = 0;
      d.hostOffset = 0;
      xdsdefv(list, &d, 0, field, 8, 0, 0);
    } else {
      variableDescription d;
      newNumeric(d, v.name, v.nameLength);
      setLabel(d, 998, {msgArg::chars(v.nameLength, v.name)});
      xdsdefv(list, &d, 0, field, 8, 0, 0);
    }
  }
}

int companionCount(const stepDataSets& s, bool hasDate, bool yearSeason) {
  return s.byVarCount + s.idVarCount + (hasDate ? 1 : 0) +
         (yearSeason ? 2 : 0) + s.userEventCount;
}

// The title arguments of the tables whose titles name the period and the
// decomposition.
void tableLabel(const groupLayout& groupLayout, const seriesSettings& settings,
                const statementOptions& options, variableDescription& d,
                int table, int title) {
  char a[kLabelWidth], b[kLabelWidth], c[kLabelWidth];
  switch (table) {
    case 13:
      setLabel(d, 1298);
      return;
    case 117:
    case 122:
    case 127:
    case 132:
    case 193:
    case 195: {
      const int period = groupLayout.stepPeriod == 12  ? 1291
                         : groupLayout.stepPeriod == 4 ? 1292
                                                       : 1297;
      int mode;
      if (settings.pseudoAdditive)
        mode = 1294;
      else if (x11StatementMode(options.x11.mode) == X11StatementMode::kNone)
        mode = 1293;
      else
        mode = settings.decompositionMode == DecompositionMode::kAdditive
                   ? 1294
                   : 1293;
      const int na = messageText(a, kLabelWidth, period);
      const int nb = messageText(b, kLabelWidth, mode);
      if (table == 195) {
        const int nc = settings.forceRound >= 1
                           ? messageText(c, kLabelWidth, msgno::kTextRounded)
                           : 0;
        setLabel(
            d, title,
            {msgArg::chars(na, a), msgArg::chars(nb, b), msgArg::chars(nc, c)});
      } else {
        setLabel(d, title, {msgArg::chars(na, a), msgArg::chars(nb, b)});
      }
      return;
    }
    case 192: {
      const int na = messageText(a, kLabelWidth, msgno::kTextRounded);
      setLabel(d, title, {msgArg::chars(na, a)});
      return;
    }
    case 139:
      setLabel(d, title, {msgArg::chars(0, ""), msgArg::chars(0, "")});
      return;
    default:
      setLabel(d, title);
  }
}

void defineOut(groupLayout& groupLayout, outputLabels& labels,
               seriesSettings& settings, stepContext& step,
               const stepVariable* dateVar) {
  const stepServices* h = step.stepHooks;
  const bool hasDate = dateVar != nullptr || step.proc.startGiven;
  const bool yearSeason = step.output.yearSeas.given != 0;
  // The plan of table columns: analysis variable by variable, slot by slot.
  step.outSlotColumns = take<std::int32_t>(
      labels, step,
      static_cast<std::size_t>(std::max(step.analysisCount, 1)) * kSlotCount);
  if (step.outSlotColumns == nullptr) return;
  int columns = 0;
  for (int v = 0; v < step.analysisCount; ++v)
    for (int slot = 1; slot <= kSlotCount; ++slot) {
      const int table =
          h != nullptr && h->slotTable != nullptr ? h->slotTable(slot) : 0;
      if (table < 1 || table > kTableCount || step.outFlags == nullptr)
        continue;
      if (step.outFlags[v * kTableCount + table - 1] == 0) continue;
      step.outSlotColumns[v * kSlotCount + slot - 1] = ++columns;
    }
  step.outColumnCount = columns;
  // Which variable and slot a column belongs to, found in constant time
  // when a column no table filled is written with its notes.
  step.outColumnSlots = take<std::int32_t>(
      labels, step, static_cast<std::size_t>(std::max(columns, 1)));
  if (step.outColumnSlots == nullptr) return;
  for (int k = 0; k < std::max(step.analysisCount, 0) * kSlotCount; ++k)
    if (step.outSlotColumns[k] > 0)
      step.outColumnSlots[step.outSlotColumns[k] - 1] = k;
  step.outRow = take<double>(labels, step, static_cast<std::size_t>(columns));
  if (step.outRow == nullptr) return;
  for (int k = 0; k < columns; ++k) step.outRow[k] = kMissing;
  transferList* list = nullptr;
  const int count = companionCount(step, hasDate, yearSeason) + columns;
  if (xdsolst(step.outData.handle, count, 32, &list) < 0 || list == nullptr) {
    if (xcdpend() != 0) noMemory(labels, step);
    return;
  }
  defineCompanions(groupLayout, step, list, dateVar, yearSeason, &step.outYear,
                   &step.outSeason);
  std::set<std::string> used;
  for (int v = 0; v < step.analysisCount; ++v)
    for (int slot = 1; slot <= kSlotCount; ++slot) {
      const int column = step.outSlotColumns[v * kSlotCount + slot - 1];
      if (column == 0) continue;
      const int table = h->slotTable(slot);
      char suffix[kLabelWidth];
      const int suffixLength =
          std::min(messageText(suffix, kLabelWidth, kShortNameBase + slot), 4);
      variableDescription d;
      char name[32];
      const int n =
          columnName(step.analysisVars[v], suffix, suffixLength, name, used);
      newNumeric(d, name, n);
      const int title = h->tableTitle != nullptr ? h->tableTitle(table) : 0;
      tableLabel(groupLayout, settings, step, d, table, title);
      xdsdefv(list, &d, 0, &step.outRow[column - 1], 8, 0, 0);
    }
  if (xdsodone(list) >= 0) step.outList = list;
}

void defineSeats(groupLayout& groupLayout, outputLabels& labels,
                 stepContext& step, const stepVariable* dateVar) {
  static constexpr struct {
    const char* suffix;
    const char* label;
  } kComponents[5] = {{"OS", "Original Series"},
                      {"SC", "Seasonal Component"},
                      {"TC", "Trend-Cycle"},
                      {"SA", "Seasonally Adjusted Series"},
                      {"IC", "Irregular Component"}};
  const bool hasDate = dateVar != nullptr || step.proc.startGiven;
  const bool yearSeason = step.seatsDecomp.yearSeas.given != 0;
  const int components = 5 * step.analysisCount;
  step.seatsBlock =
      take<double>(labels, step, static_cast<std::size_t>(components));
  if (step.seatsBlock == nullptr) return;
  for (int k = 0; k < components; ++k) step.seatsBlock[k] = kMissing;
  transferList* list = nullptr;
  const int count = companionCount(step, hasDate, yearSeason) + components;
  if (xdsolst(step.seatsData.handle, count, 32, &list) < 0 || list == nullptr) {
    if (xcdpend() != 0) noMemory(labels, step);
    return;
  }
  defineCompanions(groupLayout, step, list, dateVar, yearSeason,
                   &step.seatsYear, &step.seatsSeason);
  std::set<std::string> used;
  for (int v = 0; v < step.analysisCount; ++v)
    for (int c = 0; c < 5; ++c) {
      variableDescription d;
      char name[32];
      const int n = columnName(step.analysisVars[v], kComponents[c].suffix, 2,
                               name, used);
      newNumeric(d, name, n);
      const int labelLength =
          static_cast<int>(std::strlen(kComponents[c].label));
      std::memset(d.label, ' ', sizeof d.label);
      std::memcpy(d.label, kComponents[c].label,
                  static_cast<std::size_t>(labelLength));
      d.labelLength = static_cast<std::int16_t>(labelLength);
      xdsdefv(list, &d, 0, &step.seatsBlock[5 * v + c], 8, 0, 0);
    }
  if (xdsodone(list) >= 0) step.seatsList = list;
}

// OUTSTAT=: the BY variables, then NAME, STAT, FMT, Value and CValue.  The
// BY columns are bound to the saved values of the group being analysed:
// while the group's variables run, the input holds no current observation
// (its group has been read to the end), so copies of the input's variables
// would be written empty.
void defineOutStat(outputLabels& labels, stepContext& step) {
  transferList* list = nullptr;
  if (xdsolst(step.outStat.handle, step.byVarCount + 5, 32, &list) < 0 ||
      list == nullptr) {
    if (xcdpend() != 0) noMemory(labels, step);
    return;
  }
  for (int i = 0; i < step.byVarCount; ++i) {
    stepVariable& v = step.byVars[i];
    if (v.description == nullptr || v.value == nullptr) continue;
    variableDescription d = *v.description;
    d.hostNumber = 0;
    d.hostOffset = 0;
    xdsdefv(list, &d, 0, v.value, v.length, 0, 0);
  }
  struct column {
    const char* name;
    int label;
    void* buffer;
  } const columns[5] = {{"NAME", 5701, step.statName},
                        {"STAT", 5702, step.statStat},
                        {"FMT", 5703, step.statFmt},
                        {"Value", 5704, &step.statValue},
                        {"CValue", 5705, step.statCValue}};
  for (const column& c : columns) {
    variableDescription d;
    newNumeric(d, c.name, static_cast<int>(std::strlen(c.name)));
    setLabel(d, c.label);
    if (c.buffer != &step.statValue) {
      d.type = kCharacter;
      d.length = 32;
    }
    xdsdefv(list, &d, 0, c.buffer, d.length, 0, 0);
  }
  if (xdsodone(list) >= 0) step.outStatList = list;
}

// Step 3: the user variables of DATA= first, then those of AUXDATA=; an
// entry listed twice is kept once, and a later listing with a nonzero code
// passes its attributes to the kept one.
struct userEntry {
  dataSetHandle* dataSet;
  std::int32_t number;
  std::int32_t code;
  double valueA;
  double valueB;
  std::int32_t integer;
};

// What the steps of x12ds share.
struct setupState {
  hostSession* session = nullptr;
  const stepServices* hooks = nullptr;
  dataSetHandle* data = nullptr;
  bool hasDate = false;
  int dateNumber = 0;
  int events = 0;
  userEntry* entries = nullptr;
  int merged = 0;
  int dateSlots = 0;
  transferList* list = nullptr;
  stepVariable dateVar;
  bool dateDescribed = false;
};

// The backcasts and forecasts share the 240 places after the observations
// of every series array: refuse counts that do not fit.
bool forecastsFit(outputLabels& labels, stepContext& stepRec,
                  hostSession* session) {
  // In 64 bits: each count may be as large as a 32-bit integer.
  std::int64_t backcasts =
      stepRec.forecast.backcast.given
          ? std::max<std::int64_t>(stepRec.forecast.backcast.value, 0)
          : 0;
  // SEATSDECOMP keeps 70 backcast places, and gives every series at least
  // as many backcasts as its LEAD= asks forecasts, so a long SEATS lead
  // takes as many places before the series as after it.
  if (stepRec.seatsGiven) {
    backcasts = std::max<std::int64_t>(backcasts, 70);
    if (stepRec.seatsDecomp.lead.given)
      backcasts =
          std::max<std::int64_t>(backcasts, stepRec.seatsDecomp.lead.value);
  }
  std::int64_t leads = 0;
  if (stepRec.forecast.lead.given)
    leads = std::max<std::int64_t>(leads, stepRec.forecast.lead.value);
  if (stepRec.seatsDecomp.lead.given)
    leads = std::max<std::int64_t>(leads, stepRec.seatsDecomp.lead.value);
  if (stepRec.seatsDecomp.backcast.given &&
      stepRec.seatsDecomp.backcast.value > 70) {
    // SEATSDECOMP BACKCAST= beyond the 70 backcast slots of the reader.
    leads = std::max<std::int64_t>(leads, kSeriesSpare);
  }
  if (backcasts + leads > kSeriesSpare) {
    xmsput(session, kCatX12, 8101,
           {procNameArg(labels), static_cast<long long>(backcasts),
            static_cast<long long>(leads), kSeriesSpare});
    xrcset(kRcDataError, kRcKindPlain);
    stepRec.accepted = 0;
    return false;
  }
  // The prior factors of a series span its backcasts and at least a year
  // ahead (rows n + backcasts + the larger of the forecasts and the period,
  // 12 at most).  With X11 the layout also starts on the first period of
  // the year of the first backcast (up to 11 places before it), and the D
  // pass extends the seasonal factors a year beyond the forecasts (12
  // more).  Counts that leave no room for these are refused here, for
  // every period the step may meet.
  constexpr std::int64_t kLongestYear = 12;
  const std::int64_t ahead = std::max(leads, kLongestYear);
  const bool x11 = stepRec.x11Given != 0;
  const std::int64_t limit =
      kSeriesSpare - (x11 ? (kLongestYear - 1) + kLongestYear : 0);
  if (backcasts + ahead > limit) {
    const char* const why =
        x11 ? " with X11, which starts the backcasts on the first period of "
              "a year and extends its seasonal factors a year beyond the "
              "forecasts"
            : "";
    xmsput(session, kCatX12, 8102,
           {procNameArg(labels), static_cast<long long>(backcasts),
            static_cast<long long>(ahead), static_cast<long long>(limit),
            kSeriesSpare, why});
    xrcset(kRcDataError, kRcKindPlain);
    stepRec.accepted = 0;
    return false;
  }
  return true;
}

// The events of the selection through the step's services: their number
// (0 without the service), event i, and the removal of one by name (false
// without the service).
int selectedEvents(const stepServices* hooks, const statementOptions& options) {
  return hooks != nullptr && hooks->eventCount != nullptr
             ? hooks->eventCount(options)
             : 0;
}
bool selectedEvent(const stepServices* hooks, const statementOptions& options,
                   int i, stepEvent* event) {
  return hooks->eventAt != nullptr && hooks->eventAt(options, i, event);
}
bool removeSelected(const stepServices* hooks, statementOptions& options,
                    const char* name) {
  if (hooks->removeEvent == nullptr) return false;
  hooks->removeEvent(options, name);
  return true;
}

// Steps 1-3: the variable lists, numbered; false when one could not be made.
bool makeVariableLists(outputLabels& labels, stepContext& step,
                       setupState& st) {
  const bool hasDate = st.hasDate;
  const int dateNumber = st.dateNumber;
  const stepServices* hooks = st.hooks;

  // 1. The date ID variable is not an ID variable.
  int idCount = 0;
  for (int i = 0; i < step.idNumberCount; ++i)
    if (step.idNumbers[i] != dateNumber || !hasDate) ++idCount;

  // 2-3. Variable lists; the user variables merged.
  const int events = selectedEvents(hooks, step);
  st.events = events;
  step.analysisVars = take<stepVariable>(
      labels, step, static_cast<std::size_t>(step.analysisCount));
  step.byVars = take<stepVariable>(
      labels, step, static_cast<std::size_t>(step.byNumberCount));
  step.idVars =
      take<stepVariable>(labels, step, static_cast<std::size_t>(idCount));
  step.userVarList = take<stepVariable>(
      labels, step, static_cast<std::size_t>(step.userCount + events));
  st.entries =
      take<userEntry>(labels, step, static_cast<std::size_t>(step.userCount));
  if (!step.accepted) return false;
  for (int i = 0; i < step.analysisCount; ++i)
    step.analysisVars[i].number = step.analysisNumbers[i];
  step.byVarCount = step.byNumberCount;
  for (int i = 0; i < step.byVarCount; ++i)
    step.byVars[i].number = std::abs(step.byNumbers[i]);
  step.idVarCount = 0;
  for (int i = 0; i < step.idNumberCount; ++i)
    if (step.idNumbers[i] != dateNumber || !hasDate)
      step.idVars[step.idVarCount++].number = step.idNumbers[i];
  return true;
}

// Step 3: the user variables of DATA= and AUXDATA= merged into the entries.
void mergeUserVariables(stepContext& s, setupState& st) {
  dataSetHandle* data = st.data;
  userEntry* entries = st.entries;
  const userVariables& attrs = s.userVars;
  const bool haveAttrs = attrs.groupKind != nullptr;
  int merged = 0;
  std::string replaced;  // the variables listed again, named once each
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < s.userCount; ++i) {
      dataSetHandle* ds = s.userDataSets != nullptr ? s.userDataSets[i] : data;
      if ((ds == data) != (pass == 0)) continue;
      userEntry e{ds,
                  s.userNumbers[i],
                  haveAttrs ? attrs.groupKind[i] : 0,
                  haveAttrs ? attrs.userType[i] : kMissing,
                  haveAttrs ? attrs.startValue[i] : kMissing,
                  haveAttrs ? attrs.fixed[i] : 0};
      int kept = -1;
      for (int j = 0; j < merged; ++j)
        if (entries[j].dataSet == e.dataSet && entries[j].number == e.number)
          kept = j;
      if (kept < 0) {
        entries[merged++] = e;
      } else if (e.code != 0) {
        entries[kept] = e;
        variableDescription v;
        if (xdsvinfo(e.dataSet, e.number, &v) == 0) {
          const std::string name(v.name,
                                 static_cast<std::size_t>(v.nameLength));
          if ((" " + replaced + " ").find(" " + name + " ") ==
              std::string::npos)
            replaced += (replaced.empty() ? "" : " ") + name;
        }
      }
      if (pass == 0) s.userDataCount = merged;
    }
  if (!replaced.empty()) xmsput(st.session, kCatX12, 108, {replaced.c_str()});
  s.userAllCount = merged;
  s.userAuxCount = merged - s.userDataCount;
  st.merged = merged;
}

// Step 4: row buffers and the DATA= list.
bool openDataList(outputLabels& labels, stepContext& step, setupState& st) {
  dataSetHandle* data = st.data;
  const int dateSlots = st.hasDate ? 1 : 0;
  st.dateSlots = dateSlots;
  step.inputRowWidth = dateSlots + step.userDataCount + step.analysisCount;
  step.inputRow =
      take<double>(labels, step, static_cast<std::size_t>(step.inputRowWidth));
  step.auxRow = take<double>(labels, step,
                             static_cast<std::size_t>(step.userAuxCount + 1));
  if (!step.accepted) return false;
  transferList* list = nullptr;
  const int bindings = step.analysisCount + dateSlots + step.byVarCount +
                       step.idVarCount + step.userDataCount;
  if (data == nullptr || xdsilst(data, bindings, &list) < 0 ||
      list == nullptr) {
    if (xcdpend() != 0) {
      noMemory(labels, step);
    } else {
      xlogprt("x12ds: the input data set cannot be read.");
      xrcset(kRcInternal, kRcKindInternal);
      step.accepted = 0;
    }
    return false;
  }
  step.inputList = list;
  step.inputRequest.dataSet = data;
  st.list = list;
  return true;
}

// A DATE= variable of text: its first value that is no date, with the line
// of the file, and the forms of the dates that are read.
void textDateMessage(const setupState& st, const stepVariable& dateVar) {
  const msgArg name = msgArg::chars(dateVar.nameLength, dateVar.name);
  attributeFirstText first;
  first.variable = dateVar.number;
  attributeText data;
  if (xdsattr(st.data, kAttrFirstText, &first) == 0 &&
      xdsattr(st.data, kAttrFullName, &data) == 0) {
    xmsput(
        st.session, kCatX12, msgno::kDateColumnText,
        {name, msgArg::chars(first.text.length, first.text.text),
         static_cast<int>(first.line), msgArg::chars(data.length, data.text)});
  } else {
    xmsput(st.session, kCatX12, msgno::kDateColumnMixed, {name});
  }
}

// Step 5: the date ID variable, bound and described.
bool bindDateVariable(outputLabels& labels, stepContext& step, setupState& st) {
  if (!st.hasDate) return true;
  stepVariable& dateVar = st.dateVar;
  dateVar.number = st.dateNumber;
  xdsbind(st.list, st.dateNumber, 0, &step.inputRow[0], 8, 8, 0, 0);
  st.dateDescribed = describe(labels, step, st.data, dateVar);
  if (!step.accepted) return false;
  if (st.dateDescribed) {
    const variableDescription& d = *dateVar.description;
    setText(step.dateIdName, d.name, dateVar.nameLength);
    setText(step.dateFormat, d.formatName,
            trimmed(d.formatName, std::clamp<int>(d.formatNameLength, 0, 32)));
    setText(
        step.dateInformat, d.informatName,
        trimmed(d.informatName, std::clamp<int>(d.informatNameLength, 0, 32)));
    const bool noFormat = trimmed(step.dateFormat, 32) == 0;
    std::memcpy(step.dateFormatToUse,
                noFormat ? step.dateInformat : step.dateFormat, 32);
    if (d.type != kNumeric) {
      textDateMessage(st, dateVar);
      xrcset(kRcDataError, kRcKindPlain);
      step.accepted = 0;
      return false;
    }
  }
  return true;
}

// Step 6: user variables: descriptions, DATA= positions and bindings, and
// the shared buffer (a double each, then a double per event).
bool bindUserVariables(outputLabels& labels, stepContext& step,
                       setupState& st) {
  for (int i = 0; i < st.merged; ++i) {
    stepVariable& v = step.userVarList[i];
    v.number = st.entries[i].number;
    v.fromAux = i >= step.userDataCount ? 1 : 0;
    describe(labels, step, v.fromAux ? step.auxData.handle : st.data, v);
    if (!step.accepted) return false;
    v.offset = 8 * i;
    if (!v.fromAux) {
      v.position = st.dateSlots + i;
      xdsbind(st.list, v.number, 0, &step.inputRow[v.position], 8, 8, 0, 0);
    }
  }
  return true;
}

// Step 7: analysis variables.
bool bindAnalysisVariables(outputLabels& labels, stepContext& step,
                           setupState& st) {
  dataSetHandle* data = st.data;
  for (int i = 0; i < step.analysisCount; ++i) {
    stepVariable& v = step.analysisVars[i];
    v.position = st.dateSlots + step.userDataCount + i;
    v.dataSet = data;
    xdsbind(st.list, v.number, 0, &step.inputRow[v.position], 8, 8, 0, 0);
    v.description = take<variableDescription>(labels, step, 1);
    if (v.description == nullptr) return false;
    if (xdsvinfo(data, v.number, v.description) >= 0) {
      std::memcpy(v.name, v.description->name, sizeof v.name);
      v.nameLength = static_cast<std::int16_t>(
          trimmed(v.description->name,
                  std::clamp<int>(v.description->nameLength, 1, 32)));
    } else {
      setText(v.name, "No_name", 7);
      v.nameLength = 7;
    }
  }
  return true;
}

// Steps 8-9: BY and ID variables with their buffers.
bool bindByAndIdVariables(outputLabels& labels, stepContext& step,
                          setupState& st) {
  dataSetHandle* data = st.data;
  transferList* list = st.list;
  auto shared = [&](stepVariable* vars, int count, unsigned char*& buffer,
                    bool saved) {
    int total = 0;
    for (int i = 0; i < count; ++i) {
      describe(labels, step, data, vars[i]);
      if (!step.accepted) return;
      vars[i].offset = total;
      total += vars[i].length;
      if (saved) {
        vars[i].value = take<unsigned char>(
            labels, step, static_cast<std::size_t>(vars[i].length));
        if (vars[i].value == nullptr) return;
      }
    }
    buffer = take<unsigned char>(labels, step, static_cast<std::size_t>(total));
    if (buffer == nullptr) return;
    for (int i = 0; i < count; ++i)
      xdsbind(list, vars[i].number, 0, buffer + vars[i].offset, vars[i].length,
              8, 0, 0);
  };
  shared(step.byVars, step.byVarCount, step.byBuffer, true);
  if (!step.accepted) return false;
  shared(step.idVars, step.idVarCount, step.idBuffer, false);
  return step.accepted != 0;
}

// Step 11: AUXDATA=, its list and bindings.
bool bindAuxData(stepContext& s, setupState& st) {
  if (s.userAuxCount > 0 && s.auxData.handle != nullptr) {
    transferList* aux = nullptr;
    const int status = xdsilst(s.auxData.handle, s.userAuxCount + 1, &aux);
    const int pending = xcdpend();
    if (pending != 0 || status < 0 || aux == nullptr) {
      if (pending != 0) xcdmsg(pending);
      xrcset(kRcNoMemory, kRcKindInternal);
      s.accepted = 0;
      return false;
    }
    s.auxList = aux;
    s.auxRequest = dataSetRequest{};
    s.auxRequest.dataSet = s.auxData.handle;
    if (st.hasDate && st.dateDescribed) {
      int number = 0;
      if (xdsvnum(s.auxData.handle, s.dateIdName, 32, &number, 0) >= 0 &&
          number > 0) {
        s.auxHasDate = 1;
        // Bound as a number whatever its type: a column of dates written
        // as text (quoted) is read as its dates, and a cell that is no date
        // keeps its text for the message that skips its row.
        xdsbind(aux, number, kBindAsNumber, &s.auxRow[0], 8, 8, 0, 0);
      } else {
        const attributeText& set = s.auxData.fullName;
        xmsput(currentSession(), kCatX12, msgno::kAuxWithoutDate,
               {msgArg::chars(set.length, set.text),
                msgArg::chars(trimmed(s.dateIdName, 32), s.dateIdName)});
      }
    }
    for (int i = s.userDataCount; i < st.merged; ++i) {
      stepVariable& v = s.userVarList[i];
      v.position = (i - s.userDataCount) + s.auxHasDate;
      xdsbind(aux, v.number, 0, &s.auxRow[v.position], 8, 8, 0, 0);
    }
    s.auxRowWidth = s.userAuxCount + s.auxHasDate;
    xdsbegin(s.auxData.handle);
    xdsidone(aux);
  }
  return true;
}

// Step 12: the utility-file pairs.  False when the pair of the input
// cannot be had: no group of the step could be read, so the step goes no
// further (the failure said once, not again for each group).
bool openUtilityPairs(stepContext& s) {
  auto open = [&](ztFile(&pair)[2]) {
    const int status = ztinit(&pair[0], &pair[1]);
    if (status != 0) {
      if (!hostReportedUtilityFailure())
        xlogprt("Error opening utility file using ztinit. Error code is %d.",
                status);
      xrcset(kRcInternal, kRcKindInternal);
    }
    return status == 0;
  };
  if (!open(s.inputPair)) {
    s.accepted = 0;
    return false;
  }
  open(s.auxPair);
  if (s.seatsData.handle != nullptr) open(s.seatsPair);
  return true;
}

// Step 13: events: one that is also a user variable is dropped; the others
// follow the user variables with code 1 and their selection's values.
bool addEvents(outputLabels& labels, stepContext& step, setupState& st) {
  const stepServices* hooks = st.hooks;
  const int merged = st.merged;
  const userEntry* entries = st.entries;
  const userVariables& attrs = step.userVars;
  const bool haveAttrs = attrs.groupKind != nullptr;
  int kept = 0;
  int removed = 0;  // events taken out of the selection before this one
  for (int e = 0; e < st.events; ++e) {
    stepEvent ev;
    if (!selectedEvent(hooks, step, e - removed, &ev)) continue;
    const int n = trimmed(ev.name, std::clamp<int>(ev.nameLength, 0, 32));
    bool clash = false;
    for (int i = 0; i < merged && !clash; ++i) {
      const stepVariable& v = step.userVarList[i];
      clash = v.nameLength == n && xstcmp(v.name, ev.name, n) == 0;
    }
    if (clash) {
      xmsput(st.session, kCatX12, msgno::kEventIsUserVariable,
             {msgArg::chars(n, ev.name)});
      char name[33];
      std::memcpy(name, ev.name, static_cast<std::size_t>(n));
      name[n] = '\0';
      if (removeSelected(hooks, step, name)) ++removed;
      continue;
    }
    stepVariable& v = step.userVarList[merged + kept];
    setText(v.name, ev.name, n);
    v.nameLength = static_cast<std::int16_t>(n);
    v.length = 8;
    v.offset = 8 * (merged + kept);
    v.number = e - removed;  // the event's place in the selection
    ++kept;
    if (haveAttrs && merged + kept <= attrs.total) {
      // The event's values become its user-variable attributes.
      step.userVars.groupKind[merged + kept - 1] = 1;
      step.userVars.userType[merged + kept - 1] = ev.valueA;
      step.userVars.startValue[merged + kept - 1] = ev.valueB;
      step.userVars.fixed[merged + kept - 1] = ev.code;
    }
  }
  step.eventCount = kept;
  step.userEventCount = merged + kept;
  step.userBuffer = take<unsigned char>(
      labels, step,
      static_cast<std::size_t>(8 * std::max(step.userEventCount, 1)));
  if (step.userBuffer == nullptr) return false;
  // The merged attributes, in the order of the list, for the user-regressor
  // set-up of each series.
  if (haveAttrs) {
    for (int i = 0; i < merged; ++i) {
      step.userVars.groupKind[i] = entries[i].code;
      step.userVars.userType[i] = entries[i].valueA;
      step.userVars.startValue[i] = entries[i].valueB;
      step.userVars.fixed[i] = entries[i].integer;
    }
    step.userVars.count = merged;
    step.userVars.eventCount = kept;
    step.userVars.total = merged + kept;
  }
  return true;
}

// Steps 14-16: the output data sets.
bool defineOutputs(groupLayout& groupLayout, outputLabels& labels,
                   seriesSettings& settings, stepContext& step,
                   const setupState& st) {
  const stepVariable* date = st.dateDescribed ? &st.dateVar : nullptr;
  if (step.outputGiven && step.outData.handle != nullptr)
    defineOut(groupLayout, labels, settings, step, date);
  if (!step.accepted) return false;
  if (step.seatsGiven && step.seatsData.handle != nullptr)
    defineSeats(groupLayout, labels, step, date);
  if (!step.accepted) return false;
  if (step.outStat.handle != nullptr) {
    step.outStatRequest = dataSetRequest{};
    step.outStatRequest.dataSet = step.outStat.handle;
    defineOutStat(labels, step);
  }
  return step.accepted != 0;
}

// Step 17: the model-information data sets.
int defineModelInformation(stepContext& s) {
  for (modelInfoColumn& c : s.mdlInfoOutRow.slots) c.mode = kColumnRequired;
  ZTSMdlColumn(&s.mdlInfoOutRow, kColSelect, nullptr)->mode = kColumnNever;
  ZTSMdlColumn(&s.mdlInfoOutRow, kColModel, nullptr)->mode =
      s.pickmdlGiven ? kColumnRequired : kColumnIfPresent;
  if (s.pickmdl.mdlVarGiven && s.pickmdl.mdlVarLength > 0) {
    modelInfoColumn* m = ZTSMdlColumn(&s.mdlInfoInRow, kColModel, nullptr);
    m->renameLength =
        static_cast<std::int16_t>(std::min<int>(s.pickmdl.mdlVarLength, 32));
    std::memcpy(m->rename, s.pickmdl.mdlVar, sizeof m->rename);
  }
  s.mdlInfoInNode.request = dataSetRequest{};
  s.mdlInfoInNode.request.dataSet = s.mdlInfoIn.handle;
  s.mdlInfoOutNode.request = dataSetRequest{};
  s.mdlInfoOutNode.request.dataSet = s.mdlInfoOut.handle;
  // The BY variables of the step belong to the series-input object too: the
  // model-information output copies them from it.
  if (s.seriesInput.byCount == 0 && s.byNumberCount > 0) {
    s.seriesInput.byCount = s.byNumberCount;
    s.seriesInput.byNumbers = s.byNumbers;
  }
  return ZTSMdlDefine(&s.mdlInfoInNode, &s.mdlInfoOutNode, &s.seriesInput,
                      &s.mdlInfoInRow, &s.mdlInfoOutRow, s.byVars,
                      s.byVarCount);
}

}  // namespace

int x12ds(groupLayout& groupLayout, outputLabels& labels,
          seriesSettings& settings, stepContext& step) {
  hostSession* session = currentSession();
  if (step.stepDataPool == nullptr &&
      xmpnew(&step.stepDataPool, 0, 1024, 2, session) < 0) {
    step.stepDataPool = nullptr;
    noMemory(labels, step);
    return 0;
  }
  groupLayout.stepInterval = step.proc.interval;
  groupLayout.stepPeriod = step.proc.period;
  setupState st;
  st.session = session;
  st.hooks = step.stepHooks;
  st.data = step.inputData;
  st.hasDate = step.dateVariable != nullptr && *step.dateVariable > 0;
  st.dateNumber = st.hasDate ? *step.dateVariable : 0;

  if (!forecastsFit(labels, step, session)) return 0;
  // 1-3. Variable lists; the user variables merged.
  if (!makeVariableLists(labels, step, st)) return 0;
  mergeUserVariables(step, st);
  // 4. Row buffers and the DATA= list.
  if (!openDataList(labels, step, st)) return 0;
  // 5. The date ID variable.
  if (!bindDateVariable(labels, step, st)) return 0;
  // 6. User variables.
  if (!bindUserVariables(labels, step, st)) return 0;
  // 7. Analysis variables.
  if (!bindAnalysisVariables(labels, step, st)) return 0;
  // 8-9. BY and ID variables with their buffers.
  if (!bindByAndIdVariables(labels, step, st)) return 0;
  // 10. The DATA= list is complete.
  xdsidone(st.list);
  // 11. AUXDATA=.
  if (!bindAuxData(step, st)) return 0;
  // 12. The utility-file pairs.
  if (!openUtilityPairs(step)) return 0;
  // 13. Events.
  if (!addEvents(labels, step, st)) return 0;
  // 14-16. The output data sets.
  if (!defineOutputs(groupLayout, labels, settings, step, st)) return 0;
  // 17. The model-information data sets.
  return defineModelInformation(step);
}

void x12dsClose(stepContext& s) {
  for (ztFile* pair : {s.inputPair, s.auxPair, s.seatsPair})
    if (pair[0] != nullptr && pair[1] != nullptr) ztclose(pair[0], pair[1]);
  for (ztFile* pair : {s.inputPair, s.auxPair, s.seatsPair})
    pair[0] = pair[1] = nullptr;
  xmpdel(s.stepDataPool);
  s.stepDataPool = nullptr;
}

}  // namespace zov
