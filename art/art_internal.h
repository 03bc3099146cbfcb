// The readers of outside art, each filling a Canvas's cells from bytes in
// memory: ANSI art (and plain text), BinaryText and XBin. The loader picks
// one, gives it the bytes before the SAUCE record and the window of rows to
// keep, and sets the font, iCE and SAUCE fields around it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "art/canvas.h"

namespace art {

// A little-endian 16-bit field, as SAUCE and XBin store their numbers.
inline uint16_t ReadUint16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

// The rows of the art a reader keeps: FirstRow to FirstRow + RowCount - 1.
struct RowWindow {
  int FirstRow;
  int RowCount;  // 1 to kMaxRows
};

// BinaryText without a SAUCE width, nor one given, is 160 columns wide.
constexpr int kDefaultBinaryTextWidth = 160;

// The nearest to `colour` of the VGA's attribute colours 0 to `count` - 1
// (16 for a foreground, 8 for a background that must not blink).
uint8_t FindNearestColour(const pcscreen::Rgb& colour, int count);

// The detection rule of lines of printable text, the last: encode takes such
// a file as a .screen source, which is text too.
constexpr char kTextByContentRule[] = "printable text";

// Whether the bytes begin with the XBin signature, "XBIN" and the end-of-file byte.
bool HasXBinSignature(const uint8_t* bytes, size_t length);

// A cell that shows nothing: a space, NUL or 0xFF on a black background
// without bit 7. Rows of such cells at the end of ANSI art are dropped.
bool IsBlankCell(uint8_t code, uint8_t attribute);

// How the ANSI reader takes a file beside its escape sequences.
struct AnsiDialect {
  bool HasPcBoardCodes;  // @X colour codes, @CLS@ and @POS:n@
  bool IsFittedToLines;  // the width is that of the widest line drawn, up to the one given
};

// Draws the first `length` bytes as ANSI art `width` columns wide, as DOS
// drew it, keeping the window's rows in canvas.Cells (row FirstRow first; no
// more than MaxHeldRows of the width); sets Width, Height, FirstRow,
// ArtHeight, Reach and HasMusic. Any bytes are safe.
void DrawAnsiArt(const uint8_t* bytes, size_t length, int width, const RowWindow& window,
                 const AnsiDialect& dialect, Canvas& canvas);

// Reads the next `length` bytes of the art that DrawAnsiArt last drew into
// `canvas` and ends the canvas as DrawAnsiArt does, so that it holds what
// DrawAnsiArt of all the bytes so far draws. False (the canvas then to be
// read afresh) when another art or a playback has been read since, when
// the art was fitted to its lines or has PCBoard's codes, or when the bytes
// so far end in notes that may yet be ANSI music.
bool DrawMoreAnsiArt(const uint8_t* bytes, size_t length, Canvas& canvas);

// Whether the bytes begin with TundraDraw's version byte 24 and "TUNDRA24".
bool HasTundraSignature(const uint8_t* bytes, size_t length);

// Reads `length` bytes of TundraDraw `width` columns wide into the canvas,
// the window's rows only, every cell in its own 24-bit colours; false with
// `problem` set when the signature is missing or a command is cut short.
bool ReadTundraDraw(const uint8_t* bytes, size_t length, int width, const RowWindow& window, Canvas& canvas,
                    authoring::Diagnostic& problem);

// Reads `length` bytes of BinaryText `width` columns wide into the canvas,
// the window's rows only; false with `problem` set when there is no cell.
bool ReadBinaryText(const uint8_t* bytes, size_t length, int width, const RowWindow& window, Canvas& canvas,
                    authoring::Diagnostic& problem);

// Reads XBin: the header, palette, font and cells must all lie in the first
// `contentEnd` bytes (those before SAUCE's comments and record;
// `isBeforeSauce` says which, for the message). Sets the canvas's cells,
// size, palette, font and iCE; false with `problem` set when a part is cut
// short or the art is larger than a Canvas holds without a window.
bool ReadXBin(const uint8_t* bytes, size_t contentEnd, bool isBeforeSauce, const RowWindow& window, bool isWindowed,
              Canvas& canvas, authoring::Diagnostic& problem);

}  // namespace art
