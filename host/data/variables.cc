// The engine's variables: numbers by name, default lists, data-set
// attributes and the description of each variable.
#include "host/data/variables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/data/engine.h"
#include "host/data/engine_internal.h"
#include "host/data/host_formats.h"
#include "host/data/text.h"

namespace zov::host::data {

std::string padded(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

// ---- variables ----

void dataSet::addVariable(variable v) {
  // The index is taken before the push, when vars.size() is the position the new variable will
  // get. emplace keeps an existing entry, so with duplicate names the first variable is the one
  // found.
  nameIndex.emplace(upperCase(trimBlanks(v.name)),
                    static_cast<int>(vars.size()));
  vars.push_back(std::move(v));
}

// Answers a position counted from 0, or -1. The name is trimmed and upper-cased just as
// addVariable does it; both must change together.
int dataSet::findVariable(std::string_view name) const {
  const auto it = nameIndex.find(upperCase(trimBlanks(name)));
  return it == nameIndex.end() ? -1 : it->second;
}

int engine::xdsvnum(dataSetHandle* handle, const char* name, int length,
                    int* number) {
  dataSet* ds = find(handle);
  // Cleared before the other checks, so a failed call leaves 0, which is no variable's number.
  // Numbers given to callers count from 1.
  if (number != nullptr) *number = 0;
  if (ds == nullptr || name == nullptr || number == nullptr || length <= 0)
    return kNoSuchVariable;
  const int k =
      ds->findVariable(std::string_view(name, static_cast<std::size_t>(length)));
  if (k < 0) return kNoSuchVariable;
  *number = k + 1;
  return 0;
}

// Works in two ways. A list with entries is only checked: every number must exist and, in mode 1,
// be numeric. An empty list is filled with the data set's numeric variables, in order, less the
// excluded ones, whatever the mode.
int engine::xdsvres(dataSetHandle* handle, int mode, variableNumberList* list,
                    const variableNumberList* excluded, int excludedCount) {
  dataSet* ds = find(handle);
  if (ds == nullptr || list == nullptr) return -1;
  const int n = static_cast<int>(ds->vars.size());
  if (list->count > 0) {
    for (int k = 0; k < list->count; ++k) {
      // A count without an array reads as number 0, which the range check rejects.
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
  // One element more than there are variables, so variable numbers index it directly and element 0
  // stays unused.
  std::vector<bool> skip(static_cast<std::size_t>(n) + 1, false);
  for (int e = 0; excluded != nullptr && e < excludedCount; ++e)
    for (int k = 0; k < excluded[e].count && excluded[e].numbers != nullptr;
         ++k) {
      // The sign is ignored, so -3 excludes variable 3. Numbers outside the data set are skipped
      // here, where the caller's own list would fail on them.
      const int v = std::abs(excluded[e].numbers[k]);
      if (v >= 1 && v <= n) skip[static_cast<std::size_t>(v)] = true;
    }
  // The answer lives in the data set, not in the caller's list: list->numbers points into resolved
  // and holds until the next call that fills an empty list for the same data set.
  ds->resolved.clear();
  for (int v = 1; v <= n; ++v)
    if (!skip[static_cast<std::size_t>(v)] &&
        ds->vars[static_cast<std::size_t>(v - 1)].type == kNumeric)
      ds->resolved.push_back(v);
  list->count = static_cast<int>(ds->resolved.size());
  list->numbers = ds->resolved.empty() ? nullptr : ds->resolved.data();
  return 0;
}

// The code decides what value points to: an integer, an 8-character field or one of the attribute
// structures. The caller must pass storage of that form, since nothing here can check it.
int engine::xdsattr(dataSetHandle* handle, int code, void* value) {
  dataSet* ds = find(handle);
  if (ds == nullptr || value == nullptr) return -1;
  // An output data set reports the records written so far, an input one its count.
  const std::int64_t observations = ds->output ? ds->written : ds->count;
  // A counted text: the length, then `width` characters (blank-padded);
  // nothing is written past them.
  auto text = [&](const std::string& s, std::size_t width) {
    auto* t = static_cast<attributeText*>(value);
    const std::size_t n = std::min(s.size(), width);
    std::memset(t->text, ' ', width);
    std::memcpy(t->text, s.data(), n);
    // The length is that of the text kept, without the padding: a label of 300 characters gives
    // 256.
    t->length = static_cast<std::int16_t>(n);
  };
  switch (code) {
    case kAttrObservations:
    case kAttrObservationsKnown:
    case kAttrLogicalCount:
      *static_cast<std::int64_t*>(value) = observations;
      return 0;
    case kAttrLibrary: {
      // This field has no length and no terminator, just 8 characters: "WORK" is stored with four
      // blanks after it.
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
      // Here value is input, and the data set is what changes. The length is clamped before use:
      // -1 gives an empty label, 300 reads 256 characters.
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
    case kAttrObservationLine: {
      // From the checkpoint of the observation's block, the records are
      // counted again: a quoted value may span lines and blank lines are no
      // records, so the line is not the observation number plus one.
      auto* l = static_cast<attributeLine*>(value);
      const std::int64_t k = l->observation - 1;
      if (ds->output || ds->source == nullptr || k < 0 || k >= ds->count)
        return -1;
      // Counting starts at the block's checkpoint, not at the top of the file. If blocks held 1000
      // rows, observation 2501 would have k = 2500, use checkpoint 2 and pass over 500 records.
      const std::int64_t b = k / kCsvBlockRows;
      if (b >= static_cast<std::int64_t>(ds->checkpoints.size())) return -1;
      l->line = csvRecordLine(*ds->source, ds->layout.columns.size(),
                              ds->checkpoints[static_cast<std::size_t>(b)],
                              k - b * kCsvBlockRows);
      return l->line > 0 ? 0 : -1;
    }
    case kAttrFirstText: {
      auto* f = static_cast<attributeFirstText*>(value);
      // For variable 0 this wraps to a huge index; the test of f->variable below rejects it before
      // columns[v] is read. A firstTextLine of 0 means the column has no such text to report.
      const std::size_t v = static_cast<std::size_t>(f->variable - 1);
      if (ds->output || f->variable < 1 || v >= ds->layout.columns.size() ||
          ds->layout.columns[v].firstTextLine == 0)
        return -1;
      const csvColumn& c = ds->layout.columns[v];
      f->line = c.firstTextLine;
      // Unlike the counted texts above, this one is not blank-padded: what lies past the length is
      // left as it was.
      const std::size_t n = std::min(c.firstText.size(), sizeof f->text.text);
      std::memcpy(f->text.text, c.firstText.data(), n);
      f->text.length = static_cast<std::int16_t>(n);
      return 0;
    }
    default:
      return -1;
  }
}

// Takes the first number alone as the time ID; further entries are neither checked nor stored.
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
    // Each field is filled to its full width with blanks and has no terminator, so readers need
    // the length beside it, which counts the characters kept.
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
  // 0 stands for no format, and is also what findFormat answers for a name it does not know, as
  // xdsvfmt relies on.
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

// Checks that each listed variable has an informat (kind 'I') or format (any other kind) that
// findFormat knows. A variable with none fails the call, and so does the first bad number; a count
// of 0 succeeds.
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

}  // namespace zov::host::data
