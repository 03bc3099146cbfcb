// A canvas as a web page: a style with the font, the palette's sixteen
// foregrounds and backgrounds and the blink, then every row of cells as one
// line of a <pre>, an element per run of cells of the same colours.
//
// The fonts-pc outlines are squares on a grid of 100 units a pixel, so at
// their own pixel size (and whole multiples of it) a browser fills whole
// pixels only and the page looks exactly as the PNG writer draws it.
#include "picture/html_writer.h"

#include <cstdio>
#include <cstring>

#include "art/canvas_look.h"
#include "pcscreen/cp437.h"
#include "pcscreen/pc_display.h"
#include "picture/font_raster.h"
#include "picture/screen_pixels.h"

namespace picture {
namespace {

// The VGA blinks once every 32 frames of its 70 Hz display: each phase 16/70 s.
constexpr char kBlinkPeriod[] = "0.457142857s";

constexpr size_t kMaxFontBytes = 256 * 1024;
uint8_t FontBytes[kMaxFontBytes];

// What decides which element a cell belongs to: its colours' classes (or,
// for a colour of the art's own, kOutsidePalette and the colour itself) and its blink.
struct RunColours {
  art::CellColour Foreground;
  art::CellColour Background;
  bool IsBlinking;
};

bool IsSameColour(const art::CellColour& a, const art::CellColour& b) {
  if (a.Index != b.Index) return false;
  return a.Index != art::kOutsidePalette ||
         (a.Rgb.Red == b.Rgb.Red && a.Rgb.Green == b.Rgb.Green && a.Rgb.Blue == b.Rgb.Blue);
}

bool IsSameRun(const RunColours& a, const RunColours& b) {
  return IsSameColour(a.Foreground, b.Foreground) && IsSameColour(a.Background, b.Background) &&
         a.IsBlinking == b.IsBlinking;
}

// Cell (column, row) as its look draws it in the PNG's visible phase.
RunColours FindRunColours(const art::CanvasLook& look, const art::Canvas& canvas, int column, int row) {
  const art::DrawnCell cell = art::DrawCanvasCell(look, canvas, column, row, true);
  return {cell.Foreground, cell.Background, cell.IsBlinking};
}

void AppendNumber(HtmlText& text, long number) {
  char digits[24];
  const int length = std::snprintf(digits, sizeof digits, "%ld", number);
  AppendRaw(text, digits, static_cast<size_t>(length));
}

// Appends a code point as UTF-8, with the characters HTML gives a meaning escaped.
void AppendCodePoint(HtmlText& text, char32_t point) {
  switch (point) {
    case U'<': return AppendRaw(text, "&lt;");
    case U'>': return AppendRaw(text, "&gt;");
    case U'&': return AppendRaw(text, "&amp;");
    case U'"': return AppendRaw(text, "&quot;");
    case U'\'': return AppendRaw(text, "&#39;");
    default: break;
  }
  char bytes[4];
  size_t length = 0;
  if (point < 0x80) {
    bytes[length++] = static_cast<char>(point);
  } else if (point < 0x800) {
    bytes[length++] = static_cast<char>(0xC0 | (point >> 6));
    bytes[length++] = static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    bytes[length++] = static_cast<char>(0xE0 | (point >> 12));
    bytes[length++] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    bytes[length++] = static_cast<char>(0x80 | (point & 0x3F));
  } else {
    bytes[length++] = static_cast<char>(0xF0 | (point >> 18));
    bytes[length++] = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    bytes[length++] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    bytes[length++] = static_cast<char>(0x80 | (point & 0x3F));
  }
  AppendRaw(text, bytes, length);
}

// The character a cell puts into the page's text: its code page 437 glyph,
// with 0x00 and 0xFF, which the display shows blank, as plain spaces.
char32_t TextOfCell(uint8_t code) {
  if (code == 0x00 || code == 0xFF) return U' ';
  return pcscreen::GlyphOf(code);
}

void AppendBase64(HtmlText& text, const uint8_t* bytes, size_t length) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (size_t i = 0; i < length; i += 3) {
    const uint32_t group = (static_cast<uint32_t>(bytes[i]) << 16) |
                           (i + 1 < length ? static_cast<uint32_t>(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < length ? bytes[i + 2] : 0);
    const char quad[4] = {kDigits[(group >> 18) & 63], kDigits[(group >> 12) & 63],
                          i + 1 < length ? kDigits[(group >> 6) & 63] : '=', i + 2 < length ? kDigits[group & 63] : '='};
    AppendRaw(text, quad, 4);
  }
}

void AppendColour(HtmlText& text, const pcscreen::Rgb& colour) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02x%02x%02x", colour.Red, colour.Green, colour.Blue);
  AppendRaw(text, hex, 7);
}

// The palette as classes, and the blink as an animation of the foreground.
void AppendColourStyle(HtmlText& page, const art::CanvasLook& look) {
  for (int colour = 0; colour < 16; ++colour) {
    AppendRaw(page, ".f");
    AppendNumber(page, colour);
    AppendRaw(page, "{color:");
    AppendColour(page, look.Palette[colour]);
    AppendRaw(page, "}.b");
    AppendNumber(page, colour);
    AppendRaw(page, "{background:");
    AppendColour(page, look.Palette[colour]);
    AppendRaw(page, "}\n");
  }
  if (look.IsIce) return;
  // The first phase shows the foreground, as the PNG animation's first frame does.
  AppendRaw(page, ".k{animation:k ");
  AppendRaw(page, kBlinkPeriod);
  AppendRaw(page, " step-end infinite}\n@keyframes k{50%{color:transparent}}\n");
  AppendRaw(page, "@media (prefers-reduced-motion:reduce){.k{animation:none}}\n");
}

// The art's own colours in a page: each distinct one a class, named by its
// value ("g" and the hex digits for a foreground, "h" for a background), so
// that the page needs no style on its elements.
constexpr size_t kOwnColourSlots = size_t{1} << 20;  // a table of the colours met: far more than a piece has
uint32_t OwnColourSlots[kOwnColourSlots];             // 0 empty, else 0x1000000 | RGB, with 0x2000000 for a background

// The key of `colour` as a foreground or a background.
uint32_t KeyOfColour(const pcscreen::Rgb& colour, bool isBackground) {
  return 0x1000000u | (isBackground ? 0x2000000u : 0u) | static_cast<uint32_t>(colour.Red) << 16 |
         static_cast<uint32_t>(colour.Green) << 8 | colour.Blue;
}

// Adds `key` to the table; true when it was not there.
bool AddOwnColour(uint32_t key) {
  size_t slot = (key * 2654435761u) & (kOwnColourSlots - 1);
  while (OwnColourSlots[slot] != 0) {
    if (OwnColourSlots[slot] == key) return false;
    slot = (slot + 1) & (kOwnColourSlots - 1);
  }
  OwnColourSlots[slot] = key;
  return true;
}

// Appends one class of an own colour, the first time it is met.
void AppendOwnColourClass(HtmlText& page, const art::CellColour& colour, bool isBackground) {
  if (colour.Index != art::kOutsidePalette || !AddOwnColour(KeyOfColour(colour.Rgb, isBackground))) return;
  char rule[64];
  const pcscreen::Rgb& rgb = colour.Rgb;
  const int length = std::snprintf(rule, sizeof rule, ".%c%02x%02x%02x{%s:#%02x%02x%02x}\n", isBackground ? 'h' : 'g',
                                   rgb.Red, rgb.Green, rgb.Blue, isBackground ? "background" : "color", rgb.Red,
                                   rgb.Green, rgb.Blue);
  AppendRaw(page, rule, static_cast<size_t>(length));
}

// The classes of every own colour of the rows shown.
void AppendOwnColourStyle(HtmlText& page, const art::Canvas& canvas, const art::CanvasLook& look,
                          const PageSettings& settings) {
  if (!art::HasOwnColours(canvas, look)) return;
  std::memset(OwnColourSlots, 0, sizeof OwnColourSlots);
  for (int row = settings.FirstRow; row < settings.FirstRow + settings.RowCount && row < canvas.Height; ++row) {
    for (int column = 0; column < canvas.Width && !page.IsFull; ++column) {
      if (art::OwnColoursAt(canvas, column, row) == 0) continue;
      const art::DrawnCell cell = art::DrawCanvasCell(look, canvas, column, row, true);
      AppendOwnColourClass(page, cell.Foreground, false);
      AppendOwnColourClass(page, cell.Background, true);
    }
  }
}

// The picture under transparent text, for glyphs that no TrueType font of
// fonts-pc holds; where cells blink, the animated picture unless motion is reduced.
void AppendPictureStyle(HtmlText& page, const PageSettings& settings) {
  AppendRaw(page, "pre{color:transparent;background:no-repeat url(data:image/png;base64,");
  AppendBase64(page, settings.Picture, settings.PictureLength);
  AppendRaw(page, ")}\n");
  if (settings.BlinkPicture == nullptr) return;
  AppendRaw(page, "@media (prefers-reduced-motion:no-preference){pre{background-image:url(data:image/png;base64,");
  AppendBase64(page, settings.BlinkPicture, settings.BlinkPictureLength);
  AppendRaw(page, ")}}\n");
}

// The gallery page's own style: the caption and the ways on in a plain
// font below the picture, which stays at the page's top-left, pixel for pixel.
constexpr char kGalleryStyle[] =
    ".gallery{font:16px/1.5 sans-serif;color:#ddd;padding:0.6em 1em 1.5em;max-width:46em}\n"
    ".gallery h1{font-size:1.3em;margin:0.2em 0}\n"
    ".gallery dl{display:grid;grid-template-columns:max-content auto;gap:0 1em;margin:0.6em 0}\n"
    ".gallery dt{color:#999}.gallery dd{margin:0}\n"
    ".gallery a{color:#8cf}.gallery a:focus-visible{outline:2px solid #fc6;outline-offset:2px}\n"
    ".gallery nav{display:flex;flex-wrap:wrap;gap:0.5em 1.5em;margin-top:0.8em}\n"
    ".animation{display:block}\n"
    "@media (prefers-reduced-motion:reduce){.animation{display:none}}\n";

// The stretch of the DOS aspect for `look`'s cells: 1 / 1 without it.
AspectStretch FindPageStretch(const PageSettings& look) {
  return FindAspectStretch(look.Font.CellWidth, look.IsDosAspect);
}

// The pixel rows of the page's picture, stretched as the PNG's are.
long FindStretchedRows(const PageSettings& look) {
  return StretchPixelRows(look.Font.CellHeight * look.RowCount, FindPageStretch(look));
}

// Appends a text row's height in pixels: a cell's, or stretched, a fraction
// of them (the text is transparent over the picture then, there to be selected).
void AppendLineHeight(HtmlText& page, const PageSettings& look) {
  const AspectStretch stretch = FindPageStretch(look);
  const long height = static_cast<long>(look.Font.CellHeight) * look.Scale * stretch.Numerator;
  char digits[32];
  const int length = height % stretch.Denominator == 0
                         ? std::snprintf(digits, sizeof digits, "%ld", height / stretch.Denominator)
                         : std::snprintf(digits, sizeof digits, "%.4f", static_cast<double>(height) / stretch.Denominator);
  AppendRaw(page, digits, static_cast<size_t>(length));
}

// The style: the font, the cell grid, then the colours or the picture.
bool AppendStyle(HtmlText& page, const art::Canvas& canvas, const art::CanvasLook& look, const PageSettings& settings,
                 authoring::Diagnostic& problem) {
  AppendRaw(page, "<style>\n@font-face{font-family:\"PC\";src:url(");
  if (settings.FontUrl != nullptr) {
    AppendNameHtml(page, settings.FontUrl);
  } else {
    size_t length = 0;
    if (!ReadPageFont(settings.Font, FontBytes, sizeof FontBytes, length, problem)) return false;
    AppendRaw(page, "data:font/ttf;base64,");
    AppendBase64(page, FontBytes, length);
  }
  // The text waits for the font rather than showing in another one first.
  AppendRaw(page, ") format(\"truetype\");font-display:block}\n");
  AppendRaw(page, "html,body{margin:0;padding:0;background:#000}\n");
  // A font's glyphs are taller than a cell a few pixels high: their boxes would reach below the
  // last row and make the page taller than the picture, so nothing of them shows past its edge.
  AppendRaw(page, ".art{display:inline-block;vertical-align:top;overflow:hidden}\n");
  // Kerning, ligatures and synthesised styles would move pixels off the
  // cells; smoothing (macOS's) would blur the squares' edges.
  AppendRaw(page, "pre{margin:0;font-family:\"PC\";font-size:");
  AppendNumber(page, static_cast<long>(settings.Font.PixelSize) * settings.Scale);
  AppendRaw(page, "px;line-height:");
  AppendLineHeight(page, settings);
  AppendRaw(page, "px;letter-spacing:");
  AppendNumber(page, static_cast<long>(settings.Font.LetterSpacing) * settings.Scale);
  AppendRaw(page,
            "px;font-kerning:none;font-variant-ligatures:none;font-synthesis:none;"
            "word-spacing:0;white-space:pre;-webkit-font-smoothing:none;font-smooth:never}\n");
  if (settings.IsDosAspect) {
    // The stretched picture's height, whole rows of pixels as the PNG has them.
    AppendRaw(page, ".art{height:");
    AppendNumber(page, static_cast<long>(FindStretchedRows(settings)) * settings.Scale);
    AppendRaw(page, "px}\n");
  }
  if (settings.Font.IsExact && !settings.IsDosAspect) {
    AppendColourStyle(page, look);
    AppendOwnColourStyle(page, canvas, look, settings);
  } else {
    AppendPictureStyle(page, settings);
  }
  if (settings.Gallery != nullptr) AppendRaw(page, kGalleryStyle);
  AppendRaw(page, "</style>\n");
  return true;
}

// Appends the class of one of a run's colours.
void AppendRunColour(HtmlText& page, const art::CellColour& colour, bool isBackground) {
  if (colour.Index != art::kOutsidePalette) {
    AppendRaw(page, isBackground ? "b" : "f");
    AppendNumber(page, colour.Index);
    return;
  }
  char name[8];
  std::snprintf(name, sizeof name, "%c%02x%02x%02x", isBackground ? 'h' : 'g', colour.Rgb.Red, colour.Rgb.Green,
                colour.Rgb.Blue);
  AppendRaw(page, name, 7);
}

// Appends the opening tag of a run of `run`'s colours: the palette's
// classes, or the classes of the art's own colours.
void AppendRunStart(HtmlText& page, const RunColours& run) {
  AppendRaw(page, "<span class=\"");
  AppendRunColour(page, run.Foreground, false);
  AppendRaw(page, " ");
  AppendRunColour(page, run.Background, true);
  if (run.IsBlinking) AppendRaw(page, " k");
  AppendRaw(page, "\">");
}

// Appends every row as a line: an element per run of cells of the same colours, then a newline.
void AppendRows(HtmlText& page, const art::Canvas& canvas, const art::CanvasLook& look, int first, int count) {
  for (int row = first; row < first + count && row < canvas.Height && !page.IsFull; ++row) {
    RunColours run = FindRunColours(look, canvas, 0, row);
    AppendRunStart(page, run);
    for (int column = 0; column < canvas.Width; ++column) {
      const RunColours cell = FindRunColours(look, canvas, column, row);
      if (!IsSameRun(cell, run)) {
        AppendRaw(page, "</span>");
        AppendRunStart(page, cell);
        run = cell;
      }
      AppendCodePoint(page, TextOfCell(art::CharAt(canvas, column, row)));
    }
    AppendRaw(page, "</span>\n");
  }
}

}  // namespace

