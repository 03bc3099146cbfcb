// scrtool png: screens and art drawn in their fonts and colours as PNG
// pictures, one of the files composed (or of one piece of art) or one for
// each file.
#include "scrtool_internal.h"

#include "authoring/output_file.h"
#include "picture/canvas_font.h"
#include "picture/png_writer.h"
#include "picture/screen_pixels.h"

namespace scrtool {
namespace {

art::Canvas Canvas;  // the file or files being drawn: 20 MB, so not on the stack
picture::CellFont Font;
picture::CanvasPicture Picture;
picture::PngTextSet Texts;  // what SAUCE says of Canvas

// The longest name --each gives a picture: a file name's, and ".png".
constexpr size_t kPictureNameCapacity = 256 + 4;
char PictureNames[kMaxCommandFiles][kPictureNameCapacity];
char PicturePath[4096 + kPictureNameCapacity];
authoring::OutputFile Pictures[kMaxCommandFiles];  // --each: written, then flushed and renamed together
bool IsPictureWritten[kMaxCommandFiles];

// Sets Picture to the rows of Canvas that the command line asks for, in its
// font and colours; false with the problem printed, naming `source`.
bool SetUpPicture(const CommandLine& line, const char* source) {
  authoring::Diagnostic fontProblem;
  const picture::FontChoice* choice = line.HasFont ? &line.Font : nullptr;
  if (!picture::LoadCanvasFont(Canvas, line.IsMono, choice, picture::kPcFontDirectory, Font, fontProblem)) {
    PrintMessage(fontProblem);  // its text names the font's file
    return false;
  }
  int first = 0;
  int count = 0;
  if (!FindCanvasRows(line, Canvas, source, first, count)) return false;
  Picture = {&Canvas, &Font, picture::MakePictureStyle(Canvas, line.IsMono, line.IsIce, line.IsBlink), first, count};
  picture::MakePngTexts(Canvas, Texts);
  return true;
}

// Draws Canvas, read from `source`, still or blinking, as a PNG at `path`;
// false with the problem printed.
bool WritePicture(const CommandLine& line, const char* source, const char* path) {
  if (!SetUpPicture(line, source)) return false;
  const int frameCount = line.IsBlink ? 2 : 1;
  authoring::Diagnostic problem;
  const int scale = line.Scale > 0 ? line.Scale : 1;
  if (picture::WriteCanvasPng(path, Picture, Texts, frameCount, scale, picture::kBlinkPhase, problem)) return true;
  FailOutput(path, problem);
  return false;
}

// Draws Canvas, read from `source`, as a PNG into `file`, opened at `path`
// and closed, not yet on disk nor renamed; false with the problem printed
// and the file abandoned.
bool WriteBatchPicture(const CommandLine& line, const char* source, const char* path, authoring::OutputFile& file) {
  if (!SetUpPicture(line, source)) return false;
  const int frameCount = line.IsBlink ? 2 : 1;
  authoring::Diagnostic problem;
  const int scale = line.Scale > 0 ? line.Scale : 1;
  if (!authoring::OpenOutputFile(path, file, problem)) {
    FailFile(path, problem);
    return false;
  }
  picture::PngSink sink = {.File = &file, .Bytes = nullptr, .Capacity = 0, .Length = 0};
  if (picture::WriteCanvasPngTo(sink, Picture, Texts, frameCount, scale, picture::kBlinkPhase, problem) &&
      authoring::CloseOutputFile(file, false, problem)) {
    return true;
  }
  authoring::AbandonOutputFile(file);
  FailFile(path, problem);
  return false;
}

// scrtool png: the composed screen, or one piece of art, drawn whole.
int RunOnePicture(const CommandLine& line) {
  if (!LoadInputCanvas(line, Canvas)) return kExitBadFile;
  return WritePicture(line, line.Files[0], line.Output) ? kExitSuccess : kExitBadFile;
}


// Sets PicturePath to FOLDER/NAME; false with the problem printed when it does not fit.
bool FindPicturePath(const char* folder, const char* name) {
  return JoinFolderPath(folder, name, PicturePath, sizeof PicturePath);
}

// scrtool png --each: one picture per file, each screen image on a fresh screen, each piece of art whole.
int RunPictureEach(const CommandLine& line) {
  const int count = line.FileCount;
  for (int i = 0; i < count; ++i) {
    if (!FindEachOutputName(line, i, ".png", "picture", &PictureNames[0][0], kPictureNameCapacity)) return kExitBadFile;
  }
  // Every picture's path, and none an input: nothing is written otherwise.
  for (int i = 0; i < count; ++i) {
    if (!FindPicturePath(line.Folder, PictureNames[i])) return kExitBadFile;
    if (IsAnInput(line, PicturePath)) return kExitBadFile;
  }
  if (!MakeOutputFolder(line.Folder)) return kExitBadFile;
  // Each picture is written whole into a temporary file; then one flush to
  // disk for them all, and each is renamed over its target.
  int code = kExitSuccess;
  for (int i = 0; i < count; ++i) {
    IsPictureWritten[i] = false;
    FindPicturePath(line.Folder, PictureNames[i]);  // checked above
    if (!LoadFileCanvas(line, line.Files[i], Canvas) ||
        !WriteBatchPicture(line, line.Files[i], PicturePath, Pictures[i])) {
      code = kExitBadFile;
      continue;
    }
    IsPictureWritten[i] = true;
  }
  authoring::OutputFile* written[kMaxCommandFiles];
  int writtenCount = 0;
  for (int i = 0; i < count; ++i) {
    if (IsPictureWritten[i]) written[writtenCount++] = &Pictures[i];
  }
  authoring::Diagnostic problem;
  if (!authoring::SyncOutputBatch(written, writtenCount, problem)) return FailFile(line.Folder, problem);
  for (int i = 0; i < count; ++i) {
    if (!IsPictureWritten[i] || authoring::PublishOutputFile(Pictures[i], problem)) continue;
    FindPicturePath(line.Folder, PictureNames[i]);  // checked above
    code = FailFile(PicturePath, problem);
  }
  return code;
}

}  // namespace

int RunPng(const CommandLine& line) { return line.IsEach ? RunPictureEach(line) : RunOnePicture(line); }

}  // namespace scrtool
