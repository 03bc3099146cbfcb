// The files the commands read and write, and the one form of every message.
#include "tools/scrtool/command_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/authoring/image_file.h"
#include "tools/authoring/safe_text.h"
#include "tools/authoring/screen_composer.h"

namespace scrtool {
namespace {

authoring::ImageBytes Image;  // the image being composed

}  // namespace

void PrintMessage(const char* path, const char* message) {
  if (path == nullptr) {
    std::fprintf(stderr, "scrtool: %s\n", message);
    return;
  }
  char name[authoring::kSafeNameCapacity];
  authoring::FormatSafeText(path, name, sizeof name);
  std::fprintf(stderr, "scrtool: %s: %s\n", name, message);
}

int FailFile(const char* path, const char* problem) {
  PrintMessage(path, problem);
  return kExitBadFile;
}

bool ReadImage(const char* path, authoring::ImageBytes& image, uint64_t& fileLength) {
  authoring::FileProblem problem;
  if (authoring::ReadImageFile(path, image, fileLength, problem)) return true;
  FailFile(path, problem.Message);
  return false;
}

int WriteOutput(const CommandLine& line, const void* bytes, size_t length) {
  authoring::FileProblem problem;
  if (!authoring::WriteWholeFile(line.Output, bytes, length, problem)) return FailFile(line.Output, problem.Message);
  return kExitSuccess;
}

int WriteStandardOutput(const char* bytes, size_t length) {
  const bool isWritten = std::fwrite(bytes, 1, length, stdout) == length && std::fflush(stdout) == 0;
  if (!isWritten) return FailFile("standard output", std::strerror(errno));
  return kExitSuccess;
}

bool ComposeFile(const char* path) {
  uint64_t fileLength = 0;
  if (!ReadImage(path, Image, fileLength)) return false;
  if (authoring::ComposeImage(Image) == screenlib::UnknownImage) {
    FailFile(path, "not a screen image");
    return false;
  }
  return true;
}

bool ComposeFiles(const CommandLine& line) {
  authoring::StartComposing(line.IsMono);
  for (int i = 0; i < line.FileCount; ++i) {
    if (!ComposeFile(line.Files[i])) return false;
  }
  return true;
}

}  // namespace scrtool
