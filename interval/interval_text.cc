/*
 * Each routine fetches the kept host context on every call and falls back to ASCII rules, even
 * when a context exists but lacks the table needed.
 */
#include "interval/interval_text.h"

#include "zov/bind/formats.h"
#include "zov/host_context.h"

namespace zov {

bool isDigitChar(char c) {
  const hostContext* ctx = keptContext();
  // Where plain char is signed, a byte above 127 would otherwise give a negative table index.
  const auto u = static_cast<unsigned char>(c);
  if (ctx != nullptr && ctx->charClass != nullptr)
    return (ctx->charClass[u] & kCharDigit) != 0;
  return u >= '0' && u <= '9';
}

bool isAlphaChar(char c) {
  const hostContext* ctx = keptContext();
  const auto u = static_cast<unsigned char>(c);
  if (ctx != nullptr && ctx->charClass != nullptr)
    return (ctx->charClass[u] & kCharAlpha) != 0;
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

void upperCaseInPlace(char* text, int length) {
  if (text == nullptr || length <= 0) return;
  const hostContext* ctx = keptContext();
  // National-language rules take precedence over the byte table, and each branch returns so the
  // text is converted once.
  if (ctx != nullptr && ctx->nls != nullptr && ctx->nls->upperCase) {
    xstupper(text, length);
    return;
  }
  if (ctx != nullptr && ctx->upperCase != nullptr) {
    for (int i = 0; i < length; ++i)
      text[i] = static_cast<char>(
          ctx->upperCase[static_cast<unsigned char>(text[i])]);
    return;
  }
  // Only a to z change: "qtr2.1" becomes "QTR2.1".
  for (int i = 0; i < length; ++i)
    if (text[i] >= 'a' && text[i] <= 'z')
      text[i] = static_cast<char>(text[i] - 'a' + 'A');
}

}  // namespace zov
