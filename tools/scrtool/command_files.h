// The files the commands read and write, with any problem printed on standard
// error as one line that names the file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tools/art/canvas.h"
#include "tools/authoring/image_encoder.h"
#include "tools/scrtool/command_line.h"

namespace scrtool {

// Prints that `path` cannot be used, and why; returns the exit code.
int FailFile(const char* path, const char* problem);

// Reads an image file into `image`; prints the problem when it cannot be read.
bool ReadImage(const char* path, authoring::ImageBytes& image, uint64_t& fileLength);

// Writes the bytes to the file -o names; returns the exit code.
int WriteOutput(const CommandLine& line, const void* bytes, size_t length);

// Writes `length` bytes to standard output; returns the exit code.
int WriteStandardOutput(const char* bytes, size_t length);

// Shows the image file at `path` over the screen being composed; false on a bad file.
bool ComposeFile(const char* path);

// Composes the files on a fresh screen, as decode, ansi and png do; false on a bad file.
bool ComposeFiles(const CommandLine& line);

// Prints `message` about `path` as a warning: "NAME: warning: MESSAGE".
void WarnFile(const char* path, const char* message);

// What the command line asks of the art reader: the reader forced, the
// BinaryText width, the 25 rows of --from-row.
art::LoadRequest MakeLoadRequest(const CommandLine& line);

// Loads what the command's files show into `canvas`: screen images composed
// over each other on a fresh 80 x 25 screen, as ComposeFiles does, or one art
// file whole (--ansi, --bin, --xbin and --width choose its reader, --from-row
// its 25 rows). The loader's warnings are printed once; a bad file, or art
// among several files, is named and gives false.
bool LoadInputCanvas(const CommandLine& line, art::Canvas& canvas);

// Loads the one file at `path` into `canvas` as LoadInputCanvas does, a
// screen image on a fresh screen: what png --each takes for each file.
bool LoadFileCanvas(const CommandLine& line, const char* path, art::Canvas& canvas);

}  // namespace scrtool
