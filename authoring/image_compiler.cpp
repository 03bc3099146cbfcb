// Compiling inputs into images: read whole, turned into cells, encoded, and
// checked to fit in what the programs read of an image.
#include "authoring/image_compiler.h"

#include <cstring>

#include "authoring/image_file.h"
#include "authoring/screen_source.h"

namespace authoring {
namespace {

// These three are shared by the functions below and overwritten by later calls, so compilations
// must run one at a time. SourceText gets no NUL after the bytes read; its length goes along with
// it.
char SourceText[kMaxSourceBytes];
ImageCells InputCells;
ImageBytes RawScreen;

// Encodes InputCells; fails when the image would be longer than the programs read.
bool EncodeInput(ImageBytes& image, Diagnostic& problem) {
  // The length is known only after encoding, so on failure `image` already holds the overlong
  // encoding.
  EncodeImage(InputCells, image);
  if (image.Length <= kMaxImageBytes) return true;
  return SetDiagnosticText(problem, "the image takes %zu bytes, more than the %zu that the programs read",
                           image.Length, kMaxImageBytes);
}

}  // namespace

bool CompileSourceFile(const char* path, ImageBytes& image, Diagnostic& problem) {
  problem = Diagnostic{};
  problem.File = path;
  size_t length = 0;
  if (!ReadWholeFile(path, reinterpret_cast<uint8_t*>(SourceText), sizeof SourceText, length, problem)) return false;
  return CompileSourceText(path, SourceText, length, image, problem);
}

bool CompileSourceText(const char* path, const char* text, size_t length, ImageBytes& image, Diagnostic& problem) {
  const bool isParsed = ParseScreenSource(text, length, InputCells, problem);
  // Set after parsing, so that a parse failure and an overlong image both name `path`, whatever
  // the parser left in the field.
  problem.File = path;
  return isParsed && EncodeInput(image, problem);
}

bool CompileRawScreen(const char* path, const ImageCells& placement, ImageBytes& image, Diagnostic& problem) {
  problem = Diagnostic{};
  problem.File = path;
  uint64_t fileLength = 0;
  if (!ReadImageFile(path, RawScreen, fileLength, problem)) return false;
  // ReadImageFile stores at most kMaxImageBytes but gives a regular file's full length, so a
  // longer file is refused here instead of being taken for its first bytes.
  if (fileLength != pcscreen::kScreenBytes) {
    return SetDiagnosticText(problem, "a raw screen has %d bytes; this file has %llu", pcscreen::kScreenBytes,
                             static_cast<unsigned long long>(fileLength));
  }
  // The placement comes first because the copy reads the rectangle from InputCells; it then
  // overwrites the cells that came along.
  InputCells = placement;
  CopyCellsFromScreen(RawScreen.Bytes, InputCells);
  return EncodeInput(image, problem);
}

bool CompileScreen(const char* path, const uint8_t* screen, const ImageCells& placement, ImageBytes& image,
                   Diagnostic& problem) {
  problem = Diagnostic{};
  problem.File = path;
  InputCells = placement;
  CopyCellsFromScreen(screen, InputCells);
  return EncodeInput(image, problem);
}

}  // namespace authoring
