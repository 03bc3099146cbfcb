// Image files and other inputs read as the programs read them, and outputs
// written whole or not at all.
#include "authoring/image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "authoring/output_file.h"

namespace authoring {
namespace {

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

// Opens an input for reading; -1 with errno set. "-" is standard input,
// which is not closed after (CloseInput). O_NONBLOCK, cleared once open, lets
// a FIFO without a writer open at once (it reads as empty) instead of waiting
// for one for ever; reads then block as usual.
int OpenInput(const char* path) {
  if (std::strcmp(path, "-") == 0) return STDIN_FILENO;
  const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return -1;
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    close(descriptor);
    errno = error;
    return -1;
  }
  return descriptor;
}

void CloseInput(int descriptor) {
  if (descriptor != STDIN_FILENO) close(descriptor);
}

}  // namespace

bool ReadImageFile(const char* path, ImageBytes& image, uint64_t& fileLength, Diagnostic& problem) {
  image.Length = 0;
  fileLength = 0;
  const int descriptor = OpenInput(path);
  if (descriptor < 0) {
    SetSystemError(problem, "cannot open", errno);
    return false;
  }
  const ssize_t got = ReadFully(descriptor, image.Bytes, kMaxImageBytes);
  const int readError = errno;
  struct stat status {};
  const bool isRegular = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  CloseInput(descriptor);
  if (got < 0) {
    SetSystemError(problem, "cannot read", readError);
    return false;
  }
  image.Length = static_cast<size_t>(got);
  // Only a regular file says its length without being read to the end, and
  // the programs never read past kMaxImageBytes either.
  fileLength = isRegular ? static_cast<uint64_t>(status.st_size) : image.Length;
  if (fileLength < image.Length) fileLength = image.Length;  // a file that grew while read
  return true;
}

bool ReadWholeFile(const char* path, uint8_t* out, size_t capacity, size_t& length, Diagnostic& problem) {
  length = 0;
  const int descriptor = OpenInput(path);
  if (descriptor < 0) {
    SetSystemError(problem, "cannot open", errno);
    return false;
  }
  const ssize_t got = ReadFully(descriptor, out, capacity);
  const int readError = errno;
  uint8_t extra = 0;
  const bool isLonger = got >= 0 && static_cast<size_t>(got) == capacity && ReadFully(descriptor, &extra, 1) == 1;
  CloseInput(descriptor);
  if (got < 0) {
    SetSystemError(problem, "cannot read", readError);
    return false;
  }
  if (isLonger) {
    return SetDiagnosticText(problem, "longer than %zu bytes", capacity);
  }
  length = static_cast<size_t>(got);
  return true;
}

bool WriteWholeFile(const char* path, const void* bytes, size_t length, Diagnostic& problem) {
  return WriteWholeOutput(path, bytes, length, OutputNaming::ByUser, problem);
}

}  // namespace authoring
