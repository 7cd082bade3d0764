/*
 * Formats text in two notations: printf formats, with values from a msgArg span (formatPrintf) or
 * a va_list (formatPrintfV), and catalogue texts with numbered slots (formatMessageText). Both
 * printf functions share walkFormat, which splits the format with parseSpec and passes each
 * conversion to a callback; that fetches the values, folds '*' into the spec and has a helper
 * build the text. Numbers go through snprintf with a rebuilt format, while texts, characters and
 * missing values are laid out by hand. The two span functions also count missing and mismatched
 * arguments.
 */
#include "host/core/message_format.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace zov::host {
namespace {

bool isMissing(double v) {
  // Sixteen set bits at the top form one of the NaN patterns, so this test must come before
  // std::isnan, or a missing value would print as "nan".
  return (std::bit_cast<std::uint64_t>(v) >> 48) == 0xFFFFu;
}

// A parsed printf conversion.
struct spec {
  std::string flags;
  int width = -1;      // -1: none
  int precision = -1;  // -1: none
  bool widthStar = false;
  bool precisionStar = false;
  char conversion = 0;
};

// Parses the conversion starting after '%' at format[i]; returns the index
// after it, or npos when the conversion is incomplete or unknown.
std::size_t parseSpec(std::string_view f, std::size_t i, spec* s) {
  while (i < f.size() && std::strchr("-+ #0", f[i]) != nullptr)
    s->flags += f[i++];
  if (i < f.size() && f[i] == '*') {
    s->widthStar = true;
    ++i;
  } else {
    int w = 0;
    bool any = false;
    // The bound keeps w from overflowing: reading stops after six digits, as in 123456. A seventh
    // digit is then no known conversion letter, and the conversion is refused.
    while (i < f.size() && f[i] >= '0' && f[i] <= '9' && w < 100000) {
      w = w * 10 + (f[i++] - '0');
      any = true;
    }
    if (any) s->width = w;
  }
  if (i < f.size() && f[i] == '.') {
    ++i;
    if (i < f.size() && f[i] == '*') {
      s->precisionStar = true;
      ++i;
    } else {
      // A point without digits means precision 0, as in "%.f".
      int p = 0;
      while (i < f.size() && f[i] >= '0' && f[i] <= '9' && p < 100000)
        p = p * 10 + (f[i++] - '0');
      s->precision = p;
    }
  }
  while (i < f.size() && std::strchr("hlLqjzt", f[i]) != nullptr) ++i;
  if (i >= f.size()) return std::string_view::npos;
  if (std::strchr("diuoxXcsfFeEgGn%", f[i]) == nullptr)
    return std::string_view::npos;
  s->conversion = f[i];
  return i + 1;
}

// Widths and precisions are capped so a bad value cannot ask for gigabytes.
int capped(long long v) {
  if (v > 4096) return 4096;
  if (v < -4096) return -4096;
  return static_cast<int>(v);
}

// A width given by '*': a negative value asks for left adjustment.
void setStarWidth(spec& s, long long v) {
  int w = capped(v);
  if (w < 0) {
    // "%*d" with -6 becomes flag '-' and width 6. Later code relies on a width that is not
    // negative here: sConversion casts it to size_t.
    s.flags += '-';
    w = -w;
  }
  s.width = w;
}

// A precision given by '*': a negative value means none.
void setStarPrecision(spec& s, long long p) {
  s.precision = p < 0 ? -1 : capped(p);
}

// Walks a printf format: copies literal text, what is not a complete
// conversion, "%%" and "%n" (a newline) to `out`, and calls
// convert(spec&, written) for every other conversion, `written` being the
// conversion as it stands in the format.
template <class F>
void walkFormat(std::string_view f, std::string& out, F&& convert) {
  for (std::size_t i = 0; i < f.size();) {
    if (f[i] != '%') {
      out += f[i++];
      continue;
    }
    spec s;
    const std::size_t end = parseSpec(f, i + 1, &s);
    if (end == std::string_view::npos) {  // not a conversion: print as is
      // Only the '%' is copied and the scan goes on just behind it, so "%y" comes out unchanged
      // and a later '%' is still recognised.
      out += f[i++];
      continue;
    }
    const std::string_view written = f.substr(i, end - i);
    i = end;
    if (s.conversion == '%') {
      out += '%';
    } else if (s.conversion == 'n') {
      out += '\n';
    } else {
      convert(s, written);
    }
  }
}

// Builds the format anew because '*' values now stand in width and precision, and the length must
// match the type passed: "%-8.3hd" becomes "%-8.3lld".
std::string printfSpec(const spec& s, const char* length, char conv) {
  std::string out = "%" + s.flags;
  if (s.width >= 0) out += std::to_string(s.width);
  if (s.precision >= 0) out += "." + std::to_string(s.precision);
  out += length;
  out += conv;
  return out;
}

template <class T>
std::string snprintfOne(const std::string& fmt, T value) {
  char small[128];
  int n = std::snprintf(small, sizeof small, fmt.c_str(), value);
  if (n < 0) return {};
  // snprintf returns the length without the zero byte, so 127 still fits here, while 128 takes the
  // second call with a buffer of n + 1.
  if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, n);
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), fmt.c_str(), value);
  big.resize(static_cast<std::size_t>(n));
  return big;
}

