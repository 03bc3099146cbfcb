// Animated GIF with giflib: the logical screen and the animation's colours
// (sixteen, or up to 256 of the art's own), the NETSCAPE2.0 extension for
// the loop, then each frame as a graphic control (its delay; kept, not
// disposed, so that the next frame draws over it) and the image of its
// rectangle, a row at a time, with a colour table of its own where the
// animation has none.
#include <gif_lib.h>

#include <cstdio>
#include <cstring>

#include "picture/animated_picture.h"

namespace picture {
namespace {


// Where the bytes go and what went wrong; reached from giflib's callback.
struct GifOutput {
  PictureSink* Sink;
  GifFileType* File;
  bool IsFailed;
  authoring::Diagnostic Problem;
};

GifOutput Output;
GifPixelType Row[65536];  // a frame's row, given to giflib (which takes it as writable)
GifColorType TableColours[kMaxTableColours];

// The bits a GIF table of `count` colours (1 to 256) takes: its size is a
// power of two, from 2.
int FindColourBits(int count) {
  int bits = 1;
  while ((1 << bits) < count) ++bits;
  return bits;
}

// `count` colours as a GIF's table in TableColours, the entries past them
// up to its power of two black; giflib copies it where it keeps one.
ColorMapObject MakeColourMap(const pcscreen::Rgb* colours, int count) {
  const int bits = FindColourBits(count);
  for (int i = 0; i < (1 << bits); ++i) {
    TableColours[i] = i < count ? GifColorType{colours[i].Red, colours[i].Green, colours[i].Blue} : GifColorType{};
  }
  return {.ColorCount = 1 << bits, .BitsPerPixel = bits, .SortFlag = false, .Colors = TableColours};
}

// giflib's write callback: into the sink; 0 bytes written on failure, which
// giflib reports as a write error.
int WriteGifBytes(GifFileType*, const GifByteType* bytes, int length) {
  if (Output.IsFailed) return 0;
  if (!WriteToSink(*Output.Sink, bytes, static_cast<size_t>(length), Output.Problem)) {
    Output.IsFailed = true;
    return 0;
  }
  return length;
}

// Notes giflib's error `code` as the reason, unless the sink gave one.
void FailGif(int code) {
  if (Output.IsFailed) return;
  Output.IsFailed = true;
  const char* reason = GifErrorString(code);
  std::snprintf(Output.Problem.Text, sizeof Output.Problem.Text, "cannot write: giflib: %s",
                reason != nullptr ? reason : "failed");
}

}  // namespace

bool StartAnimatedGif(PictureSink& sink, const AnimationHeader& header, authoring::Diagnostic& problem) {
  Output = {};
  Output.Sink = &sink;
  int error = 0;
  Output.File = EGifOpen(nullptr, WriteGifBytes, &error);
  if (Output.File == nullptr) {
    FailGif(error);
    problem = Output.Problem;
    return false;
  }
  EGifSetGifVersion(Output.File, true);  // GIF89a: delays and the loop
  // Without the animation's table the screen has none; each frame brings its own.
  ColorMapObject map = {};
  if (header.ColourCount > 0) map = MakeColourMap(header.Palette, header.ColourCount);
  const int bits = header.ColourCount > 0 ? map.BitsPerPixel : 8;
  if (EGifPutScreenDesc(Output.File, header.Width, header.Height, bits, 0,
                        header.ColourCount > 0 ? &map : nullptr) == GIF_ERROR) {
    FailGif(Output.File->Error);
  }
  if (!Output.IsFailed && header.PlayCount != 1) {
    // NETSCAPE2.0: the times to play again, 0 for ever. Without it a GIF plays once.
    const int again = header.PlayCount == 0 ? 0 : header.PlayCount - 1;
    const GifByteType loop[3] = {1, static_cast<GifByteType>(again & 0xFF), static_cast<GifByteType>(again >> 8)};
    if (EGifPutExtensionLeader(Output.File, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(Output.File, 11, "NETSCAPE2.0") == GIF_ERROR ||
        EGifPutExtensionBlock(Output.File, sizeof loop, loop) == GIF_ERROR ||
        EGifPutExtensionTrailer(Output.File) == GIF_ERROR) {
      FailGif(Output.File->Error);
    }
  }
  if (!Output.IsFailed) return true;
  problem = Output.Problem;
  return false;
}

void AddGifFrame(const PixelRect& rect, int centiseconds, const uint8_t* pixels, const pcscreen::Rgb* colours,
                 int colourCount) {
  if (Output.IsFailed) return;
  GraphicsControlBlock control = {.DisposalMode = DISPOSE_DO_NOT, .UserInputFlag = false,
                                  .DelayTime = centiseconds, .TransparentColor = NO_TRANSPARENT_COLOR};
  ColorMapObject map = {};
  if (colours != nullptr) map = MakeColourMap(colours, colourCount);
  GifByteType extension[4];
  const auto length = static_cast<int>(EGifGCBToExtension(&control, extension));
  if (EGifPutExtension(Output.File, GRAPHICS_EXT_FUNC_CODE, length, extension) == GIF_ERROR ||
      EGifPutImageDesc(Output.File, rect.Left, rect.Top, rect.Width, rect.Height, false,
                       colours != nullptr ? &map : nullptr) == GIF_ERROR) {
    return FailGif(Output.File->Error);
  }
  for (int y = 0; y < rect.Height; ++y) {
    std::memcpy(Row, pixels + static_cast<size_t>(y) * rect.Width, static_cast<size_t>(rect.Width));
    if (EGifPutLine(Output.File, Row, rect.Width) == GIF_ERROR) return FailGif(Output.File->Error);
  }
}

bool FinishAnimatedGif(authoring::Diagnostic& problem) {
  int error = 0;
  if (Output.File != nullptr && EGifCloseFile(Output.File, &error) == GIF_ERROR) FailGif(error);
  Output.File = nullptr;
  if (!Output.IsFailed) return true;
  problem = Output.Problem;
  return false;
}

}  // namespace picture
