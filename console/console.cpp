// Start-up and exit of the console, frames to the terminal, what each input
// event does (keystrokes, Ctrl-C, Ctrl-Z, resize, resume), Ctrl-Break and the
// run-time error report.
//
// What the cell store holds reaches the terminal no later than the next call
// that waits or polls, and at exit; a frame goes out in one write, so a half
// decoded image is never seen. On a slow terminal frames are not queued one
// behind another: while the last one is still on its way the store is left
// to change, and once the terminal has taken it, one frame brings it from
// there to the newest cells. The renderer's picture of the terminal is then
// what the terminal has, since a frame is never cut off: its rest goes out
// first. The last picture arrives whole before the end.
#include "console/console.h"
#include "console_internal.h"
#include "host/host.h"
#include "terminal/byte_sink.h"
#include "terminal/key_decoder.h"
#include "terminal/renderer.h"

#include <algorithm>
#include <cstring>

namespace console {
namespace {

constexpr size_t kExitBytesRoom = 256;  // the exit bytes after a final frame
constexpr size_t kMaxProgramNameLength = 64;
constexpr uint8_t kCtrlBreakKey[2] = {0, 0};  // what the BIOS queued for Ctrl-Break
constexpr int kMaxExitNotes = 4;
constexpr size_t kSizeRequestRoom = 32;  // "ESC [ 8 ; rows ; columns t"
constexpr int kLargestRequestedSide = 9999;
constexpr size_t kExitNoteLength = 160;  // with its line break

bool IsConsoleStarted = false;
terminal::ColourDepth TerminalDepth = terminal::ColourDepth::Ansi16;
terminal::TerminalFeatures TerminalFeatureFlags = {false, false};
bool IsBreakNoted = false;
ConsoleCall LastCall = ConsoleCall::Other;
char FrameBytes[kSizeRequestRoom + terminal::kFrameCapacity + kExitBytesRoom];
uint8_t SeenCells[pcscreen::kScreenBytes];  // the store and cursor as the last FlushScreen saw them
int SeenCursorColumn = 0;
int SeenCursorRow = 0;
bool IsFrameOnItsWay = false;  // the terminal had not taken all of the last frame when last asked
char ExitNotes[kMaxExitNotes][kExitNoteLength];
size_t ExitNoteLengths[kMaxExitNotes];
int ExitNoteCount = 0;

// The terminal's size: asked to grow to the whole screen when it was smaller,
// given back at the end, and the smallest it was while the program drew.
struct TerminalSize {
  bool IsGrowthAsked;
  int FoundColumns;  // as the program found it, to give back
  int FoundRows;
  int SmallestColumns;  // the smallest seen, not counting the found size while growth is asked
  int SmallestRows;
  char Request[kSizeRequestRoom];  // bytes that go out before the next frame
  size_t RequestLength;
};
TerminalSize Size = {};

// XTWINOPS "resize the text area to `rows` x `columns`" into `out`; returns its length.
size_t MakeSizeRequest(char* out, int columns, int rows) {
  const auto clamp = [](int side) { return std::clamp(side, 1, kLargestRequestedSide); };
  size_t length = 0;
  out[length++] = '\x1b';
  out[length++] = '[';
  out[length++] = '8';
  out[length++] = ';';
  length += terminal::FormatNumber(clamp(rows), out + length);
  out[length++] = ';';
  length += terminal::FormatNumber(clamp(columns), out + length);
  out[length++] = 't';
  return length;
}

// Notes a size the terminal had while the program drew.
void NoteTerminalSize(int columns, int rows) {
  if (columns < Size.SmallestColumns) Size.SmallestColumns = columns;
  if (rows < Size.SmallestRows) Size.SmallestRows = rows;
}

// At start: a terminal smaller than the screen is asked to grow to it, in
// each side only as far as needed; where the terminal does not allow that,
// the request is ignored and the size stays.
void AskForWholeScreen(int columns, int rows) {
  Size = {};
  Size.SmallestColumns = pcscreen::kScreenColumns;
  Size.SmallestRows = pcscreen::kScreenRows;
  Size.FoundColumns = columns;
  Size.FoundRows = rows;
  Size.IsGrowthAsked = columns < pcscreen::kScreenColumns || rows < pcscreen::kScreenRows;
  if (!Size.IsGrowthAsked) return;
  Size.RequestLength = MakeSizeRequest(Size.Request, std::max(columns, pcscreen::kScreenColumns),
                                       std::max(rows, pcscreen::kScreenRows));
}

// Renders the changes since the last frame into FrameBytes, after a pending
// size request; returns the count.
size_t RenderChanges() {
  const size_t requestLength = Size.RequestLength;
  for (size_t i = 0; i < requestLength; ++i) FrameBytes[i] = Size.Request[i];
  const uint8_t* cells = pcscreen::TextCellMemory(pcscreen::kColourSegment);
  const size_t count = terminal::RenderFrame(cells, CursorColumn() - 1, CursorRow() - 1, FrameBytes + requestLength,
                                             terminal::kFrameCapacity);
  if (count == 0) return 0;
  Size.RequestLength = 0;
  return requestLength + count;
}

// Appends to `out` the request that gives the terminal back the size it was
// found with, when the program asked it to grow; returns the length.
size_t AppendSizeGiveBack(char* out) {
  if (!Size.IsGrowthAsked) return 0;
  Size.IsGrowthAsked = false;
  return MakeSizeRequest(out, Size.FoundColumns, Size.FoundRows);
}

// Whether the store or the cursor changed since the last call; notes them as they are now.
bool NoteScreenChange() {
  const uint8_t* cells = pcscreen::TextCellMemory(pcscreen::kColourSegment);
  const bool isChanged = std::memcmp(cells, SeenCells, pcscreen::kScreenBytes) != 0 ||
                         CursorColumn() != SeenCursorColumn || CursorRow() != SeenCursorRow;
  if (isChanged) std::memcpy(SeenCells, cells, pcscreen::kScreenBytes);
  SeenCursorColumn = CursorColumn();
  SeenCursorRow = CursorRow();
  return isChanged;
}

// Whether the terminal is still taking the last frame; asks the host only while it was.
bool IsFrameSending() {
  if (IsFrameOnItsWay) IsFrameOnItsWay = host::IsOutputPending();
  return IsFrameOnItsWay;
}

// Sends the bytes that leave the terminal tidy, after a final frame when
// `isWithFrame`, all in one write.
void WriteExitBytes(bool isWithFrame) {
  if (!IsConsoleStarted) return;
  size_t count = isWithFrame ? RenderChanges() : 0;
  count += terminal::RenderExit(FrameBytes + count, sizeof FrameBytes - count);
  if (isWithFrame) count += AppendSizeGiveBack(FrameBytes + count);
  if (count > 0) host::WriteTerminal(FrameBytes, count);
}

// Forgets what the terminal shows and sends the whole picture at its current size.
void RedrawWhole() {
  int columns = 0;
  int rows = 0;
  host::QueryTerminalSize(columns, rows);
  NoteTerminalSize(columns, rows);
  terminal::ResetRenderer(TerminalDepth, columns, rows, TerminalFeatureFlags);
  FlushScreen();
}

// Ctrl-Z: the terminal tidied and given back, the process stopped; once it
// is resumed, the whole picture is sent again.
void SuspendConsole() {
  WriteExitBytes(false);
  AwaitLateAnswers();
  host::DrainOutput();
  host::SuspendHost();
  RedrawWhole();
}

// Copies at most `most` bytes of the NUL-terminated `text` into `out` as
// printable ASCII, anything else as '?', so that no name or note can send a
// control sequence to the terminal; returns the length.
size_t CopyPrintable(char* out, const char* text, size_t most) {
  size_t length = 0;
  for (; text[length] != '\0' && length < most; ++length) {
    const bool isPrintable = text[length] >= 0x20 && text[length] < 0x7F;
    out[length] = isPrintable ? text[length] : '?';
  }
  return length;
}

// Appends the program's name as the system started it, printable; returns the length.
size_t AppendProgramName(char* out) { return CopyPrintable(out, host::ProgramName(), kMaxProgramNameLength); }

// Appends `text` without its NUL to the line being built at `out`; returns the length.
size_t AppendToLine(char* out, const char* text) {
  size_t length = 0;
  while (text[length] != '\0') {
    out[length] = text[length];
    ++length;
  }
  return length;
}

// Appends "the bottom row", "the right 3 columns" and the like.
size_t AppendCutPart(char* out, const char* side, int count, const char* singular, const char* plural) {
  size_t length = AppendToLine(out, "the ");
  length += AppendToLine(out + length, side);
  if (count > 1) {
    out[length++] = ' ';
    length += terminal::FormatNumber(count, out + length);
  }
  out[length++] = ' ';
  length += AppendToLine(out + length, count > 1 ? plural : singular);
  return length;
}

// Notes the terminal's size at the end, before it is given back its own.
void NoteFinalTerminalSize() {
  int columns = 0;
  int rows = 0;
  host::QueryTerminalSize(columns, rows);
  NoteTerminalSize(columns, rows);
}

// Adds the exit note that says how much of the screen the terminal could not
// show at its smallest, and how to see it all; nothing when it showed all.
void NoteCutOffScreen() {
  const int missingColumns = pcscreen::kScreenColumns - Size.SmallestColumns;
  const int missingRows = pcscreen::kScreenRows - Size.SmallestRows;
  if (missingColumns <= 0 && missingRows <= 0) return;
  char line[kMaxProgramNameLength + 200];
  size_t length = AppendProgramName(line);
  length += AppendToLine(line + length, ": the terminal showed ");
  length += terminal::FormatNumber(missingColumns > 0 ? Size.SmallestColumns : pcscreen::kScreenColumns, line + length);
  line[length++] = 'x';
  length += terminal::FormatNumber(missingRows > 0 ? Size.SmallestRows : pcscreen::kScreenRows, line + length);
  length += AppendToLine(line + length, " of the 80x25 screen; ");
  if (missingRows > 0) length += AppendCutPart(line + length, "bottom", missingRows, "row", "rows");
  if (missingRows > 0 && missingColumns > 0) length += AppendToLine(line + length, " and ");
  if (missingColumns > 0) length += AppendCutPart(line + length, "right", missingColumns, "column", "columns");
  const bool isOnePart = missingRows <= 1 && missingColumns <= 1 && (missingRows <= 0 || missingColumns <= 0);
  length += AppendToLine(line + length, isOnePart ? " was cut off." : " were cut off.");
  length += AppendToLine(line + length, " Make the window at least 80x25 to see it all.");
  line[length] = '\0';
  AddExitNote(line);
}

// The notes kept for the end, a line each on standard error; the terminal
// has been given back by then, so they stay readable below the picture.
void WriteExitNotes() {
  for (int i = 0; i < ExitNoteCount; ++i) host::WriteStandardError(ExitNotes[i], ExitNoteLengths[i]);
  ExitNoteCount = 0;
}

// Final frame, tidy terminal, the notes, end of the process.
[[noreturn]] void EndConsole(int code) {
  NoteFinalTerminalSize();
  WriteExitBytes(true);
  AwaitLateAnswers();
  host::DrainOutput();
  host::RestoreHost();
  NoteCutOffScreen();
  WriteExitNotes();
  host::EndHost(code);
}

// Says on standard error that there is no terminal, the program's name first.
void WriteNoTerminalMessage() {
  char line[kMaxProgramNameLength + sizeof host::kNoTerminalText + 3];
  size_t length = AppendProgramName(line);
  length += AppendToLine(line + length, ": ");
  length += AppendToLine(line + length, host::kNoTerminalText);
  length += AppendToLine(line + length, "\n");
  host::WriteStandardError(line, length);
}

// A stable 16-bit number for a source file: FNV-1a of its base name, folded.
uint16_t NumberSourceFile(const char* path) {
  const char* baseName = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') baseName = p + 1;
  }
  uint32_t hash = 2166136261u;
  for (const char* p = baseName; *p != '\0'; ++p) {
    hash ^= static_cast<uint8_t>(*p);
    hash *= 16777619u;
  }
  return static_cast<uint16_t>((hash >> 16) ^ (hash & 0xFFFF));
}

// Appends `value` in upper-case hexadecimal, four digits.
size_t AppendHex4(char* out, uint16_t value) {
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  for (int i = 0; i < 4; ++i) out[i] = kHexDigits[(value >> (12 - 4 * i)) & 0xF];
  return 4;
}

}  // namespace

