#include "platform/host/recorder.h"

#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "core/cp437.h"
#include "core/read_file.h"
#include "platform/machine/keys.h"

namespace host {

namespace {
// A character `type` can carry: shown by a code point that reads back as
// the same byte. Control bytes and 127 go as `byte`, so the script stays
// readable.
bool typeable(std::uint8_t b) {
  return b >= 32 && b != 127 && core::cp437::from_unicode(core::cp437::to_unicode(b)) == b;
}

struct Token {
  enum Kind { kKey, kText, kByte } kind;
  const keys::NamedKey* key = nullptr;
  std::uint8_t byte = 0;
};

std::vector<Token> tokens(const std::string& bytes) {
  std::vector<Token> out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b == keys::kExtended && i + 1 < bytes.size()) {
      if (const keys::NamedKey* k = keys::find_key_for(true, static_cast<std::uint8_t>(bytes[i + 1]))) {
        out.push_back({Token::kKey, k});
        ++i;
        continue;
      }
      // A key without a name: its two bytes stay on one line.
      out.push_back({Token::kByte, nullptr, b});
      out.push_back({Token::kByte, nullptr, static_cast<std::uint8_t>(bytes[++i])});
      continue;
    }
    // Space reads better inside typed text; it is named only at a run's end.
    const keys::NamedKey* k = b == keys::kSpace ? nullptr : keys::find_key_for(false, b);
    if (k)
      out.push_back({Token::kKey, k});
    else if (typeable(b))
      out.push_back({Token::kText, nullptr, b});
    else
      out.push_back({Token::kByte, nullptr, b});
  }
  return out;
}

void key_line(std::string* out, const char* name, std::size_t count) {
  *out += "key ";
  *out += name;
  // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict, wrongly) on
  // " " + std::to_string(...).
  if (count > 1) {
    *out += ' ';
    *out += std::to_string(count);
  }
  *out += '\n';
}
}  // namespace

std::string script_lines_for_bytes(const std::string& bytes) {
  const std::vector<Token> t = tokens(bytes);
  std::string out;
  for (std::size_t i = 0; i < t.size();) {
    std::size_t j = i + 1;
    switch (t[i].kind) {
      case Token::kKey:
        while (j < t.size() && t[j].kind == Token::kKey && t[j].key == t[i].key) ++j;
        key_line(&out, t[i].key->name, j - i);
        break;
      case Token::kText: {
        while (j < t.size() && t[j].kind == Token::kText) ++j;
        // Blanks at the end of a line are easy to lose: those go as keys.
        std::size_t end = j;
        while (end > i && t[end - 1].byte == keys::kSpace) --end;
        if (end > i) {
          out += "type ";
          for (std::size_t k = i; k < end; ++k) out += core::cp437::utf8(core::cp437::to_unicode(t[k].byte));
          out += '\n';
        }
        if (j > end) key_line(&out, "Space", j - end);
        break;
      }
      case Token::kByte:
        while (j < t.size() && t[j].kind == Token::kByte && j - i < 16) ++j;
        out += "byte";
        for (std::size_t k = i; k < j; ++k) {
          out += ' ';
          out += std::to_string(t[k].byte);
        }
        out += '\n';
        break;
    }
    i = j;
  }
  return out;
}

Recorder::Recorder(std::function<void(const std::string&)> write, std::function<void()> flush)
    : write_(std::move(write)), flush_(std::move(flush)) {}

void Recorder::bytes(const std::string& bytes) { run_ += bytes; }

void Recorder::end_run() {
  if (run_.empty()) return;
  write_(script_lines_for_bytes(run_));
  run_.clear();
  dirty_ = true;
}

void Recorder::mouse(int x, int y) {
  end_run();
  write_("mouse " + std::to_string(x < 0 ? 0 : x) + ' ' + std::to_string(y < 0 ? 0 : y) + '\n');
  dirty_ = true;
}

void Recorder::wait(long retraces) {
  if (retraces <= 0) return;
  end_run();
  write_("wait " + std::to_string(retraces) + '\n');
  dirty_ = true;
}

void Recorder::comment(const std::string& text) {
  end_run();
  write_("# " + text + '\n');
  dirty_ = true;
}

void Recorder::flush() {
  end_run();
  if (!dirty_) return;
  if (flush_) flush_();
  dirty_ = false;
}

bool may_record_to(const std::string& path, std::string* why) {
  // The first line is all that tells a recording; a link is followed to
  // what it names, and a named pipe is refused without waiting on it.
  const std::string header = std::string("# ") + kRecordingHeader + "\n";
  std::string first;
  std::string words;
  const core::ReadResult read = core::read_file(path.c_str(), header.size(), core::Longer::kReadPart, &first, &words);
  if (read == core::ReadResult::kRead && (first.empty() || first == header)) return true;
  if (read == core::ReadResult::kCannotOpen) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return true;
    *why = "cannot record to " + path + ": " + words;
    return false;
  }
  *why = path + " exists and is not a recording of glyphster; it is left as it is";
  return false;
}

}  // namespace host