PageFont FindPageFont(const art::CanvasLook& look) {
  // A file's own glyphs have no TrueType font: the text goes in the VGA's,
  // transparent over the picture, where only its grid has to match.
  const bool isOwn = look.Face == art::FontFace::Own;
  const FontFile& file = FindFontFile(isOwn ? CellFontName::Vga8 : FindLookFont(look));
  // Nine-pixel cells of an 8-pixel font (fonts-pc has the VGA's alone) are spaced a pixel apart.
  const bool isFileCell = file.Width == look.CellWidth && file.Height == look.CellHeight;
  return {.FileName = file.File,
          .CellWidth = look.CellWidth,
          .CellHeight = look.CellHeight,
          .PixelSize = file.PixelSize,
          .LetterSpacing = look.CellWidth - file.Width,
          .IsExact = !isOwn && isFileCell};
}

bool ReadPageFont(const PageFont& font, uint8_t* bytes, size_t capacity, size_t& length,
                  authoring::Diagnostic& problem) {
  char path[48];
  std::snprintf(path, sizeof path, "%s/%s", kPcFontDirectory, font.FileName);
  authoring::Diagnostic fileProblem;
  if (authoring::ReadWholeFile(path, bytes, capacity, length, fileProblem)) return true;
  std::snprintf(problem.Text, sizeof problem.Text, "%s: %.56s; the font comes with the Debian package %s", path,
                fileProblem.Text, kFontPackage);
  return false;
}

