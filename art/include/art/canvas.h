// The one value every input becomes: a screen image or a piece of art from
// the DOS editors, read once into its cells (any width and height up to the
// limits below), its font, its palette, whether bit 7 is iCE, and its SAUCE
// record. Every command's input is read once, by LoadCanvas (or ReadInput
// for a text source); info, png, html, ansi, view and encode all take the
// Canvas, and none of them reads a file itself, so a fix to a reader
// reaches every output.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archives/archive_members.h"
#include "authoring/diagnostic.h"
#include "authoring/image_encoder.h"
#include "pcscreen/pc_display.h"

namespace art {

// The largest art kept whole: any width up to kMaxColumns, and as many rows
// as kMaxCells holds at that width (a Canvas with its colours stays under
// 300 MB); a taller piece is refused unless a window of rows is asked for.
constexpr int kMaxColumns = 4096;
constexpr size_t kMaxCells = static_cast<size_t>(4096) * 4096;
constexpr int kMaxRows = 1000000;

// The rows a Canvas holds of art `width` columns wide (1 to kMaxColumns).
constexpr int MaxHeldRows(int width) {
  const size_t rows = kMaxCells / static_cast<size_t>(width < 1 ? 1 : width);
  return rows < static_cast<size_t>(kMaxRows) ? static_cast<int>(rows) : kMaxRows;
}

// What a file was found to be, by DetectFileKind's rules in order.
enum class FileKind : uint8_t {
  Unknown,
  ScreenImage,  // the programs' own format: a tagged image or a raw screen
  Ansi,         // code page 437 text with ANSI escape sequences
  PlainText,    // code page 437 text without them (SAUCE's ASCII type, .asc, .diz, .nfo, .txt)
  BinaryText,   // character and attribute bytes row by row
  XBin,         // the XBin format: header, optional palette and font, cells
  TundraDraw,   // TundraDraw's .tnd: characters, cursor moves and 24-bit colours
  PcBoard,      // text with PCBoard's @X colour codes (.pcb)
};

// The kind's name as info and view show it: "screen image", "ANSI", ...
const char* FileKindName(FileKind kind);

// The SAUCE record's fields, as written; text fields without their padding,
// as code page 437 bytes ending in a zero byte.
constexpr int kMaxSauceComments = 255;
constexpr int kSauceCommentLineLength = 64;
constexpr size_t kSauceTitleLength = 35;
constexpr size_t kSauceAuthorLength = 20;
constexpr size_t kSauceGroupLength = 20;
constexpr size_t kSauceDateLength = 8;  // CCYYMMDD
constexpr size_t kSauceFontNameLength = 22;

struct SauceRecord {
  bool IsPresent;
  char Title[kSauceTitleLength + 1];
  char Author[kSauceAuthorLength + 1];
  char Group[kSauceGroupLength + 1];
  char Date[kSauceDateLength + 1];  // CCYYMMDD as the record has it, possibly blank
  uint32_t FileSize;
  uint8_t DataType;
  uint8_t FileType;
  uint16_t TypeInfo[4];  // TInfo1-4: for character art, width and height
  uint8_t Flags;         // bit 0 iCE; bits 1-2 letter spacing; bits 3-4 aspect ratio
  char FontName[kSauceFontNameLength + 1];  // TInfoS: "IBM VGA", "IBM VGA50", ...
  uint8_t DeclaredComments;  // the record's count of comment lines
  int CommentCount;          // the lines found: DeclaredComments, or 0 when the block is not there
  char Comments[kMaxSauceComments][kSauceCommentLineLength + 1];
};

// The font a canvas is drawn in.
enum class FontFace : uint8_t {
  Vga,  // the VGA's 8 x 16 (9 x 16 with nine-pixel cells)
  Ega,  // the EGA's 8 x 14
  Cga,  // the 8 x 8 font of 43- and 50-row modes
  Own,  // the file's own glyphs (XBin)
};

constexpr int kMaxOwnGlyphHeight = 32;
constexpr int kMaxOwnGlyphs = 512;

struct CanvasFont {
  FontFace Face;
  bool IsNinePixel;    // nine-pixel cells: SAUCE's letter spacing, or --font vga9
  bool IsUnknownName;  // SAUCE named a font we lack; Face is then Vga
  // For Face == Own: glyph g's row y has bit 7 as its leftmost pixel.
  int GlyphHeight;  // 1 to kMaxOwnGlyphHeight
  int GlyphCount;   // 256, or 512 where attribute bit 3 picks the second half
  uint8_t Glyphs[kMaxOwnGlyphs][kMaxOwnGlyphHeight];
};

// A cell's own colours, where the art gives them as RGB (24-bit colour, or
// one of xterm's 256); its attribute then holds the nearest of the 16, for
// what can show only those. OwnColours[cell] says which of the two it has.
struct CellRgb {
  pcscreen::Rgb Foreground;
  pcscreen::Rgb Background;
};
constexpr uint8_t kOwnForeground = 0x01;
constexpr uint8_t kOwnBackground = 0x02;

// How far a canvas's colours go past the 16 of its palette, as info tells it.
enum class ColourReach : uint8_t {
  Palette,    // the attribute's colours only
  Xterm256,   // some of xterm's 256 colours (38;5 / 48;5), none of 24-bit
  TrueColour, // some 24-bit colours (PabloDraw's ESC [ 0/1 ; R ; G ; B t, 38;2 / 48;2, TundraDraw)
};

// A picture, read whole. Cell (column, row) is Cells[(row * Width + column) * 2]
// (character) and the byte after it (attribute); with Reach past Palette,
// OwnColours and Colours at row * Width + column give the cell's own RGB.
//
// 150 MB: keep a Canvas in static storage, never on the stack.
struct Canvas {
  FileKind Kind;
  int Width;   // columns, 1 to kMaxColumns: 80 for screen images
  int Height;  // rows held, 1 to MaxHeldRows(Width): 25 for screen images; the window's rows that the art reaches,
               // trailing empty rows of ANSI art dropped (empty: spaces, NULs or 0xFF on black)
  // The rows are the art's from FirstRow (0 unless a window was asked for);
  // the whole art is ArtHeight rows tall, which may be more than is held.
  int FirstRow;
  int ArtHeight;
  int XBinFontHeight;  // the XBin header's font height, 0 for other kinds
  bool IsXBinCompressed;  // the XBin header's compression flag
  bool HasMusic;          // ANSI music (ESC [ M or ESC [ N, up to 0x0E) was met and not drawn
  ColourReach Reach;      // whether OwnColours and Colours hold anything
  uint64_t ByteCount;  // the bytes read: the file's length
  uint64_t ArtByteCount;  // the bytes before the SAUCE trailer (all of them without one): what a line plays
  // The first kMaxImageBytes of the file, as the programs read a screen
  // image: what info, decode's warnings and source take of one, so that no
  // command reads the file again.
  authoring::ImageBytes Image;
  bool IsIce;  // attribute bit 7 is a bright background, not blink
  // ANSI art that moves its cursor back up, or clears the screen, once it
  // has filled it: an ansimation, meant to be watched as it arrives.
  bool IsAnsimation;
  bool HasOwnPalette;
  pcscreen::Rgb Palette[16];  // in attribute colour order; the VGA's colours unless the file has its own
  CanvasFont Font;
  SauceRecord Sauce;
  uint8_t Cells[kMaxCells * 2];
  uint8_t OwnColours[kMaxCells];  // kOwnForeground | kOwnBackground, valid for held cells when Reach is past Palette
  CellRgb Colours[kMaxCells];
};

// The character of cell (column, row), 0-based.
inline uint8_t CharAt(const Canvas& canvas, int column, int row) {
  return canvas.Cells[(static_cast<size_t>(row) * canvas.Width + column) * 2];
}

// The attribute of cell (column, row), 0-based.
inline uint8_t AttrAt(const Canvas& canvas, int column, int row) {
  return canvas.Cells[(static_cast<size_t>(row) * canvas.Width + column) * 2 + 1];
}

// Which of cell (column, row)'s colours are its own RGB (kOwnForeground,
// kOwnBackground), 0 when both are its attribute's.
inline uint8_t OwnColoursAt(const Canvas& canvas, int column, int row) {
  if (canvas.Reach == ColourReach::Palette) return 0;
  return canvas.OwnColours[static_cast<size_t>(row) * canvas.Width + column];
}

// The own RGB colours of cell (column, row), meaningful where OwnColoursAt says so.
inline const CellRgb& ColoursAt(const Canvas& canvas, int column, int row) {
  return canvas.Colours[static_cast<size_t>(row) * canvas.Width + column];
}

// Which reader to use: the detected one, or one an option forces (--ansi,
// --bin, --xbin; Text and PcBoard for a part of a file already known so).
enum class ReaderChoice : uint8_t { Detect, Ansi, BinaryText, XBin, Text, PcBoard };

// What a command asks of the reading.
struct LoadRequest {
  ReaderChoice Reader = ReaderChoice::Detect;
  int Width = 0;              // --width: the columns of ANSI art, text or BinaryText that has no width of its own; 0 when not given
  bool HasRowWindow = false;  // --rows FIRST,COUNT (or --from-row: COUNT 25)
  int FirstRow = 0;           // 0-based, below kMaxCursorRow
  int RowCount = 0;           // 1 to kMaxRows
  bool IsMonochrome = false;  // --mono: a screen image composed on the monochrome display, its attributes folded
};

// The deepest row the ANSI reader's cursor reaches: art is read this far
// even when only a window of it is kept.
constexpr int kMaxCursorRow = 1000000;

// The cells the last ANSI art read wrote (drawn, erased, or filled once at
// the end): bounded by the bytes and the canvas, however the art erases.
uint64_t CountLastArtCellWrites();

// The bytes the ANSI reader has read, every reading's together: a line's
// playback read on from piece to piece reads each byte once.
uint64_t CountAnsiBytesRead();

// What reading says besides the cells, each diagnostic about the file read:
// why it could not be read, and the warnings of what was read but not as
// the file asks (a SAUCE font we lack), each named once on standard error
// by the command that meets it.
constexpr int kMaxLoadWarnings = 8;
struct LoadReport {
  authoring::Diagnostic Problem;  // set when reading fails
  bool IsRead;                    // the bytes were read: the file opened, and within kMaxArtFileBytes
  bool IsUnknownKind;             // the bytes were read but no rule knew them
  bool IsTextByContent;           // text by the last rule only: lines of printable characters, nothing else known
  bool IsOptionRefused;           // the problem is an option the file's kind cannot use (--width of an XBin)
  bool IsOverReadLimit;           // the file is longer than the loader reads: nothing was read
  int WarningCount;               // past kMaxLoadWarnings, warnings are dropped
  authoring::Diagnostic Warnings[kMaxLoadWarnings];
};

// Sets `canvas` to nothing read yet, of kind `kind`: 1 x 1, the VGA's font
// and palette, no SAUCE.
void StartCanvas(Canvas& canvas, FileKind kind);

// Decides what the `length` bytes named `name` are (the name may be null or
// "-"), by the detection rules in order. `rule` receives the rule that
// decided, for a message ("the XBin signature").
FileKind DetectFileKind(const char* name, const uint8_t* bytes, size_t length, const char*& rule);

// DetectFileKind with the bytes' SAUCE record (ReadSauce) already read, as
// the loader reads it once for detection and reading.
FileKind DetectFileKind(const char* name, const uint8_t* bytes, size_t length, const SauceRecord& sauce,
                        const char*& rule);

// Reads the bytes whole into `canvas` (or the window's rows of them). False
// with the report's problem set when the bytes are not a screen image nor
// art, when a forced reader meets content of another kind (an XBin
// signature, a SAUCE data type), when a part of an XBin runs past the bytes
// or into the SAUCE record, or when the art is larger than the limits
// without a window. Every diagnostic of `report` is about `name`.
bool ReadCanvas(const char* name, const uint8_t* bytes, size_t length, const LoadRequest& request, Canvas& canvas,
                LoadReport& report);

// The longest file the loader reads (a whole XBin of 1000 x 10000 cells
// with its font fits); a longer one is refused by every command, naming the
// limit and the file's size.
constexpr size_t kMaxArtFileBytes = 32 * 1024 * 1024;

// One input's bytes, read whole once. 32 MB: static storage, never the stack.
struct InputBytes {
  size_t Length;
  uint8_t Bytes[kMaxArtFileBytes + 1];  // one byte more, to know a longer file without a second read
};

// Reads the file at `path` ("-" for standard input) whole into `input`, the
// one read of an input every command makes; false with the report's problem
// set when it cannot be opened or read, or is longer than kMaxArtFileBytes
// (IsOverReadLimit set then). A path ARCHIVE:MEMBER that names no file
// itself reads that member of the archive (archives/member_name.h), under
// the same limit however much it claims or expands; a whole archive is
// refused, naming that form.
bool ReadInput(const char* path, InputBytes& input, LoadReport& report);

// Reads member `index` of the archive `listing` was made of into `input`,
// as ReadInput reads a file: under the same limit, an archive inside it not
// opened. `name` (ARCHIVE:MEMBER, as the user would name it) is what every
// diagnostic names, and the name detection looks at; it must outlive the report.
bool ReadArchiveMember(const char* name, const archives::ArchiveSource& source,
                       const archives::ArchiveListing& listing, int index, InputBytes& input, LoadReport& report);

// Reads the first `count` bytes of the art of a file's `bytes` (all
// `length` of them, its SAUCE trailer too) into `canvas`, as ReadCanvas
// reads those bytes with the trailer after them: what a line at some speed
// has shown so far. Called again for the same bytes, canvas and request
// with a count no smaller, it reads ANSI art and text of a width on from
// where it stopped, one pass over the bytes; anything else is read afresh.
// Nothing else may change the canvas between the calls.
bool ReadArtPrefix(const char* name, const uint8_t* bytes, size_t length, size_t count, const LoadRequest& request,
                   Canvas& canvas, LoadReport& report);

// Reads the file at `path` into `input` (ReadInput), then its bytes into
// `canvas` as ReadCanvas does. A caller that needs more of the bytes than
// the canvas keeps (a text source, a line's playback) has them in `input`.
bool LoadCanvas(const char* path, const LoadRequest& request, InputBytes& input, Canvas& canvas,
                LoadReport& report);

// Reads member `index` of the archive into `input` (ReadArchiveMember), then
// its bytes into `canvas` as ReadCanvas does.
bool LoadArchiveMember(const char* name, const archives::ArchiveSource& source,
                       const archives::ArchiveListing& listing, int index, const LoadRequest& request,
                       InputBytes& input, Canvas& canvas, LoadReport& report);

}  // namespace art