spec withoutPrecision(spec s) {
  s.precision = -1;
  return s;
}

// Applies width, '-' flag and precision to a text value.
std::string padText(const spec& s, std::string_view text) {
  if (s.precision >= 0 && text.size() > static_cast<std::size_t>(s.precision))
    text = text.substr(0, static_cast<std::size_t>(s.precision));
  // Cutting comes before padding: "%-6.3s" turns "abcdef" into "abc" and three blanks.
  std::string out(text);
  if (s.width > 0 && out.size() < static_cast<std::size_t>(s.width)) {
    std::string fill(static_cast<std::size_t>(s.width) - out.size(), ' ');
    out = s.flags.find('-') != std::string::npos ? out + fill : fill + out;
  }
  return out;
}

std::string textOf(const msgArg& a) {
  if (a.type == msgArg::text) return a.s != nullptr ? a.s : "";
  if (a.type == msgArg::counted) {
    if (a.s == nullptr || a.length <= 0) return {};
    return std::string(a.s, static_cast<std::size_t>(a.length));
  }
  // Only integers and reals get this far; argumentText calls back for the text types alone, so the
  // two functions cannot loop.
  return argumentText(a);
}

// "%s".  The host's "%*s" takes a count and a text and writes exactly that
// many characters (blank-padded fields carry no terminator); "%.*s" and
// "%.Ns" read at most that many.  A text is never read past those bounds.
std::string sConversion(const spec& s, const msgArg& a) {
  std::string text;
  if (a.type == msgArg::text) {
    if (a.s != nullptr) {
      // A '*' count wins over a precision. strnlen stops at the limit, so a field of that many
      // characters needs no zero byte.
      std::size_t limit = s.widthStar ? static_cast<std::size_t>(s.width)
                          : s.precision >= 0
                              ? static_cast<std::size_t>(s.precision)
                              : std::string::npos;
      text.assign(a.s, limit == std::string::npos ? std::strlen(a.s)
                                                  : strnlen(a.s, limit));
    }
  } else {
    text = textOf(a);
  }
  if (s.widthStar) {
    // A count of 5 makes "abcdefg" into "abcde" and adds two blanks to "abc"; a null text gives
    // five blanks.
    text.resize(static_cast<std::size_t>(s.width), ' ');
    return text;
  }
  return padText(s, text);
}

std::string convertInteger(const spec& s, std::int64_t v) {
  char c = s.conversion;
  if (c == 'i') c = 'd';
  if (c == 'u' || c == 'o' || c == 'x' || c == 'X')
    return snprintfOne(printfSpec(s, "ll", c),
                       static_cast<unsigned long long>(v));
  return snprintfOne(printfSpec(s, "ll", c), static_cast<long long>(v));
}

