// scrtool's commands on image files: info, decode, encode and source.
#include "tools/scrtool/image_commands.h"

#include <algorithm>
#include <cstdio>

#include "screenlib/image_layout.h"
#include "tools/authoring/image_compiler.h"
#include "tools/authoring/image_decoder.h"
#include "tools/authoring/safe_text.h"
#include "tools/authoring/screen_composer.h"
#include "tools/authoring/screen_source.h"
#include "tools/scrtool/command_files.h"

namespace scrtool {
namespace {

authoring::ImageBytes Image;
authoring::ImageCells Cells;
char SourceText[authoring::kSourceTextCapacity];

// Warns on standard error of what the screen image cannot hold of the art:
// rows and columns outside the window, an XBin's own palette and font, iCE.
void WarnOfCutArt(const char* path, int fromRow, const authoring::ArtNotes& notes) {
  char name[authoring::kSafeNameCapacity];
  authoring::FormatSafeText(path, name, sizeof name);
  if (notes.RowCount > pcscreen::kScreenRows) {
    const int top = fromRow;
    const int last = std::min(top + pcscreen::kScreenRows, notes.RowCount) - 1;
    std::fprintf(stderr,
                 "%s: warning: the art is %d rows tall; rows %d to %d are taken, and --from-row N takes the 25 from "
                 "row N\n",
                 name, notes.RowCount, top, last);
  }
  if (notes.Width > pcscreen::kScreenColumns) {
    std::fprintf(stderr, "%s: warning: the art is %d columns wide; columns past %d are cut\n", name, notes.Width,
                 pcscreen::kScreenColumns);
  }
  if (notes.HasPalette || notes.HasFont) {
    const char* what = notes.HasPalette && notes.HasFont ? "palette and font" : (notes.HasPalette ? "palette" : "font");
    std::fprintf(stderr, "%s: warning: a screen image cannot carry the art's own %s; its cells are kept, drawn in the "
                 "VGA's\n", name, what);
  }
  if (notes.IsIce) {
    std::fprintf(stderr, "%s: warning: the art uses iCE colours (attribute bit 7 a bright background), which a screen "
                 "image cannot carry: the programs show those cells blinking; png --ice and ansi --ice draw them as "
                 "made\n", name);
  }
}

// The comment that tells what a source does not keep of its image.
void DescribeDecodeNotes(const authoring::DecodeNotes& notes, uint64_t fileLength, char* out, size_t capacity) {
  size_t at = 0;
  out[0] = '\0';
  const auto add = [&](const char* line) {
    const int written = std::snprintf(out + at, capacity - at, "%s%s", at == 0 ? "" : "\n", line);
    if (written > 0) at = std::min(capacity - 1, at + static_cast<size_t>(written));
  };
  if (notes.IsBinaryScreen) add("From a binary screen, written as a plain full screen.");
  if (fileLength > authoring::kMaxImageBytes) add("Only the first 4010 bytes of the file were read, as the programs read it.");
  if (!notes.IsBinaryScreen && !notes.IsShortestForm) {
    char line[128];
    std::snprintf(line, sizeof line, "The image was not in the shortest form; encoding this source gives %zu bytes.",
                  notes.EncodedLength);
    add(line);
  }
}

}  // namespace

// scrtool info: one line per file.
int RunInfo(const CommandLine& line) {
  int code = kExitSuccess;
  for (int i = 0; i < line.FileCount; ++i) {
    const char* path = line.Files[i];
    uint64_t fileLength = 0;
    if (!ReadImage(path, Image, fileLength)) {
      code = kExitBadFile;
      continue;
    }
    bool isRotated = false;
    const screenlib::ImageKind kind = authoring::DetectKind(Image, isRotated);
    char name[authoring::kSafeNameCapacity];
    authoring::FormatSafeText(path, name, sizeof name);
    char details[96] = "";
    if (kind == screenlib::CompressedScreen) {
      std::snprintf(details, sizeof details, ", %s", isRotated ? "rotated" : "plain");
    } else if (kind == screenlib::CompressedBlock) {
      const screenlib::BlockPlacement placement = screenlib::ReadBlockHeader(Image.Bytes);
      std::snprintf(details, sizeof details, ", %s, %d x %d at column %d, row %d", isRotated ? "rotated" : "plain",
                    placement.BlockWidth, placement.BlockHeight, placement.BlockLeft, placement.BlockTop);
    }
    std::printf("%s: %s%s, %llu bytes\n", name, authoring::KindText(kind), details,
                static_cast<unsigned long long>(fileLength));
    WarnOfStreamDamage(path, Image, fileLength);
  }
  return code;
}

// scrtool decode: the composed screen's 4000 bytes.
int RunDecode(const CommandLine& line) {
  if (!ComposeFiles(line, true)) return kExitBadFile;
  return WriteOutput(line, authoring::ComposedScreen(), pcscreen::kScreenBytes);
}

// scrtool encode: a text source, ANSI art, or a raw screen or a rectangle of it, to an image.
int RunEncode(const CommandLine& line) {
  char message[authoring::kCompileMessageCapacity];
  bool isCompiled = false;
  const bool isArt = line.IsAnsiArt || line.IsBinaryText || line.IsXBin;
  if (line.IsRaw || isArt) {
    authoring::SetFullScreenPlacement(Cells, line.IsRotated);
    if (line.HasBlock) {
      Cells.IsBlock = true;
      Cells.Left = static_cast<uint8_t>(line.Block[0]);
      Cells.Top = static_cast<uint8_t>(line.Block[1]);
      Cells.Width = static_cast<uint8_t>(line.Block[2]);
      Cells.Height = static_cast<uint8_t>(line.Block[3]);
    }
    if (isArt) {
      const authoring::ArtKind kind = line.IsAnsiArt      ? authoring::ArtKind::Ansi
                                      : line.IsBinaryText ? authoring::ArtKind::BinaryText
                                                               : authoring::ArtKind::XBin;
      const authoring::ArtRequest request = {kind, line.FromRow, line.ArtWidth};
      authoring::ArtNotes notes;
      isCompiled = authoring::CompileArtFile(line.Files[0], request, Cells, Image, notes, message);
      if (isCompiled) WarnOfCutArt(line.Files[0], line.FromRow, notes);
    } else {
      isCompiled = authoring::CompileRawScreen(line.Files[0], Cells, Image, message);
    }
  } else {
    isCompiled = authoring::CompileSourceFile(line.Files[0], Image, message);
  }
  if (!isCompiled) {
    std::fprintf(stderr, "%s\n", message);
    return kExitBadFile;
  }
  return WriteOutput(line, Image.Bytes, Image.Length);
}

// scrtool source: an image to a text source.
int RunSource(const CommandLine& line) {
  const char* path = line.Files[0];
  uint64_t fileLength = 0;
  if (!ReadImage(path, Image, fileLength)) return kExitBadFile;
  authoring::DecodeNotes notes;
  authoring::FileProblem problem;
  if (!authoring::DecodeImageCells(Image, Cells, notes, problem)) return FailFile(path, problem.Message);
  char note[512];
  DescribeDecodeNotes(notes, fileLength, note, sizeof note);
  const size_t length = authoring::WriteScreenSource(Cells, note[0] != '\0' ? note : nullptr, SourceText, sizeof SourceText);
  if (length == 0) return FailFile(path, "the source does not fit in its buffer");
  return WriteOutput(line, SourceText, length);
}

}  // namespace scrtool
