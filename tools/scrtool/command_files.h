// The files the commands read and write, and the one form of every message
// on standard error: "scrtool: " and the diagnostic as FormatDiagnostic
// writes it ("scrtool: FILE: message", "scrtool: FILE:LINE:COLUMN: message",
// "scrtool: FILE: warning: message", or "scrtool: message").
#pragma once

#include <cstddef>
#include <cstdint>

#include "tools/art/canvas.h"
#include "tools/authoring/diagnostic.h"
#include "tools/authoring/image_encoder.h"
#include "tools/authoring/image_file.h"
#include "tools/scrtool/command_line.h"

namespace scrtool {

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

// Reads an image file into `image`; prints the problem when it cannot be read.
bool ReadImage(const char* path, authoring::ImageBytes& image, uint64_t& fileLength);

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

// Composes the files on a fresh screen, as decode, ansi and png do; false on
// a bad file. With `isWarningOfDamage`, a stream cut short or bytes after it
// are named on standard error.
bool ComposeFiles(const CommandLine& line, bool isWarningOfDamage = false);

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

// Loads what the command's files show into `canvas`: screen images composed
// over each other on a fresh 80 x 25 screen, as ComposeFiles does, or one art
// file whole (--ansi, --bin, --xbin and --width choose its reader, --from-row
// its 25 rows). The loader's warnings are printed once; a bad file, or art
// among several files, is named and gives false.
bool LoadInputCanvas(const CommandLine& line, art::Canvas& canvas, bool isWarningOfDamage = false);

// Loads the one file at `path` into `canvas` as LoadInputCanvas does, a
// screen image on a fresh screen: what png --each takes for each file.
bool LoadFileCanvas(const CommandLine& line, const char* path, art::Canvas& canvas, bool isWarningOfDamage = false);

// The rows of `canvas` that --rows asks for (all of them without it), as the
// first held row and a count; false with the problem printed, naming `source`.
bool FindCanvasRows(const CommandLine& line, const art::Canvas& canvas, const char* source, int& first, int& count);

// Sets `name` (of `capacity` bytes) to the name --each gives the output for
// the file at `path`: its last part without its extension, and `extension`
// (".png", ".html"). False when the path names no file or the name is too long.
bool FindOutputName(const char* path, const char* extension, char* name, size_t capacity);

// Makes the folder for --each when it is missing; false with the problem printed.
bool MakeOutputFolder(const char* folder);

}  // namespace scrtool
