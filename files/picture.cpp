// Picture import and the palette bar.
#include <cstdio>
#include <cstring>
#include <string>

#include "GAMEDEV/gamedev.h"
#include "core/memory_use.h"
#include "LIBRARY/XLIB/XPRINTF.h"
#include "LIBRARY/XLIB/xlib.h"
#include "core/console.h"
#include "core/picture_file.h"
#include "core/png_picture.h"
#include "core/read_file.h"
#include "core/shown_background.h"
#include "editor/editor.h"
#include "editor/reports.h"
#include "editor/screen.h"
#include "files/files.h"
#include "platform/machine/dosfiles.h"
#include "core/heap.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/run_inputs.h"

namespace {
constexpr int kTextX = 10;
constexpr int kHintY = 60, kPromptY = 50, kMessageY = 100;
constexpr int kWhite = 255;
// A PNG is read whole under the same bound as a PCX.
constexpr std::size_t kMaxPictureFileBytes = core::kMaxPcxFileBytes;

// After a message on the prompt page: a key, and the old picture comes back.
void Abandon() {
  machine::read_key();
  x_page_flip(0, 0);
}

// A refused picture: the message on the prompt page, told to the host too,
// then a key and the old picture.
void Refuse(const char* text) {
  x_printf(kTextX, kMessageY, VisiblePageOffs, kWhite, "%s", text);
  FileCommandFailed("F2", text);
  Abandon();
}

// The host's name of a typed name when a file of it can be opened.
bool Found(const char* typed, std::string* name) {
  return machine::host_file_name(typed, name) && machine::can_open_for_reading(name->c_str());
}

// The largest PCX picture the page takes, as the DOS kit's did. One that
// does not fit is refused from its header.
core::PictureLimits Page() {
  core::PictureLimits page;
  page.max_width = kPageWidth;
  page.max_height = kPageHeight;
  return page;
}

// The largest PNG picture: as large as glyphster-fnt cut takes, shown a
// part at a time.
constexpr core::PictureLimits kSheet = core::kSheetLimits;

// What the screen says of a picture refused; memory running out ends the
// program.
void Word(const core::PictureRefusal& r, char* refused, std::size_t room) {
  const bool png = r.kind == core::PictureKind::kPng;
  const core::PictureLimits limits = png ? kSheet : Page();
  switch (r.why) {
    case core::PictureRefusal::kNone: break;
    case core::PictureRefusal::kNoMemory: core::OutOfMemory("picture");
    case core::PictureRefusal::kBad: std::snprintf(refused, room, "BAD %s FILE: %s", png ? "PNG" : "PCX", r.reason); break;
    case core::PictureRefusal::kTooLarge:
      if (r.width > limits.max_width || r.height > limits.max_height)
        std::snprintf(refused, room, "PICTURE TOO LARGE: %u x %u, at most %u x %u", r.width, r.height, limits.max_width,
                      limits.max_height);
      else
        std::snprintf(refused, room, "PICTURE TOO LARGE: %u x %u, at most %zu pixels", r.width, r.height,
                      limits.max_pixels);
      break;
    case core::PictureRefusal::kTooManyColours:
      std::snprintf(refused, room, "TOO MANY COLOURS: %lu, at most 255 besides the background", r.colours);
      break;
  }
}
}  // namespace

bool PicColours[256] = {};

void SetDisplayPalette(const unsigned char* pal, const bool* used) {
  SetVGAPaletteBlock(pal, 0, 256);
  unsigned char dark[3];
  if (core::DarkBackground(pal, used, dark)) x_set_rgb(0, dark[0], dark[1], dark[2]);
  x_set_rgb(kWhite, 255, 255, 255);
}

core::LINEAR_BITMAP* LoadPcxPicture(const std::string& name, unsigned char* pal, char* refused, std::size_t room) {
  core::PictureRefusal refusal;
  core::LINEAR_BITMAP* Image = nullptr;
  {
    const core::MemoryUse use("picture");
    Image = LoadPCX(name.c_str(), pal, &refusal, Page());
  }
  if (!Image) Word(refusal, refused, room);
  return Image;
}