std::string convertReal(const spec& s, double v) {
  // padText would take the precision as a length, and "%8.0f" would lose the "." altogether. With
  // it dropped, the field is seven blanks and ".".
  if (isMissing(v)) return padText(withoutPrecision(s), ".");
  return snprintfOne(printfSpec(s, "", s.conversion), v);
}

}  // namespace

std::string realText(double value, int digits) {
  if (isMissing(value)) return ".";
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  // `digits` counts significant digits: 3.14159 with 4 gives 3.142.
  return snprintfOne("%." + std::to_string(digits) + "g", value);
}

std::string argumentText(const msgArg& a) {
  switch (a.type) {
    case msgArg::integer:
      return std::to_string(a.i);
    case msgArg::real:
      return realText(a.d);
    case msgArg::text:
    case msgArg::counted:
      return textOf(a);
  }
  return {};
}

std::string formatPrintf(std::string_view f, std::span<const msgArg> args,
                         int* problems) {
  std::string out;
  std::size_t next = 0;
  int bad = 0;
  auto take = [&]() -> const msgArg* {
    // Arguments are used up in the order width, precision, value; null once they run out.
    // Left-over arguments are not reported.
    return next < args.size() ? &args[next++] : nullptr;
  };
  walkFormat(f, out, [&](spec& s, std::string_view written) {
    bool ok = true;
    if (s.widthStar) {
      const msgArg* w = take();
      if (w == nullptr || w->type != msgArg::integer)
        ok = false;
      else
        setStarWidth(s, w->i);
    }
    if (ok && s.precisionStar) {
      const msgArg* p = take();
      if (p == nullptr || p->type != msgArg::integer)
        ok = false;
      else
        setStarPrecision(s, p->i);
    }
    const msgArg* a = ok ? take() : nullptr;
    if (a == nullptr) {
      // A '*' argument of the wrong type also leads here. It stays consumed, so the next
      // conversion goes on with the argument after it.
      ++bad;
      out += written;  // visible: the conversion had no value
      return;
    }
    switch (s.conversion) {
      case 'd':
      case 'i':
      case 'u':
      case 'o':
      case 'x':
      case 'X':
        if (a->type == msgArg::integer) {
          out += convertInteger(s, a->i);
        } else {
          ++bad;
          out += padText(s, argumentText(*a));
        }
        break;
      case 'c':
        if (a->type == msgArg::integer) {
          out += padText(withoutPrecision(s),
                         std::string(1, static_cast<char>(a->i)));
        } else {
          ++bad;
          out += padText(s, argumentText(*a));
        }
        break;
      case 's':
        out += sConversion(s, *a);
        break;
      default:  // f F e E g G
        if (a->type == msgArg::real) {
          out += convertReal(s, a->d);
        } else if (a->type == msgArg::integer) {
          // An integer is accepted for a real conversion and not counted: 3 under "%5.1f" prints
          // as two blanks and "3.0".
          out += convertReal(s, static_cast<double>(a->i));
        } else {
          ++bad;
          out += padText(s, textOf(*a));
        }
        break;
    }
  });
  if (problems != nullptr) *problems = bad;
  return out;
}

std::string formatPrintfV(std::string_view f, std::va_list args) {
  std::va_list ap;
  // The copy leaves the caller's list where it stood. Arguments must be read in the order and with
  // the types they were passed, width and precision before the value, or the reads after them go
  // wrong.
  va_copy(ap, args);
  std::string out;
  walkFormat(f, out, [&](spec& s, std::string_view written) {
    // Length modifier as written decides the integer width read.
    const std::string_view mods = written.substr(1, written.size() - 2);
    // parseSpec skips modifiers without storing them, so they are looked for in the written form,
    // between '%' and the letter. Without one of these an int is read, also for "%hd", since a
    // short is promoted to int when passed.
    const bool longInt = mods.find('l') != std::string_view::npos ||
                         mods.find('z') != std::string_view::npos ||
                         mods.find('j') != std::string_view::npos ||
                         mods.find('t') != std::string_view::npos;
    if (s.widthStar) setStarWidth(s, va_arg(ap, int));
    if (s.precisionStar) setStarPrecision(s, va_arg(ap, int));
    switch (s.conversion) {
      case 'd':
      case 'i':
      case 'u':
      case 'o':
      case 'x':
      case 'X':
      case 'c': {
        std::int64_t v = longInt ? va_arg(ap, long long) : va_arg(ap, int);
        if (s.conversion == 'c') {
          out += padText(withoutPrecision(s),
                         std::string(1, static_cast<char>(v)));
        } else {
          out += convertInteger(s, v);
        }
        break;
      }
      case 's': {
        const char* t = va_arg(ap, const char*);
        // Going through sConversion applies the bounds of "%*s" and "%.*s" here too.
        out += sConversion(s, msgArg(t));
        break;
      }
      default:
        out += convertReal(s, va_arg(ap, double));
        break;
    }
  });
  va_end(ap);
  return out;
}

