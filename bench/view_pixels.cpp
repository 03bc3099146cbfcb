// What scrtool view's scroll costs as pixels against cells: the 200-row
// piece view_bytes writes, scrolled as view_bytes scrolls it (a row at a
// time to the bottom, a page at a time back up) on an 80 x 25 terminal of
// 8 x 16-pixel cells, so that the piece shows at scale 1, 24 rows at a time.
// For each way (cells, sixel, kitty) the bytes of every frame and the time
// from the key to the frame's bytes being ready (the state changed, the
// frame composed and encoded), as the pager makes them.
//
//   view_pixels PIECE
//
// Prints per way: view_pixels WAY frames <n> bytes <total> median_us <us> max_us <us>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "art/canvas.h"
#include "art/canvas_look.h"
#include "pager/pager_files.h"
#include "pager/pager_pixels.h"
#include "pager/pager_screen.h"
#include "pager/pager_state.h"
#include "picture/canvas_font.h"
#include "picture/screen_pixels.h"
#include "terminal/renderer.h"
#include "terminal/terminal_caps.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

art::Canvas Canvas;
picture::CellFont Font;
picture::CanvasPicture Picture;
uint8_t Cells[kColumns * kRows * 2];
char Bytes[pager::kPixelPictureCapacity];

// The pager's drawing, as scrtool view hands it in.
bool Prepare(const art::Canvas& canvas, const art::CanvasLook& look, pager::PixelLook& pixels) {
  authoring::Diagnostic problem;
  if (!picture::LoadLookFont(look, canvas, picture::kPcFontDirectory, Font, problem)) return false;
  Picture = {.Canvas = &canvas, .Font = &Font, .Look = look, .FirstRow = 0, .RowCount = 1, .IsDosAspect = false};
  pixels.CellWidth = Font.Width;
  pixels.CellHeight = Font.Height;
  for (int i = 0; i < 16; ++i) pixels.Palette[i] = look.Palette[i];
  return true;
}

void DrawRow(int firstRow, int rowCount, int y, uint8_t* indices) {
  Picture.FirstRow = firstRow;
  Picture.RowCount = rowCount;
  picture::DrawPixelRow(Picture, true, y, indices);
}

int FindHeight(int rowCount) { return rowCount * Font.Height; }

constexpr pager::PixelDrawing kDrawing = {Prepare, DrawRow, FindHeight};

// Scrolls the piece in `way`; prints its figures. False when it cannot be shown so.
bool MeasureWay(terminal::GraphicsWay way, const char* name) {
  pager::StartPixels(way, {8, 16}, &kDrawing);
  pager::PreparePixelCanvas(&Canvas, art::ResolveLook(Canvas, {}));
  const pager::PixelView view = pager::MeasurePixelView(Canvas, kColumns, kRows);
  const bool isPixels = way != terminal::GraphicsWay::Cells;
  if (isPixels && (!view.IsShown || view.Scale != 1)) return false;
  const int viewRows = isPixels ? view.ViewRows : kRows - 1;
  const terminal::TerminalEnvironment environment = {nullptr, nullptr, "xterm-256color", nullptr, nullptr};
  terminal::ResetRenderer(terminal::ColourDepth::Colour256, kColumns, kRows, terminal::DetectTerminalFeatures(environment),
                      terminal::DetectScrollFeatures(environment));
  pager::PagerState state = pager::StartState(1, false);
  const pager::PagerMetrics metrics = {Canvas.Width, Canvas.Height, kColumns, viewRows};
  const pager::ScreenFacts facts = {&Canvas, 0, 0, 0, isPixels, isPixels ? viewRows : 0};
  const int lastTop = pager::FindLastTopRow(Canvas.Height, viewRows);
  const int pagesUp = (lastTop + viewRows - 1) / viewRows;
  const int keyCount = lastTop + pagesUp;
  std::vector<double> times;
  size_t total = 0;
  int previousTop = 0;
  for (int key = -1; key < keyCount; ++key) {
    const auto start = std::chrono::steady_clock::now();
    if (key >= 0) pager::ApplyCommand(state, key < lastTop ? pager::Command::LineDown : pager::Command::PageUp, metrics);
    pager::LayOutScreen(state, facts, Cells, kColumns, kRows);
    const terminal::GridScroll scroll = {0, kRows - 2, state.TopRow - previousTop};
    const terminal::GridFrame grid = {Cells, kColumns, kRows, false, nullptr};
    size_t bytes = terminal::RenderGrid(grid, key >= 0 && !isPixels ? &scroll : nullptr, Bytes, sizeof Bytes);
    if (isPixels) {
      const size_t image = pager::FormatPixelPicture(Canvas, view, state.TopRow, true, Bytes, sizeof Bytes);
      if (image == 0) return false;
      bytes += image;
    }
    const auto end = std::chrono::steady_clock::now();
    if (key >= 0) times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    total += bytes;
    previousTop = state.TopRow;
  }
  std::sort(times.begin(), times.end());
  std::printf("view_pixels %s frames %d bytes %zu median_us %.1f max_us %.1f\n", name, keyCount + 1, total,
              times[times.size() / 2], times.back());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: view_pixels PIECE\n");
    return 2;
  }
  pager::ClearFiles();
  if (!pager::AddFile(argv[1]) || !pager::LoadFile(0, Canvas)) {
    std::fprintf(stderr, "view_pixels: cannot read %s\n", argv[1]);
    return 1;
  }
  const bool isMeasured = MeasureWay(terminal::GraphicsWay::Cells, "cells") &&
                          MeasureWay(terminal::GraphicsWay::Sixel, "sixel") &&
                          MeasureWay(terminal::GraphicsWay::Kitty, "kitty");
  if (!isMeasured) {
    std::fprintf(stderr, "view_pixels: the piece cannot be shown as pixels at scale 1\n");
    return 1;
  }
  return 0;
}
