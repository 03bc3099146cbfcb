// Any bytes as art: ANSI art, text, PCBoard, BinaryText and XBin, each reader forced and
// keeping a window of rows the first byte chooses. Whatever the bytes, the
// canvas stays within its limits and a refusal says why. And the ANSI art
// played a piece at a time (pieces the first byte sizes) ends on the screen
// that the art read whole shows: its 25 rows at the screen's top; and read
// on a piece at a time as view --baud reads it, up to a point the second
// byte chooses, it is the canvas of the bytes to there read whole.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include <cstring>

#include "art/ansi_playback.h"
#include "art/canvas.h"
#include "art/sauce.h"

namespace {

art::Canvas Canvas;  // 20 MB: static
art::Canvas Played;  // the playback's, and the art read on piece by piece
art::LoadReport Report;
uint8_t Screen[art::kMaxColumns * 25 * 2];

// Plays the art in pieces of `piece` bytes and checks its last screen
// against the art read whole (which the playback must not overlap: they
// share the reader).
void CheckPlayback(const uint8_t* data, size_t size, size_t piece) {
  art::LoadRequest whole;
  whole.Reader = art::ReaderChoice::Ansi;
  if (!art::ReadCanvas("art", data, size, whole, Canvas, Report)) return;
  const int width = Canvas.Width;
  art::SauceRecord sauce;
  const art::SauceLayout layout = art::ReadSauce(data, size, sauce);
  const size_t length = layout.IsPresent ? layout.ContentLength : size;
  art::StartAnsiPlayback(width, Played);
  art::PlaybackScreen screen = art::PlayAnsiBytes(data, 0);
  for (size_t at = 0; at < length; at += piece) {
    screen = art::PlayAnsiBytes(data + at, at + piece < length ? piece : length - at);
  }
  screen = art::EndAnsiPlayback();
  if (screen.TopRow < 0 || screen.TopRow + 25 > art::kMaxRows || screen.CursorRow > 24) std::abort();
  const int top = Played.FirstRow + screen.TopRow;  // in the art's rows
  const size_t rowBytes = static_cast<size_t>(width) * 2;
  std::memcpy(Screen, Played.Cells + static_cast<size_t>(screen.TopRow) * rowBytes, rowBytes * 25);
  if (top + 25 > art::kMaxRows || !art::ReadCanvas("art", data, size, whole, Canvas, Report)) return;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < width; ++column) {
      const uint8_t* cell = Screen + row * rowBytes + column * 2;
      if (top + row >= Canvas.Height) {
        // Below where the art reaches, the screen shows nothing: spaces (or NULs, 0xFF) on black.
        const bool isEmpty = cell[0] == ' ' || cell[0] == 0x00 || cell[0] == 0xFF;
        if (!isEmpty || (cell[1] & 0xF0) != 0) std::abort();
        continue;
      }
      if (cell[0] != art::CharAt(Canvas, column, top + row) || cell[1] != art::AttrAt(Canvas, column, top + row)) {
        std::abort();
      }
    }
  }
}

// Whether `a` and `b` hold the same art: what they say of it, every held cell and its own colours.
bool IsSameArt(const art::Canvas& a, const art::Canvas& b) {
  if (a.Width != b.Width || a.Height != b.Height || a.FirstRow != b.FirstRow || a.ArtHeight != b.ArtHeight ||
      a.Reach != b.Reach || a.HasMusic != b.HasMusic || a.IsAnsimation != b.IsAnsimation ||
      a.ByteCount != b.ByteCount || a.ArtByteCount != b.ArtByteCount || a.Image.Length != b.Image.Length) {
    return false;
  }
  const size_t cells = static_cast<size_t>(a.Width) * a.Height;
  if (std::memcmp(a.Cells, b.Cells, cells * 2) != 0 || std::memcmp(a.Image.Bytes, b.Image.Bytes, a.Image.Length) != 0) {
    return false;
  }
  for (int row = 0; row < a.Height; ++row) {
    for (int column = 0; column < a.Width; ++column) {
      const uint8_t own = art::OwnColoursAt(a, column, row);
      if (own != art::OwnColoursAt(b, column, row)) return false;
      const art::CellRgb& left = art::ColoursAt(a, column, row);
      const art::CellRgb& right = art::ColoursAt(b, column, row);
      if ((own & art::kOwnForeground) != 0 && std::memcmp(&left.Foreground, &right.Foreground, 3) != 0) return false;
      if ((own & art::kOwnBackground) != 0 && std::memcmp(&left.Background, &right.Background, 3) != 0) return false;
    }
  }
  return true;
}