std::string formatMessageText(std::string_view t, std::span<const msgArg> args,
                              int* problems) {
  std::string out;
  out.reserve(t.size());
  int bad = 0;
  for (std::size_t i = 0; i < t.size();) {
    if (t[i] == '{' && i + 1 < t.size() && t[i + 1] == '{') {
      // "{{" writes one '{'; a '}' outside a slot needs no doubling and is copied as it is.
      out += '{';
      i += 2;
      continue;
    }
    if (t[i] != '{') {
      // The text up to the next brace goes in at once.
      const std::size_t next = std::min(t.find('{', i), t.size());
      out.append(t, i, next - i);
      i = next;
      continue;
    }
    std::size_t close = t.find('}', i);
    if (close == std::string_view::npos) {
      // Without a closing brace the rest is literal and is not counted as a problem.
      out += t.substr(i);
      break;
    }
    std::string_view slot = t.substr(i + 1, close - i - 1);
    std::size_t colon = slot.find(':');
    std::string_view numberText = slot.substr(0, colon);
    int k = 0;
    bool numeric = !numberText.empty() && numberText.size() < 4;
    for (char c : numberText) {
      if (c < '0' || c > '9') numeric = false;
      k = k * 10 + (c - '0');
    }
    if (!numeric || colon == std::string_view::npos || k < 1) {
      out += t.substr(i, close - i + 1);  // not a slot: literal text
      i = close + 1;
      continue;
    }
    std::string_view rest = slot.substr(colon + 1);
    std::string_view kind = rest.substr(0, rest.find(':'));
    // -1 means that no decimals are given. "{1:real:2}" shows 3.14159 as 3.14, and "{1:real:}"
    // asks for 0 decimals. Digits are taken only while the number is below 30, which bounds it at
    // 299.
    int decimals = -1;
    if (rest.find(':') != std::string_view::npos) {
      decimals = 0;
      for (char c : rest.substr(rest.find(':') + 1))
        if (c >= '0' && c <= '9' && decimals < 30)
          decimals = decimals * 10 + (c - '0');
    }
    i = close + 1;
    // Slots pick arguments by number, so they may repeat or stand in any order. With two
    // arguments, slot 3 prints as "{3:?}" and is counted.
    if (static_cast<std::size_t>(k) > args.size()) {
      ++bad;
      out += "{" + std::to_string(k) + ":?}";
      continue;
    }
    const msgArg& a = args[static_cast<std::size_t>(k) - 1];
    bool matches = (kind == "int" && a.type == msgArg::integer) ||
                   (kind == "real" && a.type == msgArg::real) ||
                   (kind == "text" &&
                    (a.type == msgArg::text || a.type == msgArg::counted));
    // A mismatch is only counted; the argument is still printed, by its own type.
    if (!matches) ++bad;
    if (a.type == msgArg::real && decimals >= 0 && !isMissing(a.d) &&
        std::isfinite(a.d)) {
      out += snprintfOne("%." + std::to_string(decimals) + "f", a.d);
    } else {
      out += argumentText(a);
    }
  }
  if (problems != nullptr) *problems = bad;
  return out;
}

}  // namespace zov::host
