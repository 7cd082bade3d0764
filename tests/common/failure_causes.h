// Every series that fails says why.  A log is read line by line; the lines
// that only say that a series failed (the generic ones: "The series X is not
// adjusted.", "cannot prepare the series X for modelling; it is not
// adjusted.", "cannot use its specification for the series X", "No regARIMA
// model could be chosen for series X") need an ERROR line before them, in
// the messages of that series, that is not itself a generic line: the
// cause.  The messages of a series run from the
// start of its step or BY group, or from the generic lines of the series
// that failed before it, to its own generic lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zov::testing {

namespace failurecauses {

// The series a generic failure line names, or "" for any other line.
inline std::string genericSeries(std::string_view line) {
  if (line.substr(0, 7) != "ERROR: ") return "";
  const auto between = [&](std::string_view before,
                           std::string_view after) -> std::string {
    const std::size_t a = line.find(before);
    if (a == std::string_view::npos) return "";
    const std::size_t from = a + before.size();
    const std::size_t b = line.find(after, from);
    if (b == std::string_view::npos) return "";
    return std::string(line.substr(from, b - from));
  };
  constexpr std::string_view tail = " is not adjusted.";
  if (line.substr(7, 11) == "The series " &&
      line.size() > 18 + tail.size() &&
      line.substr(line.size() - tail.size()) == tail) {
    // A variable name has no blank; a longer text is a message of its own.
    const std::string_view name =
        line.substr(18, line.size() - 18 - tail.size());
    if (name.find(' ') == std::string_view::npos) return std::string(name);
  }
  if (std::string s = between(" cannot prepare the series ",
                              " for modelling; it is not adjusted.");
      !s.empty())
    return s;
  if (std::string s = between(" cannot use its specification for the series ",
                              "; it and the series listed after it");
      !s.empty())
    return s;
  if (std::string s = between("No regARIMA model could be chosen for series ",
                              ".");
      !s.empty())
    return s;
  return "";
}

// A line that ends the messages of a series: a step starts or ends, or a
// BY group's messages start.
inline bool boundary(std::string_view line) {
  return line.find("statements were read") != std::string_view::npos ||
         line.find("ended with return code") != std::string_view::npos ||
         line.find("The messages that follow are for the BY group") !=
             std::string_view::npos;
}

}  // namespace failurecauses

// The first generic failure line of `log` with no cause before it, or ""
// when every failed series says why.
inline std::string failureWithoutCause(std::string_view log) {
  bool cause = false;
  std::string failed;  // the series of the last generic line
  std::size_t at = 0;
  while (at < log.size()) {
    std::size_t end = log.find('\n', at);
    if (end == std::string_view::npos) end = log.size();
    const std::string_view line = log.substr(at, end - at);
    at = end + 1;
    if (failurecauses::boundary(line)) {
      cause = false;
      failed.clear();
      continue;
    }
    const std::string series = failurecauses::genericSeries(line);
    if (!series.empty()) {
      if (series == failed) continue;  // more of the same failure
      if (!cause) return std::string(line);
      failed = series;
      cause = false;
      continue;
    }
    // A warning is no cause, but it does not take back an ERROR before it:
    // a series' later warnings (what is printed, the spectrum's peaks)
    // follow its cause.
    if (line.substr(0, 7) == "ERROR: ") cause = true;
  }
  return "";
}

}  // namespace zov::testing
