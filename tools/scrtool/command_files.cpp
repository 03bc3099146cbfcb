// The files the commands read and write, with any problem printed.
#include "tools/scrtool/command_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/authoring/image_decoder.h"
#include "tools/authoring/image_file.h"
#include "tools/authoring/output_file.h"
#include "tools/authoring/safe_text.h"
#include "tools/authoring/screen_composer.h"

namespace scrtool {
namespace {

authoring::ImageBytes Image;  // the image being composed

}  // namespace

int FailFile(const char* path, const char* problem) {
  char name[authoring::kSafeNameCapacity];
  authoring::FormatSafeText(path, name, sizeof name);
  std::fprintf(stderr, "%s: %s\n", name, problem);
  return kExitBadFile;
}

bool ReadImage(const char* path, authoring::ImageBytes& image, uint64_t& fileLength) {
  authoring::FileProblem problem;
  if (authoring::ReadImageFile(path, image, fileLength, problem)) return true;
  FailFile(path, problem.Message);
  return false;
}

int FailOutput(const char* path, const authoring::FileProblem& problem) {
  if (std::strcmp(path, "-") == 0 && problem.Error != 0) return FailFile("write error", std::strerror(problem.Error));
  return FailFile(path, problem.Message);
}

int WriteOutput(const CommandLine& line, const void* bytes, size_t length) {
  authoring::FileProblem problem;
  if (!authoring::WriteWholeFile(line.Output, bytes, length, problem)) return FailOutput(line.Output, problem);
  return kExitSuccess;
}

int WriteStandardOutput(const char* bytes, size_t length) {
  // Past stdio, so that the error of each write is the one reported.
  const int code = FinishStandardOutput(kExitSuccess);
  if (code != kExitSuccess) return code;
  authoring::FileProblem problem;
  if (!authoring::WriteWholeFile("-", bytes, length, problem)) return FailOutput("-", problem);
  return kExitSuccess;
}

int FinishStandardOutput(int code) {
  errno = 0;
  const bool isFlushed = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
  if (isFlushed) return code;
  const int error = errno != 0 ? errno : EIO;
  if (error == EPIPE) authoring::EndAtClosedPipe();
  std::clearerr(stdout);
  FailFile("write error", std::strerror(error));
  return kExitBadFile;
}

bool IsAnInput(const CommandLine& line, const char* output) {
  authoring::FileIdentity written;
  if (!authoring::FindFileIdentity(output, written)) return false;  // a new file is no input
  // Standard output on a terminal or a pipe is no file that an input can be.
  if (std::strcmp(output, "-") == 0 && !written.IsRegular) return false;
  for (int i = 0; i < line.FileCount; ++i) {
    if (std::strcmp(line.Files[i], "-") == 0) continue;  // standard input, read whole before anything is written
    authoring::FileIdentity read;
    if (authoring::FindFileIdentity(line.Files[i], read) && read.Device == written.Device &&
        read.Inode == written.Inode) {
      FailFile(line.Files[i], "is both input and output");
      return true;
    }
  }
  return false;
}

int CheckOutputIsNoInput(const CommandLine& line) {
  if (line.Output != nullptr) return IsAnInput(line, line.Output) ? kExitBadFile : -1;
  // Standard output redirected into an input (scrtool info x.scr >> x.scr);
  // a terminal or a pipe read and written is left alone.
  return !line.IsEach && IsAnInput(line, "-") ? kExitBadFile : -1;
}

namespace {

// Shows the image file at `path` over the screen being composed, warning of
// a damaged stream when asked; false on a bad file.
bool ComposeFileWarning(const char* path, bool isWarningOfDamage) {
  uint64_t fileLength = 0;
  if (!ReadImage(path, Image, fileLength)) return false;
  if (authoring::ComposeImage(Image) == screenlib::UnknownImage) {
    FailFile(path, "not a screen image");
    return false;
  }
  if (isWarningOfDamage) WarnOfStreamDamage(path, Image, fileLength);
  return true;
}

}  // namespace

bool ComposeFile(const char* path) { return ComposeFileWarning(path, false); }

bool ComposeFiles(const CommandLine& line, bool isWarningOfDamage) {
  authoring::StartComposing(line.IsMono);
  for (int i = 0; i < line.FileCount; ++i) {
    if (!ComposeFileWarning(line.Files[i], isWarningOfDamage)) return false;
  }
  return true;
}

void WarnOfStreamDamage(const char* path, const authoring::ImageBytes& image, uint64_t fileLength) {
  const authoring::StreamDamage damage = authoring::MeasureStreamDamage(image, fileLength);
  if (!damage.IsCompressed) return;
  char name[authoring::kSafeNameCapacity];
  authoring::FormatSafeText(path, name, sizeof name);
  const authoring::StreamExtent& extent = damage.Extent;
  if (!extent.IsComplete) {
    std::fprintf(stderr, "%s: warning: the cell stream ends at byte %zu, before its last cell: the %s plane has %d of its %d cells\n",
                 name, extent.End, extent.CutPlane == 0 ? "character" : "attribute", extent.CutCells,
                 damage.CellsPerPlane);
  } else if (damage.LeftOver > 0) {
    std::fprintf(stderr, "%s: warning: %llu bytes after the cell stream's end at byte %zu are not read\n", name,
                 static_cast<unsigned long long>(damage.LeftOver), extent.End);
  }
}

}  // namespace scrtool
