// Compiling inputs into images: read whole, turned into cells, encoded, and
// checked to fit in what the programs read of an image.
#include "tools/authoring/image_compiler.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "tools/authoring/binary_art.h"
#include "tools/authoring/image_file.h"
#include "tools/authoring/safe_text.h"
#include "tools/authoring/screen_source.h"

namespace authoring {
namespace {

char SourceText[kMaxSourceBytes];
ImageCells InputCells;
ImageBytes RawScreen;
uint8_t ArtScreen[pcscreen::kScreenBytes];

// Whether ANSI art to read is binary art: by its XBin signature, its SAUCE
// data type, or its name ending in .bin or .xb (in any case).
bool IsBinaryArt(const char* path, const uint8_t* bytes, size_t length) {
  if (HasXBinSignature(bytes, length)) return true;
  const SauceInfo sauce = FindSauce(bytes, length);
  if (sauce.IsPresent && (sauce.DataType == kSauceBinaryText || sauce.DataType == kSauceXBin)) return true;
  const char* dot = std::strrchr(path, '.');
  const char* slash = std::strrchr(path, '/');
  if (dot == nullptr || (slash != nullptr && dot < slash)) return false;
  return strcasecmp(dot, ".bin") == 0 || strcasecmp(dot, ".xb") == 0;
}

// Reads the whole file at `path` into SourceText; false with `message` set.
bool ReadInputFile(const char* path, const char* name, size_t& length, char (&message)[kCompileMessageCapacity]) {
  FileProblem problem;
  if (ReadWholeFile(path, reinterpret_cast<uint8_t*>(SourceText), sizeof SourceText, length, problem)) return true;
  std::snprintf(message, sizeof message, "%s: %s", name, problem.Message);
  return false;
}

// Encodes InputCells; fails when the image would be longer than the programs read.
bool EncodeInput(const char* name, ImageBytes& image, char (&message)[kCompileMessageCapacity]) {
  EncodeImage(InputCells, image);
  if (image.Length <= kMaxImageBytes) return true;
  std::snprintf(message, sizeof message, "%s: the image takes %zu bytes, more than the %zu that the programs read",
                name, image.Length, kMaxImageBytes);
  return false;
}

}  // namespace

bool CompileSourceFile(const char* path, ImageBytes& image, char (&message)[kCompileMessageCapacity]) {
  char name[kSafeNameCapacity];
  FormatSafeText(path, name, sizeof name);
  size_t length = 0;
  if (!ReadInputFile(path, name, length, message)) return false;
  SourceError error;
  if (!ParseScreenSource(SourceText, length, InputCells, error)) {
    std::snprintf(message, sizeof message, "%s:%d:%d: %s", name, error.Line, error.Column, error.Message);
    return false;
  }
  return EncodeInput(name, image, message);
}

bool CompileRawScreen(const char* path, const ImageCells& placement, ImageBytes& image,
                      char (&message)[kCompileMessageCapacity]) {
  char name[kSafeNameCapacity];
  FormatSafeText(path, name, sizeof name);
  uint64_t fileLength = 0;
  FileProblem problem;
  if (!ReadImageFile(path, RawScreen, fileLength, problem)) {
    std::snprintf(message, sizeof message, "%s: %s", name, problem.Message);
    return false;
  }
  if (fileLength != pcscreen::kScreenBytes) {
    std::snprintf(message, sizeof message, "%s: a raw screen has %d bytes; this file has %llu", name,
                  pcscreen::kScreenBytes, static_cast<unsigned long long>(fileLength));
    return false;
  }
  InputCells = placement;
  CopyCellsFromScreen(RawScreen.Bytes, InputCells);
  return EncodeInput(name, image, message);
}

bool CompileArtFile(const char* path, const ArtRequest& request, const ImageCells& placement, ImageBytes& image,
                    ArtNotes& notes, char (&message)[kCompileMessageCapacity]) {
  char name[kSafeNameCapacity];
  FormatSafeText(path, name, sizeof name);
  size_t length = 0;
  if (!ReadInputFile(path, name, length, message)) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(SourceText);
  ArtProblem problem = {""};
  bool isRead = true;
  if (request.Kind == ArtKind::Ansi) {
    if (IsBinaryArt(path, bytes, length)) {
      std::snprintf(message, sizeof message, "%s: binary art, not ANSI art; read it with --bin (BinaryText) or --xbin (XBin)",
                    name);
      return false;
    }
    ReadAnsiArt(bytes, length, request.FromRow, ArtScreen, notes);
  } else if (request.Kind == ArtKind::BinaryText) {
    isRead = ReadBinaryText(bytes, length, request.Width, request.FromRow, ArtScreen, notes, problem);
  } else {
    isRead = ReadXBin(bytes, length, request.FromRow, ArtScreen, notes, problem);
  }
  if (!isRead) {
    std::snprintf(message, sizeof message, "%s: %s", name, problem.Message);
    return false;
  }
  if (request.FromRow > 0 && request.FromRow >= notes.RowCount) {
    std::snprintf(message, sizeof message, "%s: --from-row %d is past the art, which is %d rows tall", name,
                  request.FromRow, notes.RowCount);
    return false;
  }
  InputCells = placement;
  CopyCellsFromScreen(ArtScreen, InputCells);
  return EncodeInput(name, image, message);
}

}  // namespace authoring
