// The host's message catalogues.
//
// Every text of a numbered message lives in a plain text file
// host/catalogues/<catalogue>-<topic>.txt, one message per line:
//   <number>|<severity>|<text>
// with severity NOTE, WARNING or ERROR (TEXT for labels that are never issued
// as messages) and typed argument slots {1:int}, {2:real}, {3:text}.  Lines
// starting with '#' and blank lines are skipped.  The files are embedded into
// the host when it is built, so the installed command needs no files.
#pragma once

#include <cstdint>
#include <deque>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zov/bind/msgarg.h"

namespace zov::host {

enum class severity { note, warning, error, text };

struct messageEntry {
  severity level = severity::note;
  // The text, followed by a zero byte (text.data() is a C string); the
  // catalogue, or the embedded set it shares, owns the characters.
  std::string_view text;
  std::string_view source;  // file name, for diagnostics
};

// Entries by catalogue and number: each catalogue's entries in a table
// indexed by the message number (a lookup reads two places in memory).
// Numbers from 0 to kNumbers - 1 only; others are looked up by hash.
struct messageIndex {
  static constexpr int kNumbers = 1 << 16;

  struct part {
    int catalogue = 0;
    std::vector<const messageEntry*> byNumber;
  };
  std::vector<part> parts;

  const messageEntry* find(int catalogue, int number) const {
    for (const part& p : parts)
      if (p.catalogue == catalogue)
        return number >= 0 &&
                       static_cast<std::size_t>(number) < p.byNumber.size()
                   ? p.byNumber[static_cast<std::size_t>(number)]
                   : nullptr;
    return nullptr;
  }
};

class catalogue {
 public:
  // The catalogue files embedded at build time.  They are read once per
  // process, the first time any catalogue loads them; every catalogue then
  // shares that read-only set, and its own entries (added, or from files it
  // parses) stand before it.
  void loadEmbedded();
  // Parses one file; the catalogue number comes from the file name's prefix
  // ("637-core.txt").  Problems (bad lines, duplicates) are recorded.
  void parseFile(std::string_view fileName, std::string_view contents);
  // Adds or replaces one entry (tests, host components).
  void add(int catalogue, int number, severity level, std::string text);

  const messageEntry* find(int catalogue, int number) const;
  // Problems met while parsing, one line each ("637-core.txt:12: ...").
  const std::vector<std::string>& problems() const { return problems_; }
  // The number of distinct messages.
  std::size_t size() const;

  // The message's text with its arguments: the catalogue text, or for a
  // number without text a visible stand-in naming the message and listing
  // its arguments.
  std::string render(int catalogue, int number, std::span<const msgArg> args,
                     const messageEntry** entry = nullptr) const;

  // Entries by (catalogue << 32 | number).
  using entryMap = std::pmr::unordered_map<std::uint64_t, messageEntry>;

 private:
  // Characters the catalogue's own entries view: texts and file names,
  // each a C string (a deque keeps them in place as it grows).
  std::string_view keep(std::string_view text);

  const entryMap* embedded_ = nullptr;   // the shared embedded set
  const messageIndex* index_ = nullptr;  // and its index
  entryMap entries_;                     // own entries, before the shared
  std::deque<std::string> storage_;
  std::vector<std::string> problems_;
};

// "NOTE: ", "WARNING: ", "ERROR: " or "" for a severity.
std::string_view severityPrefix(severity level);

}  // namespace zov::host
