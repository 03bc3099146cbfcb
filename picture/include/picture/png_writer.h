// Drawn canvases as PNG files: a palette image of the picture's sixteen
// colours (the VGA's, or the file's own), or 8-bit RGB for art whose cells
// carry colours of their own, every pixel scaled up by a whole number, with
// what SAUCE says of the piece in text chunks; for more than one frame an
// animated PNG (its first frame is what a viewer without animation shows),
// its frames in a palette of 16 or 256 colours when theirs fit, else RGB.
#pragma once

#include <cstddef>
#include <cstdint>

#include "authoring/image_file.h"
#include "authoring/output_file.h"
#include "picture/picture_sink.h"
#include "picture/screen_pixels.h"

namespace picture {

constexpr int kMaxPngScale = 8;
constexpr int kMaxPngFrames = 2;

// How long each frame of an animation shows: Numerator / Denominator seconds.
struct FrameDelay {
  uint16_t Numerator;
  uint16_t Denominator;
};

// An animation shows each blink phase for 16 frames of the VGA's 70 Hz
// display: one blink cycle every 32 frames, about 229 ms a phase.
constexpr FrameDelay kBlinkPhase = {16, 70};

// A tEXt chunk: a keyword PNG registers ("Title", "Author", "Creation
// Time", ...) and its text, code page 437 bytes (a SAUCE field) or ASCII.
struct PngText {
  const char* Keyword;
  const char* Text;  // ends in a zero byte; a blank one writes no chunk
  bool IsCp437;
};

// The text chunks of a picture: what SAUCE says of the piece, and the program that drew it.
constexpr int kMaxPngTexts = 5;
struct PngTextSet {
  PngText Texts[kMaxPngTexts];
  int Count;
  char CreationTime[16];  // SAUCE's date as "4 Jul 1996", the form PNG recommends
};

// The text chunks for `canvas`: SAUCE's Title, Author, Group and its date as
// Creation Time where it has them, and Software. `texts` must outlive the writing.
void MakePngTexts(const art::Canvas& canvas, PngTextSet& texts);

// Writes `picture` to `path`, or to standard output for "-", each pixel as
// `scale` x `scale` (1 to kMaxPngScale): one frame, or with `frameCount` 2
// the blink's two phases, the visible one first, through the one safe way of
// writing a file (output_file.h). Returns false with `problem` set when that
// fails, and leaves what was at `path` as it was.
bool WriteCanvasPng(const char* path, const CanvasPicture& picture, const PngTextSet& texts, int frameCount,
                    int scale, FrameDelay delay, authoring::Diagnostic& problem);

// Writes the PNG into `sink`. False with `problem` set, also when the
// sink's memory is too small.
bool WriteCanvasPngTo(PictureSink& sink, const CanvasPicture& picture, const PngTextSet& texts, int frameCount,
                      int scale, FrameDelay delay, authoring::Diagnostic& problem);

}  // namespace picture
