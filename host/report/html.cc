// The HTML report: one self-contained XHTML file (no external assets) with a
// contents list by step, BY group and variable, tables as HTML tables and
// graphs as inline SVG.
#include "host/report/html.h"

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "host/report/layout.h"
#include "host/report/svg.h"

namespace zov::host::report {

namespace {

// The length of the valid UTF-8 sequence at s[i], 0 when there is none
// (a stray continuation byte, an overlong or cut-short form, a surrogate).
std::size_t utf8Length(const std::string& s, std::size_t i) {
  const auto b = [&](std::size_t k) {
    return static_cast<unsigned char>(s[k]);
  };
  const unsigned char c = b(i);
  std::size_t n;
  std::uint32_t cp;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

// A character that XML text takes as it stands.
bool plainXml(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x20 && u < 0x80 && c != '&' && c != '<' && c != '>' &&
         c != '"' && c != '\'';
}

}  // namespace

// The report declares UTF-8: a byte that is not part of valid UTF-8 (a
// value from a file in another encoding) is taken as Latin-1 and written as
// the UTF-8 of that character, so the report stays valid.
std::string xmlEscape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  appendEscaped(out, s);
  return out;
}

void appendEscaped(std::string& out, const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A run of characters that stand as they are goes in at once.
    std::size_t plain = i;
    while (plain < s.size() && plainXml(s[plain])) ++plain;
    if (plain > i) {
      out.append(s, i, plain - i);
      i = plain;
      if (i == s.size()) break;
    }
    const char c = s[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      const std::size_t n = utf8Length(s, i);
      if (n > 0) {
        out.append(s, i, n);
        i += n - 1;
      } else {
        const auto u = static_cast<unsigned char>(c);
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
      }
      continue;
    }
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // Control characters are not allowed in XML 1.0 text.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t')
          out += ' ';
        else
          out += c;
    }
  }
}

