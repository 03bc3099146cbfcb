// scrtool info: what each file is. A screen image gets the one line the
// viewer's words give it; art gets its kind and size, then every SAUCE
// field and comment, and for XBin its font and palette. --json gives the
// same as one object per file. Text from a file is shown as the glyphs of
// code page 437 (as UTF-8) and file names made safe, so no byte of either
// reaches the terminal raw.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "art/art_text.h"
#include "art/canvas.h"
#include "authoring/safe_text.h"
#include "authoring/screen_composer.h"
#include "pcscreen/cell_store.h"
#include "pcscreen/cp437.h"
#include "screenlib/image_layout.h"
#include "scrtool_internal.h"

namespace scrtool {
namespace {

int RunInfo(const CommandLine& line);

}  // namespace

// info: what the viewer would say of each file.
const CommandEntry kInfoCommand = {
    .Name = "info",
    .Forms = {{"scrtool info [--json] FILE...", "kind, size, SAUCE and length"}},
    .About = "Prints one line per screen image: its name, the kind the viewer reports\n"
             "(compressed screen, compressed block, binary screen or unknown), the variant, a\n"
             "block's size and placement (0-based column and row), and the file's length in\n"
             "bytes. For art (ANSI, text, BinaryText, XBin) the line gives its kind, its width\n"
             "and height in cells and its length, and the lines under it every field of its\n"
             "SAUCE record with the comment lines, and for XBin the font height and whether\n"
             "it has a palette and a font of its own. Text from the file is shown as the\n"
             "glyphs of code page 437.\n",
    .Options = {{Option::Json, "one JSON object per file (an array for several files),\n"
                               "with the keys that man scrtool lists"},
                {Option::AnsiArt},
                {Option::BinaryText},
                {Option::Width},
                {Option::XBin}},
    .Notes = "A file is told by its content, then SAUCE, then its name: a screen image (a tag,\n"
             "or 4000 bytes not named .ans, .asc, .diz or .nfo), the XBin signature, SAUCE's\n"
             "data type, the name (.ans, .asc, .diz, .nfo; .bin; .xb), escape sequences.\n",
    .IsSingleFile = false,
    .IsImageOutput = false,
    .Run = RunInfo,
    .IsArchiveOpened = true,
};

namespace {

art::Canvas Canvas;  // 20 MB: static, never on the stack
art::LoadReport Report;  // what the art loader said of the file being described

// What a screen image's header says, for its line and its object.
struct ImageFacts {
  screenlib::ImageKind Kind;
  bool IsRotated;
  pcscreen::CellRect Placement;
  uint64_t FileLength;
};

// SAUCE's names for its data types, by number.
constexpr const char* kDataTypeNames[] = {"none", "character", "bitmap", "vector", "audio",
                                          "BinaryText", "XBin", "archive", "executable"};
// SAUCE's names for the file types of character data, by number.
constexpr const char* kCharacterFileNames[] = {"ASCII", "ANSi", "ANSiMation", "RIP script", "PCBoard",
                                               "Avatar", "HTML", "source", "TundraDraw"};
// Letter spacing and aspect ratio, flags bits 1-2 and 3-4.
constexpr const char* kLetterSpacingNames[] = {"legacy", "8 pixels", "9 pixels", "invalid"};
constexpr const char* kAspectRatioNames[] = {"legacy", "stretched", "square", "invalid"};

const char* NameDataType(uint8_t type) {
  return type < sizeof kDataTypeNames / sizeof kDataTypeNames[0] ? kDataTypeNames[type] : "unknown";
}

const char* NameFileType(const art::SauceRecord& sauce) {
  if (sauce.DataType == 1 && sauce.FileType < sizeof kCharacterFileNames / sizeof kCharacterFileNames[0]) {
    return kCharacterFileNames[sauce.FileType];
  }
  return nullptr;
}

const char* NameLetterSpacing(uint8_t flags) { return kLetterSpacingNames[(flags >> 1) & 3]; }
const char* NameAspectRatio(uint8_t flags) { return kAspectRatioNames[(flags >> 3) & 3]; }

// The face a canvas is drawn in, as SAUCE names it.
const char* NameFontFace(art::FontFace face) {
  switch (face) {
    case art::FontFace::Vga: return "IBM VGA";
    case art::FontFace::Ega: return "IBM EGA";
    case art::FontFace::Cga: return "IBM VGA50";
    case art::FontFace::Own: return "its own";
  }
  return "";
}

// Prints `text` as a JSON string: quotes, backslashes and controls escaped.
void PrintJsonString(const char* text) {
  std::putchar('"');
  for (const char* at = text; *at != '\0'; ++at) {
    const auto byte = static_cast<unsigned char>(*at);
    if (byte == '"' || byte == '\\') {
      std::printf("\\%c", byte);
    } else if (byte < 0x20 || byte == 0x7F) {
      std::printf("\\u%04x", byte);
    } else {
      std::putchar(byte);
    }
  }
  std::putchar('"');
}

// Prints code page 437 text from a file as a JSON string of its glyphs.
void PrintJsonCp437(const char* text) {
  char shown[art::kMaxShownCp437];
  art::FormatCp437Text(text, shown, sizeof shown);
  PrintJsonString(shown);
}

// Whether a character could act on a terminal or turn text around: the C0
// and C1 controls, DEL, the bidirectional marks and the line separators.
bool IsControlCharacter(char32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F) || codePoint == 0x061C ||
         codePoint == 0x200E || codePoint == 0x200F || (codePoint >= 0x2028 && codePoint <= 0x202E) ||
         (codePoint >= 0x2066 && codePoint <= 0x2069);
}

// Prints a file name as the JSON string of the name as given, so that it
// names the file on disk: valid UTF-8 passes, quotes, backslashes and
// controls are escaped (\uXXXX, so no byte of them reaches a terminal), and
// a byte that is not UTF-8 becomes U+FFFD, with "file_is_utf8": false after
// the name to say the name was changed.
void PrintJsonName(const char* path) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(path);
  const size_t length = std::strlen(path);
  bool isUtf8 = true;
  std::putchar('"');
  for (size_t at = 0; at < length;) {
    char32_t codePoint = 0;
    const size_t taken = pcscreen::DecodeUtf8(bytes + at, length - at, codePoint);
    if (taken == 0) {
      std::fputs("\\ufffd", stdout);
      isUtf8 = false;
      ++at;
      continue;
    }
    if (codePoint == '"' || codePoint == '\\') {
      std::printf("\\%c", static_cast<char>(codePoint));
    } else if (IsControlCharacter(codePoint)) {
      std::printf("\\u%04x", static_cast<unsigned>(codePoint));
    } else {
      std::fwrite(bytes + at, 1, taken, stdout);
    }
    at += taken;
  }
  std::putchar('"');
  if (!isUtf8) std::printf(", \"file_is_utf8\": false");
}

