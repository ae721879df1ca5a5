// What the web host asks of the page it runs in: the functions of
// web_page.js, the page's side of the host.
#pragma once

#include <cstdint>

extern "C" {
// Draws `rows` rows of `width` pixels (R, G, B, A bytes) on the canvas,
// from row `y` down.
void page_show_rows(const std::uint32_t* rgba, int width, int y, int rows);
// Returns once input has arrived (the page calls web_input_arrived). The
// program sleeps meanwhile: nothing runs, no frame is asked for.
void page_wait_input();
// F4 saved the font file `name` (UTF-8) at `path`: the page offers it.
void page_file_saved(const char* path, const char* name);
// A file command did not load or save `name`; `message` is the screen's.
void page_file_failed(const char* command, const char* name, const char* message);
}
