// A canvas as one web page that a browser draws as the PNG writer does: the
// cells as text in the PC's TrueType font (fonts-pc) at its own pixel size,
// so that the characters can be selected, copied and searched, with the
// colours as CSS classes and the blink as a CSS animation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "art/canvas.h"
#include "art/canvas_look.h"
#include "authoring/image_file.h"
#include "picture/canvas_font.h"

namespace picture {

// The largest page: room for 80 columns by 10,000 rows of one-cell runs, the
// font and the style. A canvas whose page would not fit is refused.
constexpr size_t kMaxPageBytes = 64u * 1024 * 1024;

// The PC font a page's text is set in, as a TrueType file of fonts-pc.
struct PageFont {
  const char* FileName;  // "Px_IBM_VGA8.ttf"
  int CellWidth;         // pixels across a cell
  int CellHeight;        // pixels down a cell
  int PixelSize;         // the CSS font size that gives those cells (the fonts draw 100 units a pixel)
  int LetterSpacing;     // pixels after each glyph: 1 where nine-pixel cells come from an 8-pixel font
  // Whether the browser draws the cells exactly in this font. Where not (a
  // file's own glyphs, nine-pixel cells of the EGA and CGA fonts, which
  // fonts-pc lacks), the page shows the PNG picture under transparent text.
  bool IsExact;
};

// What a gallery's page holds besides the picture: a caption, the ways to
// the index and to the pieces before and after it (the arrow keys too), and
// for an ansimation its animation, with the still picture below it. Names
// are of files beside the page.
struct PageGallery {
  const char* FileName;          // the piece's file, as the caption names it
  const char* PreviousPage;      // null for none
  const char* NextPage;          // null for none
  const char* AnimationPicture;  // null unless the piece is an ansimation
  int AnimationWidth;            // its size in pixels
  int AnimationHeight;
  int BaudRate;  // the line speed it is drawn at
};

// The gallery's index, beside its pages.
constexpr char kGalleryIndexName[] = "index.html";

// What a page holds besides its canvas and the canvas's look.
struct PageSettings {
  PageFont Font;        // FindPageFont of the look
  int Scale;            // every pixel Scale x Scale, 1 to 8 as for PNG
  bool IsDosAspect;     // stretched as a DOS monitor showed it: the picture, under text set in rows as tall
  int FirstRow;         // the rows shown: FirstRow (0-based) to FirstRow + RowCount - 1 of the canvas
  int RowCount;
  const char* Name;     // the file's name, the title where SAUCE gives none
  const char* FontUrl;  // where the page finds its font; null embeds it as a data URL
  // For a font that is not exact, or the DOS aspect: the PNG picture of the page at its scale,
  // and where cells blink, the animated PNG of the two phases (null for none).
  const uint8_t* Picture;
  size_t PictureLength;
  const uint8_t* BlinkPicture;
  size_t BlinkPictureLength;
  const PageGallery* Gallery;  // null for a page on its own
};

// Text being built in fixed storage; IsFull once something did not fit, and
// nothing is added after that.
struct HtmlText {
  char* Bytes;
  size_t Capacity;
  size_t Length;
  bool IsFull;
};

// The TrueType font of fonts-pc that a page in `look` is set in, and the cells it gives.
PageFont FindPageFont(const art::CanvasLook& look);

// Writes the page for `canvas` drawn in `look` into `page` (cleared first).
// False with `problem` set when the font file cannot be read (naming its
// package) or the page does not fit.
bool FormatCanvasPage(const art::Canvas& canvas, const art::CanvasLook& look, const PageSettings& settings,
                      HtmlText& page, authoring::Diagnostic& problem);

// Reads the font file of `font` into `bytes`; false with `problem` set,
// naming the package that brings it.
bool ReadPageFont(const PageFont& font, uint8_t* bytes, size_t capacity, size_t& length,
                  authoring::Diagnostic& problem);

// Appends `bytes` as they are.
void AppendRaw(HtmlText& text, const char* bytes, size_t length);

// Appends a zero-terminated string as it is.
void AppendRaw(HtmlText& text, const char* bytes);

// Appends a code page 437 field ending in a zero byte (a SAUCE field) as
// HTML-escaped UTF-8, its trailing spaces dropped.
void AppendCp437Html(HtmlText& text, const char* field);

// Appends a file name as HTML-escaped UTF-8; bytes that are not valid UTF-8,
// control characters and bidirectional controls become U+FFFD.
void AppendNameHtml(HtmlText& text, const char* name);

// Room for a SAUCE field (35 characters at most) escaped: six bytes a character ("&quot;").
constexpr size_t kSauceFieldHtmlCapacity = art::kSauceTitleLength * 6 + 1;

// Whether a SAUCE date is one: eight digits, CCYYMMDD.
bool IsSauceDate(const char* date);

// Appends SAUCE's date as YYYY-MM-DD, or a value that is not a date as it is, escaped.
void AppendDateHtml(HtmlText& text, const char* date);

// Appends `name` as a URL path segment: every byte but the unreserved ones
// percent-encoded, so that no name can reach outside the folder or into the markup.
void AppendUrlSegment(HtmlText& text, const char* name);

// Appends the piece's name: SAUCE's title, or the last part of `name` where it has none, escaped.
void AppendPieceNameHtml(HtmlText& text, const art::Canvas& canvas, const char* name);

// Appends the page's title: SAUCE's title and author ("TITLE by AUTHOR"),
// or the last part of `name` where SAUCE names neither, escaped.
void AppendTitleHtml(HtmlText& text, const art::Canvas& canvas, const char* name);

}  // namespace picture
