// scrtool png: screens drawn with a PC font as PNG pictures, one of the files
// composed or one for each file.
#include "tools/scrtool/picture_command.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/picture/font_raster.h"
#include "tools/picture/png_writer.h"
#include "tools/authoring/output_file.h"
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
authoring::OutputFile Pictures[kMaxFiles];  // --each: written, then flushed and renamed together
bool IsPictureWritten[kMaxFiles];

// Loads the font the options name into Font; false with the problem printed.
bool LoadPictureFont(const CommandLine& line) {
  const picture::CellFontName fontName =
      line.IsMono ? picture::CellFontName::Mda : (line.HasFont ? line.Font : picture::CellFontName::Vga8);
  picture::FontProblem fontProblem;
  if (picture::LoadCellFont(fontName, picture::kPcFontDirectory, Font, fontProblem)) return true;
  std::fprintf(stderr, "%s\n", fontProblem.Message);
  return false;
}

// Draws the composed screen with Font, still or blinking, into Frames; returns the frame count.
int DrawFrames(const CommandLine& line, const picture::ScreenPixels* (&frames)[picture::kMaxPngFrames]) {
  const int frameCount = line.IsBlink ? 2 : 1;
  for (int i = 0; i < frameCount; ++i) {
    // Frame 0 is the phase with the foreground shown.
    picture::DrawScreenPixels(authoring::ComposedScreen(), Font, line.IsMono, line.IsIce, i == 0, Frames[i]);
    frames[i] = &Frames[i];
  }
  return frameCount;
}

// Draws the composed screen as a PNG at `path`; false with the problem printed.
bool WritePicture(const CommandLine& line, const char* path) {
  const picture::ScreenPixels* frames[picture::kMaxPngFrames];
  const int frameCount = DrawFrames(line, frames);
  authoring::FileProblem problem;
  const int scale = line.Scale > 0 ? line.Scale : 1;
  if (picture::WriteScreenPng(path, frames, frameCount, scale, kBlinkPhase, problem)) return true;
  FailOutput(path, problem);
  return false;
}

// Draws the composed screen as a PNG into `file`, opened at `path` and
// closed, not yet on disk nor renamed; false with the problem printed and
// the file abandoned.
bool WriteBatchPicture(const CommandLine& line, const char* path, authoring::OutputFile& file) {
  const picture::ScreenPixels* frames[picture::kMaxPngFrames];
  const int frameCount = DrawFrames(line, frames);
  authoring::FileProblem problem;
  const int scale = line.Scale > 0 ? line.Scale : 1;
  if (!authoring::OpenOutputFile(path, file, problem)) {
    FailFile(path, problem.Message);
    return false;
  }
  if (picture::WriteScreenPngTo(file, frames, frameCount, scale, kBlinkPhase, problem) &&
      authoring::CloseOutputFile(file, false, problem)) {
    return true;
  }
  authoring::AbandonOutputFile(file);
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

// Sets PicturePath to FOLDER/NAME; false when it does not fit.
bool FormatPicturePath(const char* folder, const char* name) {
  const size_t folderLength = std::strlen(folder);
  const size_t nameLength = std::strlen(name);
  if (folderLength + 1 + nameLength >= sizeof PicturePath) return false;
  std::memcpy(PicturePath, folder, folderLength);
  PicturePath[folderLength] = '/';
  std::memcpy(PicturePath + folderLength + 1, name, nameLength + 1);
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
  // Every picture's path, and none an input: nothing is written otherwise.
  for (int i = 0; i < count; ++i) {
    if (!FormatPicturePath(line.Folder, PictureNames[i])) return FailFile(line.Folder, "the folder's name is too long");
    if (IsAnInput(line, PicturePath)) return kExitBadFile;
  }
  if (!MakePictureFolder(line.Folder) || !LoadPictureFont(line)) return kExitBadFile;
  // Each picture is written whole into a temporary file; then one flush to
  // disk for them all, and each is renamed over its target.
  int code = kExitSuccess;
  for (int i = 0; i < count; ++i) {
    IsPictureWritten[i] = false;
    FormatPicturePath(line.Folder, PictureNames[i]);
    authoring::StartComposing(line.IsMono);
    if (!ComposeFile(line.Files[i]) || !WriteBatchPicture(line, PicturePath, Pictures[i])) {
      code = kExitBadFile;
      continue;
    }
    IsPictureWritten[i] = true;
  }
  authoring::OutputFile* written[kMaxFiles];
  int writtenCount = 0;
  for (int i = 0; i < count; ++i) {
    if (IsPictureWritten[i]) written[writtenCount++] = &Pictures[i];
  }
  authoring::FileProblem problem;
  if (!authoring::SyncOutputBatch(written, writtenCount, problem)) return FailFile(line.Folder, problem.Message);
  for (int i = 0; i < count; ++i) {
    if (!IsPictureWritten[i] || authoring::PublishOutputFile(Pictures[i], problem)) continue;
    FormatPicturePath(line.Folder, PictureNames[i]);
    code = FailFile(PicturePath, problem.Message);
  }
  return code;
}

}  // namespace

int RunPng(const CommandLine& line) { return line.IsEach ? RunPictureEach(line) : RunOnePicture(line); }

}  // namespace scrtool
