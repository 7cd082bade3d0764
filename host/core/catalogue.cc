#include "host/core/catalogue.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "host/core/embedded_catalogues.h"
#include "host/core/message_format.h"

namespace zov::host {
namespace {

bool parseInt(std::string_view s, int* out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && p == s.data() + s.size();
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

std::string_view severityPrefix(severity level) {
  switch (level) {
    case severity::note:
      return "NOTE: ";
    case severity::warning:
      return "WARNING: ";
    case severity::error:
      return "ERROR: ";
    case severity::text:
      return "";
  }
  return "";
}

namespace {

std::uint64_t keyOf(int cat, int number) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cat)) << 32) |
         static_cast<std::uint32_t>(number);
}

// Reads the lines of one catalogue file into `entries`.  Each text is
// viewed where it stands in `contents`, which must outlive the entries and
// hold a zero byte after every text (see embeddedSet) unless `copy`
// keeps it.  `older` (may be null) holds entries that a number of the file
// must not repeat.
template <typename copyText>
void parseLines(std::string_view fileName, std::string_view contents,
                catalogue::entryMap& entries, const catalogue::entryMap* older,
                std::vector<std::string>& problems, copyText copy) {
  auto problemAt = [&](int lineNo, const std::string& what) {
    problems.push_back(std::string(fileName) + ":" + std::to_string(lineNo) +
                       ": " + what);
  };
  int cat = 0;
  std::size_t dash = fileName.find('-');
  if (dash == std::string_view::npos ||
      !parseInt(fileName.substr(0, dash), &cat)) {
    problems.push_back(
        std::string(fileName) +
        ": the file name does not start with a catalogue number");
    return;
  }
  const std::string_view source = copy(fileName);
  int lineNo = 0;
  while (!contents.empty()) {
    std::size_t eol = contents.find('\n');
    std::string_view line = contents.substr(0, eol);
    contents = eol == std::string_view::npos ? std::string_view()
                                             : contents.substr(eol + 1);
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view trimmed = trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    std::size_t bar1 = line.find('|');
    std::size_t bar2 =
        bar1 == std::string_view::npos ? bar1 : line.find('|', bar1 + 1);
    int number = 0;
    if (bar2 == std::string_view::npos ||
        !parseInt(trim(line.substr(0, bar1)), &number)) {
      problemAt(lineNo, "expected <number>|<severity>|<text>");
      continue;
    }
    std::string_view sev = trim(line.substr(bar1 + 1, bar2 - bar1 - 1));
    severity level;
    if (sev == "NOTE") {
      level = severity::note;
    } else if (sev == "WARNING") {
      level = severity::warning;
    } else if (sev == "ERROR") {
      level = severity::error;
    } else if (sev == "TEXT") {
      level = severity::text;
    } else {
      problemAt(lineNo, "unknown severity '" + std::string(sev) + "'");
      continue;
    }
    const std::uint64_t key = keyOf(cat, number);
    const messageEntry* before = nullptr;
    if (auto it = entries.find(key); it != entries.end()) {
      before = &it->second;
    } else if (older != nullptr) {
      if (auto o = older->find(key); o != older->end()) before = &o->second;
    }
    if (before != nullptr) {
      problemAt(lineNo, "message " + std::to_string(cat) + "/" +
                            std::to_string(number) + " is already defined in " +
                            std::string(before->source));
      continue;
    }
    entries.emplace(key,
                    messageEntry{level, copy(line.substr(bar2 + 1)), source});
  }
}

// The embedded catalogue files, read once per process.  Their characters
// are copied once into one buffer where the end of every line becomes a
// zero byte, so that each text viewed there is a C string.
struct embeddedSet {
  std::string characters;
  // The entries' nodes come from one arena: they are made once and never
  // given back.
  std::pmr::monotonic_buffer_resource arena;
  catalogue::entryMap entries{&arena};
  messageIndex index;
  std::vector<std::string> problems;

