// The pager's pictures as pixels: the scale worked out from the terminal's
// cell and the canvas's font, the rows drawn by the command's drawing and
// encoded for the terminal's way.
#include "pager/pager_pixels.h"

#include <cstring>

#include "terminal/byte_sink.h"
#include "terminal/pixel_image.h"

namespace pager {
namespace {

// The scale of a picture at most, as png's.
constexpr int kMaxScale = 8;
// The kitty image the pager shows: one id, replaced at each frame.
constexpr uint32_t kImageId = 0x5343;
// The cursor and pen saved around the image and put back after it, so that
// the cell renderer's idea of them holds.
constexpr char kSaveCursor[] = "\x1b" "7";
constexpr char kTopLeft[] = "\x1b[H";
constexpr char kRestoreCursor[] = "\x1b" "8";

struct PixelSetup {
  terminal::GraphicsWay Way;
  terminal::CellPixels Cell;
  const PixelDrawing* Drawing;
  bool IsPrepared;  // the open canvas's look is known
  PixelLook Look;
};
PixelSetup Setup = {terminal::GraphicsWay::Cells, {0, 0}, nullptr, false, {}};

// kitty keeps a whole picture that is no taller than it allows: sent once,
// then each scroll is a placement of its rows, a few bytes.
bool IsWholeImageKept = false;

// The rows being drawn into an image, for the row source.
struct ImageRows {
  int FirstRow;
  int RowCount;
};

void DrawImageRow(const void* context, int y, uint8_t* indices) {
  const auto& rows = *static_cast<const ImageRows*>(context);
  Setup.Drawing->DrawRow(rows.FirstRow, rows.RowCount, y, indices);
}

// The height of the picture of `rowCount` canvas rows, as written.
int FindHeight(int rowCount) { return Setup.Drawing->FindHeight(rowCount); }

// Whether kitty can keep the whole of `canvas` at the view's scale. Not a
// stretched picture: png stretches a window of rows from its own first row,
// which a window of the whole stretched picture is not, row for row.
bool IsKeptWhole(const art::Canvas& canvas, const PixelView& view) {
  return FindHeight(canvas.Height) == canvas.Height * Setup.Look.CellHeight &&
         canvas.Width * Setup.Look.CellWidth * view.Scale <= terminal::kMaxKittyImageSide &&
         FindHeight(canvas.Height) * view.Scale <= terminal::kMaxKittyImageSide;
}

// Appends the whole picture, kept and not shown, unless kitty keeps it
// already, then the placement of `rows` of it; false when they do not fit.
bool AppendKeptPlacement(const art::Canvas& canvas, const PixelView& view, const ImageRows& rows,
                         terminal::ByteSink& sink) {
  static ImageRows wholeRows;
  wholeRows = {0, canvas.Height};
  if (!IsWholeImageKept) {
    const terminal::PixelImage whole = {canvas.Width * Setup.Look.CellWidth, FindHeight(canvas.Height), view.Scale,
                                        Setup.Look.Palette, 16, DrawImageRow, &wholeRows};
    if (!terminal::AppendKittyImage(whole, {kImageId, 0, 0, true}, sink)) return false;
  }
  // The rows' pixels in the whole picture, stretched or not as it was written.
  const int top = FindHeight(rows.FirstRow) * view.Scale;
  const int bottom = FindHeight(rows.FirstRow + rows.RowCount) * view.Scale;
  terminal::AppendKittyPlace(kImageId, top, canvas.Width * Setup.Look.CellWidth * view.Scale, bottom - top, sink);
  return !sink.IsFull;
}

}  // namespace

void StartPixels(terminal::GraphicsWay way, terminal::CellPixels cell, const PixelDrawing* drawing) {
  Setup = {drawing != nullptr ? way : terminal::GraphicsWay::Cells, cell, drawing, false, {}};
  IsWholeImageKept = false;
}

void ForgetPixelImage() { IsWholeImageKept = false; }

terminal::GraphicsWay PixelWay() { return Setup.Way; }

void PreparePixelCanvas(const art::Canvas* canvas, const art::CanvasLook& look) {
  IsWholeImageKept = false;
  Setup.IsPrepared = canvas != nullptr && Setup.Way != terminal::GraphicsWay::Cells &&
                     Setup.Drawing->Prepare(*canvas, look, Setup.Look);
}

PixelView MeasurePixelView(const art::Canvas& canvas, int columns, int rows) {
  const PixelView cells = {false, 0, 0};
  if (!Setup.IsPrepared || Setup.Look.CellWidth <= 0 || Setup.Look.CellHeight <= 0) return cells;
  int areaWidth = columns * Setup.Cell.Width;
  int areaHeight = (rows - 1) * Setup.Cell.Height;
  // xterm draws no more of a sixel picture than its maxGraphicSize, 1000 x 1000 unless set otherwise.
  if (Setup.Way == terminal::GraphicsWay::Sixel) {
    if (areaWidth > kMaxSixelSide) areaWidth = kMaxSixelSide;
    if (areaHeight > kMaxSixelSide) areaHeight = kMaxSixelSide;
  }
  const int pictureWidth = canvas.Width * Setup.Look.CellWidth;
  if (pictureWidth > terminal::kMaxImageWidth || areaHeight > terminal::kMaxImageHeight) return cells;
  int scale = areaWidth / pictureWidth;
  const int wholeHeight = FindHeight(canvas.Height);
  if (wholeHeight <= areaHeight) {
    const int heightScale = areaHeight / wholeHeight;
    if (heightScale < scale) scale = heightScale;
  } else if (areaHeight / FindHeight(1) < scale) {
    scale = areaHeight / FindHeight(1);  // at least one canvas row
  }
  if (scale > kMaxScale) scale = kMaxScale;
  if (scale < 1) return cells;
  // As many canvas rows as fit: at most as many as unstretched, fewer where stretched.
  int viewRows = areaHeight / (Setup.Look.CellHeight * scale);
  while (viewRows > 1 && FindHeight(viewRows) * scale > areaHeight) --viewRows;
  return {true, scale, viewRows};
}

size_t FormatPixelPicture(const art::Canvas& canvas, const PixelView& view, int topRow, bool isAtTopLeft, char* out,
                          size_t capacity) {
  if (!view.IsShown || topRow < 0 || topRow >= canvas.Height) return 0;
  const ImageRows rows = {topRow, canvas.Height - topRow < view.ViewRows ? canvas.Height - topRow : view.ViewRows};
  const terminal::PixelImage image = {canvas.Width * Setup.Look.CellWidth,
                                      FindHeight(rows.RowCount),
                                      view.Scale,
                                      Setup.Look.Palette,
                                      16,
                                      DrawImageRow,
                                      &rows};
  terminal::ByteSink sink = {out, capacity, 0, false};
  terminal::AppendBytes(sink, kSaveCursor, sizeof kSaveCursor - 1);
  if (isAtTopLeft) terminal::AppendBytes(sink, kTopLeft, sizeof kTopLeft - 1);
  bool isEncoded = false;
  if (Setup.Way == terminal::GraphicsWay::Kitty && IsKeptWhole(canvas, view)) {
    isEncoded = AppendKeptPlacement(canvas, view, rows, sink);
  } else if (Setup.Way == terminal::GraphicsWay::Kitty) {
    isEncoded = terminal::AppendKittyImage(image, {kImageId, 0, 0, false}, sink);
  } else {
    isEncoded = terminal::AppendSixelImage(image, sink);
  }
  terminal::AppendBytes(sink, kRestoreCursor, sizeof kRestoreCursor - 1);
  if (!isEncoded || sink.IsFull) return 0;
  if (Setup.Way == terminal::GraphicsWay::Kitty && IsKeptWhole(canvas, view)) IsWholeImageKept = true;
  return sink.Count;
}

size_t FormatPixelRemoval(char* out, size_t capacity) {
  if (Setup.Way != terminal::GraphicsWay::Kitty) return 0;
  IsWholeImageKept = false;  // the deletion frees its pixels too
  terminal::ByteSink sink = {out, capacity, 0, false};
  terminal::AppendKittyDelete(kImageId, sink);
  return sink.IsFull ? 0 : sink.Count;
}

}  // namespace pager
