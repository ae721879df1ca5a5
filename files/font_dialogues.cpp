// The F3 and F4 dialogues: loading and saving the glyph set by a typed name.
#include <cstdio>
#include <string>

#include "LIBRARY/XLIB/XPRINTF.h"
#include "LIBRARY/XLIB/xlib.h"
#include "LIBRARY/XLIB/xtext.h"
#include "editor/editor.h"
#include "editor/reports.h"
#include "editor/screen.h"
#include "files/files.h"
#include "platform/machine/dosfiles.h"
#include "platform/machine/run_inputs.h"
#include "platform/machine/keyboard.h"

namespace {
constexpr const char* kNotLoaded = "FILE NOT LOADED!!!!! Try without extension!";
constexpr const char* kNotSaved = "FILE NOT SAVED!!!!! Try without extension!";
}  // namespace

// Asks for a name and loads that font set. The prompt goes on a cleared page while the picture
// stays on the other, so the closing flip brings it back. LoadFontFile checks the whole file
// before installing it, so a refused file leaves the current glyphs and palette alone.
void LoadFontCommand() {
  ClearPictureArea(HiddenPageOffs);
  x_page_flip(0, 0);
  x_printf(10, 60, VisiblePageOffs, 255, "DO NOT include extension!");
  GetFile("FONT file to load (no extension): ", 10, 50, ".fnt");
  std::string name;
  if (!machine::host_file_name(filename, &name) || !machine::can_open_for_reading(name.c_str())) {
    x_printf(10, 100, VisiblePageOffs, 255, "%s", kNotLoaded);
    FileCommandFailed("F3", kNotLoaded);
    // Holds the message until a key is pressed, since the flip below hides this page.
    machine::read_key();
  } else {
    machine::note_input(name.c_str(), "a font file F3 read");
    // Null means loaded; otherwise the text says why.
    const char* why = LoadFontFile(name.c_str());
    if (why) {
      char text[100];
      std::snprintf(text, sizeof text, "FONT File %s not loaded: %s", filename, why);
      PrintStatus("%s", text);
      FileCommandFailed("F3", text);
    } else {
      PrintStatus(kFontLoaded, filename);
    }
  }
  x_page_flip(0, 0);
}

// Saves the glyph set once the user agrees. Here the flip comes before the clear, so the page
// wiped is the one already showing.
void SaveFontCommand() {
  x_page_flip(0, 0);
  ClearPictureArea(VisiblePageOffs);
  x_printf(10, 40, VisiblePageOffs, 255, "Save FONT set (Y/N)? ");
  x_printf(10, 50, VisiblePageOffs, 255, "Note that you can load the FONT file and");
  x_printf(10, 60, VisiblePageOffs, 255, "continue working on it later on.");
  // Zero is neither answer, so at least one key is read; only lower-case y or n ends the loop.
  std::uint8_t answer = 0;
  while (answer != 'y' && answer != 'n') answer = machine::read_key();
  x_char_put(answer, 101, 40, VisiblePageOffs, 255);
  if (answer == 'y') {
    GetFile("Save FONT file as (no extension): ", 10, 80, ".fnt");
    std::string name;
    // The name must be converted first: if that fails, the save is skipped and no file is touched.
    if (!machine::host_file_name(filename, &name) || !SaveFontFile(name.c_str())) {
      x_printf(10, 100, VisiblePageOffs, 255, "%s", kNotSaved);
      FileCommandFailed("F4", kNotSaved);
      machine::read_key();
    } else {
        PrintStatus("FONT File Saved to %s ", filename);
        FileCommandSaved("F4", name.c_str());
    }
  }
  x_page_flip(0, 0);
}
