// Image files and other inputs read as the programs read them, and outputs
// written whole or not at all.
#include "tools/authoring/image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace authoring {
namespace {

// Sets `problem` to `what` followed by the system's reason for `error`.
void SetSystemProblem(FileProblem& problem, const char* what, int error) {
  std::snprintf(problem.Message, sizeof problem.Message, "%s: %s", what, std::strerror(error));
}

// Reads up to `capacity` bytes, retrying short reads; returns the count or -1.
ssize_t ReadFully(int descriptor, uint8_t* out, size_t capacity) {
  size_t done = 0;
  while (done < capacity) {
    const ssize_t got = read(descriptor, out + done, capacity - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

// Opens an input for reading: "-" is standard input, which is not closed
// after (CloseInput).
int OpenInput(const char* path) {
  if (std::strcmp(path, "-") == 0) return STDIN_FILENO;
  return open(path, O_RDONLY | O_CLOEXEC);
}

void CloseInput(int descriptor) {
  if (descriptor != STDIN_FILENO) close(descriptor);
}

}  // namespace

bool ReadImageFile(const char* path, ImageBytes& image, uint64_t& fileLength, FileProblem& problem) {
  image.Length = 0;
  fileLength = 0;
  const int descriptor = OpenInput(path);
  if (descriptor < 0) {
    SetSystemProblem(problem, "cannot open", errno);
    return false;
  }
  const ssize_t got = ReadFully(descriptor, image.Bytes, kMaxImageBytes);
  const int readError = errno;
  struct stat status {};
  const bool isRegular = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  CloseInput(descriptor);
  if (got < 0) {
    SetSystemProblem(problem, "cannot read", readError);
    return false;
  }
  image.Length = static_cast<size_t>(got);
  // Only a regular file says its length without being read to the end, and
  // the programs never read past byte 4010 either.
  fileLength = isRegular ? static_cast<uint64_t>(status.st_size) : image.Length;
  if (fileLength < image.Length) fileLength = image.Length;  // a file that grew while read
  return true;
}

bool ReadWholeFile(const char* path, uint8_t* out, size_t capacity, size_t& length, FileProblem& problem) {
  length = 0;
  const int descriptor = OpenInput(path);
  if (descriptor < 0) {
    SetSystemProblem(problem, "cannot open", errno);
    return false;
  }
  const ssize_t got = ReadFully(descriptor, out, capacity);
  const int readError = errno;
  uint8_t extra = 0;
  const bool isLonger = got >= 0 && static_cast<size_t>(got) == capacity && ReadFully(descriptor, &extra, 1) == 1;
  CloseInput(descriptor);
  if (got < 0) {
    SetSystemProblem(problem, "cannot read", readError);
    return false;
  }
  if (isLonger) {
    std::snprintf(problem.Message, sizeof problem.Message, "longer than %zu bytes", capacity);
    return false;
  }
  length = static_cast<size_t>(got);
  return true;
}

bool WriteWholeFile(const char* path, const void* bytes, size_t length, FileProblem& problem) {
  const bool isStandardOutput = std::strcmp(path, "-") == 0;
  std::FILE* file = isStandardOutput ? stdout : std::fopen(path, "wb");
  if (file == nullptr) {
    SetSystemProblem(problem, "cannot create", errno);
    return false;
  }
  bool isWritten = std::fwrite(bytes, 1, length, file) == length;
  const int writeError = errno;
  isWritten = (isStandardOutput ? std::fflush(file) : std::fclose(file)) == 0 && isWritten;
  if (!isWritten) {
    SetSystemProblem(problem, "cannot write", errno != 0 ? errno : writeError);
    if (!isStandardOutput) std::remove(path);  // no half-written image is left behind
    return false;
  }
  return true;
}

}  // namespace authoring