// What the header of the screen image in Canvas says, from the bytes the loader read.
ImageFacts FindImageFacts() {
  ImageFacts facts = {};
  facts.FileLength = Canvas.ByteCount;
  facts.Kind = authoring::DetectKind(Canvas.Image, facts.IsRotated);
  if (facts.Kind == screenlib::CompressedBlock) facts.Placement = screenlib::ReadBlockHeader(Canvas.Image.Bytes);
  return facts;
}

// The line of a screen image (or a file no rule knows), as the viewer names it.
void PrintImageLine(const char* path, const ImageFacts& facts) {
  char name[authoring::kSafeNameCapacity];
  authoring::FormatSafeText(path, name, sizeof name);
  char details[96] = "";
  if (facts.Kind == screenlib::CompressedScreen) {
    std::snprintf(details, sizeof details, ", %s", facts.IsRotated ? "rotated" : "plain");
  } else if (facts.Kind == screenlib::CompressedBlock) {
    const pcscreen::CellRect& placement = facts.Placement;
    std::snprintf(details, sizeof details, ", %s, %d x %d at column %d, row %d", facts.IsRotated ? "rotated" : "plain",
                  placement.Width, placement.Height, placement.Left, placement.Top);
  }
  std::printf("%s: %s%s, %llu bytes\n", name, authoring::ImageKindName(facts.Kind), details,
              static_cast<unsigned long long>(facts.FileLength));
}