ConsoleCall PreviousCall() { return LastCall; }

void AddExitNote(const char* line) {
  if (line == nullptr || ExitNoteCount >= kMaxExitNotes) return;
  char* note = ExitNotes[ExitNoteCount];
  size_t length = CopyPrintable(note, line, kExitNoteLength - 1);
  note[length++] = '\n';
  ExitNoteLengths[ExitNoteCount++] = length;
}

void NoteCall(ConsoleCall call) { LastCall = call; }

void ResetConsole() {
  IsConsoleStarted = false;
  TerminalDepth = terminal::ColourDepth::Ansi16;
  TerminalFeatureFlags = {false, false};
  IsBreakNoted = false;
  IsFrameOnItsWay = false;
  LastCall = ConsoleCall::Other;
  ExitNoteCount = 0;
  Size = {};
  terminal::ResetKeyDecoder();
  ResetTextOutput();
  ResetKeyboard();
  ResetClock();
  ResetFiles();
}

void StartConsole() {
  host::TerminalInfo terminal{};
  if (!host::StartHost(terminal)) {
    WriteNoTerminalMessage();
    host::EndHost(host::kNoTerminalExitCode);
  }
  IsConsoleStarted = true;
  TerminalDepth = terminal.Depth;
  TerminalFeatureFlags = terminal.Features;
  // The cursor's style as the user had it, to give back at every way out:
  // as the terminal reports it, else terminfo's reset; where neither is
  // known, the frames leave the style alone.
  const int reportedStyle = AskCursorStyle();
  if (reportedStyle != terminal::kNoCursorStyle) TerminalFeatureFlags.CursorStyle = reportedStyle;
  char styleReset[terminal::kCursorStyleResetRoom];
  const size_t styleResetLength = terminal::MakeCursorStyleReset(TerminalFeatureFlags.CursorStyle, styleReset);
  // The signal handlers give it back too.
  if (styleResetLength > 0) host::SetLeaveBytes(styleReset, styleResetLength);
  // A terminal without colours stands for the monochrome adapter, mode 7.
  const bool isMonochrome = terminal.Depth == terminal::ColourDepth::Monochrome;
  pcscreen::SetStartupVideoMode(isMonochrome ? pcscreen::kMonoTextMode : pcscreen::kColourTextMode);
  pcscreen::ClearCellStore();
  AskForWholeScreen(terminal.Columns, terminal.Rows);
  terminal::ResetRenderer(terminal.Depth, terminal.Columns, terminal.Rows, TerminalFeatureFlags);
  StartTextOutput();
  NoteScreenChange();
  StartClock();
  ClearKeyQueue();
  IsBreakNoted = false;
  LastCall = ConsoleCall::Other;
  TakeEarlyInput();
}

