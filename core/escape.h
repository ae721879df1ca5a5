// Text a user gives (a font's name, its metadata, a sample line, typed
// characters) made safe for the place it is written to: one function a
// context. Each takes UTF-8; a byte that is not part of valid UTF-8 becomes
// U+FFFD in the web contexts and \xNN on a terminal.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace core {

// The content of an HTML element (not <script> or <style>): & < > " '
// as character references, NUL as U+FFFD.
std::string html_text(std::string_view text);
// An HTML attribute's value in double or single quotes: as html_text.
std::string html_attribute(std::string_view text);
// The inside of a CSS string in double or single quotes, also within
// <style>: quotes, backslash, < > & and control codes as CSS escapes
// ("\3c " for <), so that the string cannot end, nor the <style> element.
std::string css_string(std::string_view text);
// The inside of a JavaScript (or JSON) string in double or single quotes,
// also within <script>: quotes and backslash escaped, < > & and control
// codes, U+2028 and U+2029 as \uXXXX, so that neither the string nor the
// <script> element can end.
std::string script_string(std::string_view text);
// The inside of a Lua string in double quotes (the call a LÖVE image font
// is loaded with): quote and backslash escaped, control codes and bytes
// that are not valid UTF-8 as \ddd, so that the string keeps its bytes
// and stays on one line.
std::string lua_string(std::string_view text);
// A text from the command line or a file for a one-line message on a
// terminal: control codes (C0, DEL, C1) and bytes that are not valid UTF-8
// as \xNN, so that no byte moves the cursor, changes colours or breaks the
// line. Everything else, backslashes included, is kept as it is.
std::string terminal_text(std::string_view text);
// The same written to `to`, allocating nothing (for the message of memory
// running out).
void print_terminal_text(std::FILE* to, std::string_view text);

}  // namespace core
