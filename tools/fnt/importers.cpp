// The table of importers and the reading of a font file of another program:
// read whole through the bounded reader, unpacked when gzipped (with a limit
// on what it unpacks to), then read by the importer its content names.
#include "tools/fnt/importers.h"

#include <cstring>
#include <filesystem>

#include "core/bdf_font.h"
#include "core/bmfont_font.h"
#include "core/gunzip.h"
#include "core/pcf_font.h"
#include "core/psf_font.h"
#include "core/sfnt_font.h"

namespace fnt {

namespace {

// A view of the string's own storage, not a copy: it holds while the string is neither changed nor
// destroyed, so ReadForeignFontBytes takes it anew once the unpacked bytes have replaced the
// gzipped ones.
const unsigned char* Data(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Ends the command through Fail with status 1, so a reader that calls it needs no return, and a
// font it refused never gets back to the caller half filled.
[[noreturn]] void Refuse(const std::string& path, const char* format, const std::string& why) {
  Fail(kFailed, "%s is not a usable %s font (%s)", path.c_str(), format, why.c_str());
}

// The signature is the one the table's `read` pointers share. The unnamed parameters are the
// request and the inputs, which this format has no use for: it is one file, and its range is not
// applied here.
void ReadBdf(const std::string& path, const std::string& bytes, const ImportRequest&, core::BitmapFont* font,
             std::vector<Input>*) {
  std::string why;
  if (!core::ReadBdf(Data(bytes), bytes.size(), font, &why)) Refuse(path, "BDF", why);
}

void ReadPcf(const std::string& path, const std::string& bytes, const ImportRequest&, core::BitmapFont* font,
             std::vector<Input>*) {
  std::string why;
  if (!core::ReadPcf(Data(bytes), bytes.size(), font, &why)) Refuse(path, "PCF", why);
}

void ReadPsf(const std::string& path, const std::string& bytes, const ImportRequest&, core::BitmapFont* font,
             std::vector<Input>*) {
  std::string why;
  if (!core::ReadPsf(Data(bytes), bytes.size(), font, &why)) Refuse(path, "PSF", why);
}

// The one reader here that looks at the request. A size of 0 is passed on as it is and means that
// none was given; the range goes along, so the core reader knows which characters are asked for.
void ReadSfnt(const std::string& path, const std::string& bytes, const ImportRequest& request, core::BitmapFont* font,
              std::vector<Input>*) {
  core::SfntRequest r;
  r.size = request.size;
  r.first = request.first, r.last = request.last;
  std::string why;
  if (!core::ReadSfnt(Data(bytes), bytes.size(), r, font, &why)) Refuse(path, "OpenType", why);
}

// The descriptor, then each page beside it, read as pictures are.
void ReadBmfont(const std::string& path, const std::string& bytes, const ImportRequest&, core::BitmapFont* font,
                std::vector<Input>* inputs) {
  std::string why;
  core::BmfontDescriptor d;
  if (!core::ReadBmfontDescriptor(Data(bytes), bytes.size(), &d, &why)) Refuse(path, "BMFont", why);
  // One picture per page of the descriptor, at the same index, since BuildBmfont gets both lists
  // side by side.
  std::vector<core::Picture> pages(d.pages.size());
  // Empty for a descriptor named without a folder; joining a page to it then gives the page's bare
  // name, relative to the working folder as the descriptor is.
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  for (std::size_t i = 0; i < d.pages.size(); ++i) {
    // A page without a name is passed over but keeps its empty picture, so that the pages after it
    // stay at their own index.
    if (d.pages[i].empty()) continue;
    // A page is a file beside the descriptor, or in a folder under it.
    if (!core::IsPlainPageName(d.pages[i]))
      Fail(kFailed, "%s names the page \"%s\", which is not in its folder", path.c_str(), d.pages[i].c_str());
    // Joined only after the name was checked: with an absolute name on its right, the path
    // operator would drop `folder` altogether.
    const std::string page = (folder / d.pages[i]).string();
    const core::PictureRefusal r = ReadPicture(page, core::kBmfontPageLimits, &pages[i]);
    // Every case but kNone ends the command, so behind the switch pages[i] holds a picture that
    // was read within the limits.
    switch (r.why) {
      case core::PictureRefusal::kNone:
        break;
      case core::PictureRefusal::kNoMemory:
        Fail(kFailed, "out of memory reading %s", page.c_str());
      case core::PictureRefusal::kTooManyColours:
        Fail(kFailed, "the page %s has %lu colours besides its background; a .fnt holds at most 255", page.c_str(),
             r.colours);
      case core::PictureRefusal::kTooLarge:
        Fail(kFailed, "the page %s is %u x %u pixels, larger than a font's page (%u x %u)", page.c_str(), r.width,
             r.height, core::kBmfontPageLimits.max_width, core::kBmfontPageLimits.max_height);
      case core::PictureRefusal::kBad:
        Fail(kFailed, "the page %s is not a usable picture (%s)", page.c_str(), r.reason);
    }
    if (inputs) inputs->push_back({page, "a page of the font being imported"});
  }
  if (!core::BuildBmfont(d, pages, font, &why)) Refuse(path, "BMFont", why);
}

// Single characters rather than a string literal: sizeof is then 3, where "GSX" would count its
// ending zero and make IsFntHeader compare a fourth byte.
constexpr unsigned char kFntSignature[] = {'G', 'S', 'X'};

}  // namespace

// The order counts: the first entry whose `recognise` accepts the bytes reads the file. It is also
// the order of the names in help and messages. `{}` leaves both option places null, which
// ImporterTakes skips.
const Importer kImporters[] = {
    {"BDF", "BDF 2.1, X11's text bitmap fonts", "starts with STARTFONT", core::IsBdf, ReadBdf, {}},
    {"PCF", "PCF, X11's compiled bitmap fonts (bdftopcf's output)", "PCF's signature", core::IsPcf, ReadPcf, {}},
    {"PSF", "PSF1 and PSF2 console fonts with their Unicode tables", "PSF1's or PSF2's signature", core::IsPsf, ReadPsf,
     {}},
    {"BMFont", "AngelCode BMFont text descriptors with their PNG pages beside them", "starts with \"info \"",
     core::IsBmfont, ReadBmfont, {}},
    {"OpenType", "TrueType and OpenType fonts (also OTB, collections, WOFF, WOFF2): a bitmap strike, or the outlines drawn by FreeType",
     "an sfnt, collection, WOFF or WOFF2 signature", core::IsSfnt, ReadSfnt, {"--size"}},
};
// Counted here because the header declares the array without its length, so sizeof works in this
// file alone.
const std::size_t kImporterCount = sizeof kImporters / sizeof kImporters[0];

// With the five entries: nothing before "BDF", ", " before the middle three, " or " before the
// fifth (i + 1 == 5). The first place is tested before the last, so a table of one entry would get
// no " or ".
std::string ImporterNames() {
  std::string names;
  for (std::size_t i = 0; i < kImporterCount; ++i)
    names += std::string(i == 0 ? "" : i + 1 == kImporterCount ? " or " : ", ") + kImporters[i].name;
  return names;
}

bool ImporterTakes(const Importer& im, const std::string& flag) {
  // Unused places are null, and comparing a string with a null pointer is undefined, hence the
  // test of `o` first.
  for (const char* o : im.options)
    if (o && flag == o) return true;
  return false;
}

// The length is tested first, so memcmp never reads past a file shorter than the signature; such a
// file is simply not a .fnt.
bool IsFntHeader(const unsigned char* header, std::size_t header_bytes) {
  return header_bytes >= sizeof kFntSignature && std::memcmp(header, kFntSignature, sizeof kFntSignature) == 0;
}

// A gzipped file counts whatever is in it, as nothing is unpacked here; whether it holds a font is
// found out in ReadForeignFontBytes.
bool IsForeignFontHeader(const unsigned char* header, std::size_t header_bytes) {
  if (core::IsGzip(header, header_bytes)) return true;
  for (std::size_t i = 0; i < kImporterCount; ++i)
    if (kImporters[i].recognise(header, header_bytes)) return true;
  return false;
}

core::BitmapFont ReadForeignFontBytes(const std::string& path, std::string bytes, const ImportRequest& request,
                                      std::vector<Input>* inputs, const Importer** importer) {
  // One layer is unpacked: a gzip inside a gzip goes to the table still packed.
  if (core::IsGzip(Data(bytes), bytes.size())) {
    std::string unpacked, why;
    // The limit is the one ReadForeignFont puts on the file itself, so a small archive cannot grow
    // past what an unpacked font may be.
    switch (core::Gunzip(Data(bytes), bytes.size(), core::kMaxFontBytes, &unpacked, &why)) {
      case core::GunzipResult::kOk:
        break;
      case core::GunzipResult::kNoMemory:
        Fail(kFailed, "out of memory unpacking %s", path.c_str());
      default:
        Fail(kFailed, "cannot unpack %s: %s", path.c_str(), why.c_str());
    }
    bytes = std::move(unpacked);
  }
  for (std::size_t i = 0; i < kImporterCount; ++i) {
    const Importer& im = kImporters[i];
    // The content decides, not the file's name; a .bdf that holds a PCF is read as PCF.
    if (!im.recognise(Data(bytes), bytes.size())) continue;
    // An option the reader does not take is refused rather than ignored.
    if (request.size && !ImporterTakes(im, "--size"))
      Fail(kUsage, "%s is a %s font, drawn at one size: --size does not apply to it", path.c_str(), im.name);
    core::BitmapFont font;
    im.read(path, bytes, request, &font, inputs);
    if (importer) *importer = &im;
    return font;
  }
  // No importer took it. Glyphster's own files are told apart for the sake of the message, and a
  // gzipped one gets here too, since the test is on the unpacked bytes.
  if (IsFntHeader(Data(bytes), bytes.size())) Fail(kFailed, "%s is a glyphster font file, not one to import", path.c_str());
  Fail(kFailed, "%s is not a font glyphster-fnt reads (%s)", path.c_str(), ImporterNames().c_str());
}

core::BitmapFont ReadForeignFont(const std::string& path, const ImportRequest& request, std::vector<Input>* inputs,
                                 const Importer** importer) {
  std::string bytes;
  ReadInput(path, core::kMaxFontBytes, false, &bytes);
  // Entered before the reader runs, so the font comes first in the list and a BMFont's pages after
  // it.
  if (inputs) inputs->push_back({path, "the font being imported"});
  return ReadForeignFontBytes(path, std::move(bytes), request, inputs, importer);
}

}  // namespace fnt