void AppendRaw(HtmlText& text, const char* bytes, size_t length) {
  if (text.IsFull || length > text.Capacity - text.Length) {
    text.IsFull = true;
    return;
  }
  std::memcpy(text.Bytes + text.Length, bytes, length);
  text.Length += length;
}

void AppendRaw(HtmlText& text, const char* bytes) { AppendRaw(text, bytes, std::strlen(bytes)); }

void AppendCp437Html(HtmlText& text, const char* field) {
  size_t length = std::strlen(field);
  while (length > 0 && (field[length - 1] == ' ' || field[length - 1] == '\0')) --length;
  for (size_t i = 0; i < length; ++i) AppendCodePoint(text, TextOfCell(static_cast<uint8_t>(field[i])));
}

void AppendNameHtml(HtmlText& text, const char* name) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(name);
  const size_t count = std::strlen(name);
  for (size_t i = 0; i < count;) {
    char32_t point = 0;
    const size_t length = pcscreen::DecodeUtf8(bytes + i, count - i, point);
    // Bidirectional controls could make a name read as another.
    const bool isBidi = point == 0x061C || point == 0x200E || point == 0x200F || (point >= 0x202A && point <= 0x202E) ||
                        (point >= 0x2066 && point <= 0x2069);
    const bool isControl = point < 0x20 || (point >= 0x7F && point < 0xA0) || isBidi;
    AppendCodePoint(text, length == 0 || isControl ? U'\uFFFD' : point);
    i += length == 0 ? 1 : length;
  }
}

