#include "host/core/catalogue.h"

#include <charconv>

#include "host/core/embedded_catalogues.h"
#include "host/core/format.h"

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

void catalogue::loadEmbedded() {
  for (std::size_t i = 0; i < kEmbeddedCatalogueCount; ++i) {
    const embeddedCatalogueFile& f = kEmbeddedCatalogues[i];
    parseFile(f.name, std::string_view(f.data, f.size));
  }
}

void catalogue::parseFile(std::string_view fileName,
                          std::string_view contents) {
  std::string name(fileName);
  int cat = 0;
  std::size_t dash = fileName.find('-');
  if (dash == std::string_view::npos ||
      !parseInt(fileName.substr(0, dash), &cat)) {
    problems_.push_back(
        name + ": the file name does not start with a catalogue number");
    return;
  }
  int lineNo = 0;
  while (!contents.empty()) {
    std::size_t eol = contents.find('\n');
    std::string_view line = contents.substr(0, eol);
    contents = eol == std::string_view::npos ? std::string_view()
                                             : contents.substr(eol + 1);
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (trim(line).empty() || trim(line).front() == '#') continue;
    std::string where = name + ":" + std::to_string(lineNo) + ": ";
    std::size_t bar1 = line.find('|');
    std::size_t bar2 =
        bar1 == std::string_view::npos ? bar1 : line.find('|', bar1 + 1);
    int number = 0;
    if (bar2 == std::string_view::npos ||
        !parseInt(trim(line.substr(0, bar1)), &number)) {
      problems_.push_back(where + "expected <number>|<severity>|<text>");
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
      problems_.push_back(where + "unknown severity '" + std::string(sev) +
                          "'");
      continue;
    }
    auto key = std::make_pair(cat, number);
    if (entries_.count(key) != 0) {
      problems_.push_back(where + "message " + std::to_string(cat) + "/" +
                          std::to_string(number) + " is already defined in " +
                          entries_[key].source);
      continue;
    }
    entries_[key] =
        messageEntry{level, std::string(line.substr(bar2 + 1)), name};
  }
}

void catalogue::add(int cat, int number, severity level, std::string text) {
  entries_[{cat, number}] = messageEntry{level, std::move(text), "(added)"};
}

const messageEntry* catalogue::find(int cat, int number) const {
  auto it = entries_.find({cat, number});
  return it == entries_.end() ? nullptr : &it->second;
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
