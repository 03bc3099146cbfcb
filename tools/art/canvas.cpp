// Reading any input into a Canvas: what the file is, decided by one table of
// rules in order, then the one reader that kind needs.
#include "tools/art/canvas.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pcscreen/cell_store.h"
#include "tools/authoring/ansi_reader.h"
#include "tools/authoring/binary_art.h"
#include "tools/authoring/image_file.h"
#include "tools/authoring/screen_composer.h"
#include "tools/authoring/screen_source.h"

namespace art {
namespace {

constexpr uint8_t kSauceCharacter = 1;
constexpr uint8_t kSauceAsciiFileType = 0;

uint8_t FileBytes[authoring::kMaxSourceBytes];
authoring::ImageBytes Image;
uint8_t Window[pcscreen::kScreenBytes];

// Whether `name` ends in `suffix`, in any case.
bool HasSuffix(const char* name, const char* suffix) {
  if (name == nullptr) return false;
  const size_t nameLength = std::strlen(name);
  const size_t suffixLength = std::strlen(suffix);
  return nameLength >= suffixLength && strcasecmp(name + nameLength - suffixLength, suffix) == 0;
}

bool IsTextName(const char* name) {
  return HasSuffix(name, ".ans") || HasSuffix(name, ".asc") || HasSuffix(name, ".diz") || HasSuffix(name, ".nfo");
}

bool HasEscapeSequence(const uint8_t* bytes, size_t length) {
  for (size_t i = 0; i + 1 < length; ++i) {
    if (bytes[i] == 0x1B && bytes[i + 1] == '[') return true;
  }
  return false;
}

void Fail(LoadProblem& problem, const char* message) {
  std::snprintf(problem.Message, sizeof problem.Message, "%s", message);
}

void StartCanvas(Canvas& canvas, FileKind kind) {
  canvas.Kind = kind;
  canvas.Width = 0;
  canvas.Height = 0;
  canvas.IsIce = false;
  canvas.HasOwnPalette = false;
  for (int colour = 0; colour < 16; ++colour) canvas.Palette[colour] = pcscreen::kVgaColours[colour].Exact;
  canvas.Font.Face = FontFace::Vga;
  canvas.Font.IsNinePixel = false;
  canvas.Font.IsUnknownName = false;
  canvas.Font.GlyphHeight = 16;
  canvas.Font.GlyphCount = 256;
  canvas.Sauce.IsPresent = false;
  canvas.Sauce.CommentCount = 0;
}

// Copies the 25 rows of the window at `fromRow` into the canvas (80 columns).
void TakeWindow(Canvas& canvas, int fromRow) {
  std::memcpy(canvas.Cells + static_cast<size_t>(fromRow) * pcscreen::kScreenColumns * 2, Window,
              sizeof Window);
}

}  // namespace

const char* FileKindName(FileKind kind) {
  switch (kind) {
    case FileKind::ScreenImage: return "screen image";
    case FileKind::Ansi: return "ANSI";
    case FileKind::PlainText: return "text";
    case FileKind::BinaryText: return "BinaryText";
    case FileKind::XBin: return "XBin";
    case FileKind::Unknown: break;
  }
  return "unknown";
}

FileKind DetectFileKind(const char* name, const uint8_t* bytes, size_t length, const char*& rule) {
  Image.Length = std::min(length, authoring::kMaxImageBytes);
  std::memcpy(Image.Bytes, bytes, Image.Length);
  bool isRotated = false;
  const screenlib::ImageKind imageKind = authoring::DetectKind(Image, isRotated);
  if (imageKind != screenlib::UnknownImage && !(length == pcscreen::kScreenBytes && IsTextName(name)) &&
      (imageKind != screenlib::BinaryScreen || length == pcscreen::kScreenBytes)) {
    rule = "the screen-image format";
    return FileKind::ScreenImage;
  }
  if (authoring::HasXBinSignature(bytes, length)) {
    rule = "the XBin signature";
    return FileKind::XBin;
  }
  const authoring::SauceInfo sauce = authoring::FindSauce(bytes, length);
  if (sauce.IsPresent) {
    rule = "the SAUCE data type";
    if (sauce.DataType == authoring::kSauceXBin) return FileKind::XBin;
    if (sauce.DataType == authoring::kSauceBinaryText) return FileKind::BinaryText;
    if (sauce.DataType == kSauceCharacter) {
      return sauce.FileType == kSauceAsciiFileType ? FileKind::PlainText : FileKind::Ansi;
    }
  }
  rule = "the file's name";
  if (HasSuffix(name, ".ans")) return FileKind::Ansi;
  if (IsTextName(name)) return FileKind::PlainText;
  if (HasSuffix(name, ".bin")) return FileKind::BinaryText;
  if (HasSuffix(name, ".xb")) return FileKind::XBin;
  rule = "escape sequences in the text";
  if (HasEscapeSequence(bytes, length)) return FileKind::Ansi;
  rule = "the screen-image format, the XBin signature, SAUCE, the name and escape sequences";
  return FileKind::Unknown;
}

// A first reader over the 80 x 25 readers: art is taken 25 rows at a time
// and cut at 80 columns.
bool ReadCanvas(const char* name, const uint8_t* bytes, size_t length, const LoadRequest& request, Canvas& canvas,
                LoadWarnings& warnings, LoadProblem& problem) {
  warnings.Count = 0;
  const char* rule = nullptr;
  FileKind kind = DetectFileKind(name, bytes, length, rule);
  if (request.Reader == ReaderChoice::Ansi) kind = FileKind::Ansi;
  if (request.Reader == ReaderChoice::BinaryText) kind = FileKind::BinaryText;
  if (request.Reader == ReaderChoice::XBin) kind = FileKind::XBin;
  StartCanvas(canvas, kind);
  if (kind == FileKind::Unknown) {
    std::snprintf(problem.Message, sizeof problem.Message, "not a screen image nor art (tried %s)", rule);
    return false;
  }
  if (kind == FileKind::ScreenImage) {
    authoring::StartComposing(false);
    Image.Length = std::min(length, authoring::kMaxImageBytes);
    std::memcpy(Image.Bytes, bytes, Image.Length);
    authoring::ComposeImage(Image);
    canvas.Width = pcscreen::kScreenColumns;
    canvas.Height = pcscreen::kScreenRows;
    std::memcpy(canvas.Cells, authoring::ComposedScreen(), pcscreen::kScreenBytes);
    return true;
  }
  authoring::ArtNotes notes = {};
  authoring::ArtProblem artProblem = {""};
  canvas.Width = pcscreen::kScreenColumns;
  for (int fromRow = 0; fromRow < kMaxRows; fromRow += pcscreen::kScreenRows) {
    bool isRead = true;
    if (kind == FileKind::BinaryText) {
      isRead = authoring::ReadBinaryText(bytes, length, request.BinaryTextWidth, fromRow, Window, notes, artProblem);
    } else if (kind == FileKind::XBin) {
      isRead = authoring::ReadXBin(bytes, length, fromRow, Window, notes, artProblem);
    } else {
      authoring::ReadAnsiArt(bytes, length, fromRow, Window, notes);
    }
    if (!isRead) {
      Fail(problem, artProblem.Message);
      return false;
    }
    TakeWindow(canvas, fromRow);
    if (fromRow + pcscreen::kScreenRows >= notes.RowCount) break;
  }
  canvas.Height = std::clamp(notes.RowCount, 1, kMaxRows);
  canvas.IsIce = notes.IsIce;
  canvas.Sauce.IsPresent = notes.HasSauce;
  return true;
}

bool LoadCanvas(const char* path, const LoadRequest& request, Canvas& canvas, LoadWarnings& warnings,
                LoadProblem& problem) {
  size_t length = 0;
  authoring::FileProblem fileProblem;
  if (!authoring::ReadWholeFile(path, FileBytes, sizeof FileBytes, length, fileProblem)) {
    Fail(problem, fileProblem.Message);
    return false;
  }
  return ReadCanvas(path, FileBytes, length, request, canvas, warnings, problem);
}

}  // namespace art