void AppendTitleHtml(HtmlText& text, const art::Canvas& canvas, const char* name) {
  // A field's characters escape to at most six bytes each ("&quot;").
  char titleBytes[sizeof canvas.Sauce.Title * 6];
  char authorBytes[sizeof canvas.Sauce.Author * 6];
  HtmlText title = {titleBytes, sizeof titleBytes, 0, false};
  HtmlText author = {authorBytes, sizeof authorBytes, 0, false};
  if (canvas.Sauce.IsPresent) {
    AppendCp437Html(title, canvas.Sauce.Title);
    AppendCp437Html(author, canvas.Sauce.Author);
  }
  if (title.Length == 0 && author.Length == 0) {
    const char* slash = std::strrchr(name, '/');
    AppendNameHtml(text, slash != nullptr && slash[1] != '\0' ? slash + 1 : name);
    return;
  }
  AppendRaw(text, title.Bytes, title.Length);
  if (title.Length > 0 && author.Length > 0) AppendRaw(text, " by ");
  AppendRaw(text, author.Bytes, author.Length);
}

bool IsSauceDate(const char* date) {
  bool isDigits = std::strlen(date) == 8;
  for (int i = 0; i < 8 && isDigits; ++i) isDigits = date[i] >= '0' && date[i] <= '9';
  return isDigits;
}

