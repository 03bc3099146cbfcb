// Console services: everything the programs need of the machine, the text
// screen, cursor, text output, keyboard, clock, pauses, directory search,
// file reading, the I/O status and program exit.
//
// The programs poll; the console makes repeated polls cheap and sends the cell
// store to the terminal whenever a call waits or polls, and at exit.
#pragma once

#include <cstdint>
#include <string_view>

#include "dosfs/dos_names.h"
#include "pcscreen/cell_store.h"

namespace console {

// ---- start-up and exit ----

// Prepares the terminal, clears the store and the terminal, records
// pcscreen::StartupVideoMode and CurrentAttribute. Without a terminal it prints one
// line to standard error and ends the program with code 1.
void StartConsole();

// Ends the program with `code`; the picture and the cursor stay on the terminal.
[[noreturn]] void ExitProgram(uint8_t code);

// Keeps a line to say on standard error once the terminal is given back, at
// the end by ExitProgram, a run-time error or Ctrl-C; the exit code stays as
// it is. A few lines are kept, each cut to a fixed length and to printable
// ASCII; the line break is added.
void AddExitNote(const char* line);

// ---- cursor and text output ----

uint8_t CurrentAttribute();
void SetCurrentAttribute(uint8_t attribute);

// 1-based; a position off the 80 x 25 screen leaves the cursor where it is.
void MoveCursor(int column, int row);
int CursorColumn();  // 1-based
int CursorRow();     // 1-based

// Writes at the cursor in CurrentAttribute, wrapping past column 80 and
// scrolling past row 25. Writes nothing while IoStatus is not 0.
void WriteText(std::string_view text);
void WriteNumber(int32_t value);

// ---- keyboard, clock, pauses ----

bool KeyWaiting();
// Next key byte, waiting for one; an extended key gives 0 and then its scan code.
uint8_t TakeKey();
void PauseMs(uint16_t milliseconds);
// Hundredths field (0-99) of the time of day; changes once per timer tick.
uint8_t ClockHundredths();

// ---- directory search ----

constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrVolume = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;

struct DirEntry {
  uint8_t Attribute;
  char Name[dosfs::kShortNameLength + 1];  // NUL-terminated 8.3 name or alias
};

constexpr uint16_t kNoMoreFiles = 18;

// First or next entry of the current directory matching `pattern` (DOS * and
// ?, case-insensitive) and `mask`, in name order. Status 0 when found.
void FindFirstEntry(std::string_view pattern, uint8_t mask, DirEntry& entry);
void FindNextEntry(DirEntry& entry);
uint16_t SearchStatus();

// ---- files ----

constexpr int kFileNameLength = 79;

struct RecordFile {
  char Name[kFileNameLength + 1];
  uint16_t RecordSize;
  bool IsOpen;
  int Handle;  // the host's descriptor while open
};

// DOS status numbers.
constexpr uint16_t kFileNotFound = 2;
constexpr uint16_t kPathNotFound = 3;
constexpr uint16_t kTooManyOpenFiles = 4;
constexpr uint16_t kAccessDenied = 5;
constexpr uint16_t kInvalidHandle = 6;
constexpr uint16_t kDiskReadError = 100;
constexpr uint16_t kFileNotOpen = 103;

constexpr uint8_t kReadWriteAccess = 2;
uint8_t AccessMode();

// Opens an existing regular file with AccessMode; on failure the file stays
// closed and IoStatus holds the reason.
void OpenFile(RecordFile& file, std::string_view name, uint16_t recordSize);
// Whole records read into `buffer`, at most `count`; end of file is no error.
uint16_t ReadRecords(RecordFile& file, uint8_t* buffer, uint16_t count);
void CloseFile(RecordFile& file);

// ---- I/O status ----

uint16_t IoStatus();
uint16_t TakeIoStatus();
// Ends the program with the run-time error report when IoStatus is not 0.
// The report names the place of the check: the caller's file and line, filled
// in by the defaults (std::source_location is missing from clang 14).
void CheckIo(const char* file = __builtin_FILE(), uint32_t line = __builtin_LINE());

// ---- start again ----

// Puts every part of the console back as it is at program start: for the
// scripted host, which runs many programs in one process.
void ResetConsole();

}  // namespace console
