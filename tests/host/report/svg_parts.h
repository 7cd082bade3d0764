// Reading the graphs of an HTML report back: the <svg> element of a title
// and the elements of one class in it.
#pragma once

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

namespace zov::host::report::testing {

// Each <svg> element of the report whose <title> is `title`.
inline std::vector<std::string> svgsTitled(const std::string& html,
                                           const std::string& title) {
  std::vector<std::string> out;
  for (std::size_t p = html.find("<svg"); p != std::string::npos;
       p = html.find("<svg", p + 1)) {
    const std::size_t end = html.find("</svg>", p);
    if (end == std::string::npos) break;
    const std::string svg = html.substr(p, end + 6 - p);
    if (svg.find("<title>" + title + "</title>") != std::string::npos)
      out.push_back(svg);
  }
  return out;
}

// The elements of a class, in order, as the number of points of each (a
// <polyline> or <polygon>), or 1 for any other element.
inline std::vector<std::size_t> pointsOfClass(const std::string& svg,
                                              const std::string& cls) {
  std::vector<std::size_t> out;
  const std::string key = "class=\"" + cls + "\"";
  for (std::size_t p = svg.find(key); p != std::string::npos;
       p = svg.find(key, p + 1)) {
    const std::size_t end = svg.find("/>", p);
    const std::size_t at = svg.find("points=\"", p);
    if (at == std::string::npos || at > end) {
      out.push_back(1);
      continue;
    }
    std::istringstream points(
        svg.substr(at + 8, svg.find('"', at + 8) - at - 8));
    std::size_t n = 0;
    for (std::string xy; points >> xy;) ++n;
    out.push_back(n);
  }
  return out;
}

}  // namespace zov::host::report::testing