void AppendDateHtml(HtmlText& text, const char* date) {
  if (!IsSauceDate(date)) return AppendCp437Html(text, date);
  char shown[11];
  std::snprintf(shown, sizeof shown, "%.4s-%.2s-%.2s", date, date + 4, date + 6);
  AppendRaw(text, shown);
}

namespace {

// Appends <meta name="NAME" content="FIELD"> for a SAUCE field that is not blank.
void AppendFieldMeta(HtmlText& page, const char* name, const char* field) {
  char bytes[kSauceFieldHtmlCapacity];
  HtmlText value = {bytes, sizeof bytes, 0, false};
  AppendCp437Html(value, field);
  if (value.Length == 0) return;
  AppendRaw(page, "<meta name=\"");
  AppendRaw(page, name);
  AppendRaw(page, "\" content=\"");
  AppendRaw(page, value.Bytes, value.Length);
  AppendRaw(page, "\">\n");
}

// The page's <meta> of what SAUCE says of the piece, as a PNG's text chunks
// say it: its title, author, group and date (Dublin Core's names where HTML
// has none of its own), and the program that made the page.
void AppendSauceMeta(HtmlText& page, const art::Canvas& canvas) {
  const art::SauceRecord& sauce = canvas.Sauce;
  if (sauce.IsPresent) {
    AppendFieldMeta(page, "dcterms.title", sauce.Title);
    AppendFieldMeta(page, "author", sauce.Author);
    AppendFieldMeta(page, "dcterms.publisher", sauce.Group);
    if (IsSauceDate(sauce.Date)) {
      AppendRaw(page, "<meta name=\"dcterms.created\" content=\"");
      AppendDateHtml(page, sauce.Date);
      AppendRaw(page, "\">\n");
    }
  }
  AppendRaw(page, "<meta name=\"generator\" content=\"scrtool\">\n");
}

}  // namespace

