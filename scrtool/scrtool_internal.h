// What scrtool's files share: what the command line asked for and the exit
// codes; the files the commands read and write, and the one form of every
// message on standard error ("scrtool: " and the diagnostic as
// FormatDiagnostic writes it: "scrtool: FILE: message", "scrtool:
// FILE:LINE:COLUMN: message", "scrtool: FILE: warning: message", or
// "scrtool: message"); and each command's handler.
#pragma once

#include <cstddef>
#include <cstdint>

#include "art/canvas.h"
#include "authoring/diagnostic.h"
#include "authoring/image_encoder.h"
#include "authoring/image_file.h"
#include "pcscreen/cell_store.h"
#include "picture/canvas_font.h"
#include "terminal/renderer.h"

namespace scrtool {

// ---- the command line (main.cpp) ----

constexpr int kExitSuccess = 0;
constexpr int kExitBadFile = 1;  // a file that cannot be used, named on standard error
constexpr int kExitUsage = 2;    // a wrong command line, with a hint to --help

constexpr int kMaxCommandFiles = 1024;  // the most files one command line names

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
  picture::FontChoice Font;  // --font
  bool HasRows;
  int Rows[2];  // --rows FIRST,COUNT
  int Scale;  // 0 when not given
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
};

// A command's work once its command line is checked; returns the exit code.
using CommandHandler = int (*)(const CommandLine& line);

// ---- the files and the messages (command_files.cpp) ----

// Prints one line on standard error in the form every message of scrtool
// has: "scrtool: " and the diagnostic, its file's name made safe to show.
// A diagnostic's text is the tools' own (any name inside it already made safe).
void PrintMessage(const authoring::Diagnostic& diagnostic);

// Prints that `path` (null for none) cannot be used, and why; returns the
// exit code 1.
int FailFile(const char* path, const char* problem);

// Prints `problem` about `path`, at its line and column when it has them;
// returns the exit code 1.
int FailFile(const char* path, const authoring::Diagnostic& problem);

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

// Prints `message` about `path` as a warning: "scrtool: NAME: warning: MESSAGE".
void WarnFile(const char* path, const char* message);

// Prints the loader's warnings, each once.
void PrintLoadWarnings(const art::LoadReport& report);

// What the command line asks of the art reader: the reader forced, the
// BinaryText width, the 25 rows of --from-row.
art::LoadRequest MakeLoadRequest(const CommandLine& line);

// Loads what the command's files show into `canvas`, each file read once by
// the loader: screen images composed over each other on a fresh 80 x 25
// screen (the monochrome display's with --mono), or one art file whole
// (--ansi, --bin, --xbin and --width choose its reader, --from-row its 25
// rows). With `isWarningOfDamage`, a stream cut short or bytes after it are
// named on standard error. The loader's warnings are printed once; a bad
// file, or art among several files, is named and gives false.
bool LoadInputCanvas(const CommandLine& line, art::Canvas& canvas, bool isWarningOfDamage = false);

// Loads the one file at `path` into `canvas` as LoadInputCanvas does, a
// screen image on a fresh screen: what png --each takes for each file.
bool LoadFileCanvas(const CommandLine& line, const char* path, art::Canvas& canvas, bool isWarningOfDamage = false);

// The rows of `canvas` that --rows asks for (all of them without it), as the
// first held row and a count; false with the problem printed, naming `source`.
bool FindCanvasRows(const CommandLine& line, const art::Canvas& canvas, const char* source, int& first, int& count);

// Sets name `index` of `names` (each `capacity` bytes) to the name --each
// gives the output for file `index` of the command line: its last part
// without its extension, and `extension` (".png", ".html"). False with the
// problem printed when the path names no file, or when an earlier file gives
// the same name (an output, `what`: "page", "picture"); nothing is written
// then.
bool FindEachOutputName(const CommandLine& line, int index, const char* extension, const char* what, char* names,
                        size_t capacity);

// Sets `path` (of `capacity` bytes) to FOLDER/NAME; false with the problem
// printed when it does not fit.
bool JoinFolderPath(const char* folder, const char* name, char* path, size_t capacity);

// Makes the folder for --each when it is missing; false with the problem printed.
bool MakeOutputFolder(const char* folder);

// ---- html (html_command.cpp) ----

// scrtool html: one file as a web page that stands alone, or with --each one
// page per file into a folder with an index.
int RunHtml(const CommandLine& line);

// ---- info, decode, encode, source (image_commands.cpp, info_command.cpp) ----

// scrtool info: one line per file, its kind, variant, placement and length.
int RunInfo(const CommandLine& line);

// scrtool decode: the files composed, written as a raw screen.
int RunDecode(const CommandLine& line);

// scrtool encode: a text source, art, or a raw screen or a rectangle of it, to an image.
int RunEncode(const CommandLine& line);

// scrtool source: an image to a text source.
int RunSource(const CommandLine& line);

// ---- png (picture_command.cpp) ----

// scrtool png: the composed screen drawn as a PNG picture, or with --each one
// picture per file into a folder.
int RunPng(const CommandLine& line);

// ---- ansi (terminal_command.cpp) ----

// scrtool ansi: the composed screen on standard output as terminal text, or
// with --cp437 as ANSI art for the DOS editors.
int RunAnsi(const CommandLine& line);

// ---- view (view_command.cpp) ----

// scrtool view: the pager on the files, a folder, or the current folder.
int RunView(const CommandLine& line);

}  // namespace scrtool
