// Reading back what scrtool png writes: PNG chunks, the pixels of a still
// image decoded by libpng, and each frame of an animated PNG.
#pragma once

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/authoring/authoring_test_util.h"

namespace authoring_test {

struct Rgb {
  uint8_t Red, Green, Blue;
  bool operator==(const Rgb&) const = default;
};

// Decoded pixels, row by row.
struct Picture {
  int Width = 0;
  int Height = 0;
  std::vector<Rgb> Pixels;
  std::string Error;  // libpng's message when it could not decode
  Rgb At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

// The number of pixels of cell (column, row) in `colour`, for cells of width x
// height; -1 when the cell is not in the picture.
inline int CountCellPixels(const Picture& picture, int column, int row, int width, int height, Rgb colour) {
  if ((column + 1) * width > picture.Width || (row + 1) * height > picture.Height) return -1;
  int count = 0;
  for (int y = row * height; y < (row + 1) * height; ++y) {
    for (int x = column * width; x < (column + 1) * width; ++x) count += picture.At(x, y) == colour ? 1 : 0;
  }
  return count;
}

// The pixels of a PNG as 8-bit RGB.
inline Picture DecodePng(const Bytes& file) {
  Picture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) {
    picture.Error = image.message;
    return picture;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
    picture.Error = image.message;
    return picture;
  }
  picture.Width = static_cast<int>(image.width);
  picture.Height = static_cast<int>(image.height);
  for (size_t i = 0; i + 2 < bytes.size(); i += 3) picture.Pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
  return picture;
}

struct PngChunk {
  std::string Type;
  Bytes Data;
};

// A big-endian number from the chunk data.
inline uint32_t ReadUint32(const Bytes& data, size_t at) {
  return (uint32_t{data[at]} << 24) | (uint32_t{data[at + 1]} << 16) | (uint32_t{data[at + 2]} << 8) | data[at + 3];
}
inline uint16_t ReadUint16(const Bytes& data, size_t at) { return static_cast<uint16_t>((data[at] << 8) | data[at + 1]); }

// The chunks after the signature, in order; empty when the file is not PNG
// or a chunk's CRC is wrong.
inline std::vector<PngChunk> ReadPngChunks(const Bytes& file) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<PngChunk> chunks;
  if (file.size() < 8 || !std::equal(kSignature, kSignature + 8, file.begin())) return {};
  size_t at = 8;
  while (at + 12 <= file.size()) {
    const uint32_t length = ReadUint32(file, at);
    if (at + 12 + length > file.size()) return {};
    PngChunk chunk{std::string(file.begin() + at + 4, file.begin() + at + 8),
                   Bytes(file.begin() + at + 8, file.begin() + at + 8 + length)};
    const uLong crc = crc32(0, file.data() + at + 4, 4 + length);
    if (crc != ReadUint32(file, at + 8 + length)) return {};
    chunks.push_back(chunk);
    at += 12 + length;
  }
  return chunks;
}

// Appends one chunk with its length and CRC.
inline void AppendChunk(Bytes& file, const std::string& type, const Bytes& data) {
  const auto put = [&](uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<uint8_t>(value >> shift));
  };
  put(static_cast<uint32_t>(data.size()));
  Bytes typed(type.begin(), type.end());
  typed.insert(typed.end(), data.begin(), data.end());
  file.insert(file.end(), typed.begin(), typed.end());
  put(static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// Frame `index` of an animated PNG (0 is the IDAT image) as a PNG of its
// own: the header and palette with that frame's image data, so that libpng
// decodes it. Empty when there is no such frame.
inline Bytes ExtractApngFrame(const std::vector<PngChunk>& chunks, int index) {
  Bytes data;
  int frame = -1;
  for (const PngChunk& chunk : chunks) {
    if (chunk.Type == "fcTL") ++frame;
    if (frame != index) continue;
    if (chunk.Type == "IDAT") data.insert(data.end(), chunk.Data.begin(), chunk.Data.end());
    if (chunk.Type == "fdAT") data.insert(data.end(), chunk.Data.begin() + 4, chunk.Data.end());  // after the sequence number
  }
  if (data.empty()) return {};
  Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const PngChunk& chunk : chunks) {
    if (chunk.Type == "IHDR" || chunk.Type == "PLTE") AppendChunk(file, chunk.Type, chunk.Data);
  }
  AppendChunk(file, "IDAT", data);
  AppendChunk(file, "IEND", {});
  return file;
}

}  // namespace authoring_test
