// The fonts of other programs that glyphster-fnt reads: one table of
// importers (name, how a file's content is told apart, the reader, the
// options it takes), from which `import`'s help and its dispatch come, and
// the reading of any of them into the one in-memory model.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/bitmap_font.h"
#include "core/codepage.h"
#include "tools/fnt/fnt.h"

namespace fnt {

struct ImportRequest {
  int size = 0;                         // --size: pixels, 0 when not given
  char32_t first = 0, last = 0x10FFFF;  // --range
  bool range = false;
  // --codepage: the slots by this code page's codes; null: code page 437's.
  const core::codepage::CodePage* page = nullptr;
};

struct Importer {
  const char* name;     // as the help and `info` name it
  const char* what;     // what it reads, for the help
  const char* content;  // how a file is recognised, for the help
  bool (*recognise)(const unsigned char* data, std::size_t size);
  // Reads the font at `path` from its bytes; fails (status 1) with one line.
  // Other files it reads (a BMFont's pages) go into *inputs.
  void (*read)(const std::string& path, const std::string& bytes, const ImportRequest& request, core::BitmapFont* font,
               std::vector<Input>* inputs);
  const char* options[2];  // the options of `import` it takes besides -o, --range and --codepage; the rest null
};
extern const Importer kImporters[];
extern const std::size_t kImporterCount;

// The importers' names: "BDF, PCF, ... or OpenType".
std::string ImporterNames();
// Whether `im` takes the import option `flag` (--size).
bool ImporterTakes(const Importer& im, const std::string& flag);

// Whether the file's first bytes are those of glyphster's own font file.
bool IsFntHeader(const unsigned char* header, std::size_t header_bytes);
// Whether the file's first bytes (kForeignHeaderBytes of them, or all of a
// shorter file) are those of a font an importer reads, or of a gzipped file.
constexpr std::size_t kForeignHeaderBytes = 16;
bool IsForeignFontHeader(const unsigned char* header, std::size_t header_bytes);

// Reads the font at `path`, gzipped or not, through the importer its content
// names; fails (status 1) when none does, or when its reader refuses it.
// What it read is added to *inputs (when given). *importer (when given) is
// the one that read it.
core::BitmapFont ReadForeignFont(const std::string& path, const ImportRequest& request, std::vector<Input>* inputs,
                                 const Importer** importer = nullptr);
// The same for bytes already read.
core::BitmapFont ReadForeignFontBytes(const std::string& path, std::string bytes, const ImportRequest& request,
                                      std::vector<Input>* inputs, const Importer** importer = nullptr);

}  // namespace fnt
