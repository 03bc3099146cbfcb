// scrtool png: screens and art drawn in their fonts and colours as PNG
// pictures, one of the files composed (or of one piece of art) or one for
// each file.
#include "scrtool_internal.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "authoring/output_file.h"
#include "picture/ansimation.h"
#include "picture/canvas_font.h"
#include "picture/png_batch.h"
#include "picture/png_writer.h"
#include "picture/screen_pixels.h"

namespace scrtool {
namespace {

int RunPng(const CommandLine& line);

}  // namespace

const char kDrawnAnsiArtHelp[] = "FILE is ANSI art, whatever its name and content";
const char kDrawnBinaryTextHelp[] = "FILE is BinaryText";
const char kDrawnXBinHelp[] = "FILE is XBin";

// png: the screen or the art as the VGA draws it, in a picture.
const CommandEntry kPngCommand = {
    .Name = "png",
    .Forms = {{"scrtool png [options] FILE... -o OUT", "the screen, or art whole, as a picture"},
              {"scrtool png --each [options] FILE... -d DIR", "one picture per image or piece"}},
    .About = "Composes the images as decode does and draws the 80 x 25 screen as the VGA does:\n"
             "its palette, its 8 x 16 font, blinking cells in their visible phase. The fonts\n"
             "are those of the Debian package fonts-pc.\n"
             "A piece of art (ANSI, BinaryText, XBin; told by its content, SAUCE and name, or\n"
             "by --ansi, --bin or --xbin) is drawn on its own and whole: every row it reaches,\n"
             "at its own width, in the font SAUCE names (IBM VGA 8 x 16, IBM EGA 8 x 14,\n"
             "IBM VGA50 and IBM EGA43 8 x 8) or an XBin's own, nine pixels wide when SAUCE's\n"
             "letter spacing says so, in its own palette and with iCE colours when flagged.\n"
             "A font that scrtool lacks is named in a warning and the VGA's is used.\n",
    .Options = {{Option::Mono, "a monochrome display: the attributes folded as for\n"
                               "decode and drawn as the monochrome adapter draws them\n"
                               "(grey, white, underlined, reverse or blank) in its\n"
                               "9 x 14 font"},
                {Option::Font, "vga8 (8 x 16, the default) or vga9 (9 x 16, where the\n"
                               "ninth column repeats the eighth for the line-drawing\n"
                               "codes 0xC0-0xDF); ega8 or ega9 (8 x 14), cga8 or cga9\n"
                               "(8 x 8) likewise. Wins over the art's own font"},
                {Option::Scale, "every pixel N x N (1 to 8)"},
                {Option::Blink, "an animated PNG of the two blink phases, 16/70 s each,\n"
                                "as the VGA blinks; viewers without animation show the\n"
                                "visible phase. Wins over art flagged iCE"},
                {Option::Ice, "iCE colours: attribute bit 7 is a bright background, not\nblink"},
                {Option::Rows, "only rows FIRST (0-based) to FIRST + COUNT - 1 of the art\n"
                               "(or of the screen); a window past the last row ends there"},
                {Option::AnsiArt, kDrawnAnsiArtHelp},
                {Option::BinaryText, kDrawnBinaryTextHelp},
                {Option::Width},
                {Option::XBin, kDrawnXBinHelp},
                {Option::Output},
                {Option::Aspect},
                {Option::Each, "one picture per FILE, each on a fresh screen, rather\n"
                               "than one of them all composed: DIR/NAME.png for FILE\n"
                               "NAME.EXT (in any folder). An existing picture is\n"
                               "replaced; two FILEs of one NAME are refused before any\n"
                               "is written"},
                {Option::Folder},
                {Option::Baud, "an animation of ANSI art arriving at N bits a second\n"
                               "(300 to 115200), as view --baud plays it, on a terminal\n"
                               "of 25 rows: an animated PNG, or a GIF with --gif or an\n"
                               "OUT ending in .gif; each frame holds what changed, the\n"
                               "last screen stays 3 s. --blink blinks its cells. In\n"
                               "the still picture's colours, 24-bit too; a GIF frame of\n"
                               "more than 256 is refused"},
                {Option::Fps, "the animation's frames a second (1 to 50; 10)"},
                {Option::Loop, "the animation plays for ever, not once"},
                {Option::Gif, "the animation as an animated GIF"},
                {Option::Cursor, "the cursor drawn as the PC's underline"}},
    .Notes = nullptr,
    .IsSingleFile = false,
    .IsImageOutput = true,
    .Run = RunPng,
    .IsAnyHeight = true,
};

namespace {

art::Canvas Canvas;  // the file or files being drawn: 20 MB, so not on the stack
picture::CellFont Font;
picture::CanvasPicture Picture;
picture::PngTextSet Texts;  // what SAUCE says of Canvas
authoring::OutputFile SingleOutput;  // the file png without --each writes

// The longest name --each gives a picture: a file name's, and ".png".
constexpr size_t kPictureNameCapacity = 256 + 4;
char PictureNames[kMaxCommandFiles][kPictureNameCapacity];
char PicturePath[4096 + kPictureNameCapacity];
authoring::OutputFile Pictures[kMaxCommandFiles];  // --each: written, then flushed and renamed a group at a time
bool IsPictureWritten[kMaxCommandFiles];

// png --each's batch. Its pictures are drawn here and handed to workers to
// compress and write while the next files are read and drawn; a file's
// result is taken, in the files' order, before anything else is said or
// written here (a message, a picture written here, a group published), so
// that what the user sees is what one picture at a time would show.
struct PictureBatch {
  const CommandLine* Line;
  int Code;              // the exit code so far
  int WorkerCount;       // 0: every picture is written here
  int GroupStart;        // the first file of the group not yet published
  int WrittenInGroup;    // the group's pictures written and finished
  int FirstInFlight;     // the files with a worker: FirstInFlight on, each in slot FILE % WorkerCount
  int InFlightCount;
  bool IsFinishing;      // taking results: a message then is one of theirs
  bool IsEnded;          // a group's flush failed: nothing more is written
};
PictureBatch Batch;

// Sets Picture to the rows of Canvas that the command line asks for, in the
// look it asks for; false with the problem printed, naming `source`.
bool SetUpPicture(const CommandLine& line, const char* source) {
  const art::CanvasLook look = ResolveCommandLook(line, Canvas);
  authoring::Diagnostic fontProblem;
  if (!picture::LoadLookFont(look, Canvas, picture::kPcFontDirectory, Font, fontProblem)) {
    PrintMessage(fontProblem);  // its text names the font's file
    return false;
  }
  int first = 0;
  int count = 0;
  if (!FindCanvasRows(line, Canvas, source, first, count)) return false;
  if (line.BaudRate > 0 && Canvas.Kind != art::FileKind::Ansi && Canvas.Kind != art::FileKind::PlainText) {
    char problem[96];
    std::snprintf(problem, sizeof problem, "--baud plays ANSI art as it arrives; this is %s",
                  art::FileKindName(Canvas.Kind));
    FailFile(source, problem);
    return false;
  }
  Picture = {&Canvas, &Font, look, first, count, IsDosAspectAsked(line, Canvas)};
  picture::MakePngTexts(Canvas, Texts);
  return true;
}

// Whether the command line asks for a GIF: --gif, or an output named NAME.gif.
bool IsGifAsked(const CommandLine& line) {
  if (line.IsGif) return true;
  const size_t length = line.Output != nullptr ? std::strlen(line.Output) : 0;
  return length > 4 && strcasecmp(line.Output + length - 4, ".gif") == 0;
}

// Draws Picture into `sink`: still, blinking, or with --baud the animation of
// the bytes the loader read. False with `problem` set.
bool DrawIntoSink(const CommandLine& line, picture::PictureSink& sink, authoring::Diagnostic& problem) {
  const int scale = line.Scale > 0 ? line.Scale : 1;
  if (line.BaudRate == 0) {
    return picture::WriteCanvasPngTo(sink, Picture, Texts, line.IsBlink ? 2 : 1, scale, picture::kBlinkPhase,
                                     problem);
  }
  const art::InputBytes& input = LastInput();
  const picture::AnsimationRequest request = {
      .BaudRate = line.BaudRate,
      .FramesPerSecond = line.FramesPerSecond > 0 ? line.FramesPerSecond : picture::kDefaultFramesPerSecond,
      .IsLooping = line.IsLooping,
      .IsCursorShown = line.IsCursorShown,
      .IsBlinking = line.IsBlink,
      .Scale = scale,
      .Format = IsGifAsked(line) ? picture::AnimationFormat::Gif : picture::AnimationFormat::Png};
  picture::AnsimationFacts facts;
  return picture::WriteAnsimation(sink, Canvas, input.Bytes, input.Length, Font, Picture.Look, Texts, request, facts,
                                  problem);
}

// Draws Canvas, read from `source`, as a picture at `path`; false with the problem printed.
bool WritePicture(const CommandLine& line, const char* source, const char* path) {
  if (!SetUpPicture(line, source)) return false;
  authoring::OutputFile& file = SingleOutput;
  authoring::Diagnostic problem;
  if (!authoring::OpenOutputFile(path, file, problem)) {
    FailOutput(path, problem);
    return false;
  }
  picture::PictureSink sink = {.File = &file, .Bytes = nullptr, .Capacity = 0, .Length = 0};
  if (!DrawIntoSink(line, sink, problem)) {
    authoring::AbandonOutputFile(file);
    FailOutput(path, problem);
    return false;
  }
  if (authoring::CommitOutputFile(file, problem)) return true;
  FailOutput(path, problem);
  return false;
}

// What became of a file of the batch here.
enum class PictureStart : uint8_t {
  Failed,   // named on standard error
  Written,  // into its file, closed, not yet on disk nor renamed
  Handed,   // drawn, and given to a worker
};

void FinishOldestPicture();

// Draws Canvas, read from file `index`, as its picture into its file at
// PicturePath: handed to a worker where one takes it, or written here (the
// files before it finished first); a failure is printed and the file abandoned.
PictureStart StartPicture(const CommandLine& line, int index) {
  const char* source = line.Files[index];
  if (!SetUpPicture(line, source)) return PictureStart::Failed;
  authoring::OutputFile& file = Pictures[index];
  authoring::Diagnostic problem;
  // The name is scrtool's, not the user's: nothing is written through a link there.
  if (!authoring::OpenOutputFile(PicturePath, file, problem, authoring::OutputNaming::ByCommand)) {
    FailFile(PicturePath, problem);
    return PictureStart::Failed;
  }
  if (Batch.WorkerCount > 0 && line.BaudRate == 0) {
    if (Batch.InFlightCount == Batch.WorkerCount) FinishOldestPicture();  // its slot is this file's
    const int scale = line.Scale > 0 ? line.Scale : 1;
    if (picture::StartBatchPng(index % Batch.WorkerCount, file, Picture, Texts, line.IsBlink ? 2 : 1, scale,
                               picture::kBlinkPhase)) {
      if (Batch.InFlightCount == 0) Batch.FirstInFlight = index;
      ++Batch.InFlightCount;
      return PictureStart::Handed;
    }
    FinishPicturesInFlight();  // too large for a slot: written here, after the files before it
  }
  picture::PictureSink sink = {.File = &file, .Bytes = nullptr, .Capacity = 0, .Length = 0};
  if (DrawIntoSink(line, sink, problem) && authoring::CloseOutputFile(file, false, problem)) {
    return PictureStart::Written;
  }
  authoring::AbandonOutputFile(file);
  FailFile(PicturePath, problem);
  return PictureStart::Failed;
}

// scrtool png: the composed screen, or one piece of art, drawn whole.
int RunOnePicture(const CommandLine& line) {
  if (line.BaudRate > 0 && line.FileCount > 1) {
    return FailFile(line.Files[1], "--baud plays one file; give it alone, or one animation each with --each");
  }
  if (!LoadInputCanvas(line, Canvas)) return kExitBadFile;
  return WritePicture(line, line.Files[0], line.Output) ? kExitSuccess : kExitBadFile;
}

// Sets PicturePath to FOLDER/NAME; false with the problem printed when it does not fit.
bool FindPicturePath(const char* folder, const char* name) {
  return JoinFolderPath(folder, name, PicturePath, sizeof PicturePath);
}

// Names the picture of file `index` of the batch with `problem`; returns the
// exit code. Its path is found again: PicturePath may be a later file's.
int FailBatchPicture(const CommandLine& line, int index, const authoring::Diagnostic& problem) {
  char path[sizeof PicturePath];
  JoinFolderPath(line.Folder, PictureNames[index], path, sizeof path);  // checked before the batch began
  return FailFile(path, problem);
}

// Flushes the pictures written of files `from` to `to` - 1 to disk at once
// and renames each over its target; false when the flush fails (the group
// abandoned), with `code` set to 1 where a rename fails.
bool PublishPictures(const CommandLine& line, int from, int to, int& code) {
  authoring::OutputFile* written[authoring::kMaxBatchTemporaries] = {};
  int writtenCount = 0;
  for (int i = from; i < to; ++i) {
    if (IsPictureWritten[i]) written[writtenCount++] = &Pictures[i];
  }
  authoring::Diagnostic problem;
  if (!authoring::SyncOutputBatch(written, writtenCount, problem)) {
    FailFile(line.Folder, problem);
    return false;
  }
  for (int i = from; i < to; ++i) {
    if (!IsPictureWritten[i] || authoring::PublishOutputFile(Pictures[i], problem)) continue;
    code = FailBatchPicture(line, i, problem);
  }
  return true;
}

// Ends file `index` of the batch, its picture written or not; a group of
// kMaxBatchTemporaries pictures written, or the last file, is published.
void EndPicture(int index, bool isWritten) {
  const CommandLine& line = *Batch.Line;
  IsPictureWritten[index] = isWritten;
  if (isWritten) ++Batch.WrittenInGroup;
  if (Batch.WrittenInGroup < authoring::kMaxBatchTemporaries && index + 1 < line.FileCount) return;
  if (!PublishPictures(line, Batch.GroupStart, index + 1, Batch.Code)) Batch.IsEnded = true;
  Batch.GroupStart = index + 1;
  Batch.WrittenInGroup = 0;
}

// Takes the result of the oldest file with a worker, waiting for it: a
// failure is printed and its file abandoned.
void FinishOldestPicture() {
  const CommandLine& line = *Batch.Line;
  const bool wasFinishing = Batch.IsFinishing;
  Batch.IsFinishing = true;
  const int index = Batch.FirstInFlight++;
  --Batch.InFlightCount;
  authoring::Diagnostic problem;
  const bool isWritten = picture::FinishBatchPng(index % Batch.WorkerCount, problem);
  if (Batch.IsEnded) {
    authoring::AbandonOutputFile(Pictures[index]);  // after a failed flush nothing more is written nor said
  } else if (!isWritten) {
    authoring::AbandonOutputFile(Pictures[index]);
    Batch.Code = FailBatchPicture(line, index, problem);
  }
  if (!Batch.IsEnded) EndPicture(index, isWritten);
  Batch.IsFinishing = wasFinishing;
}

// scrtool png --each: one picture per file, each screen image on a fresh screen, each piece of art whole.
int RunPictureEach(const CommandLine& line) {
  const int count = line.FileCount;
  const char* extension = line.BaudRate > 0 && line.IsGif ? ".gif" : ".png";
  if (!FindEachOutputNames(line, extension, "picture", &PictureNames[0][0], kPictureNameCapacity)) return kExitBadFile;
  // Every picture's path, and none an input: nothing is written otherwise.
  for (int i = 0; i < count; ++i) {
    if (!FindPicturePath(line.Folder, PictureNames[i])) return kExitBadFile;
    if (IsAnInput(line, PicturePath)) return kExitBadFile;
  }
  if (!MakeOutputFolder(line.Folder)) return kExitBadFile;
  // Each picture is written whole into a temporary file; then one flush to
  // disk for a group of them, and each is renamed over its target, so that
  // a batch holds at most kMaxBatchTemporaries temporary files at a time.
  Batch = {.Line = &line,
           .Code = kExitSuccess,
           .WorkerCount = 0,
           .GroupStart = 0,
           .WrittenInGroup = 0,
           .FirstInFlight = 0,
           .InFlightCount = 0,
           .IsFinishing = false,
           .IsEnded = false};
  // An animation is written here: its frames are not a still picture's.
  if (count > 1 && line.BaudRate == 0) Batch.WorkerCount = picture::StartPngWorkers(picture::FindPngWorkerCount());
  for (int i = 0; i < count && !Batch.IsEnded; ++i) {
    // The end of a group is published before the next file is read, as
    // one picture at a time does it: a failed flush ends the batch there.
    if (Batch.WrittenInGroup + Batch.InFlightCount >= authoring::kMaxBatchTemporaries) FinishPicturesInFlight();
    if (Batch.IsEnded) break;
    IsPictureWritten[i] = false;
    FindPicturePath(line.Folder, PictureNames[i]);  // checked above
    const PictureStart start =
        LoadFileCanvas(line, line.Files[i], Canvas) ? StartPicture(line, i) : PictureStart::Failed;
    if (start == PictureStart::Handed) continue;
    if (start == PictureStart::Failed) Batch.Code = kExitBadFile;
    FinishPicturesInFlight();
    EndPicture(i, start == PictureStart::Written);
  }
  FinishPicturesInFlight();
  picture::StopPngWorkers();
  const int code = Batch.IsEnded ? kExitBadFile : Batch.Code;
  Batch = {};
  return code;
}

// scrtool png: the composed screen drawn as a PNG picture, or with --each one
// picture per file into a folder.
int RunPng(const CommandLine& line) { return line.IsEach ? RunPictureEach(line) : RunOnePicture(line); }

}  // namespace

void FinishPicturesInFlight() {
  if (Batch.IsFinishing) return;
  while (Batch.InFlightCount > 0) FinishOldestPicture();
}
}  // namespace scrtool
