// Reading back the pictures the terminal encoders send: a sixel picture
// (DCS q ... ST) into its colour registers' indices and the registers'
// colours, and a kitty graphics image (its APC chunks, base64, zlib) into
// RGB, as a terminal would decode them. Each reader is strict: anything it
// does not know makes it fail, so that a test sees a wrong byte.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace graphics_reader {

struct Colour {
  int Red;
  int Green;
  int Blue;
  bool operator==(const Colour&) const = default;
};

// A sixel picture: Pixels[y * Width + x] the register drawn there, -1 where none was.
struct SixelPicture {
  bool IsValid;
  std::string Problem;
  int Width;
  int Height;
  std::vector<int> Pixels;
  std::map<int, Colour> Registers;  // each in sixel's percent, 0-100
  int RepeatCount;                   // the '!' repeats read
};

// A percent of sixel back to an 8-bit channel, as terminals round it.
inline int PercentToChannel(int percent) { return (percent * 255 + 50) / 100; }

// Reads the number at `at`, moving past it; -1 when there is none.
inline int ReadNumber(std::string_view text, size_t& at) {
  if (at >= text.size() || text[at] < '0' || text[at] > '9') return -1;
  int value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') value = value * 10 + (text[at++] - '0');
  return value;
}

// Decodes the first sixel picture in `bytes`.
inline SixelPicture ReadSixel(std::string_view bytes) {
  SixelPicture picture = {false, "", 0, 0, {}, {}, 0};
  const size_t start = bytes.find("\x1bP");
  if (start == std::string_view::npos) return picture.Problem = "no DCS", picture;
  size_t at = start + 2;
  while (at < bytes.size() && bytes[at] != 'q') {
    if ((bytes[at] < '0' || bytes[at] > '9') && bytes[at] != ';') return picture.Problem = "bad DCS parameters", picture;
    ++at;
  }
  ++at;
  const size_t end = bytes.find("\x1b\\", at);
  if (end == std::string_view::npos) return picture.Problem = "no string terminator", picture;
  const std::string_view body = bytes.substr(0, end);
  if (at >= body.size() || body[at] != '"') return picture.Problem = "no raster attributes", picture;
  ++at;
  int raster[4] = {};
  for (int i = 0; i < 4; ++i) {
    raster[i] = ReadNumber(body, at);
    if (raster[i] < 0) return picture.Problem = "bad raster attributes", picture;
    if (i < 3 && (at >= body.size() || body[at++] != ';')) return picture.Problem = "bad raster attributes", picture;
  }
  if (raster[0] != 1 || raster[1] != 1) return picture.Problem = "pixels not square", picture;
  picture.Width = raster[2];
  picture.Height = raster[3];
  picture.Pixels.assign(static_cast<size_t>(picture.Width) * picture.Height, -1);
  int colour = 0;
  int x = 0;
  int band = 0;
  while (at < body.size()) {
    const char byte = body[at++];
    if (byte == '#') {
      const int number = ReadNumber(body, at);
      if (number < 0) return picture.Problem = "bad colour number", picture;
      if (at < body.size() && body[at] == ';') {
        ++at;
        int values[4];
        for (int i = 0; i < 4; ++i) {
          values[i] = ReadNumber(body, at);
          if (values[i] < 0) return picture.Problem = "bad colour definition", picture;
          if (i < 3 && (at >= body.size() || body[at++] != ';')) return picture.Problem = "bad colour definition", picture;
        }
        if (values[0] != 2 || values[1] > 100 || values[2] > 100 || values[3] > 100) {
          return picture.Problem = "colour not in RGB percent", picture;
        }
        picture.Registers[number] = {values[1], values[2], values[3]};
      }
      colour = number;
      continue;
    }
    int repeat = 1;
    char sixel = byte;
    if (byte == '!') {
      repeat = ReadNumber(body, at);
      if (repeat < 1 || at >= body.size()) return picture.Problem = "bad repeat", picture;
      sixel = body[at++];
      ++picture.RepeatCount;
    }
    if (sixel == '$') {
      x = 0;
      continue;
    }
    if (sixel == '-') {
      x = 0;
      ++band;
      continue;
    }
    if (sixel < '?' || sixel > '~') return picture.Problem = std::string("unknown byte ") + sixel, picture;
    if (picture.Registers.count(colour) == 0) return picture.Problem = "colour used before it is defined", picture;
    const int bits = sixel - '?';
    for (int i = 0; i < repeat; ++i, ++x) {
      for (int row = 0; row < 6; ++row) {
        if ((bits >> row & 1) == 0) continue;
        const int y = band * 6 + row;
        if (x >= picture.Width || y >= picture.Height) return picture.Problem = "a pixel outside the picture", picture;
        picture.Pixels[static_cast<size_t>(y) * picture.Width + x] = colour;
      }
    }
  }
  picture.IsValid = true;
  return picture;
}