// The object of a screen image (or a file no rule knows).
void PrintImageObject(const char* path, const ImageFacts& facts) {
  std::printf("{\"file\": ");
  PrintJsonName(path);
  const bool isKnown = facts.Kind != screenlib::UnknownImage;
  std::printf(", \"kind\": \"%s\", \"image_kind\": \"%s\"", isKnown ? "screen image" : "unknown",
              authoring::ImageKindName(facts.Kind));
  if (isKnown) std::printf(", \"width\": 80, \"height\": 25");
  if (facts.Kind == screenlib::CompressedScreen || facts.Kind == screenlib::CompressedBlock) {
    std::printf(", \"variant\": \"%s\"", facts.IsRotated ? "rotated" : "plain");
  }
  if (facts.Kind == screenlib::CompressedBlock) {
    const pcscreen::CellRect& placement = facts.Placement;
    std::printf(", \"block\": {\"left\": %d, \"top\": %d, \"width\": %d, \"height\": %d}", placement.Left,
                placement.Top, placement.Width, placement.Height);
  }
  std::printf(", \"bytes\": %llu}", static_cast<unsigned long long>(facts.FileLength));
}

// Prints one line "  LABEL: VALUE" of code page 437 text, when it is not empty.
void PrintCp437Line(const char* label, const char* text) {
  if (text[0] == '\0') return;
  char shown[art::kMaxShownCp437];
  art::FormatCp437Text(text, shown, sizeof shown);
  std::printf("  %s: %s\n", label, shown);
}

// What info says of colours past the palette's 16.
const char* NameColourReach(art::ColourReach reach) {
  switch (reach) {
    case art::ColourReach::Xterm256: return "xterm's 256 colours, beyond the 16";
    case art::ColourReach::TrueColour: return "24-bit colours, beyond the 16";
    case art::ColourReach::Palette: break;
  }
  return "the 16 of the palette";
}

// The same as --json gives it.
const char* JsonColourReach(art::ColourReach reach) {
  switch (reach) {
    case art::ColourReach::Xterm256: return "256";
    case art::ColourReach::TrueColour: return "24-bit";
    case art::ColourReach::Palette: break;
  }
  return "16";
}

