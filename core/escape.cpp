#include "core/escape.h"

#include <cstdio>

#include "core/cp437.h"
#include "core/utf8.h"

namespace core {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Each code point of the text, a malformed byte as U+FFFD (with `raw` set
// to the byte, for the terminal).
template <typename Each>
void ForEachCodePoint(std::string_view text, Each each) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t from = at;
    char32_t cp = 0;
    if (utf8::next(text, &at, &cp))
      each(cp, text.substr(from, at - from), false);
    else
      each(kReplacement, text.substr(from, 1), true);
  }
}

bool Control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

std::string Format(const char* format, unsigned value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

std::string Html(std::string_view text) {
  std::string out;
  ForEachCodePoint(text, [&out](char32_t cp, std::string_view bytes, bool bad) {
    switch (cp) {
      case '&': out += "&amp;"; return;
      case '<': out += "&lt;"; return;
      case '>': out += "&gt;"; return;
      case '"': out += "&quot;"; return;
      case '\'': out += "&#39;"; return;
      case 0: out += cp437::utf8(kReplacement); return;
      default: break;
    }
    if (bad) out += cp437::utf8(kReplacement);
    else if (Control(cp) && cp != '\t' && cp != '\n') out += Format("&#x%X;", static_cast<unsigned>(cp));
    else out += bytes;
  });
  return out;
}
}  // namespace

std::string html_text(std::string_view text) { return Html(text); }
std::string html_attribute(std::string_view text) { return Html(text); }

std::string css_string(std::string_view text) {
  std::string out;
  ForEachCodePoint(text, [&out](char32_t cp, std::string_view bytes, bool bad) {
    // A CSS escape is hex digits ended by one space, which it takes up.
    if (bad || cp == 0) out += "\\fffd ";
    else if (Control(cp) || cp == '"' || cp == '\'' || cp == '\\' || cp == '<' || cp == '>' || cp == '&')
      out += Format("\\%x ", static_cast<unsigned>(cp));
    else out += bytes;
  });
  return out;
}

std::string script_string(std::string_view text) {
  std::string out;
  ForEachCodePoint(text, [&out](char32_t cp, std::string_view bytes, bool bad) {
    if (bad) out += "\\ufffd";
    else if (cp == '\\' || cp == '"' || cp == '\'') out += "\\" + std::string(1, static_cast<char>(cp));
    else if (Control(cp) || cp == '<' || cp == '>' || cp == '&' || cp == 0x2028 || cp == 0x2029)
      out += Format("\\u%04x", static_cast<unsigned>(cp));
    else out += bytes;
  });
  return out;
}

std::string lua_string(std::string_view text) {
  std::string out;
  ForEachCodePoint(text, [&out](char32_t cp, std::string_view bytes, bool bad) {
    if (cp == '\\' || cp == '"') {
      out += '\\';
      out += bytes;
    } else if (bad || Control(cp)) {
      // Always three digits: a digit after the escape cannot join it.
      for (char b : bytes) out += Format("\\%03u", static_cast<unsigned char>(b));
    } else {
      out += bytes;
    }
  });
  return out;
}

namespace {
// The terminal's form through `put`, which takes pieces of text: nothing
// is allocated, so that a message about memory running out can use it.
template <typename Put>
void Terminal(std::string_view text, Put put) {
  ForEachCodePoint(text, [&put](char32_t cp, std::string_view bytes, bool bad) {
    if (bad || Control(cp)) {
      for (char b : bytes) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(b));
        put(std::string_view(hex, 4));
      }
    } else {
      put(bytes);
    }
  });
}
}  // namespace

std::string terminal_text(std::string_view text) {
  std::string out;
  Terminal(text, [&out](std::string_view piece) { out += piece; });
  return out;
}

void print_terminal_text(std::FILE* to, std::string_view text) {
  Terminal(text, [to](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), to); });
}

}  // namespace core