void AppendUrlSegment(HtmlText& text, const char* name) {
  for (const char* at = name; *at != '\0'; ++at) {
    const auto byte = static_cast<unsigned char>(*at);
    const bool isUnreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                              (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                              byte == '~';
    if (isUnreserved) {
      AppendRaw(text, at, 1);
      continue;
    }
    char escaped[4];
    std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
    AppendRaw(text, escaped, 3);
  }
}

void AppendPieceNameHtml(HtmlText& text, const art::Canvas& canvas, const char* name) {
  char bytes[kSauceFieldHtmlCapacity];
  HtmlText title = {bytes, sizeof bytes, 0, false};
  if (canvas.Sauce.IsPresent) AppendCp437Html(title, canvas.Sauce.Title);
  if (title.Length > 0) return AppendRaw(text, title.Bytes, title.Length);
  const char* slash = std::strrchr(name, '/');
  AppendNameHtml(text, slash != nullptr && slash[1] != '\0' ? slash + 1 : name);
}

namespace {

// The arrow keys: left and right to the pages before and after, up to the
// index, as the links rel=prev, rel=next and rel=index say. A page script,
// from the page itself, and only in a gallery.
constexpr char kPageKeysScript[] =
    "<script>\n"
    "document.addEventListener(\"keydown\",function(e){\n"
    "if(e.altKey||e.ctrlKey||e.metaKey||e.shiftKey)return;\n"
    "var rel={ArrowLeft:\"prev\",ArrowRight:\"next\",ArrowUp:\"index\"}[e.key];\n"
    "var link=rel&&document.querySelector(\"link[rel=\"+rel+\"]\");\n"
    "if(link){e.preventDefault();location.href=link.href;}\n"
    "});\n"
    "</script>\n";

// Appends <link rel="REL" href="NAME">.
void AppendRelLink(HtmlText& page, const char* rel, const char* name) {
  AppendRaw(page, "<link rel=\"");
  AppendRaw(page, rel);
  AppendRaw(page, "\" href=\"");
  AppendUrlSegment(page, name);
  AppendRaw(page, "\">\n");
}

// Appends one line of the caption's list, for a SAUCE field that is not blank.
void AppendCaptionField(HtmlText& page, const char* label, const char* field, bool isDate) {
  char bytes[kSauceFieldHtmlCapacity];
  HtmlText value = {bytes, sizeof bytes, 0, false};
  if (isDate) {
    AppendDateHtml(value, field);
  } else {
    AppendCp437Html(value, field);
  }
  if (value.Length == 0) return;
  AppendRaw(page, "<dt>");
  AppendRaw(page, label);
  AppendRaw(page, "</dt><dd>");
  AppendRaw(page, value.Bytes, value.Length);
  AppendRaw(page, "</dd>\n");
}

// Appends the caption below the picture: the piece's name, SAUCE's fields,
// its size and file, and the ways to the index and the neighbours.
void AppendCaption(HtmlText& page, const art::Canvas& canvas, const PageSettings& settings) {
  const PageGallery& gallery = *settings.Gallery;
  AppendRaw(page, "<div class=\"gallery\">\n<h1>");
  AppendPieceNameHtml(page, canvas, gallery.FileName);
  AppendRaw(page, "</h1>\n<dl>\n");
  const art::SauceRecord& sauce = canvas.Sauce;
  if (sauce.IsPresent) {
    AppendCaptionField(page, "Author", sauce.Author, false);
    AppendCaptionField(page, "Group", sauce.Group, false);
    AppendCaptionField(page, "Date", sauce.Date, true);
  }
  AppendRaw(page, "<dt>Size</dt><dd>");
  AppendNumber(page, canvas.Width);
  AppendRaw(page, " &times; ");
  AppendNumber(page, canvas.ArtHeight > canvas.Height ? canvas.ArtHeight : canvas.Height);
  AppendRaw(page, " cells</dd>\n<dt>File</dt><dd>");
  const char* slash = std::strrchr(gallery.FileName, '/');
  AppendNameHtml(page, slash != nullptr && slash[1] != '\0' ? slash + 1 : gallery.FileName);
  AppendRaw(page, "</dd>\n</dl>\n<nav aria-label=\"gallery\">\n");
  if (gallery.PreviousPage != nullptr) {
    AppendRaw(page, "<a href=\"");
    AppendUrlSegment(page, gallery.PreviousPage);
    AppendRaw(page, "\" rel=\"prev\">&larr; previous</a>\n");
  }
  AppendRaw(page, "<a href=\"index.html\">the gallery</a>\n");
  if (gallery.NextPage != nullptr) {
    AppendRaw(page, "<a href=\"");
    AppendUrlSegment(page, gallery.NextPage);
    AppendRaw(page, "\" rel=\"next\">next &rarr;</a>\n");
  }
  if (gallery.AnimationPicture != nullptr) AppendRaw(page, "<a href=\"#still\">the still last screen</a>\n");
  AppendRaw(page, "</nav>\n</div>\n");
}

// Appends an ansimation's animated picture, shown above the still one
// unless the reader asks for reduced motion.
void AppendAnimation(HtmlText& page, const art::Canvas& canvas, const PageSettings& settings) {
  const PageGallery& gallery = *settings.Gallery;
  AppendRaw(page, "<img class=\"animation\" src=\"");
  AppendUrlSegment(page, gallery.AnimationPicture);
  AppendRaw(page, "\" width=\"");
  AppendNumber(page, gallery.AnimationWidth);
  AppendRaw(page, "\" height=\"");
  AppendNumber(page, gallery.AnimationHeight);
  AppendRaw(page, "\" alt=\"");
  AppendPieceNameHtml(page, canvas, gallery.FileName);
  AppendRaw(page, ", arriving at ");
  AppendNumber(page, gallery.BaudRate);
  AppendRaw(page, " baud\">\n");
}

}  // namespace

bool FormatCanvasPage(const art::Canvas& canvas, const art::CanvasLook& look, const PageSettings& settings,
                      HtmlText& page, authoring::Diagnostic& problem) {
  page.Length = 0;
  page.IsFull = false;
  AppendRaw(page, "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
  AppendTitleHtml(page, canvas, settings.Name);
  AppendRaw(page, "</title>\n");
  AppendSauceMeta(page, canvas);
  if (settings.Gallery != nullptr) {
    AppendRelLink(page, "index", kGalleryIndexName);
    if (settings.Gallery->PreviousPage != nullptr) AppendRelLink(page, "prev", settings.Gallery->PreviousPage);
    if (settings.Gallery->NextPage != nullptr) AppendRelLink(page, "next", settings.Gallery->NextPage);
  }
  if (!AppendStyle(page, canvas, look, settings, problem)) return false;
  // The picture's name for a screen reader, which would otherwise read out
  // every box-drawing character; the text stays in the page for selection
  // and search.
  AppendRaw(page, "</head>\n<body>\n");
  const bool isAnimated = settings.Gallery != nullptr && settings.Gallery->AnimationPicture != nullptr;
  if (isAnimated) AppendAnimation(page, canvas, settings);
  AppendRaw(page, isAnimated ? "<div class=\"art\" id=\"still\" role=\"img\" aria-label=\""
                             : "<div class=\"art\" role=\"img\" aria-label=\"");
  AppendTitleHtml(page, canvas, settings.Name);
  AppendRaw(page, "\"><pre>");
  AppendRows(page, canvas, look, settings.FirstRow, settings.RowCount);
  AppendRaw(page, "</pre></div>\n");
  if (settings.Gallery != nullptr) {
    AppendCaption(page, canvas, settings);
    AppendRaw(page, kPageKeysScript);
  }
  AppendRaw(page, "</body>\n</html>\n");
  if (!page.IsFull) return true;
  std::snprintf(problem.Text, sizeof problem.Text,
                "the page would be larger than %zu MB; --rows FIRST,COUNT makes a page of some of its rows",
                kMaxPageBytes / (1024 * 1024));
  return false;
}

}  // namespace picture
