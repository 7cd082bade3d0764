// The engine's BY groups: the BY statement of a data set, the walk through
// its groups, and data sets that follow the groups of another.
#include "host/data/by_groups.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "host/data/engine.h"
#include "host/data/engine_internal.h"
#include "host/data/host_formats.h"
#include "host/data/host_missing.h"
#include "host/data/text.h"

namespace zov::host::data {

namespace {

// Missing values sort before numbers: ._ first, then ., then .A to .Z.
int missingRank(double v) {
  // Gives ._ rank 0, a plain missing value 1, .A 2 and .Z 27. A kind of 0 is ranked as the plain
  // missing value.
  const char k = missingKind(v);
  if (k == '_') return 0;
  if (k == '.' || k == 0) return 1;
  return 2 + (k - 'A');
}

// The text of one field as a BY line shows it: characters without surrounding blanks, numbers
// through the variable's format, or BEST with width 12 when it has none.
std::string valueText(const variable& v, const unsigned char* record) {
  if (v.type == kCharacter)
    return std::string(trimBlanks(
        std::string_view(reinterpret_cast<const char*>(record + v.offset),
                         static_cast<std::size_t>(v.length))));
  const double x = readDouble(record + v.offset);
  const formatSpec* f =
      formatOfHandle(findFormat(v.format.empty() ? "BEST" : v.format, 'F'));
  // A format name that cannot be found falls back to BEST, but keeps the variable's own width and
  // decimals.
  if (f == nullptr) f = formatOfHandle(findFormat("BEST", 'F'));
  return std::string(trimBlanks(writeValue(
      *f, x, v.format.empty() ? 12 : v.formatWidth, v.formatDecimals)));
}

}  // namespace

// Orders two fields that may lie in different data sets, giving -1, 0 or 1. Differing types give
// 2, which callers testing for nonzero simply take as unequal.
int compareFields(const variable& va, const unsigned char* ra,
                  const variable& vb, const unsigned char* rb) {
  if (va.type != vb.type) return 2;
  if (va.type == kNumeric) {
    const double a = readDouble(ra + va.offset), b = readDouble(rb + vb.offset);
    // Missing values are settled first, because they are NaNs: both comparisons below would be
    // false and the fields would pass for equal.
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
  // Compares over the longer length with the shorter field read as blank-padded, so "abc" in 3
  // bytes equals "abc" in 5.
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

// Builds a text such as "REGION=East YEAR=2020" from the BY variables in order. reportUnreadRows
// also uses it as a key, so changing this text changes how rows are grouped there.
std::string byLineOf(const dataSet& ds, const unsigned char* record) {
  std::string line;
  for (int n : ds.by) {
    // BY numbers count from 1 and are negative for descending order; the sign has no part in
    // finding the variable.
    const variable& v = ds.vars[static_cast<std::size_t>(std::abs(n) - 1)];
    if (!line.empty()) line += ' ';
    line += v.name + "=" + valueText(v, record);
  }
  return line;
}

// ---- BY statements ----

int engine::setBy(dataSetHandle* handle, std::span<const int> numbers,
                  bool notSorted) {
  // The numbers are all checked before any is stored, so a refused statement leaves the earlier BY
  // in place.
  dataSet* ds = find(handle);
  if (ds == nullptr || ds->output) return -1;
  for (int n : numbers)
    if (n == 0 || std::abs(n) > static_cast<int>(ds->vars.size())) return -1;
  ds->by.assign(numbers.begin(), numbers.end());
  ds->notSorted = notSorted;
  // Forgets the walk so far; the next xbynext starts again at the first observation.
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
    // A name without an entry in `descending` is ascending. The sign carries the direction on to
    // setBy.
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
    // Counts from 1, which leaves 0 free to mean not found.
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
    // The direction is taken over from the primary: if its BY number is -2 and the name is
    // variable 5 in the second data set, -5 is stored.
    secondBy->push_back(pn < 0 ? -found : found);
  }
  return 0;
}

int engine::attach(dataSetHandle* primaryHandle,
                   dataSetHandle* followerHandle) {
  dataSet* p = find(primaryHandle);
  dataSet* f = find(followerHandle);
  // A data set cannot follow itself, and an output cannot be a follower.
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
  // Kept as a plain pointer that xbyrwnd later follows, so the primary must still exist then.
  f->primary = p;
  f->notSorted = true;  // a follower is searched, not walked
  f->grouped = false;
  // No group is chosen yet; the first search, made by xbyrwnd with kFollowPrimary, starts at row
  // 0.
  f->groupStart = f->groupEnd = f->position = 0;
  f->flags |= kDataSetByReader;
  return 0;
}

// Finds the end of the group that begins at `start`, which must be an existing row. The bounds are
// half open: for keys A A B and start 0, the group is 0 to 2.
int engine::startGroup(dataSet& ds, std::int64_t start) {
  std::int64_t end = start + 1;
  while (end < ds.count) {
    bool same = true;
    for (int n : ds.by) {
      const variable& v = ds.vars[static_cast<std::size_t>(std::abs(n) - 1)];
      // Only equality matters here; whether the groups come in the right order is checked by
      // xbynext.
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

// Moves to the next group and returns the position, from 1, of the first BY variable that changed,
// or 1 for the first group. 0 means there is no further group, either at the end or after an order
// error.
int engine::xbynext(dataSetHandle* handle) {
  dataSet* ds = find(handle);
  if (ds == nullptr || ds->output || ds->groupsDone) return 0;
  // The group read so far ends: what the outputs got during it counts as
  // the result of a group that succeeded or failed.
  if (ds->primary == nullptr) endGroup();
  ds->flags |= kDataSetByReader;
  const bool first = !ds->grouped;
  const std::int64_t start = first ? 0 : ds->groupEnd;
  if (start >= ds->count) {
    ds->groupsDone = true;
    // An empty range at the end of the data makes XBYGET report the end of data instead of
    // rereading the last group.
    ds->groupStart = ds->groupEnd = ds->position = ds->count;
    ds->byLine.clear();
    lastByLine_.clear();
    return 0;
  }
  int changed = 1;
  if (!first) {
    // The first row can stand for the whole previous group, since its BY values are equal
    // throughout.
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
        // With BY numbers 1 and -2, going from East 2020 to East 2019 gives c = 1 for the second
        // variable; the descending sign turns that into -1, which is in order.
        order = n < 0 ? -c : c;
        // The first difference decides, because the variables after it may start over in a new
        // group.
        break;
      }
    }
    // 0 would tell the caller that the walk is over.
    if (changed == 0) changed = 1;
    if (!ds->notSorted && order > 0) {
      const std::string name = ds->fullName();
      const std::string before = byLineOf(*ds, prev);
      const std::string after = byLineOf(*ds, next);
      message(msg::kNotSorted, {name.c_str(), static_cast<long long>(start + 1),
                                after.c_str(), before.c_str()});
      failStep(1012);
      lastByLine_.clear();
      // Makes every later call return 0 until setBy resets the walk, so the error is reported
      // once.
      ds->groupsDone = true;
      ds->groupStart = ds->groupEnd = ds->position = ds->count;
      return 0;
    }
  }
  // Without BY variables the whole data set is one group; the next call then finds the start at
  // the end of the data and returns 0.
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

// Points the follower at the rows whose BY values equal those of the primary's current group.
// Returns 0 when there are some; otherwise it returns 1 with an empty range.
int engine::matchGroup(dataSet& p, dataSet& s) {
  s.flags |= kDataSetByReader;
  // The search keeps no record of the follower in memory: it has no current
  // observation until it is read again.
  s.current = -1;
  s.currentObservation = nullptr;
  s.byObservation = nullptr;
  // Saved before the range is overwritten, as it marks where the search begins.
  const std::int64_t from = std::min(s.groupEnd, s.count);
  s.groupStart = s.count;
  s.grouped = true;
  if (!p.grouped || p.groupStart >= p.groupEnd) {
    s.groupStart = s.groupEnd = s.position = s.count;
    return 1;
  }
  // Rows that the primary's last group leaves unmatched are never wanted.
  s.primaryName = p.fullName();
  // Once set it stays set. reportUnreadRows reports nothing without it, because a primary that
  // stopped early might still have wanted the other rows.
  s.followedToEnd = s.followedToEnd || p.groupEnd >= p.count;
  const unsigned char* key = p.record(p.groupStart);
  auto matches = [&](std::int64_t k) {
    // Runs over the follower's BY list, which xbyset may have made shorter than the primary's, so
    // only the leading variables have to agree.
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
  // Wraps around to the rows before the last group: with `from` at 5, rows 5 to the end come
  // first, then 0 to 4. This is what allows a follower in another order.
  for (std::int64_t k = 0; k < from && found < 0; ++k)
    if (matches(k)) found = k;
  if (found < 0) {
    s.groupStart = s.groupEnd = s.position = s.count;
    s.byLine.clear();
    return 1;
  }
  // Takes in adjacent matches only; equal rows further on are not part of this group.
  std::int64_t end = found + 1;
  while (end < s.count && matches(end)) ++end;
  s.groupStart = found;
  s.groupEnd = end;
  s.position = found;
  s.byLine = byLineOf(s, s.record(found));
  // Remembers the rows handed out, so that reportUnreadRows can tell which ones were never
  // reached.
  s.readBlocks.push_back({found, end, s.byLine});
  return 0;
}

// Reports follower rows that no search ever selected. It needs BY variables, at least one matched
// block and a primary followed to its last group; otherwise it returns silently.
void engine::reportUnreadRows(dataSet& ds) {
  if (!ds.followedToEnd || ds.readBlocks.empty() || ds.by.empty()) return;
  // One flag for each row, so blocks that were matched repeatedly or overlap do no harm.
  std::vector<bool> read(static_cast<std::size_t>(ds.count), false);
  for (const auto& b : ds.readBlocks)
    for (std::int64_t k = b.start; k < b.end && k < ds.count; ++k)
      read[static_cast<std::size_t>(k)] = true;
  // Each run of unread rows with one BY line: apart from the rows of its
  // group that were read, or of a group the primary does not have.
  std::int64_t k = 0;
  while (k < ds.count) {
    if (read[static_cast<std::size_t>(k)]) {
      ++k;
      continue;
    }
    const std::string line = byLineOf(ds, ds.record(k));
    std::int64_t end = k + 1;
    while (end < ds.count && !read[static_cast<std::size_t>(end)] &&
           byLineOf(ds, ds.record(end)) == line)
      ++end;
    // The last block with the same BY line is the one named in the message; null means the primary
    // had no such group.
    const dataSet::readBlock* group = nullptr;
    for (const auto& b : ds.readBlocks)
      if (b.byLine == line) group = &b;
    const std::string name = ds.fullName();
    // Rows are shown counting from 1 with an inclusive end: k = 4 and end = 6 are reported as rows
    // 5 to 6.
    if (sink_ != nullptr) {
      if (group != nullptr)
        sink_->message(637, 9940,
                       {name.c_str(), static_cast<long long>(k + 1),
                        static_cast<long long>(end), line.c_str(),
                        static_cast<long long>(group->start + 1),
                        static_cast<long long>(group->end)});
      else
        sink_->message(637, 9941,
                       {name.c_str(), static_cast<long long>(k + 1),
                        static_cast<long long>(end), line.c_str(),
                        ds.primaryName.c_str()});
    }
    k = end;
  }
}

int engine::xbyrwnd(dataSetHandle* handle, int mode) {
  dataSet* ds = find(handle);
  if (ds == nullptr || ds->output) return -1;
  // Following looks for the rows of the primary's current group, so the primary has to be moved
  // with xbynext first.
  if (mode == kFollowPrimary) {
    if (ds->primary == nullptr) return -1;
    return matchGroup(*ds->primary, *ds);
  }
  if (mode != kRewindGroup) return -1;
  // Rereads the current group from its first row, or the whole data set from row 0 when no group
  // has been set.
  ds->position = ds->grouped ? ds->groupStart : 0;
  return 0;
}

int engine::xbymatch(dataSetHandle* primaryHandle,
                     dataSetHandle* secondHandle) {
  dataSet* p = find(primaryHandle);
  dataSet* s = find(secondHandle);
  if (p == nullptr || s == nullptr || p == s || s->output) return -1;
  // The BY list is mapped only when the primary is a new one, so a shorter list made by xbyset for
  // the same primary stays in force. Unlike attach, a failed mapping gives no message.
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
  // `n` is how many of the primary's leading BY variables have to match; 0 is allowed and makes
  // every row match.
  if (p == nullptr || s == nullptr || p == s || s->output || n < 0 ||
      n > static_cast<int>(p->by.size()))
    return -1;
  std::vector<int> by;
  std::string missing;
  // Returns 1 when a variable is absent or has another type, as opposed to -1 for unusable
  // arguments. The earlier link is unchanged in both cases.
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
  // Points into the data set's own text, which changes with the next group; a caller that needs it
  // longer must copy it. The return value is its length.
  if (text != nullptr) *text = ds->byLine.c_str();
  return static_cast<int>(ds->byLine.size());
}

int engine::xbyvars(dataSetHandle* handle, int* count, const int** numbers) {
  dataSet* ds = find(handle);
  // On success the caller gets a view of the stored list, good until the BY variables are set
  // again, with null in place of an empty list.
  if (ds == nullptr || count == nullptr || numbers == nullptr) return -1;
  *count = static_cast<int>(ds->by.size());
  *numbers = ds->by.empty() ? nullptr : ds->by.data();
  return 0;
}

int engine::XBYGET(dataSetRequest* block) {
  dataSet* ds = block != nullptr ? find(block->dataSet) : nullptr;
  if (ds == nullptr || ds->output) return -1;
  // Serves rows only inside a group set by xbynext or by a search. A group from 2 to 5 yields rows
  // 2, 3 and 4, then kEndOfData.
  if (ds->grouped && ds->position < ds->groupEnd) {
    ds->current = ds->position++;
    auto* rec = const_cast<unsigned char*>(ds->record(ds->current));
    ds->byObservation = rec;
    ds->currentObservation = rec;
    block->observation = rec;
    return 0;
  }
  // At the end the observation pointers are cleared, so the last row is no longer offered as the
  // current one.
  ds->byObservation = nullptr;
  ds->currentObservation = nullptr;
  block->observation = nullptr;
  return kEndOfData;
}

}  // namespace zov::host::data
