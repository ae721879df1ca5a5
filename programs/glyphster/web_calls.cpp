// What the page asks of the editor besides keys and the pointer, while the
// editor sleeps between two of its passes: the glyph set as it is now, for
// the page's exports.
#include <emscripten/emscripten.h>

#include "files/files.h"

// Writes the glyph set and palette to `path` as F4 would; whether it did.
extern "C" EMSCRIPTEN_KEEPALIVE int web_write_glyph_set(const char* path) { return SaveFontFile(path) ? 1 : 0; }
