// Compiling inputs into images: read whole, turned into cells, encoded, and
// checked to fit in what the programs read of an image.
#include "tools/authoring/image_compiler.h"

#include <cstdio>
#include <cstring>

#include "tools/authoring/image_file.h"
#include "tools/authoring/safe_text.h"
#include "tools/authoring/screen_source.h"

namespace authoring {
namespace {

char SourceText[kMaxSourceBytes];
ImageCells InputCells;
ImageBytes RawScreen;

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

bool CompileScreen(const char* path, const uint8_t* screen, const ImageCells& placement, ImageBytes& image,
                   char (&message)[kCompileMessageCapacity]) {
  char name[kSafeNameCapacity];
  FormatSafeText(path, name, sizeof name);
  InputCells = placement;
  CopyCellsFromScreen(screen, InputCells);
  return EncodeInput(name, image, message);
}

}  // namespace authoring
