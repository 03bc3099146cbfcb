// scrtool png: screens and art drawn in their fonts and colours as PNG
// pictures, one of the files composed (or of one piece of art) or one for
// each file.
#include "tools/scrtool/picture_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/authoring/safe_text.h"
#include "tools/picture/canvas_font.h"
#include "tools/picture/png_writer.h"
#include "tools/picture/screen_pixels.h"
#include "tools/scrtool/command_files.h"

namespace scrtool {
namespace {

// An animation shows each blink phase for 16 frames of the VGA's 70 Hz
// display: one blink cycle every 32 frames, about 229 ms a phase.
constexpr picture::FrameDelay kBlinkPhase = {16, 70};

art::Canvas Canvas;  // the file or files being drawn: 20 MB, so not on the stack
picture::CellFont Font;
picture::CanvasPicture Picture;

// The longest name --each gives a picture: a file name's, and ".png".
constexpr size_t kPictureNameCapacity = 256 + 4;
char PictureNames[kMaxFiles][kPictureNameCapacity];
char PicturePath[4096 + kPictureNameCapacity];

// Sets Picture to the rows of Canvas that the command line asks for, in its
// font and colours; false with the problem printed, naming `source`.
bool SetUpPicture(const CommandLine& line, const char* source) {
  picture::FontProblem fontProblem;
  const picture::FontChoice* choice = line.HasFont ? &line.Font : nullptr;
  if (!picture::LoadCanvasFont(Canvas, line.IsMono, choice, picture::kPcFontDirectory, Font, fontProblem)) {
    std::fprintf(stderr, "%s\n", fontProblem.Message);
    return false;
  }
  int first = 0;
  int count = Canvas.Height;
  if (line.HasRows) {
    if (line.Rows[0] >= Canvas.Height) {
      char problem[128];
      const char* what = Canvas.Kind == art::FileKind::ScreenImage ? "the screen" : "the art";
      std::snprintf(problem, sizeof problem, "--rows %d,%d: %s has %d rows, 0 to %d", line.Rows[0], line.Rows[1], what,
                    Canvas.Height, Canvas.Height - 1);
      FailFile(source, problem);
      return false;
    }
    first = line.Rows[0];
    // A window that runs past the art's last row ends there.
    count = std::min(line.Rows[1], Canvas.Height - first);
  }
  Picture = {&Canvas, &Font, picture::MakePictureStyle(Canvas, line.IsMono, line.IsIce, line.IsBlink), first, count};
  return true;
}

// Draws Canvas, read from `source`, still or blinking, as a PNG at `path`;
// false with the problem printed.
bool WritePicture(const CommandLine& line, const char* source, const char* path) {
  if (!SetUpPicture(line, source)) return false;
  const int frameCount = line.IsBlink ? 2 : 1;
  authoring::FileProblem problem;
  const int scale = line.Scale > 0 ? line.Scale : 1;
  if (picture::WriteCanvasPng(path, Picture, frameCount, scale, kBlinkPhase, problem)) return true;
  FailFile(path, problem.Message);
  return false;
}

// scrtool png: the composed screen, or one piece of art, drawn whole.
int RunOnePicture(const CommandLine& line) {
  if (!LoadInputCanvas(line, Canvas)) return kExitBadFile;
  return WritePicture(line, line.Files[0], line.Output) ? kExitSuccess : kExitBadFile;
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

// scrtool png --each: one picture per file, each screen image on a fresh screen, each piece of art whole.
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
  if (!MakePictureFolder(line.Folder)) return kExitBadFile;
  int code = kExitSuccess;
  for (int i = 0; i < count; ++i) {
    const int length = std::snprintf(PicturePath, sizeof PicturePath, "%s/%s", line.Folder, PictureNames[i]);
    if (length < 0 || static_cast<size_t>(length) >= sizeof PicturePath) {
      code = FailFile(line.Folder, "the folder's name is too long");
      break;
    }
    if (!LoadFileCanvas(line, line.Files[i], Canvas) || !WritePicture(line, line.Files[i], PicturePath)) {
      code = kExitBadFile;
    }
  }
  return code;
}

}  // namespace

int RunPng(const CommandLine& line) { return line.IsEach ? RunPictureEach(line) : RunOnePicture(line); }

}  // namespace scrtool