// The 8-bit colour a terminal shows at (x, y) of a sixel picture; {-1,-1,-1} where nothing was drawn.
inline Colour SixelColourAt(const SixelPicture& picture, int x, int y) {
  const int reg = picture.Pixels[static_cast<size_t>(y) * picture.Width + x];
  if (reg < 0) return {-1, -1, -1};
  const Colour& percent = picture.Registers.at(reg);
  return {PercentToChannel(percent.Red), PercentToChannel(percent.Green), PercentToChannel(percent.Blue)};
}

// A kitty image: its keys (of the first chunk) and its pixels as RGB.
struct KittyPicture {
  bool IsValid;
  std::string Problem;
  std::map<std::string, std::string> Keys;
  int Width;
  int Height;
  std::vector<uint8_t> Rgb;  // 3 bytes a pixel, row by row
  int ChunkCount;
  size_t LongestChunk;  // the most base64 bytes in a chunk
  size_t BytesRead;     // of the input, up to the end of the image's last chunk
};

inline int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Decodes base64 (padded) onto `out`; false when it is not base64.
inline bool DecodeBase64(std::string_view text, std::vector<uint8_t>& out) {
  if (text.size() % 4 != 0) return false;
  for (size_t at = 0; at < text.size(); at += 4) {
    int values[4];
    int padding = 0;
    for (int i = 0; i < 4; ++i) {
      if (text[at + i] == '=') {
        values[i] = 0;
        ++padding;
        continue;
      }
      if (padding > 0) return false;
      values[i] = Base64Value(text[at + i]);
      if (values[i] < 0) return false;
    }
    const uint32_t value = static_cast<uint32_t>(values[0] << 18 | values[1] << 12 | values[2] << 6 | values[3]);
    out.push_back(static_cast<uint8_t>(value >> 16));
    if (padding < 2) out.push_back(static_cast<uint8_t>(value >> 8));
    if (padding < 1) out.push_back(static_cast<uint8_t>(value));
  }
  return true;
}

// Splits "a=T,f=24" into keys.
inline std::map<std::string, std::string> ReadKittyKeys(std::string_view text) {
  std::map<std::string, std::string> keys;
  size_t at = 0;
  while (at < text.size()) {
    size_t comma = text.find(',', at);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view pair = text.substr(at, comma - at);
    const size_t equals = pair.find('=');
    if (equals != std::string_view::npos) keys[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
    at = comma + 1;
  }
  return keys;
}

// Decodes the first kitty image that transmits pixels (a=T or a=t) in `bytes`.
inline KittyPicture ReadKitty(std::string_view bytes) {
  KittyPicture picture = {false, "", {}, 0, 0, {}, 0, 0, 0};
  std::vector<uint8_t> data;
  size_t at = 0;
  bool isStarted = false;
  for (;;) {
    const size_t start = bytes.find("\x1b_G", at);
    if (start == std::string_view::npos) return picture.Problem = "the image does not end", picture;
    const size_t end = bytes.find("\x1b\\", start);
    if (end == std::string_view::npos) return picture.Problem = "a chunk does not end", picture;
    const std::string_view chunk = bytes.substr(start + 3, end - start - 3);
    at = end + 2;
    const size_t semicolon = chunk.find(';');
    const auto keys = ReadKittyKeys(chunk.substr(0, semicolon));
    if (!isStarted) {
      // A deletion or a placement before it; a=T shows the image, a=t keeps it.
      if (keys.count("a") == 0 || (keys.at("a") != "T" && keys.at("a") != "t")) continue;
      picture.Keys = keys;
      isStarted = true;
    }
    const std::string_view payload = semicolon == std::string_view::npos ? "" : chunk.substr(semicolon + 1);
    if (payload.size() > picture.LongestChunk) picture.LongestChunk = payload.size();
    ++picture.ChunkCount;
    if (!DecodeBase64(payload, data)) return picture.Problem = "a chunk is not base64", picture;
    if (keys.count("m") == 0) return picture.Problem = "a chunk without m", picture;
    if (keys.at("m") == "0") break;
  }
  picture.BytesRead = at;
  if (picture.Keys["f"] != "24") return picture.Problem = "not RGB", picture;
  picture.Width = std::stoi(picture.Keys["s"]);
  picture.Height = std::stoi(picture.Keys["v"]);
  const size_t size = static_cast<size_t>(picture.Width) * picture.Height * 3;
  if (picture.Keys["o"] == "z") {
    picture.Rgb.assign(size, 0);
    uLongf length = static_cast<uLongf>(size);
    if (uncompress(picture.Rgb.data(), &length, data.data(), static_cast<uLong>(data.size())) != Z_OK ||
        length != size) {
      return picture.Problem = "not zlib, or of another size", picture;
    }
  } else {
    picture.Rgb = data;
  }
  if (picture.Rgb.size() != size) return picture.Problem = "of another size", picture;
  picture.IsValid = true;
  return picture;
}

}  // namespace graphics_reader
