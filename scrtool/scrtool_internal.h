// What scrtool's files share: the command table (each command's row, which
// its command's file holds beside its handler, and the options the rows
// name), what the command line asked for and the exit codes; the files the
// commands read and write, and the one form of every message on standard
// error ("scrtool: " and the diagnostic as FormatDiagnostic writes it:
// "scrtool: FILE: message", "scrtool: FILE:LINE:COLUMN: message", "scrtool:
// FILE: warning: message", or "scrtool: message").
#pragma once

#include <cstddef>
#include <cstdint>

#include "art/canvas.h"
#include "art/canvas_look.h"
#include "authoring/diagnostic.h"
#include "authoring/image_encoder.h"
#include "authoring/image_file.h"
#include "pcscreen/cell_store.h"
#include "pager/pager.h"
#include "terminal/graphics_query.h"
#include "terminal/renderer.h"

namespace scrtool {

// ---- the command line (command_line.cpp) ----

constexpr int kExitSuccess = 0;
constexpr int kExitBadFile = 1;  // a file that cannot be used, named on standard error
constexpr int kExitUsage = 2;    // a wrong command line, with a hint to --help

constexpr int kMaxCommandFiles = 1024;  // the most files one command line names

// What --aspect asks: the picture stretched as a DOS monitor showed it, or not.
enum class AspectChoice : uint8_t {
  BySauce,  // stretched where SAUCE's aspect-ratio flag says the piece was made for a legacy device
  Dos,
  Square,
};


struct CommandLine {
  const char* Files[kMaxCommandFiles];
  int FileCount;
  const char* Output;  // -o OUT, null when not given
  bool IsHelp;
  bool IsMono;
  bool IsRaw;
  bool IsAnsiArt;     // --ansi
  bool IsBinaryText;  // --bin
  bool IsXBin;        // --xbin
  int ArtWidth;       // --width, 0 when not given
  bool HasFromRow;
  int FromRow;        // --from-row
  bool IsRotated;
  bool HasBlock;
  bool IsBlockOnScreen;      // --block's rectangle lies on the screen; Block holds it only then
  pcscreen::CellRect Block;  // --block LEFT,TOP,WIDTH,HEIGHT
  char BlockText[16];        // --block's four numbers, for the message when they do not lie on the screen
  bool HasDepth;
  terminal::ColourDepth Depth;
  bool IsCp437;
  bool HasFont;
  art::FontChoice Font;  // --font
  bool HasRows;
  int Rows[2];  // --rows FIRST,COUNT
  int Scale;  // 0 when not given
  AspectChoice Aspect;  // --aspect: SAUCE's flag decides unless it is given
  bool IsBlink;
  bool IsIce;
  bool IsEach;
  const char* Folder;  // -d DIR, null when not given
  bool IsJson;         // info --json
  // ansi --cp437: the SAUCE record's fields, as given (UTF-8); null when not given.
  const char* Title;
  const char* Author;
  const char* Group;
  const char* Date;  // YYYYMMDD
  int BaudRate;        // --baud, 0 when not given
  int FramesPerSecond;  // png --fps, 0 when not given
  bool IsLooping;       // png --loop
  bool IsGif;           // png --gif, or -o NAME.gif
  bool IsCursorShown;   // png --cursor
  terminal::GraphicsChoice Graphics;  // --cells or --pixels; Detect when neither
  // The archive whose members are the files, when the command line named
  // that one archive alone (OpenArchives); null otherwise. html's gallery is named for it.
  const char* OpenedArchive;
};

// A command's work once its command line is checked; returns the exit code.
using CommandHandler = int (*)(const CommandLine& line);

// Every option of any command; which command takes which is in its row.
enum class Option : uint8_t {
  None,  // ends a command's list
  Output,
  Folder,
  Mono,
  Raw,
  AnsiArt,
  BinaryText,
  XBin,
  Width,
  FromRow,
  Block,
  Rotated,
  Depth,
  Cp437,
  Ice,
  Font,
  Scale,
  Blink,
  Each,
  Rows,
  Json,
  Title,
  Author,
  Group,
  Date,
  Baud,
  Fps,
  Loop,
  Gif,
  Cursor,
  Cells,   // view and ansi: text cells, the terminal not asked for pixels
  Pixels,  // view and ansi: pixels where the terminal answers, also inside tmux or screen
  PageOutput,  // -o for html, where standard output is the default
  Aspect,
};


// An option a command takes, with what it means for that command; without a
// text of its own, the help gives the option's, which the commands share.
struct OptionHelp {
  Option Which;
  const char* Text = nullptr;  // lines after the first are indented under it
};

// One way to call a command, as the help shows it.
struct UsageForm {
  const char* Synopsis;  // null ends a command's list
  const char* Summary;   // one line for the top-level help
};

constexpr int kMaxForms = 6;
constexpr int kMaxCommandOptions = 24;

// A command's row: what parsing, the checks, the help, the completion and
// dispatch need of it. Each command's file opens with its row.
struct CommandEntry {
  const char* Name;
  UsageForm Forms[kMaxForms];  // the first is the one "Usage:" names
  const char* About;           // what the command does, before its options
  OptionHelp Options[kMaxCommandOptions];
  const char* Notes;  // after the options, or null
  bool IsSingleFile;   // exactly one FILE rather than one or more (unless --each)
  bool IsImageOutput;  // -o writes binary bytes, which must not reach a terminal
  CommandHandler Run;
  bool IsFileOptional = false;  // no FILE is a command of its own (view: the current folder)
  bool IsAnyHeight = false;     // --rows may ask for more than a screen's 25 rows (it draws them all)
  bool IsArchiveOpened = false; // a whole archive stands for its members, as with --each (info)
};

// The commands' rows, each in its command's file.
extern const CommandEntry kInfoCommand;    // info_command.cpp
extern const CommandEntry kDecodeCommand;  // image_commands.cpp
extern const CommandEntry kEncodeCommand;  // image_commands.cpp
extern const CommandEntry kSourceCommand;  // image_commands.cpp
extern const CommandEntry kAnsiCommand;    // terminal_command.cpp
extern const CommandEntry kViewCommand;    // view_command.cpp
extern const CommandEntry kPngCommand;     // picture_command.cpp
extern const CommandEntry kHtmlCommand;    // html_command.cpp
extern const CommandEntry kSamplesCommand;  // samples_command.cpp

// Every command, in the order the help lists them.
inline constexpr const CommandEntry* kCommands[] = {
    &kInfoCommand, &kDecodeCommand, &kEncodeCommand, &kSourceCommand,
    &kAnsiCommand, &kViewCommand,   &kPngCommand,    &kHtmlCommand, &kSamplesCommand,
};

// The command named `name`, or null.
const CommandEntry* FindCommandEntry(const char* name);

// Parses the arguments after the command's name into `line`; returns -1 or
// a usage exit code. --help sets line.IsHelp and the rest is still read.
int ParseOptions(const CommandEntry& command, int argc, char** argv, CommandLine& line);

// Checks what the options and files add up to; returns -1 or a usage exit code.
int CheckArguments(const CommandEntry& command, const CommandLine& line);

// Prints a usage error with the hint to --help (the command's, once one is
// being read) and returns its exit code.
[[gnu::format(printf, 1, 2)]] int FailUsage(const char* format, ...);

// How an option is written: its name ("--mono", "-o"), its value's name in
// the help (null for a flag), and its text where the commands share one (null
// when each command that takes it says what it means there).
struct OptionSpelling {
  const char* Name;
  const char* Value;
  const char* Help;
};

// How `which` is written.
const OptionSpelling& SpellOption(Option which);

// Prints how an option's value is completed: "file", "dir", the names it
// takes (comma-separated), or nothing for a number or a text.
void PrintValueCompletion(Option which);

// ---- the help (help.cpp) ----

// Prints the top-level help: every usage form of every command with its summary.
void PrintToolHelp();

// Prints a command's help: its usage forms, what it does, and every option it takes.
void PrintCommandHelp(const CommandEntry& command);

// Prints the table that the build makes the bash completion from (not in
// the help): a line per command, its name and the options it takes.
void PrintCompletionTable();

// Prints the members of the archive at `archive`, a line each, for the bash
// completion of ARCHIVE:NAME (not in the help); nothing for a file that is
// no archive.
void PrintMemberCompletion(const char* archive);

// The texts of --ansi, --bin and --xbin for the commands that draw a file
// (png, html): the reader they choose is used whatever the file's name and
// content (picture_command.cpp).
extern const char kDrawnAnsiArtHelp[];
extern const char kDrawnBinaryTextHelp[];
extern const char kDrawnXBinHelp[];

// ---- the files and the messages (command_files.cpp) ----

// Prints one line on standard error in the form every message of scrtool
// has: "scrtool: " and the diagnostic, its file's name made safe to show.
// A diagnostic's text is the tools' own (any name inside it already made safe).
// The pictures png --each is still writing are finished first, so that
// their messages come before it, in the files' order.
void PrintMessage(const authoring::Diagnostic& diagnostic);

// Takes the result of every picture of png --each still being written, in
// the files' order, each failure printed (picture_command.cpp); nothing
// outside a batch.
void FinishPicturesInFlight();

// Notes what the art loader said of a file: an option its kind cannot use
// makes the command's exit a usage error's.
void NoteLoadReport(const art::LoadReport& report);

// The command's exit code `code`, or kExitUsage where a file could not use
// an option given (the file named on standard error already).
int FinishCommand(int code);

// Prints that `path` (null for none) cannot be used, and why; returns the
// exit code 1.
int FailFile(const char* path, const char* problem);

// Prints `problem` about `path`, at its line and column when it has them;
// returns the exit code 1.
int FailFile(const char* path, const authoring::Diagnostic& problem);

// Puts each whole archive (named as one: archives::IsArchiveNamedFile) by
// its members in its place among the files, as ARCHIVE:NAME in the order of
// their names, when the command reads an archive as a folder
// (IsArchiveOpened, or --each). An archive that cannot
// be listed, a listing cut short, a member whose name is too long or
// stored twice are each named once and set `isAnyBad`; the rest go on.
// Returns -1, or the exit code when the files no longer fit the command line.
int OpenArchives(const CommandEntry& command, CommandLine& line, bool& isAnyBad);

// The name an output shows for the file at `path`: the path, or for an
// archive's member its path in the archive, as the file unpacked would show.
const char* FindShownName(const char* path);

// Reads the file at `path` once, with the loader, into `canvas`, as
// art::LoadCanvas does; nothing is printed.
bool ReadFileCanvas(const char* path, const art::LoadRequest& request, art::Canvas& canvas, art::LoadReport& report);

// Prints why the output at `path` failed ("write error: ..." for standard
// output); returns the exit code.
int FailOutput(const char* path, const authoring::Diagnostic& problem);

// Writes the bytes to the file -o names; returns the exit code.
int WriteOutput(const CommandLine& line, const void* bytes, size_t length);

// Writes `length` bytes to standard output, past stdio; returns the exit code.
int WriteAllToStandardOutput(const char* bytes, size_t length);

// A canvas drawn as pixels for the terminal, as png draws it in colour: view's pictures, and ansi's.
extern const pager::PixelDrawing kPixelDrawing;  // view_command.cpp

// Flushes standard output at the end of a command: a failed write turns
// `code` into the exit code of a bad file, with the reason printed; a closed
// pipe ends the process quietly. Returns the exit code.
int FinishStandardOutput(int code);

// Whether `output` ("-": standard output) is the same file as an input;
// says so, naming the input. No file is written then.
bool IsAnInput(const CommandLine& line, const char* output);

// Checks the command's own output (-o, or standard output when it is a
// regular file) against its inputs; returns -1 or the exit code.
int CheckOutputIsNoInput(const CommandLine& line);

// Warns on standard error when the image's stream ends before its cells are
// filled, or bytes of the file follow it, with the offset. The image is
// shown all the same, as the programs show it.
void WarnOfStreamDamage(const char* path, const authoring::ImageBytes& image, uint64_t fileLength);

// Leaves the folders out of the files, each named in a warning: a pack's
// folder often holds what an earlier run wrote (its gallery), which is no
// art. Folders named with no file beside them stay, to be refused.
void SkipFolderInputs(CommandLine& line);

// Prints `message` about `path` as a warning: "scrtool: NAME: warning: MESSAGE".
void WarnFile(const char* path, const char* message);

// Prints the loader's warnings, each once.
void PrintLoadWarnings(const art::LoadReport& report);

// What the command line asks of the art reader: the reader forced, the
// BinaryText width, the 25 rows of --from-row.
art::LoadRequest MakeLoadRequest(const CommandLine& line);

// Whether the picture of `canvas` is stretched to the DOS aspect, as the
// command line and the canvas's SAUCE record ask.
bool IsDosAspectAsked(const CommandLine& line, const art::Canvas& canvas);

// Loads what the command's files show into `canvas`, each file read once by
// the loader: screen images composed over each other on a fresh 80 x 25
// screen (the monochrome display's with --mono), or one art file whole
// (--ansi, --bin, --xbin and --width choose its reader, --from-row its 25
// rows). With `isWarningOfDamage`, a stream cut short or bytes after it are
// named on standard error. The loader's warnings are printed once; a bad
// file, or art among several files, is named and gives false.
bool LoadInputCanvas(const CommandLine& line, art::Canvas& canvas, bool isWarningOfDamage = false);

// The look of `canvas` as the command line asks for it (--mono, --ice,
// --blink, --font), decided once for the command's writer.
art::CanvasLook ResolveCommandLook(const CommandLine& line, const art::Canvas& canvas);

// Loads the one file at `path` into `canvas` as LoadInputCanvas does, a
// screen image on a fresh screen: what png --each takes for each file.
bool LoadFileCanvas(const CommandLine& line, const char* path, art::Canvas& canvas, bool isWarningOfDamage = false);

// The bytes of the file LoadFileCanvas or LoadInputCanvas read last, for a
// command that needs more of them than the canvas keeps: png --baud plays them.
const art::InputBytes& LastInput();

// The rows of `canvas` that --rows asks for (all of them without it), as the
// first held row and a count; false with the problem printed, naming `source`.
bool FindCanvasRows(const CommandLine& line, const art::Canvas& canvas, const char* source, int& first, int& count);

// Sets name i of `names` (each `capacity` bytes) to the name --each gives
// the output for file i of the command line: its last part without its
// extension, and `extension` (".png", ".html"); where two files would give
// one name (piece.bin, piece.xb), each keeps its whole last part
// (piece.bin.png). False with the problem printed when a path names no file,
// or when two files still give one name (one name in two folders: an
// output, `what`: "page", "picture"); nothing is written then.
bool FindEachOutputNames(const CommandLine& line, const char* extension, const char* what, char* names,
                         size_t capacity);

// Sets `path` (of `capacity` bytes) to FOLDER/NAME; false with the problem
// printed when it does not fit.
bool JoinFolderPath(const char* folder, const char* name, char* path, size_t capacity);

// Makes the folder for --each when it is missing; false with the problem printed.
bool MakeOutputFolder(const char* folder);

}  // namespace scrtool