core::LINEAR_BITMAP* LoadPngPicture(const std::string& name, unsigned char* pal, char* refused, std::size_t room) {
  const core::MemoryUse use("picture");
  std::string bytes;
  // The size from the header first: a picture that cannot be shown is
  // refused having read no more than that.
  core::PictureRefusal refusal;
  switch (core::read_picture_file(name.c_str(), kMaxPictureFileBytes, core::PictureFormat::kPng, {Page(), kSheet},
                                  &bytes, &refusal, nullptr)) {
    case core::ReadResult::kRead: break;
    case core::ReadResult::kRefused: Word(refusal, refused, room); return nullptr;
    case core::ReadResult::kCannotOpen:
    case core::ReadResult::kNotAFile: std::snprintf(refused, room, "BAD PNG FILE: cannot be opened"); return nullptr;
    case core::ReadResult::kTooLarge: std::snprintf(refused, room, "BAD PNG FILE: file too large"); return nullptr;
    case core::ReadResult::kCannotRead: std::snprintf(refused, room, "BAD PNG FILE: cannot be read"); return nullptr;
  }
  core::Picture picture;
  refusal = core::DecodePicture(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                core::PictureFormat::kPng, {Page(), kSheet}, &picture);
  if (refusal) {
    Word(refusal, refused, room);
    return nullptr;
  }
  core::LINEAR_BITMAP* Image = PictureBitmap(picture);
  if (!Image) core::OutOfMemory("picture");
  std::memcpy(pal, picture.palette, sizeof picture.palette);
  return Image;
}

void ShowPicture(core::LINEAR_BITMAP* Image, const unsigned char* loaded, const char* status) {
  core::PLANAR_BITMAP* planar = LinearToPlanar(Image);
  const int width = Image->Width, height = Image->Height;
  bool colours[256] = {};
  const unsigned char* pixels = core::BitmapData(Image);
  for (std::size_t i = 0, n = std::size_t{Image->Width} * Image->Height; i < n; ++i) colours[pixels[i]] = true;
  core::FreeBitmap(Image);
  if (!planar) core::OutOfMemory("picture");
  PicWidth = width;
  PicHeight = height;
  std::memcpy(PicColours, colours, sizeof PicColours);
  if (Pic) core::FreeBitmap(Pic);
  Pic = planar;
  ViewX = ViewY = 0;
  std::memcpy(Pal, loaded, sizeof Pal);

  DrawView(HiddenPageOffs);
  SetDisplayPalette(Pal, PicColours);
  PrintStatus("%s", status);
  palette();
  x_page_flip(0, 0);
}

void LoadPictureCommand() {
  ClearPictureArea(HiddenPageOffs);
  x_page_flip(0, 0);
  x_printf(kTextX, kHintY, VisiblePageOffs, kWhite, "DO NOT include extension!");
  GetFile("PCX file to load (no extension): ", kTextX, kPromptY, ".pcx");

  // The PCX of the name when there is one, else its PNG.
  std::string name;
  bool png = false;
  if (!Found(filename, &name)) {
    char other[sizeof filename];
    const std::size_t n = std::strlen(filename);
    png = n >= 4 && std::strcmp(filename + n - 4, ".pcx") == 0;
    if (png) {
      std::memcpy(other, filename, n - 4);
      std::strcpy(other + n - 4, ".png");
      png = Found(other, &name);
    }
    if (!png) return Refuse("FILE NOT LOADED!!!!! Try without extension!");
    std::strcpy(filename, other);
  }

  // Nothing the editor holds changes until the picture is known to be good:
  // its palette goes to Pal only then.
  unsigned char loaded[sizeof Pal];
  char refused[128] = "";
  machine::note_input(name.c_str(), "a picture F2 read");
  core::LINEAR_BITMAP* Image = png ? LoadPngPicture(name, loaded, refused, sizeof refused)
                             : LoadPcxPicture(name, loaded, refused, sizeof refused);
  if (!Image) return Refuse(refused);
  char status[100];
  char format[100];
  LoadedStatus(png ? kPngLoaded : kPcxLoaded, Image->Width, Image->Height, format, sizeof format);
  std::snprintf(status, sizeof status, format, filename);
  ShowPicture(Image, loaded, status);
}

void palette() {
  // Two rows of bars two pixels wide; the second starts again at colour 127.
  for (int i = 0; i <= 127; ++i) x_rect_fill(1 + 2 * i, 1, 3 + 2 * i, 10, SplitScrnOffs, i);
  for (int i = 127; i <= 255; ++i) x_rect_fill(1 + 2 * (i - 127), 11, 3 + 2 * (i - 127), 20, SplitScrnOffs, i);
}
