// The export formats of glyphster-fnt, one entry each in one table, and the
// options they take, one entry each in another. The usage line, `export
// --help`, the error messages that list formats, which option a format
// refuses and each option's default all come from these two tables, so a
// new format or option is one entry (and its write function).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tools/fnt/fnt.h"

namespace fnt {

// The files of one export in the order they are written: each its path and
// its bytes. A file that names another comes after it.
using ExportFiles = std::vector<std::pair<std::string, std::string>>;

// An option of `export` besides -o and --format.
enum class Opt { kNone, kSpacing, kBaseline, kName, kScale, kColour, kPalette };

struct OptionEntry {
  Opt id;
  const char* flag;     // "--spacing"
  const char* value;    // its value in the help ("N"); nullptr: a flag that takes none
  int lo, hi;           // a number's range; lo > hi: the value is text
  const char* meaning;  // what it does, for the formats that take it with no meaning of their own
  const char* fallback; // its default as typed; nullptr: none, `unset` holds
  const char* unset;    // what holds without a value, for the help
  const char* gives;    // what it gives, for the refusal of a format that takes it only with another
  // Where the value goes: one of these is set.
  int ExportOptions::*number;
  std::string ExportOptions::*text;
  bool ExportOptions::*on;
};

// How a format takes an option.
struct FormatOption {
  Opt id = Opt::kNone;
  const char* fallback = nullptr;  // the default, as typed on the command line; nullptr: the option's own
  const char* meaning = nullptr;   // this format's meaning, when not the option's usual one
  Opt only_with = Opt::kNone;      // taken only together with this option
};

constexpr std::size_t kMostOptions = 8;

struct Format {
  const char* name;       // --format NAME
  const char* extension;  // of its file ("bdf"); "" for a folder
  const char* summary;    // one sentence for the help's list of formats
  const char* manual;     // its paragraph in glyphster-fnt(1)'s FORMATS, in scdoc
  FormatOption options[kMostOptions];  // the rest kNone; no allocation before main
  bool keeps_slot0;       // writes slot 0, which the formats keyed by Unicode leave out
  bool folder;            // OUT is a folder the files go into
  bool sized;             // a font drawn at any size, its em the set's line
  // The files of the export of `fonts` to `out` (a folder for a folder format).
  ExportFiles (*write)(const Font& font, const ExportOptions& o, const std::string& out);
  // What the command prints once the files are written (null: nothing).
  std::string (*says)(const Font& font, const ExportOptions& o, const std::string& out) = nullptr;
  bool by_slot = false;   // shows one set's 256 slots by code: takes one font file only
};

// Every option, in the order the help lists them.
std::span<const OptionEntry> Options();
// Every format, in the order the help lists them.
std::span<const Format> Formats();

const OptionEntry* FindOption(const std::string& flag);
const Format* FindFormat(const std::string& name);
// How `f` takes `id`, or nullptr when it does not.
const FormatOption* TakesOption(const Format& f, Opt id);

// The format names: "bdf|psf|...", "bdf, psf, ... or web".
std::string FormatNames(const char* separator, const char* last);
// The names of the formats `pick` holds for, "bdf, psf and png" (empty when none).
std::string NamesWhere(bool (*pick)(const Format&), const char* separator, const char* last);

// `text` as lines of help: the first after `head` (padded to `indent`
// columns), the others indented by `indent`, none wider than 79 columns.
std::string HelpLines(const std::string& head, std::size_t indent, const std::string& text);

// `export --help`.
std::string ExportHelp();

// Sets `o` from the option's value as given (on the command line, or a
// format's default); false when a number is out of its range.
bool ApplyOption(const OptionEntry& option, const std::string& value, ExportOptions* o);

}  // namespace fnt
