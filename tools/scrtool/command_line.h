// What scrtool's command line asked for, as the commands receive it, and the
// exit codes every command returns.
#pragma once

#include "pcscreen/cell_store.h"
#include "terminal/renderer.h"
#include "tools/picture/canvas_font.h"

namespace scrtool {

constexpr int kExitSuccess = 0;
constexpr int kExitBadFile = 1;  // a file that cannot be used, named on standard error
constexpr int kExitUsage = 2;    // a wrong command line, with a hint to --help

constexpr int kMaxFiles = 1024;

struct CommandLine {
  const char* Files[kMaxFiles];
  int FileCount;
  const char* Output;  // -o OUT, null when not given
  bool IsHelp;
  bool IsMono;
  bool IsRaw;
  bool IsAnsiArt;     // --ansi
  bool IsBinaryText;  // --bin
  bool IsXBin;        // --xbin
  int ArtWidth;       // --width, 0 when not given
  bool HasFromRow;
  int FromRow;        // --from-row
  bool IsRotated;
  bool HasBlock;
  bool IsBlockOnScreen;      // --block's rectangle lies on the screen; Block holds it only then
  pcscreen::CellRect Block;  // --block LEFT,TOP,WIDTH,HEIGHT
  char BlockText[16];        // --block's four numbers, for the message when they do not lie on the screen
  bool HasDepth;
  terminal::ColourDepth Depth;
  bool IsCp437;
  bool HasFont;
  picture::FontChoice Font;  // --font
  bool HasRows;
  int Rows[2];  // --rows FIRST,COUNT
  int Scale;  // 0 when not given
  bool IsBlink;
  bool IsIce;
  bool IsEach;
  const char* Folder;  // -d DIR, null when not given
  bool IsJson;         // info --json
  // ansi --cp437: the SAUCE record's fields, as given (UTF-8); null when not given.
  const char* Title;
  const char* Author;
  const char* Group;
  const char* Date;  // YYYYMMDD
  int BaudRate;        // --baud, 0 when not given
};

// A command's work once its command line is checked; returns the exit code.
using CommandHandler = int (*)(const CommandLine& line);

}  // namespace scrtool
