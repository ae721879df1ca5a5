// The file-name prompt, font files and picture import.
#pragma once

void GetFile(const char* String, int Row, int Col, const char* ext);

// Commands.
void LoadPictureCommand();  // F2
void LoadFontCommand();     // F3
void SaveFontCommand();     // F4
void palette();
