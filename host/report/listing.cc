// The plain-text listing: each step under its title, BY groups and groups as
// headings, tables as aligned columns, factoids as label and value rows.
#include "host/report/listing.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/report/layout.h"

namespace zov::host::report {

namespace {

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

void drawGrid(const grid& g, std::string& out, bool withHeaders) {
  for (const std::string& t : g.titles) (out += t) += '\n';
  std::size_t ncol = g.headers.size();
  for (const auto& r : g.rows) ncol = std::max(ncol, r.size());
  std::vector<std::size_t> w(ncol, 0);
  if (withHeaders)
    for (std::size_t j = 0; j < g.headers.size(); ++j)
      w[j] = std::max(w[j], g.headers[j].size());
  for (const auto& r : g.rows)
    for (std::size_t j = 0; j < r.size(); ++j)
      w[j] = std::max(w[j], r[j].size());
  std::size_t total = 0;
  for (std::size_t j = 0; j < ncol; ++j) total += w[j] + (j ? 2 : 0);
  const std::string none;
  // Each line is written straight into the listing, cells padded to their
  // column's width, without the spaces that would end it.
  std::vector<bool> right(ncol, false);
  for (std::size_t j = 0; j < ncol && j < g.numeric.size(); ++j)
    right[j] = g.numeric[j];
  auto line = [&](const std::vector<std::string>& cells) {
    // The line starts as blanks of its full width; each cell is copied to
    // its place (a cell wider than its column pushes the rest along).
    const std::size_t start = out.size();
    std::size_t width = 0;
    for (std::size_t j = 0; j < ncol; ++j) {
      const std::size_t n = j < cells.size() ? cells[j].size() : 0;
      width += (j ? 2 : 0) + std::max(n, w[j]);
    }
    out.resize(start + width, ' ');
    char* p = out.data() + start;
    for (std::size_t j = 0; j < ncol; ++j) {
      const std::string& c = j < cells.size() ? cells[j] : none;
      const std::size_t fill = c.size() < w[j] ? w[j] - c.size() : 0;
      if (j) p += 2;
      if (right[j]) p += fill;
      if (!c.empty()) std::memcpy(p, c.data(), c.size());
      p += c.size();
      if (!right[j]) p += fill;
    }
    std::size_t end = out.size();
    while (end > start && out[end - 1] == ' ') --end;
    out.resize(end);
    out += '\n';
  };
  auto rule = [&] { out.append(total, '-') += '\n'; };
  if (!g.titles.empty()) out += '\n';
  if (withHeaders && !g.headers.empty()) {
    line(g.headers);
    rule();
  }
  for (std::size_t i = 0; i < g.rows.size(); ++i) {
    if (i < g.ruleAbove.size() && g.ruleAbove[i]) rule();
    line(g.rows[i]);
  }
  for (const std::string& f : g.footnotes) (out += f) += '\n';
  out += '\n';
}

void drawItem(const item& it, std::string& out, int depth,
              const std::string& groupHead) {
  switch (it.type) {
    case item::group: {
      // BY groups are always shown, so that each group of the input data set
      // can be found even when it printed nothing.
      if (!it.byGroup && !displayed(it)) break;
      std::string head = it.label.empty() ? it.name : it.label;
      if (it.byGroup) {
        out += repeat('-', 72) + "\n" + head + "\n" + repeat('-', 72) + "\n\n";
      } else if (!head.empty()) {
        out +=
            head + "\n" + repeat(depth <= 1 ? '=' : '-', head.size()) + "\n\n";
      }
      for (const auto& c : it.children) drawItem(*c, out, depth + 1, head);
      break;
    }
    case item::table:
      // A table without rows (the regression estimates of a model without
      // regressors) shows only its footnotes, if it has any.
      if (!displayed(it)) break;
      drawGrid(withoutHeading(layoutTable(it), groupHead), out,
               it.data != nullptr && !it.data->rows.empty());
      break;
    case item::factoid: {
      // A factoid has column headings only where its layout gives them.
      const grid g = withoutHeading(layoutFactoid(it), groupHead);
      drawGrid(g, out, !g.headers.empty());
      break;
    }
    case item::note:
      // A note that names its group (the heading note of a stage) stands
      // under that group's heading already.
      if (it.title != groupHead) out += it.title + "\n\n";
      break;
    case item::graph: {
      const auto titles = graphTitles(it);
      out += "[Graph: " + titles.front() + "]\n";
      for (std::size_t i = 1; i < titles.size(); ++i) out += titles[i] + "\n";
      out += "\n";
      break;
    }
  }
}

}  // namespace

std::string listingHead(const step& s) {
  const std::string title =
      s.title.empty() ? "Step " + std::to_string(s.number) : s.title;
  return repeat('=', 72) + "\n" + title + "\n" + repeat('=', 72) + "\n\n";
}

std::string listingOfItems(const step& s, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t k = from; k < to && k < s.root.children.size(); ++k)
    drawItem(*s.root.children[k], out, 1, {});
  return out;
}

std::string listingOfStep(const step& s) {
  return listingHead(s) + listingOfItems(s, 0, s.root.children.size());
}

}  // namespace zov::host::report