  embeddedSet() {
    std::size_t total = 0;
    for (std::size_t i = 0; i < kEmbeddedCatalogueCount; ++i)
      total += kEmbeddedCatalogues[i].size + 1;
    characters.reserve(total);
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < kEmbeddedCatalogueCount; ++i) {
      starts.push_back(characters.size());
      characters.append(kEmbeddedCatalogues[i].data,
                        kEmbeddedCatalogues[i].size);
      characters.push_back('\n');
    }
    entries.reserve(static_cast<std::size_t>(
        std::count(characters.begin(), characters.end(), '\n')));
    for (std::size_t i = 0; i < kEmbeddedCatalogueCount; ++i) {
      const std::string_view contents(characters.data() + starts[i],
                                      kEmbeddedCatalogues[i].size);
      parseLines(kEmbeddedCatalogues[i].name, contents, entries, nullptr,
                 problems, [](std::string_view t) { return t; });
    }
    // The index: a table per catalogue, as long as its largest number
    // (sized first, then filled).
    auto partOf = [&](int cat) {
      for (messageIndex::part& q : index.parts)
        if (q.catalogue == cat) return &q;
      index.parts.push_back({cat, {}});
      return &index.parts.back();
    };
    std::vector<std::size_t> sizes;
    for (int pass = 0; pass < 2; ++pass) {
      for (const auto& [key, e] : entries) {
        const auto number = static_cast<std::uint32_t>(key);
        if (number >= messageIndex::kNumbers) continue;
        messageIndex::part* q =
            partOf(static_cast<int>(static_cast<std::uint32_t>(key >> 32)));
        if (pass == 1) {
          q->byNumber[number] = &e;
          continue;
        }
        const auto k = static_cast<std::size_t>(q - index.parts.data());
        if (sizes.size() <= k) sizes.resize(k + 1, 0);
        sizes[k] = std::max<std::size_t>(sizes[k], number + 1);
      }
      if (pass == 0)
        for (std::size_t k = 0; k < sizes.size(); ++k)
          index.parts[k].byNumber.assign(sizes[k], nullptr);
    }
    // A line's text ends at its '\n', or at the '\r' just before it: that
    // character becomes a zero byte now that the lines are read.
    char* const begin = characters.data();
    char* const end = begin + characters.size();
    for (char* c = begin;
         (c = static_cast<char*>(std::memchr(c, '\n', end - c))) != nullptr;
         ++c) {
      *c = '\0';
      if (c != begin && c[-1] == '\r') c[-1] = '\0';
    }
  }
};

const embeddedSet& sharedEmbedded() {
  // Never destroyed: catalogues of objects with static storage may use it
  // until the very end.
  static const embeddedSet* const set = new embeddedSet();
  return *set;
}

}  // namespace

void catalogue::loadEmbedded() {
  const embeddedSet& set = sharedEmbedded();
  if (embedded_ == nullptr) {
    embedded_ = &set.entries;
    index_ = &set.index;
    problems_.insert(problems_.end(), set.problems.begin(), set.problems.end());
    return;
  }
  // Loaded again: each file's numbers are already defined.
  for (std::size_t i = 0; i < kEmbeddedCatalogueCount; ++i) {
    const embeddedCatalogueFile& f = kEmbeddedCatalogues[i];
    parseFile(f.name, std::string_view(f.data, f.size));
  }
}

std::string_view catalogue::keep(std::string_view text) {
  return storage_.emplace_back(text);
}

void catalogue::parseFile(std::string_view fileName,
                          std::string_view contents) {
  parseLines(fileName, contents, entries_, embedded_, problems_,
             [this](std::string_view t) { return keep(t); });
}

void catalogue::add(int cat, int number, severity level, std::string text) {
  storage_.push_back(std::move(text));
  entries_[keyOf(cat, number)] =
      messageEntry{level, storage_.back(), "(added)"};
}

const messageEntry* catalogue::find(int cat, int number) const {
  const std::uint64_t key = keyOf(cat, number);
  if (!entries_.empty())
    if (auto it = entries_.find(key); it != entries_.end()) return &it->second;
  if (embedded_ == nullptr) return nullptr;
  if (number >= 0 && number < messageIndex::kNumbers)
    return index_->find(cat, number);
  auto it = embedded_->find(key);
  return it != embedded_->end() ? &it->second : nullptr;
}

std::size_t catalogue::size() const {
  std::size_t n = entries_.size();
  if (embedded_ != nullptr)
    for (const auto& [key, e] : *embedded_)
      if (entries_.count(key) == 0) ++n;
  return n;
}

std::string catalogue::render(int cat, int number, std::span<const msgArg> args,
                              const messageEntry** entry) const {
  const messageEntry* e = find(cat, number);
  if (entry != nullptr) *entry = e;
  if (e != nullptr) return formatMessageText(e->text, args);
  std::string out = "(message " + std::to_string(cat) + "/" +
                    std::to_string(number) + " has no text";
  if (!args.empty()) {
    out += "; arguments:";
    for (const msgArg& a : args) out += " [" + argumentText(a) + "]";
  }
  out += ")";
  return out;
}

}  // namespace zov::host
