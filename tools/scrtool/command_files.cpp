// The files the commands read and write, with any problem printed.
#include "tools/scrtool/command_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pcscreen/cell_store.h"
#include "tools/authoring/image_file.h"
#include "tools/authoring/safe_text.h"
#include "tools/authoring/screen_composer.h"

namespace scrtool {
namespace {

authoring::ImageBytes Image;  // the image being composed

// Whether an option names the art reader, so that nothing is taken for a screen image.
bool IsArtReaderForced(const CommandLine& line) { return line.IsAnsiArt || line.IsBinaryText || line.IsXBin; }

// Makes `canvas` the composed 80 x 25 screen, in the VGA's font and colours.
void TakeComposedScreen(art::Canvas& canvas) {
  canvas.Kind = art::FileKind::ScreenImage;
  canvas.Width = pcscreen::kScreenColumns;
  canvas.Height = pcscreen::kScreenRows;
  canvas.FirstRow = 0;
  canvas.ArtHeight = pcscreen::kScreenRows;
  canvas.XBinFontHeight = 0;
  canvas.ByteCount = 0;  // several files may make it
  canvas.IsIce = false;
  canvas.HasOwnPalette = false;
  for (int colour = 0; colour < 16; ++colour) canvas.Palette[colour] = pcscreen::kVgaColours[colour].Exact;
  canvas.Font.Face = art::FontFace::Vga;
  canvas.Font.IsNinePixel = false;
  canvas.Font.IsUnknownName = false;
  canvas.Font.GlyphHeight = 16;
  canvas.Font.GlyphCount = 256;
  canvas.Sauce.IsPresent = false;
  canvas.Sauce.DeclaredComments = 0;
  canvas.Sauce.CommentCount = 0;
  std::memcpy(canvas.Cells, authoring::ComposedScreen(), pcscreen::kScreenBytes);
}

// Reads `path` with the art loader into `canvas`. True for art, its warnings
// printed, or a problem printed and `isBad` set when the reader was forced;
// false with `isBad` clear for a screen image or a file the screen-image
// reader is to name the problem of.
bool LoadArt(const CommandLine& line, const char* path, art::Canvas& canvas, bool& isBad) {
  isBad = false;
  art::LoadWarnings warnings = {};
  art::LoadProblem problem = {""};
  canvas.Kind = art::FileKind::Unknown;  // a file that cannot be opened leaves it so
  const bool isLoaded = art::LoadCanvas(path, MakeLoadRequest(line), canvas, warnings, problem);
  // Art the reader could not take is named with the reader's problem (the
  // kind is known once detection has decided), as is a file no rule knows.
  const bool isArtKind = canvas.Kind != art::FileKind::Unknown && canvas.Kind != art::FileKind::ScreenImage;
  if (!isLoaded && (IsArtReaderForced(line) || isArtKind || problem.IsUnknownKind)) {
    FailFile(path, problem.Message);
    isBad = true;
    return false;
  }
  if (!isLoaded || canvas.Kind == art::FileKind::ScreenImage) return false;
  for (int i = 0; i < warnings.Count && i < art::kMaxLoadWarnings; ++i) WarnFile(path, warnings.Messages[i]);
  return true;
}

}  // namespace

// What the command line asks of the art reader.
art::LoadRequest MakeLoadRequest(const CommandLine& line) {
  art::LoadRequest request = {art::ReaderChoice::Detect, line.ArtWidth, false, 0, 0};
  if (line.IsAnsiArt) request.Reader = art::ReaderChoice::Ansi;
  if (line.IsBinaryText) request.Reader = art::ReaderChoice::BinaryText;
  if (line.IsXBin) request.Reader = art::ReaderChoice::XBin;
  if (line.HasFromRow) {
    request.HasRowWindow = true;
    request.FirstRow = line.FromRow;
    request.RowCount = pcscreen::kScreenRows;
  }
  return request;
}

int FailFile(const char* path, const char* problem) {
  char name[authoring::kSafeNameCapacity];
  authoring::FormatSafeText(path, name, sizeof name);
  std::fprintf(stderr, "%s: %s\n", name, problem);
  return kExitBadFile;
}

bool ReadImage(const char* path, authoring::ImageBytes& image, uint64_t& fileLength) {
  authoring::FileProblem problem;
  if (authoring::ReadImageFile(path, image, fileLength, problem)) return true;
  FailFile(path, problem.Message);
  return false;
}

int WriteOutput(const CommandLine& line, const void* bytes, size_t length) {
  authoring::FileProblem problem;
  if (!authoring::WriteWholeFile(line.Output, bytes, length, problem)) return FailFile(line.Output, problem.Message);
  return kExitSuccess;
}

int WriteStandardOutput(const char* bytes, size_t length) {
  const bool isWritten = std::fwrite(bytes, 1, length, stdout) == length && std::fflush(stdout) == 0;
  if (!isWritten) return FailFile("standard output", std::strerror(errno));
  return kExitSuccess;
}

bool ComposeFile(const char* path) {
  uint64_t fileLength = 0;
  if (!ReadImage(path, Image, fileLength)) return false;
  if (authoring::ComposeImage(Image) == screenlib::UnknownImage) {
    FailFile(path, "not a screen image");
    return false;
  }
  return true;
}

bool ComposeFiles(const CommandLine& line) {
  authoring::StartComposing(line.IsMono);
  for (int i = 0; i < line.FileCount; ++i) {
    if (!ComposeFile(line.Files[i])) return false;
  }
  return true;
}

void WarnFile(const char* path, const char* message) {
  char warning[1024];
  std::snprintf(warning, sizeof warning, "warning: %s", message);
  FailFile(path, warning);
}

bool LoadFileCanvas(const CommandLine& line, const char* path, art::Canvas& canvas) {
  bool isBad = false;
  if (LoadArt(line, path, canvas, isBad)) return true;
  if (isBad) return false;
  // Standard input cannot be read twice: the loader's screen is the one.
  if (std::strcmp(path, "-") == 0 && canvas.Kind == art::FileKind::ScreenImage && !line.IsMono) return true;
  // A screen image composed as the programs show it (in monochrome with its attributes folded).
  authoring::StartComposing(line.IsMono);
  if (!ComposeFile(path)) return false;
  TakeComposedScreen(canvas);
  return true;
}

bool LoadInputCanvas(const CommandLine& line, art::Canvas& canvas) {
  if (line.FileCount == 1) return LoadFileCanvas(line, line.Files[0], canvas);
  for (int i = 0; i < line.FileCount; ++i) {
    bool isBad = false;
    if (LoadArt(line, line.Files[i], canvas, isBad)) {
      FailFile(line.Files[i], "art is shown on its own, not composed with other files; give it alone, or one "
                              "picture each with png --each");
      return false;
    }
    if (isBad) return false;
  }
  if (!ComposeFiles(line)) return false;
  TakeComposedScreen(canvas);
  return true;
}

}  // namespace scrtool