// The lines of a piece of art in Canvas.
void PrintArtLines(const char* path) {
  char name[authoring::kSafeNameCapacity];
  authoring::FormatSafeText(path, name, sizeof name);
  std::printf("%s: %s, %d x %d cells, %llu bytes\n", name, art::FileKindName(Canvas.Kind), Canvas.Width,
              Canvas.ArtHeight, static_cast<unsigned long long>(Canvas.ByteCount));
  // What png, html, ansi and view draw without options: the look they take.
  const art::CanvasLook look = art::ResolveLook(Canvas, {});
  std::printf("  drawn: %s font%s%s%s\n", NameFontFace(look.Face), look.IsNinePixel ? ", 9 pixels wide" : "",
              look.IsIce ? ", iCE colours" : "", look.HasOwnPalette ? ", its own palette" : "");
  if (Canvas.Reach != art::ColourReach::Palette) std::printf("  colours: %s\n", NameColourReach(Canvas.Reach));
  if (Canvas.HasMusic) std::printf("  music: ANSI music, not drawn\n");
  if (Canvas.IsAnsimation) std::printf("  an ansimation: it draws over its screen; png --baud N animates it\n");
  if (Canvas.Kind == art::FileKind::XBin) {
    std::printf("  XBin: font %d pixels high, %s palette, %s, %s\n", Canvas.XBinFontHeight,
                Canvas.HasOwnPalette ? "its own" : "the VGA's",
                Canvas.Font.Face == art::FontFace::Own
                    ? (Canvas.Font.GlyphCount == 512 ? "its own font of 512 characters"
                                                     : "its own font of 256 characters")
                    : "the VGA's font",
                Canvas.IsXBinCompressed ? "compressed" : "not compressed");
  }
  const art::SauceRecord& sauce = Canvas.Sauce;
  if (!sauce.IsPresent) {
    std::printf("  SAUCE: none\n");
    return;
  }
  PrintCp437Line("title", sauce.Title);
  PrintCp437Line("author", sauce.Author);
  PrintCp437Line("group", sauce.Group);
  PrintCp437Line("date", sauce.Date);
  const char* fileType = NameFileType(sauce);
  std::printf("  data type: %d (%s), file type: %d", sauce.DataType, NameDataType(sauce.DataType), sauce.FileType);
  if (fileType != nullptr) std::printf(" (%s)", fileType);
  std::printf("\n  stated: %d x %d, file size %lu\n", sauce.TypeInfo[0], sauce.TypeInfo[1],
              static_cast<unsigned long>(sauce.FileSize));
  std::printf("  flags: iCE %s, letter spacing %s, aspect ratio %s\n", (sauce.Flags & 1) != 0 ? "on" : "off",
              NameLetterSpacing(sauce.Flags), NameAspectRatio(sauce.Flags));
  PrintCp437Line("font", sauce.FontName);
  if (Canvas.Font.IsUnknownName) std::printf("  (a font scrtool does not have: drawn in IBM VGA)\n");
  for (int i = 0; i < sauce.CommentCount; ++i) PrintCp437Line("comment", sauce.Comments[i]);
  if (sauce.CommentCount < sauce.DeclaredComments) {
    std::printf("  comments: %d stated, no comment block found\n", sauce.DeclaredComments);
  }
}

// The object of a piece of art in Canvas.
void PrintArtObject(const char* path) {
  std::printf("{\"file\": ");
  PrintJsonName(path);
  std::printf(", \"kind\": \"%s\", \"width\": %d, \"height\": %d, \"bytes\": %llu", art::FileKindName(Canvas.Kind),
              Canvas.Width, Canvas.ArtHeight, static_cast<unsigned long long>(Canvas.ByteCount));
  std::printf(", \"font\": \"%s\", \"nine_pixel\": %s, \"ice\": %s, \"own_palette\": %s",
              NameFontFace(Canvas.Font.Face), Canvas.Font.IsNinePixel ? "true" : "false",
              Canvas.IsIce ? "true" : "false", Canvas.HasOwnPalette ? "true" : "false");
  std::printf(", \"colours\": \"%s\", \"music\": %s", JsonColourReach(Canvas.Reach),
              Canvas.HasMusic ? "true" : "false");
  std::printf(", \"ansimation\": %s", Canvas.IsAnsimation ? "true" : "false");
  if (Canvas.Kind == art::FileKind::XBin) {
    const bool hasFont = Canvas.Font.Face == art::FontFace::Own;
    std::printf(", \"xbin\": {\"font_height\": %d, \"own_palette\": %s, \"own_font\": %s, \"glyphs\": %d, "
                "\"compressed\": %s}",
                Canvas.XBinFontHeight, Canvas.HasOwnPalette ? "true" : "false", hasFont ? "true" : "false",
                hasFont ? Canvas.Font.GlyphCount : 256, Canvas.IsXBinCompressed ? "true" : "false");
  }
  const art::SauceRecord& sauce = Canvas.Sauce;
  if (!sauce.IsPresent) {
    std::printf(", \"sauce\": null}");
    return;
  }
  std::printf(", \"sauce\": {\"title\": ");
  PrintJsonCp437(sauce.Title);
  std::printf(", \"author\": ");
  PrintJsonCp437(sauce.Author);
  std::printf(", \"group\": ");
  PrintJsonCp437(sauce.Group);
  std::printf(", \"date\": ");
  PrintJsonCp437(sauce.Date);
  std::printf(", \"file_size\": %lu, \"data_type\": %d, \"data_type_name\": \"%s\", \"file_type\": %d",
              static_cast<unsigned long>(sauce.FileSize), sauce.DataType, NameDataType(sauce.DataType),
              sauce.FileType);
  const char* fileType = NameFileType(sauce);
  if (fileType != nullptr) std::printf(", \"file_type_name\": \"%s\"", fileType);
  std::printf(", \"tinfo\": [%d, %d, %d, %d], \"flags\": %d, \"ice\": %s, \"letter_spacing\": \"%s\", "
              "\"aspect_ratio\": \"%s\", \"font_name\": ",
              sauce.TypeInfo[0], sauce.TypeInfo[1], sauce.TypeInfo[2], sauce.TypeInfo[3], sauce.Flags,
              (sauce.Flags & 1) != 0 ? "true" : "false", NameLetterSpacing(sauce.Flags), NameAspectRatio(sauce.Flags));
  PrintJsonCp437(sauce.FontName);
  std::printf(", \"font_known\": %s, \"comments\": [", Canvas.Font.IsUnknownName ? "false" : "true");
  for (int i = 0; i < sauce.CommentCount; ++i) {
    if (i > 0) std::printf(", ");
    PrintJsonCp437(sauce.Comments[i]);
  }
  std::printf("]}}");
}

