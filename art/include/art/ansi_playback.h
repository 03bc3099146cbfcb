// ANSI art drawn as it arrives, a piece at a time, as a terminal of 25 rows
// shows it: the same reader as the whole art's, so that the last screen of a
// playback is the art as it is drawn whole. The screen is the 25 rows that
// end at the lowest row the cursor has reached, as DOS scrolled them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "art/canvas.h"

namespace art {

// What the terminal shows after the bytes so far.
struct PlaybackScreen {
  int TopRow;        // the canvas row at the screen's top; it and the 24 below are held
  int CursorColumn;  // where the cursor is, on the screen: its row may be above it
  int CursorRow;     // (negative) when the art moved it above the screen's top
};

// Starts a playback of ANSI art `width` columns wide into `canvas`, which
// nothing else may change until the playback ends. Only the screen's rows
// are sure to be kept: a playback runs past kMaxRows by dropping rows above.
void StartAnsiPlayback(int width, Canvas& canvas);

// Reads the next `length` bytes of the art (the bytes before its SAUCE
// trailer) into the playback's canvas; bytes after an end-of-file byte are
// not art. Returns what the screen shows now. One playback runs at a time,
// and no other ANSI art is read while it runs: they share the reader.
PlaybackScreen PlayAnsiBytes(const uint8_t* bytes, size_t length);

// Ends the playback once the whole art has arrived: notes that a sequence
// held back as ANSI music, and that no 0x0E made music, are drawn as the
// text they were, as the art is drawn whole. Returns what the screen shows.
PlaybackScreen EndAnsiPlayback();

}  // namespace art