namespace {

constexpr const char* kStyle = R"(
body{font-family:sans-serif;margin:0;display:flex;color:#222}
nav{width:18rem;flex:none;height:100vh;overflow:auto;position:sticky;top:0;
background:#f4f5f7;border-right:1px solid #ccc;padding:0.5rem;font-size:0.85rem}
nav ul{list-style:none;padding-left:0.9rem;margin:0}
nav a{text-decoration:none;color:#1a4c8b}
main{padding:1rem 2rem;flex:auto;min-width:0}
h1{font-size:1.4rem;border-bottom:2px solid #1a4c8b}
h2{font-size:1.15rem;background:#e8eef7;padding:0.2rem 0.4rem}
h3{font-size:1.05rem}
.by{font-size:1.1rem;background:#1a4c8b;color:#fff;padding:0.3rem 0.5rem}
table{border-collapse:collapse;margin:0.3rem 0 0.2rem 0;font-size:0.85rem}
.cap{font-weight:bold;font-size:0.85rem;margin:0.3rem 0 0 0}
.cap span{display:block;font-weight:normal}
th,td{padding:0.1rem 0.5rem;border-bottom:1px solid #ddd}
th{background:#eef1f5;border-bottom:1px solid #999}
td.n,th.n{text-align:right;font-variant-numeric:tabular-nums}
td.p,th.p{white-space:pre;font-family:monospace}
tr.rule td{border-top:1.5px solid #666}
.fn{font-size:0.8rem;margin:0.1rem 0}
.note{background:#fffbe6;border-left:3px solid #e0b000;padding:0.3rem 0.6rem}
figure{margin:0.5rem 0}
figcaption{font-size:0.8rem;color:#555}
.item{margin-bottom:1.2rem;overflow-x:auto}
)";

// The first year-by-period table of each of the names asked for in a
// group's subtree.
void findTables(const item& it, const std::vector<std::string>& names,
                std::vector<const item*>& found) {
  for (const auto& c : it.children) {
    if (c->type == item::group) {
      findTables(*c, names, found);
    } else if (c->type == item::table &&
               layoutOfTable(c->path) != tableLayout::generic) {
      for (std::size_t k = 0; k < names.size(); ++k)
        if (found[k] == nullptr && equalNoCase(c->name, names[k]))
          found[k] = c.get();
    }
  }
}

// The chart of a variable's original series (A1, else the prior-adjusted
// B1) with its final seasonally adjusted series (D11) and trend-cycle (D12),
// drawn from the tables of the variable's section; "" when the section has
// no such decomposition.
std::string componentsChart(const item& group, std::string& title) {
  std::vector<const item*> t(4, nullptr);
  findTables(group, {"A1", "B1", "D11", "D12"}, t);
  const item* original = t[0] != nullptr ? t[0] : t[1];
  if (original == nullptr || (t[2] == nullptr && t[3] == nullptr)) return {};
  std::vector<seriesLine> lines;
  lines.push_back({t[0] != nullptr ? "A1 Original series"
                                   : "B1 Prior-adjusted original series",
                   datedValues(*original)});
  if (t[2] != nullptr)
    lines.push_back({"D11 Seasonally adjusted", datedValues(*t[2])});
  if (t[3] != nullptr) lines.push_back({"D12 Trend-cycle", datedValues(*t[3])});
  // B1 runs on over the forecasts and backcasts: keep the span of the
  // decomposition.
  const auto& span = lines[1].points;
  if (t[0] == nullptr && !span.empty())
    std::erase_if(lines[0].points, [&](const auto& p) {
      return p.first < span.front().first || p.first > span.back().first;
    });
  title = "Original, Seasonally Adjusted and Trend-Cycle Series";
  if (!group.name.empty()) title += " for " + group.name;
  return svgOfSeries({title}, lines);
}

struct writer {
  int stepNumber = 0;
  int counter = 0;
  std::string toc;
  std::string body;
  // The contents entries of the tables and factoids of the group being
  // drawn: where each link text ends in `toc`, with its first two titles.
  struct tocEntry {
    std::size_t end;
    std::string first, second;
  };
  std::vector<tocEntry>* entries = nullptr;
  std::string groupHead;  // the heading of the group being drawn

  void tableLink(const std::string& id, const grid& g,
                 const std::string& name) {
    tocLink(id, g.titles.empty() ? name : g.titles.front());
    if (entries != nullptr && !g.titles.empty())
      entries->push_back({toc.size() - 4, g.titles.front(),
                          g.titles.size() > 1 ? g.titles[1] : ""});
    toc += "</li>";
  }

  // Tables of a group that share a title (the likelihood statistics of
  // each model the transformation test fits) are told apart in the
  // contents by their second title.
  void distinguish(const std::vector<tocEntry>& group) {
    for (auto e = group.rbegin(); e != group.rend(); ++e) {
      if (e->second.empty()) continue;
      const auto same =
          std::count_if(group.begin(), group.end(),
                        [&](const tocEntry& o) { return o.first == e->first; });
      if (same > 1) toc.insert(e->end, xmlEscape(": " + e->second));
    }
  }

  std::string nextId() {
    return "s" + std::to_string(stepNumber) + "-" + std::to_string(++counter);
  }

  void tocLink(const std::string& id, const std::string& text) {
    toc += "<li><a href=\"#" + id + "\">" + xmlEscape(text) + "</a>";
  }

  void drawGrid(const grid& g, bool withHeaders) {
    // The titles stand above the table rather than in a caption, which a
    // browser wraps to the width of the table.
    if (!g.titles.empty()) {
      body += "<p class=\"cap\">";
      appendEscaped(body, g.titles.front());
      for (std::size_t i = 1; i < g.titles.size(); ++i) {
        body += "<span>";
        appendEscaped(body, g.titles[i]);
        body += "</span>";
      }
      body += "</p>";
    }
    auto footnotes = [&] {
      for (const std::string& f : g.footnotes) {
        body += "<p class=\"fn\">";
        appendEscaped(body, f);
        body += "</p>\n";
      }
    };
    // A table without rows shows its titles and footnotes alone.
    if (g.rows.empty() && withHeaders) {
      footnotes();
      return;
    }
    body += "<table>";
    // A text column whose cells keep runs of blanks (the correlogram bars)
    // is shown in a fixed-width font with its blanks kept.
    std::vector<bool> keep(g.headers.size(), false);
    for (const auto& row : g.rows)
      for (std::size_t j = 0; j < row.size() && j < keep.size(); ++j)
        if (row[j].find("  ") != std::string::npos) keep[j] = true;
    auto cls = [&](std::size_t j) {
      if (j < g.numeric.size() && g.numeric[j]) return " class=\"n\"";
      return j < keep.size() && keep[j] ? " class=\"p\"" : "";
    };
    if (withHeaders && !g.headers.empty()) {
      body += "<thead><tr>";
      for (std::size_t j = 0; j < g.headers.size(); ++j) {
        ((body += "<th") += cls(j)) += '>';
        appendEscaped(body, g.headers[j]);
        body += "</th>";
      }
      body += "</tr></thead>";
    }
    body += "<tbody>";
    if (g.rows.empty()) body += "<tr><td></td></tr>";
    for (std::size_t i = 0; i < g.rows.size(); ++i) {
      const bool rule = i < g.ruleAbove.size() && g.ruleAbove[i];
      body += rule ? "<tr class=\"rule\">" : "<tr>";
      for (std::size_t j = 0; j < g.rows[i].size(); ++j) {
        ((body += "<td") += cls(j)) += '>';
        appendEscaped(body, g.rows[i][j]);
        body += "</td>";
      }
      body += "</tr>";
    }
    body += "</tbody></table>\n";
    footnotes();
  }

  void drawItem(const item& it, int depth) {
    const std::string id = nextId();
    switch (it.type) {
      case item::group: {
        // BY groups are always shown, so that each group of the input data
        // set can be found even when it shows nothing.
        if (!it.byGroup && !displayed(it)) return;
        std::string head = it.label.empty() ? it.name : it.label;
        if (head.empty()) head = "Group";
        if (it.byGroup) {
          body += "<section id=\"" + id + "\"><h2 class=\"by\">" +
                  xmlEscape(head) + "</h2>\n";
        } else {
          const int level = std::min(depth + 1, 6);
          const std::string h = "h" + std::to_string(level);
          body += "<section id=\"" + id + "\"><" + h + ">" + xmlEscape(head) +
                  "</" + h + ">\n";
        }
        tocLink(id, head);
        std::string chartTitle;
        const std::string chart =
            it.variableGroup ? componentsChart(it, chartTitle) : "";
        if (!it.children.empty() || !chart.empty()) {
          toc += "<ul>";
          if (!chart.empty()) {
            const std::string chartId = nextId();
            body += "<figure class=\"item\" id=\"" + chartId + "\">" + chart +
                    "</figure>\n";
            tocLink(chartId, chartTitle);
            toc += "</li>";
          }
          std::vector<tocEntry> mine;
          std::vector<tocEntry>* const outer = entries;
          entries = &mine;
          const std::string outerHead = groupHead;
          groupHead = head;
          for (const auto& c : it.children) {
            // A note that only repeats the group's heading is not shown.
            if (c->type == item::note && c->title == head) continue;
            drawItem(*c, depth + 1);
          }
          entries = outer;
          groupHead = outerHead;
          distinguish(mine);
          toc += "</ul>";
        }
        toc += "</li>";
        body += "</section>\n";
        return;
      }
      case item::table: {
        if (!displayed(it)) return;
        const grid g = withoutHeading(layoutTable(it), groupHead);
        body += "<div class=\"item\" id=\"" + id + "\">";
        drawGrid(g, true);
        body += "</div>\n";
        tableLink(id, g, it.name);
        return;
      }
      case item::factoid: {
        const grid g = withoutHeading(layoutFactoid(it), groupHead);
        body += "<div class=\"item\" id=\"" + id + "\">";
        drawGrid(g, false);
        body += "</div>\n";
        tableLink(id, g, it.name);
        return;
      }
      case item::note:
        body += "<p class=\"note\" id=\"" + id + "\">" + xmlEscape(it.title) +
                "</p>\n";
        return;
      case item::graph: {
        const auto titles = graphTitles(it);
        body += "<figure class=\"item\" id=\"" + id + "\">" + svgOfGraph(it);
        if (titles.size() > 1) {
          body += "<figcaption>";
          for (std::size_t i = 1; i < titles.size(); ++i)
            body += (i > 1 ? " — " : "") + xmlEscape(titles[i]);
          body += "</figcaption>";
        }
        body += "</figure>\n";
        tocLink(id, titles.front());
        toc += "</li>";
        return;
      }
    }
  }
};

}  // namespace

struct htmlReport::state {
  writer w;
  // The step whose section is open (0: none) and whether any step was.
  int openStep = 0;
  bool anyStep = false;
  // The body drawn so far, when it goes to a file (null: in w.body).
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> body{nullptr, &std::fclose};
  bool bodyFailed = false;

  void open(const step& s) {
    if (openStep == s.number) return;
    openStep = s.number;
    anyStep = true;
    w.stepNumber = s.number;
    w.counter = 0;
    const std::string id = "s" + std::to_string(s.number);
    const std::string title =
        s.title.empty() ? "Step " + std::to_string(s.number) : s.title;
    w.body += "<section id=\"" + id + "\"><h1>" + xmlEscape(title) + "</h1>\n";
    w.tocLink(id, title);
    w.toc += "<ul>";
  }
  // Moves the drawn body to the file.
  void flush() {
    if (!body || w.body.empty()) return;
    if (std::fwrite(w.body.data(), 1, w.body.size(), body.get()) !=
        w.body.size())
      bodyFailed = true;
    w.body.clear();
  }
};

htmlReport::htmlReport(bool toFile) : st_(std::make_unique<state>()) {
  if (toFile) {
    st_->body.reset(std::tmpfile());
    if (!st_->body) st_->bodyFailed = true;
  }
}

htmlReport::~htmlReport() = default;

void htmlReport::draw(const step& s, std::size_t first, std::size_t last) {
  st_->open(s);
  for (std::size_t k = first; k < last && k < s.root.children.size(); ++k) {
    st_->w.drawItem(*s.root.children[k], 1);
    st_->flush();
  }
}

void htmlReport::endStep(const step& s) {
  st_->open(s);
  st_->w.toc += "</ul></li>";
  st_->w.body += "</section>\n";
  st_->flush();
  st_->openStep = 0;
}

bool htmlReport::write(std::ostream& out) {
  state& st = *st_;
  out << "<!DOCTYPE html>\n"
      << "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n"
      << "<meta charset=\"utf-8\"/>\n<title>zov output</title>\n"
      << "<style>" << kStyle << "</style>\n</head>\n<body>\n"
      << "<nav><strong>Contents</strong><ul>" << st.w.toc << "</ul></nav>\n"
      << "<main>\n";
  if (st.body) {
    std::rewind(st.body.get());
    char buffer[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, st.body.get())) > 0)
      out.write(buffer, static_cast<std::streamsize>(n));
    if (std::ferror(st.body.get())) st.bodyFailed = true;
  }
  out << st.w.body;
  if (!st.anyStep) out << "<p>No output.</p>\n";
  out << "</main>\n</body>\n</html>\n";
  return !st.bodyFailed && out.good();
}

std::string htmlOfRun(const run& r) {
  htmlReport report(false);
  for (const auto& s : r.steps) {
    report.draw(*s, 0, s->root.children.size());
    report.endStep(*s);
  }
  std::ostringstream out;
  report.write(out);
  return std::move(out).str();
}

}  // namespace zov::host::report