// Reads the art on in pieces of `piece` bytes to its first `cut` bytes and
// checks the canvas against those bytes, with the trailer, read whole.
void CheckArtPrefix(const uint8_t* data, size_t size, size_t piece, size_t cut) {
  art::LoadRequest request;
  request.Reader = art::ReaderChoice::Ansi;
  bool isRead = false;
  for (size_t count = 0; count <= cut; count += piece) {
    isRead = art::ReadArtPrefix("art", data, size, count, request, Played, Report);
  }
  isRead = art::ReadArtPrefix("art", data, size, cut, request, Played, Report);
  art::SauceRecord sauce;
  const art::SauceLayout layout = art::ReadSauce(data, size, sauce);
  const size_t length = layout.IsPresent ? layout.ContentLength : size;
  static uint8_t prefix[art::kMaxArtFileBytes];
  const size_t arrived = cut < length ? cut : length;
  std::memcpy(prefix, data, arrived);
  std::memcpy(prefix + arrived, data + length, size - length);
  if (art::ReadCanvas("art", prefix, arrived + size - length, request, Canvas, Report) != isRead) std::abort();
  if (isRead && !IsSameArt(Played, Canvas)) std::abort();
}

// The canvas of art that was read.
void CheckCanvas() {
  if (Canvas.Width < 1 || Canvas.Width > art::kMaxColumns) std::abort();
  if (Canvas.Height < 1 || Canvas.Height > art::MaxHeldRows(Canvas.Width)) std::abort();
  if (Canvas.ArtHeight < 0) std::abort();
  // Cells of their own colours only where the reader says it has some, and then every held cell's flags are read.
  volatile uint8_t sum = 0;
  if (Canvas.Reach != art::ColourReach::Palette) {
    sum = sum + art::OwnColoursAt(Canvas, Canvas.Width - 1, Canvas.Height - 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte: the window's first row (bits 0-5), BinaryText's width in eights (bits 6-7 and the row).
  const int fromRow = size > 0 ? (data[0] & 0x3F) : 0;
  const int width = size > 0 ? 8 * (1 + (data[0] >> 6)) * (1 + fromRow) : 0;
  for (const art::ReaderChoice reader : {art::ReaderChoice::Ansi, art::ReaderChoice::Text, art::ReaderChoice::PcBoard,
                                         art::ReaderChoice::BinaryText, art::ReaderChoice::XBin}) {
    art::LoadRequest request;
    request.Reader = reader;
    request.Width = width;
    request.HasRowWindow = true;
    request.FirstRow = fromRow;
    request.RowCount = 25;
    if (art::ReadCanvas("art", data, size, request, Canvas, Report)) {
      CheckCanvas();
      if (Canvas.Height > 25 || Canvas.FirstRow != fromRow) std::abort();
    } else if (Report.Problem.Text[0] == '\0') {
      std::abort();  // a refusal names its reason
    }
  }
  CheckPlayback(data, size, size > 0 ? 1 + data[0] % 61 : 1);
  CheckArtPrefix(data, size, size > 0 ? 1 + data[0] % 13 : 1, size > 1 ? size * data[1] / 255 : size);
  return 0;
}