bool FlushScreen() {
  if (!IsConsoleStarted) return false;
  const bool isChanged = NoteScreenChange();
  // The last frame is still on its way: the changes wait for it, and tell
  // the polls that the screen moved on as they would on a fast terminal.
  if (IsFrameSending()) return isChanged;
  const size_t count = RenderChanges();
  if (count == 0) return false;
  host::WriteTerminal(FrameBytes, count);
  IsFrameOnItsWay = host::IsOutputPending();
  return true;
}

void PumpInput() {
  terminal::InputEvent events[host::kMaxHostEvents];
  HandleConsoleEvents(events, host::TakeInputEvents(events));
  TakeHostKeyBytes();
  FlushStaleKeySequence();
}

void HandleConsoleEvents(const terminal::InputEvent* events, size_t count) {
  bool isRedrawDue = false;
  for (size_t i = 0; i < count; ++i) {
    const terminal::InputEvent& event = events[i];
    switch (event.Kind) {
      case terminal::InputKind::Key:
        QueueKey(event.Bytes, event.Count);
        break;
      case terminal::InputKind::Break:
        NoteCtrlBreak();
        break;
      case terminal::InputKind::Suspend:
        SuspendConsole();
        break;
      case terminal::InputKind::Resume:
      case terminal::InputKind::Resize:
        isRedrawDue = true;  // both at once redraw once
        break;
      case terminal::InputKind::WheelUp:
      case terminal::InputKind::WheelDown:
        break;  // the programs never ask for mouse reports
    }
  }
  if (isRedrawDue) RedrawWhole();
}

