// The screen helpers the editor's commands share: the split area's status
// and size lines, the picture area, the mouse window of the box.
#pragma once

#include <cstdint>

// The size line in the split area.
void PrintBoxSize(const char* format_x, const char* format_y);
// The status line in the split area: cleared whole, so that no end of a
// longer earlier text is left behind, then the text in white on colour 0.
void PrintStatus(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Clears the picture area of a page: every column of the rows the screen
// shows above the split area.
void ClearPictureArea(std::uint16_t page);
// The mouse window for the current box size.
void SetMouseWindow();
