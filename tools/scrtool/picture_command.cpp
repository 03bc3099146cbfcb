// scrtool png: screens drawn with a PC font as PNG pictures, one of the files
// composed or one for each file.
#include "tools/scrtool/picture_command.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/picture/font_raster.h"
#include "tools/picture/png_writer.h"
#include "tools/authoring/safe_text.h"
#include "tools/authoring/screen_composer.h"
#include "tools/picture/screen_pixels.h"
#include "tools/scrtool/command_files.h"

namespace scrtool {
namespace {

// An animation shows each blink phase for 16 frames of the VGA's 70 Hz
// display: one blink cycle every 32 frames, about 229 ms a phase.
constexpr picture::FrameDelay kBlinkPhase = {16, 70};

picture::CellFont Font;
picture::ScreenPixels Frames[picture::kMaxPngFrames];

// The longest name --each gives a picture: a file name's, and ".png".
constexpr size_t kPictureNameCapacity = 256 + 4;
char PictureNames[kMaxFiles][kPictureNameCapacity];
char PicturePath[4096 + kPictureNameCapacity];

// Loads the font the options name into Font; false with the problem printed.
bool LoadPictureFont(const CommandLine& line) {
  const picture::CellFontName fontName =
      line.IsMono ? picture::CellFontName::Mda : (line.HasFont ? line.Font : picture::CellFontName::Vga8);
  picture::FontProblem fontProblem;
  if (picture::LoadCellFont(fontName, picture::kPcFontDirectory, Font, fontProblem)) return true;
  PrintMessage(nullptr, fontProblem.Message);  // the message names the font's file
  return false;
}

// Draws the composed screen with Font, still or blinking, as a PNG at `path`;
// false with the problem printed.
bool WritePicture(const CommandLine& line, const char* path) {
  const int frameCount = line.IsBlink ? 2 : 1;
  const picture::ScreenPixels* frames[picture::kMaxPngFrames];
  for (int i = 0; i < frameCount; ++i) {
    // Frame 0 is the phase with the foreground shown.
    picture::DrawScreenPixels(authoring::ComposedScreen(), Font, line.IsMono, line.IsIce, i == 0, Frames[i]);
    frames[i] = &Frames[i];
  }
  authoring::FileProblem problem;
  const int scale = line.Scale > 0 ? line.Scale : 1;
  if (picture::WriteScreenPng(path, frames, frameCount, scale, kBlinkPhase, problem)) return true;
  FailFile(path, problem.Message);
  return false;
}

// scrtool png: the composed screen drawn with a PC font.
int RunOnePicture(const CommandLine& line) {
  if (!ComposeFiles(line) || !LoadPictureFont(line)) return kExitBadFile;
  return WritePicture(line, line.Output) ? kExitSuccess : kExitBadFile;
}

// Sets `name` to the picture's name for the image file at `path`: its last
// part without its extension, and ".png". False when the path names no file.
bool FindPictureName(const char* path, char (&name)[kPictureNameCapacity]) {
  const char* slash = std::strrchr(path, '/');
  const char* base = slash != nullptr ? slash + 1 : path;
  if (base[0] == '\0' || std::strcmp(base, ".") == 0 || std::strcmp(base, "..") == 0) return false;
  const char* dot = std::strrchr(base, '.');
  // A name that starts with its only dot (".scr") keeps it.
  const size_t stem = dot != nullptr && dot != base ? static_cast<size_t>(dot - base) : std::strlen(base);
  if (stem + 4 >= kPictureNameCapacity) return false;
  std::memcpy(name, base, stem);
  std::memcpy(name + stem, ".png", 5);
  return true;
}

// Makes the folder for --each when it is missing; false with the problem printed.
bool MakePictureFolder(const char* folder) {
  if (mkdir(folder, 0777) == 0 || errno == EEXIST) {
    struct stat status = {};
    if (stat(folder, &status) == 0 && S_ISDIR(status.st_mode)) return true;
    FailFile(folder, "not a folder");
    return false;
  }
  char problem[160];
  std::snprintf(problem, sizeof problem, "cannot make the folder: %s", std::strerror(errno));
  FailFile(folder, problem);
  return false;
}

// scrtool png --each: one picture per image, each on a fresh screen, the font loaded once.
int RunPictureEach(const CommandLine& line) {
  const int count = line.FileCount;
  for (int i = 0; i < count; ++i) {
    if (!FindPictureName(line.Files[i], PictureNames[i])) return FailFile(line.Files[i], "names no file");
    for (int j = 0; j < i; ++j) {
      if (std::strcmp(PictureNames[i], PictureNames[j]) != 0) continue;
      char other[authoring::kSafeNameCapacity];
      authoring::FormatSafeText(line.Files[j], other, sizeof other);
      char problem[authoring::kSafeNameCapacity + 64];
      std::snprintf(problem, sizeof problem, "would make the same picture as %s; nothing written", other);
      return FailFile(line.Files[i], problem);
    }
  }
  if (!MakePictureFolder(line.Folder) || !LoadPictureFont(line)) return kExitBadFile;
  int code = kExitSuccess;
  for (int i = 0; i < count; ++i) {
    const int length = std::snprintf(PicturePath, sizeof PicturePath, "%s/%s", line.Folder, PictureNames[i]);
    if (length < 0 || static_cast<size_t>(length) >= sizeof PicturePath) {
      code = FailFile(line.Folder, "the folder's name is too long");
      break;
    }
    authoring::StartComposing(line.IsMono);
    if (!ComposeFile(line.Files[i]) || !WritePicture(line, PicturePath)) code = kExitBadFile;
  }
  return code;
}

}  // namespace

int RunPng(const CommandLine& line) { return line.IsEach ? RunPictureEach(line) : RunOnePicture(line); }

}  // namespace scrtool