// Describes one file; false when it cannot be read (the problem printed, and in JSON an object with it).
bool DescribeFile(const CommandLine& line, const char* path) {
  art::LoadRequest request = MakeLoadRequest(line);
  request.HasRowWindow = false;
  const bool isLoaded = ReadFileCanvas(path, request, Canvas, Report);
  if (!Report.IsRead && !Report.IsOverReadLimit) {
    PrintMessage(Report.Problem);
    if (line.IsJson) {
      std::printf("{\"file\": ");
      PrintJsonName(path);
      std::printf(", \"error\": \"cannot be read\"}");
    }
    return false;
  }
  if ((isLoaded && Canvas.Kind == art::FileKind::ScreenImage) || Report.IsUnknownKind) {
    // A screen image, or a file no rule knows: the viewer's words, from what the programs read.
    const ImageFacts facts = FindImageFacts();
    if (line.IsJson) {
      PrintImageObject(path, facts);
    } else {
      PrintImageLine(path, facts);
    }
    WarnOfStreamDamage(path, Canvas.Image, facts.FileLength);
    return true;
  }
  if (!isLoaded) {
    PrintMessage(Report.Problem);
    if (line.IsJson) {
      std::printf("{\"file\": ");
      PrintJsonName(path);
      std::printf(", \"kind\": \"%s\", \"error\": ", art::FileKindName(Canvas.Kind));
      PrintJsonString(Report.Problem.Text);
      std::printf("}");
    }
    return false;
  }
  PrintLoadWarnings(Report);
  if (line.IsJson) {
    PrintArtObject(path);
  } else {
    PrintArtLines(path);
  }
  return true;
}

// scrtool info: each file described, in lines or as JSON.
int RunInfo(const CommandLine& line) {
  int code = kExitSuccess;
  const bool isArray = line.IsJson && line.FileCount > 1;
  if (isArray) std::printf("[");
  for (int i = 0; i < line.FileCount; ++i) {
    if (isArray && i > 0) std::printf(",\n ");
    if (!DescribeFile(line, line.Files[i])) code = kExitBadFile;
  }
  if (isArray) std::printf("]");
  if (line.IsJson) std::printf("\n");
  return FinishStandardOutput(code);
}

}  // namespace
}  // namespace scrtool
