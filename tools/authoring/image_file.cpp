// Image files: reading them as the programs do, composing them on a screen
// with the library, and turning a recognised image back into cells.
#include "tools/authoring/image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/cell_store.h"
#include "screenlib/image_layout.h"
#include "screenlib/screenlib.h"

namespace authoring {
namespace {

constexpr int kRowBytes = console::kScreenColumns * 2;

ImageBytes ReencodedImage;  // the cells of a decoded image encoded again, to compare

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

// Copies the first kMaxImageBytes of `image` into ImageBuffer from position 1;
// returns the count, as a program passes it on.
uint16_t LoadImageBuffer(const ImageBytes& image) {
  const size_t count = std::min(image.Length, kMaxImageBytes);
  std::memcpy(&screenlib::ImageBuffer[1], image.Bytes, count);
  return static_cast<uint16_t>(count);
}

// A fresh library on a blank screen, as at program start.
void ResetLibrary(uint16_t videoMode) {
  console::SetStartupVideoMode(videoMode);
  console::ClearCellStore();
  screenlib::ResetScreenLibrary();  // zeroes the buffer, planes and placement, then InitVideo
}

}  // namespace

void SetFullScreenPlacement(ImageCells& cells, bool isRotated) {
  cells.IsBlock = false;
  cells.IsRotated = isRotated;
  cells.Left = 0;
  cells.Top = 0;
  cells.Width = console::kScreenColumns;
  cells.Height = console::kScreenRows;
}

void CopyCellsFromScreen(const uint8_t* screenBytes, ImageCells& cells) {
  const int count = CountCells(cells);
  for (int k = 0; k < count; ++k) {
    const int row = cells.Top + k / cells.Width;
    const int column = cells.Left + k % cells.Width;
    const uint8_t* cell = screenBytes + row * kRowBytes + column * 2;
    cells.Chars[k] = cell[0];
    cells.Attrs[k] = cell[1];
  }
}

bool ReadImageFile(const char* path, ImageBytes& image, uint64_t& fileLength, FileProblem& problem) {
  image.Length = 0;
  fileLength = 0;
  const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    SetSystemProblem(problem, "cannot open", errno);
    return false;
  }
  const ssize_t got = ReadFully(descriptor, image.Bytes, kMaxImageBytes);
  const int readError = errno;
  struct stat status {};
  const bool isRegular = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  close(descriptor);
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
  const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    SetSystemProblem(problem, "cannot open", errno);
    return false;
  }
  const ssize_t got = ReadFully(descriptor, out, capacity);
  const int readError = errno;
  uint8_t extra = 0;
  const bool isLonger = got >= 0 && static_cast<size_t>(got) == capacity && ReadFully(descriptor, &extra, 1) == 1;
  close(descriptor);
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

screenlib::ImageKind DetectKind(const ImageBytes& image, bool& isRotated) {
  ResetLibrary(console::kColourTextMode);
  return screenlib::DetectImageKind(LoadImageBuffer(image), isRotated);
}

const char* KindText(screenlib::ImageKind kind) {
  const char* text = screenlib::KindText(kind);
  return text != nullptr ? text : "unknown";
}

void StartComposing(bool isMonochrome) {
  ResetLibrary(isMonochrome ? console::kMonoTextMode : console::kColourTextMode);
}

screenlib::ImageKind ComposeImage(const ImageBytes& image) {
  const uint16_t count = LoadImageBuffer(image);
  bool isRotated = false;
  const screenlib::ImageKind kind = screenlib::DetectImageKind(count, isRotated);
  screenlib::DisplayImage(count);
  return kind;
}

const uint8_t* ComposedScreen() { return console::TextCellMemory(screenlib::VideoSegment()); }

StreamExtent MeasureCellStream(const uint8_t* image, size_t length, size_t start, int cellsPerPlane,
                               bool isRotated) {
  // The byte at `offset` as the decoder reads it.
  const auto streamByte = [&](size_t offset) {
    const uint8_t value = image[offset];
    return isRotated ? static_cast<uint8_t>((value >> 1) | (value << 7)) : value;
  };
  StreamExtent extent{false, false, length};
  size_t at = start;
  for (int plane = 0; plane < 2; ++plane) {
    int count = 0;
    while (count < cellsPerPlane) {
      // A literal is one byte and one cell; after a 0x00, a count of 0 makes an
      // escaped zero (two bytes, one cell), any other count a run of three bytes.
      size_t itemLength = 1;
      int itemCells = 1;
      if (at >= length) return extent;
      if (streamByte(at) == screenlib::kEscapeByte) {
        if (at + 1 >= length) return extent;
        const uint8_t runLength = streamByte(at + 1);
        itemLength = runLength == 0 ? 2 : 3;
        itemCells = runLength == 0 ? 1 : runLength;
      }
      if (at + itemLength > length) return extent;
      at += itemLength;
      count += itemCells;
    }
    if (count > cellsPerPlane) extent.IsPastPlaneEnd = true;
  }
  extent.IsComplete = true;
  extent.End = at;
  return extent;
}

bool DecodeImageCells(const ImageBytes& image, ImageCells& cells, DecodeNotes& notes, FileProblem& problem) {
  notes = DecodeNotes{false, false, 0};
  bool isRotated = false;
  const screenlib::ImageKind kind = DetectKind(image, isRotated);
  const size_t length = std::min(image.Length, kMaxImageBytes);
  size_t start = screenlib::kScreenStreamOffset;
  switch (kind) {
    case screenlib::UnknownImage:
      std::snprintf(problem.Message, sizeof problem.Message, "not a screen image");
      return false;
    case screenlib::BinaryScreen:
      // A raw screen has no variant; it becomes a plain full screen.
      SetFullScreenPlacement(cells, false);
      CopyCellsFromScreen(image.Bytes, cells);
      notes.IsBinaryScreen = true;
      break;
    case screenlib::CompressedScreen:
      SetFullScreenPlacement(cells, isRotated);
      break;
    case screenlib::CompressedBlock: {
      const screenlib::BlockPlacement placement = screenlib::ReadBlockHeader(image.Bytes);
      cells.IsBlock = true;
      cells.IsRotated = isRotated;
      cells.Width = placement.BlockWidth;
      cells.Top = placement.BlockTop;
      cells.Height = placement.BlockHeight;
      cells.Left = placement.BlockLeft;
      start = screenlib::kBlockStreamOffset;
      if (!IsOnScreen(cells)) {
        std::snprintf(problem.Message, sizeof problem.Message,
                      "a block of %d x %d cells at column %d, row %d does not lie on the screen", cells.Width,
                      cells.Height, cells.Left, cells.Top);
        return false;
      }
      break;
    }
  }
  if (!notes.IsBinaryScreen) {
    const StreamExtent extent = MeasureCellStream(image.Bytes, length, start, CountCells(cells), isRotated);
    if (!extent.IsComplete) {
      std::snprintf(problem.Message, sizeof problem.Message, "the cell stream ends before the image's last cell");
      return false;
    }
    // The library paints every cell of an on-screen rectangle, so the screen
    // holds exactly the decoded cells.
    screenlib::DisplayImage(static_cast<uint16_t>(length));
    CopyCellsFromScreen(console::TextCellMemory(screenlib::VideoSegment()), cells);
  }
  EncodeImage(cells, ReencodedImage);
  notes.EncodedLength = ReencodedImage.Length;
  notes.IsShortestForm = ReencodedImage.Length == image.Length &&
                         std::memcmp(ReencodedImage.Bytes, image.Bytes, image.Length) == 0;
  return true;
}

}  // namespace authoring
