// scrtool samples: the sample images that came with scrtool, copied into a
// folder of the user's. The samples are found beside the program, wherever it
// was installed (PREFIX/bin/scrtool and PREFIX/share/screenshow/samples) or
// built (DIR/bin/scrtool and DIR/samples), so the same command works after
// cmake --install into any prefix, from the Debian package and in a build.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "authoring/image_file.h"
#include "authoring/output_file.h"
#include "scrtool_internal.h"

namespace scrtool {
namespace {

int RunSamples(const CommandLine& line);

}  // namespace

// samples: the installed samples into a folder.
const CommandEntry kSamplesCommand = {
    .Name = "samples",
    .Forms = {{"scrtool samples DIR", "copy the sample images into a folder"}},
    .About = "Copies the sample images that came with scrtool (found beside the program:\n"
             "PREFIX/share/screenshow/samples for an installation) into DIR, made when it\n"
             "is missing. A sample already there with the same bytes is left as it is, so\n"
             "the command can run again; a file of that name with other bytes is kept,\n"
             "named on standard error, and the exit code is 1.\n",
    .Options = {},
    .Notes = nullptr,
    .IsSingleFile = true,
    .IsImageOutput = false,
    .Run = RunSamples,
};

namespace {

constexpr size_t kMaxSampleBytes = 64 * 1024;  // a screen image is at most a few KB

// Where the samples lie, from the folder of the program, in the order tried.
constexpr const char* kSampleFoldersFromProgram[] = {
    SCREENSHOW_SAMPLES_FROM_BIN,  // an installation: ../share/screenshow/samples
    "../samples",                 // a build folder: DIR/bin and DIR/samples
};

char SampleFolder[authoring::kMaxOutputPath];
char SamplePath[authoring::kMaxOutputPath];
char TargetPath[authoring::kMaxOutputPath];
uint8_t SampleBytes[kMaxSampleBytes];
uint8_t TargetBytes[kMaxSampleBytes];

bool IsFolder(const char* path) {
  struct stat status;
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// Sets SampleFolder to the first folder of samples beside the running program.
bool FindSampleFolder() {
  char program[authoring::kMaxOutputPath];
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0) return false;
  program[length] = '\0';
  char* slash = std::strrchr(program, '/');
  if (slash == nullptr) return false;
  *slash = '\0';
  for (const char* relative : kSampleFoldersFromProgram) {
    const int written = std::snprintf(SampleFolder, sizeof SampleFolder, "%s/%s", program, relative);
    if (written > 0 && static_cast<size_t>(written) < sizeof SampleFolder && IsFolder(SampleFolder)) return true;
  }
  return false;
}

bool IsSampleName(const char* name) {
  const char* dot = std::strrchr(name, '.');
  return name[0] != '.' && dot != nullptr && (std::strcmp(dot, ".scr") == 0 || std::strcmp(dot, ".blk") == 0);
}

// Copies one sample to FOLDER/NAME; returns the exit code for it.
int CopySample(const char* folder, const char* name) {
  if (std::snprintf(SamplePath, sizeof SamplePath, "%s/%s", SampleFolder, name) >= int{sizeof SamplePath} ||
      std::snprintf(TargetPath, sizeof TargetPath, "%s/%s", folder, name) >= int{sizeof TargetPath}) {
    return FailFile(folder, "the path is too long");
  }
  authoring::Diagnostic problem;
  size_t length = 0;
  if (!authoring::ReadWholeFile(SamplePath, SampleBytes, sizeof SampleBytes, length, problem)) {
    return FailFile(SamplePath, problem);
  }
  struct stat status;
  if (lstat(TargetPath, &status) == 0) {
    size_t targetLength = 0;
    authoring::Diagnostic targetProblem;
    const bool isSame = S_ISREG(status.st_mode) &&
                        authoring::ReadWholeFile(TargetPath, TargetBytes, sizeof TargetBytes, targetLength,
                                                 targetProblem) &&
                        targetLength == length && std::memcmp(TargetBytes, SampleBytes, length) == 0;
    if (isSame) return kExitSuccess;
    return FailFile(TargetPath, "is there already and is not the sample; left as it is");
  }
  // The sample's name is the command's choice, not the user's: never written through a link.
  if (!authoring::WriteWholeOutput(TargetPath, SampleBytes, length, authoring::OutputNaming::ByCommand, problem)) {
    return FailOutput(TargetPath, problem);
  }
  return kExitSuccess;
}

// scrtool samples DIR: every sample copied into DIR, in name order.
int RunSamples(const CommandLine& line) {
  const char* folder = line.Files[0];
  if (!FindSampleFolder()) {
    return FailFile(nullptr, "cannot find the sample images beside the program (PREFIX/share/screenshow/samples)");
  }
  if (!IsFolder(folder) && mkdir(folder, 0777) != 0) return FailFile(folder, std::strerror(errno));
  if (!IsFolder(folder)) return FailFile(folder, "not a folder");
  dirent** entries = nullptr;
  const int count = scandir(SampleFolder, &entries, nullptr, alphasort);
  if (count < 0) return FailFile(SampleFolder, std::strerror(errno));
  int code = kExitSuccess;
  int copied = 0;
  for (int i = 0; i < count; ++i) {
    if (IsSampleName(entries[i]->d_name)) {
      if (CopySample(folder, entries[i]->d_name) != kExitSuccess) code = kExitBadFile;
      ++copied;
    }
    std::free(entries[i]);
  }
  std::free(entries);
  if (copied == 0) return FailFile(SampleFolder, "holds no sample images");
  return code;
}

}  // namespace
}  // namespace scrtool
