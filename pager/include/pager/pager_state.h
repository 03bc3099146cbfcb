// The pager's state and its commands: which file is open, which part of it
// shows, and what each key does to that. Pure: no terminal, no files, so a
// test can walk a table of keys against the rows they show.
#pragma once

#include <cstdint>

#include "terminal/key_decoder.h"

namespace pager {

enum class Mode : uint8_t {
  List,      // the folder's files, a row each
  Art,       // a file's art
  Info,      // the SAUCE record over the art, until the next key
  Help,      // the keys, until the next key
  Playback,  // the file's bytes arriving at the line speed
};

struct PagerState {
  Mode Shown;
  Mode Beneath;   // under Info and Help: List or Art
  bool HasList;   // started on a folder: q in a file goes back to the list
  int FileCount;
  int FileIndex;  // the open or chosen file, 0-based
  int ListTop;    // the first entry the list shows
  int TopRow;     // the art's first row shown, 0-based
  int LeftColumn;
  bool IsQuit;
};

// The sizes the commands keep the view inside.
struct PagerMetrics {
  int ArtColumns;  // the open file's width and height in cells
  int ArtRows;
  int ViewColumns;  // the terminal's columns
  int ViewRows;     // the rows above the status line
};

enum class Command : uint8_t {
  None,
  LineDown,
  LineUp,
  PageDown,
  PageUp,
  Top,
  Bottom,
  Left,
  Right,
  WheelDown,
  WheelUp,
  NextFile,
  PreviousFile,
  Open,
  Info,
  Help,
  Quit,
  Back,  // Backspace: up out of an archive's list, or from a picture to its list
};

// Rows a wheel step scrolls, and columns a step sideways.
constexpr int kWheelRows = 3;
constexpr int kSidewaysColumns = 8;

// A state at its start: on the list of `fileCount` files, or with the first file open.
PagerState StartState(int fileCount, bool hasList);

// The command an input event gives (a key or the wheel), None for any other.
Command FindCommand(const terminal::InputEvent& key);

// What a command did, for the loop.
struct CommandEffect {
  bool IsFileChanged;  // another file is to be opened (FileIndex)
  bool IsPlaybackEnded;
};

// Carries out `command` on `state`. Under Info and Help any key only closes
// the panel; during playback any key ends it.
CommandEffect ApplyCommand(PagerState& state, Command command, const PagerMetrics& metrics);

// Keeps the view inside the art (or the list) after a change of size.
void ClampView(PagerState& state, const PagerMetrics& metrics);

// The last row a view of the art can start at.
int FindLastTopRow(int artRows, int viewRows);

}  // namespace pager
