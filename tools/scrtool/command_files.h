// The files the commands read and write, and the one form of every message
// on standard error: "scrtool: FILE: message", or "scrtool: message".
#pragma once

#include <cstddef>
#include <cstdint>

#include "tools/authoring/image_encoder.h"
#include "tools/scrtool/command_line.h"

namespace scrtool {

// Prints one line on standard error in the form every message of scrtool
// has: "scrtool: FILE: message", the file's name made safe to show, or
// "scrtool: message" when `path` is null. A message is scrtool's own text
// (any name inside it already made safe).
void PrintMessage(const char* path, const char* message);

// Prints that `path` cannot be used, and why; returns the exit code 1.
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

}  // namespace scrtool
