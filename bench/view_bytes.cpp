// The bytes scrtool view sends while it scrolls a 200-row piece a row at a
// time from the top to the bottom, then a page at a time back up, on an
// 80 x 25 xterm-256color at 256 colours (repeat, erase and the scroll
// region of its terminfo entry); the frames go to a frame file for
// ncurses_peer, which finds the scrolls itself.
//
//   view_bytes [-v] FRAMES PIECE
//
// Each frame is the pager's own: its state after the key, laid out by its
// screen and sent by the terminal renderer with the scroll the pager asks for.
// The piece itself goes to PIECE, for the key-to-frame probe.
// Prints: view xterm-256color frames <n> renderer <bytes> floor <bytes>
#include <cstdio>
#include <cstring>
#include <string>

#include "art/canvas.h"
#include "bench/frame_file.h"
#include "pager/pager_files.h"
#include "pager/pager_screen.h"
#include "pager/pager_state.h"
#include "pcscreen/cp437.h"
#include "terminal/renderer.h"
#include "terminal/terminal_caps.h"

namespace {

constexpr int kColumns = pcscreen::kScreenColumns;
constexpr int kRows = pcscreen::kScreenRows;
constexpr int kPieceRows = 200;

art::Canvas Canvas;
bench::FrameSequence Frames;
char Bytes[terminal::kGridFrameCapacity];

// A piece of 200 rows as art is drawn: shades and blocks in bands of
// eight colour pairs, each row's bands and shades shifted by a hash of the
// row so that no two rows repeat (a peer that looks for moved rows finds
// only the real scroll), with a line of text every ninth row.
std::string MakePiece() {
  static const char* const kShades[] = {"\xb0", "\xb1", "\xb2", "\xdb", " "};
  std::string art;
  for (int row = 0; row < kPieceRows; ++row) {
    const uint32_t hash = static_cast<uint32_t>(row) * 2654435761u;
    const int shift = static_cast<int>(hash >> 24) % 10;
    const int phase = static_cast<int>(hash >> 16) % 5;
    for (int column = 0; column < kColumns; ++column) {
      const int band = ((column + shift) / 10 + static_cast<int>(hash >> 8)) % 8;
      if ((column + shift) % 10 == 0 || column == 0) {
        art += "\x1b[0;" + std::to_string(30 + band) + ";" + std::to_string(40 + (band + 3) % 8) + "m";
      }
      if (column >= 30 && column < 42 && row % 9 == 0) {
        art += "PIECE ROW " + std::to_string(row % 10) + " ";
        column += 11;
        continue;
      }
      art += kShades[(column * 7 + phase) / 5 % 5];
    }
    // A full row wraps by itself, as on DOS: no line break after it.
  }
  return art;
}

// The UTF-8 bytes of the cells that differ from the frame before.
size_t MeasureGlyphFloor(const bench::FrameCells& frame, const bench::FrameCells* previous) {
  size_t bytes = 0;
  for (int offset = 0; offset < pcscreen::kScreenBytes; offset += 2) {
    char glyph[4];
    if (previous == nullptr || frame.Cells[offset] != previous->Cells[offset] ||
        frame.Cells[offset + 1] != previous->Cells[offset + 1]) {
      bytes += pcscreen::EncodeGlyphUtf8(frame.Cells[offset], glyph);
    }
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const bool isVerbose = argc == 4 && std::strcmp(argv[1], "-v") == 0;
  if (argc != 3 && !isVerbose) {
    std::fprintf(stderr, "usage: view_bytes [-v] FRAMES PIECE\n");
    return 2;
  }
  argv += isVerbose ? 1 : 0;
  const std::string piece = MakePiece();
  std::FILE* pieceFile = std::fopen(argv[2], "wb");
  if (pieceFile == nullptr || std::fwrite(piece.data(), 1, piece.size(), pieceFile) != piece.size() ||
      std::fclose(pieceFile) != 0) {
    std::fprintf(stderr, "view_bytes: cannot write the piece\n");
    return 1;
  }
  pager::ClearFiles();
  pager::SetStandardInput(reinterpret_cast<const uint8_t*>(piece.data()), piece.size());
  pager::AddFile("-");
  if (!pager::LoadFile(0, Canvas) || Canvas.Height != kPieceRows) {
    std::fprintf(stderr, "view_bytes: the piece did not read as %d rows\n", kPieceRows);
    return 1;
  }
  const terminal::TerminalEnvironment environment = {nullptr, nullptr, "xterm-256color", nullptr, nullptr};
  terminal::ResetRenderer(terminal::ColourDepth::Colour256, kColumns, kRows, terminal::DetectTerminalFeatures(environment),
                      terminal::DetectScrollFeatures(environment));
  pager::PagerState state = pager::StartState(1, false);
  const pager::PagerMetrics metrics = {Canvas.Width, Canvas.Height, kColumns, kRows - 1};
  const pager::ScreenFacts facts = {&Canvas, 0, 0, 0, false, 0};
  size_t total = 0;
  size_t floor = 0;
  int previousTop = 0;
  // The keys: j down to the bottom, then b up to the top.
  const int lastTop = pager::FindLastTopRow(Canvas.Height, kRows - 1);
  const int pagesUp = (lastTop + kRows - 2) / (kRows - 1);
  const int keyCount = lastTop + pagesUp;
  for (int key = -1; key < keyCount && Frames.Count < bench::kMaxFrames; ++key) {
    if (key >= 0) pager::ApplyCommand(state, key < lastTop ? pager::Command::LineDown : pager::Command::PageUp, metrics);
    bench::FrameCells& frame = Frames.Frames[Frames.Count++];
    pager::LayOutScreen(state, facts, frame.Cells, kColumns, kRows);
    frame.CursorColumn = 0;
    frame.CursorRow = kRows - 1;
    const terminal::GridScroll scroll = {0, kRows - 2, state.TopRow - previousTop};
    const terminal::GridFrame grid = {frame.Cells, kColumns, kRows, false, nullptr};
    const size_t bytes = terminal::RenderGrid(grid, key >= 0 ? &scroll : nullptr, Bytes, sizeof Bytes);
    const size_t frameFloor = MeasureGlyphFloor(frame, Frames.Count > 1 ? &Frames.Frames[Frames.Count - 2] : nullptr);
    if (isVerbose) std::printf("view frame %d top %d renderer %zu floor %zu\n", Frames.Count, state.TopRow, bytes, frameFloor);
    total += bytes;
    floor += frameFloor;
    previousTop = state.TopRow;
  }
  if (!bench::WriteFrameFile(argv[1], Frames)) {
    std::fprintf(stderr, "view_bytes: cannot write the frame file\n");
    return 1;
  }
  std::printf("view xterm-256color frames %d renderer %zu floor %zu\n", Frames.Count, total, floor);
  return 0;
}