void WaitForConsoleInput(int64_t deadlineNs) {
  const int64_t sequenceDeadlineNs = KeySequenceDeadlineNs();
  const bool wasSending = IsFrameSending();
  host::WaitForInput(sequenceDeadlineNs < deadlineNs ? sequenceDeadlineNs : deadlineNs);
  PumpInput();
  // The terminal may have taken the last frame meanwhile: the newest cells follow.
  if (wasSending) FlushScreen();
}

bool IsCtrlBreakNoted() { return IsBreakNoted; }

void NoteCtrlBreak() {
  if (IsBreakNoted) return;
  IsBreakNoted = true;
  QueueKey(kCtrlBreakKey, 2);
}

void ActOnCtrlBreak() {
  ClearKeyQueue();
  IsBreakNoted = false;
  WriteTextAlways("^C", 2);
  WriteLineBreak();
  EndConsole(host::kCtrlBreakExitCode);
}

void ExitProgram(uint8_t code) {
  NoteCall(ConsoleCall::Other);
  if (!IsConsoleStarted) host::EndHost(code);
  EndConsole(code);
}

void CheckIo(const char* file, uint32_t line) {
  NoteCall(ConsoleCall::Other);
  const uint16_t status = IoStatus();
  if (status == 0) return;
  NoteFinalTerminalSize();
  WriteExitBytes(true);
  AwaitLateAnswers();
  host::DrainOutput();
  host::RestoreHost();
  // "Runtime error NNN at XXXX:XXXX." with at least three digits.
  char report[64];
  size_t length = AppendToLine(report, "Runtime error ");
  char digits[5];
  int digitCount = 0;
  for (uint16_t rest = status; rest > 0 || digitCount < 3; rest /= 10) digits[digitCount++] = static_cast<char>('0' + rest % 10);
  while (digitCount > 0) report[length++] = digits[--digitCount];
  length += AppendToLine(report + length, " at ");
  length += AppendHex4(report + length, NumberSourceFile(file));
  report[length++] = ':';
  length += AppendHex4(report + length, static_cast<uint16_t>(line));
  length += AppendToLine(report + length, ".\n");
  host::WriteStandardOutput(report, length);
  NoteCutOffScreen();
  WriteExitNotes();
  host::EndHost(status);
}

}  // namespace console
