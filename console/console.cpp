// Start-up and exit of the console, frames to the terminal, the terminal's
// events (resize, resume, Ctrl-Z), Ctrl-Break and the run-time error report.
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
#include "console/console_core.h"
#include "console/host.h"
#include "console/key_decoder.h"
#include "console/renderer.h"

#include <cstring>

namespace console {
namespace {

constexpr int kCtrlBreakExitCode = 255;
constexpr int kNoTerminalExitCode = 1;
constexpr size_t kExitBytesRoom = 256;  // the exit bytes after a final frame
constexpr size_t kMaxProgramNameLength = 64;
constexpr char kNoTerminalText[] = ": needs a terminal: standard input and output must be a terminal\n";
constexpr uint8_t kCtrlBreakKey[2] = {0, 0};  // what the BIOS queued for Ctrl-Break
constexpr int kMaxExitNotes = 4;
constexpr size_t kExitNoteLength = 160;  // with its line break

bool IsConsoleStarted = false;
renderer::ColourDepth TerminalDepth = renderer::ColourDepth::Ansi16;
bool IsBreakNoted = false;
ConsoleCall LastCall = ConsoleCall::Other;
char FrameBytes[renderer::kFrameCapacity + kExitBytesRoom];
uint8_t SeenCells[kScreenBytes];  // the store and cursor as the last FlushScreen saw them
int SeenCursorColumn = 0;
int SeenCursorRow = 0;
bool IsFrameOnItsWay = false;  // the terminal had not taken all of the last frame when last asked
char ExitNotes[kMaxExitNotes][kExitNoteLength];
size_t ExitNoteLengths[kMaxExitNotes];
int ExitNoteCount = 0;

// Renders the changes since the last frame into FrameBytes; returns the count.
size_t RenderChanges() {
  return renderer::RenderFrame(TextCellMemory(kColourSegment), CursorColumn() - 1, CursorRow() - 1, FrameBytes,
                               renderer::kFrameCapacity);
}

// Whether the store or the cursor changed since the last call; notes them as they are now.
bool NoteScreenChange() {
  const uint8_t* cells = TextCellMemory(kColourSegment);
  const bool isChanged = std::memcmp(cells, SeenCells, kScreenBytes) != 0 || CursorColumn() != SeenCursorColumn ||
                         CursorRow() != SeenCursorRow;
  if (isChanged) std::memcpy(SeenCells, cells, kScreenBytes);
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
  count += renderer::RenderExit(FrameBytes + count, sizeof FrameBytes - count);
  if (count > 0) host::WriteTerminal(FrameBytes, count);
}

// Forgets what the terminal shows and sends the whole picture at its current size.
void RedrawWhole() {
  int columns = 0;
  int rows = 0;
  host::QueryTerminalSize(columns, rows);
  renderer::ResetRenderer(TerminalDepth, columns, rows);
  FlushScreen();
}

// The notes kept for the end, a line each on standard error; the terminal
// has been given back by then, so they stay readable below the picture.
void WriteExitNotes() {
  for (int i = 0; i < ExitNoteCount; ++i) host::WriteStandardError(ExitNotes[i], ExitNoteLengths[i]);
  ExitNoteCount = 0;
}

// Final frame, tidy terminal, the notes, end of the process.
[[noreturn]] void EndConsole(int code) {
  WriteExitBytes(true);
  host::DrainOutput();
  host::RestoreHost();
  WriteExitNotes();
  host::EndHost(code);
}

// Says on standard error that there is no terminal, the program's name first.
void WriteNoTerminalMessage() {
  char line[kMaxProgramNameLength + sizeof kNoTerminalText];
  size_t length = 0;
  // The name as the system started the program: printable ASCII only, so
  // that no name can send a control sequence.
  for (const char* name = host::ProgramName(); *name != '\0' && length < kMaxProgramNameLength; ++name) {
    const bool isPrintable = *name >= 0x20 && *name < 0x7F;
    line[length++] = isPrintable ? *name : '?';
  }
  for (const char* text = kNoTerminalText; *text != '\0'; ++text) line[length++] = *text;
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

// Appends `text` without its NUL.
size_t AppendText(char* out, const char* text) {
  size_t length = 0;
  while (text[length] != '\0') {
    out[length] = text[length];
    ++length;
  }
  return length;
}

}  // namespace

ConsoleCall PreviousCall() { return LastCall; }

void NoteCall(ConsoleCall call) { LastCall = call; }

void ResetConsole() {
  IsConsoleStarted = false;
  TerminalDepth = renderer::ColourDepth::Ansi16;
  IsBreakNoted = false;
  IsFrameOnItsWay = false;
  LastCall = ConsoleCall::Other;
  ExitNoteCount = 0;
  keys::ResetKeyDecoder();
  ResetTextOutput();
  ResetKeyboard();
  ResetClock();
}

void StartConsole() {
  host::TerminalInfo terminal{};
  if (!host::StartHost(terminal)) {
    WriteNoTerminalMessage();
    host::EndHost(kNoTerminalExitCode);
  }
  IsConsoleStarted = true;
  TerminalDepth = terminal.Depth;
  // A terminal without colours stands for the monochrome adapter, mode 7.
  const bool isMonochrome = terminal.Depth == renderer::ColourDepth::Monochrome;
  SetStartupVideoMode(isMonochrome ? kMonoTextMode : kColourTextMode);
  ClearCellStore();
  renderer::ResetRenderer(terminal.Depth, terminal.Columns, terminal.Rows);
  StartTextOutput();
  NoteScreenChange();
  StartClock();
  ClearKeyQueue();
  IsBreakNoted = false;
  LastCall = ConsoleCall::Other;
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
  const uint32_t events = host::TakeEvents();
  if ((events & host::kEventCtrlBreak) != 0) NoteCtrlBreak();
  if ((events & (host::kEventResize | host::kEventResumed)) != 0) RedrawWhole();
  TakeHostKeyBytes();
  FlushStaleKeySequence();
}

void WaitForConsoleInput(int64_t deadlineNs) {
  const int64_t sequenceDeadlineNs = KeySequenceDeadlineNs();
  const bool wasSending = IsFrameSending();
  host::WaitForInput(sequenceDeadlineNs < deadlineNs ? sequenceDeadlineNs : deadlineNs);
  PumpInput();
  // The terminal may have taken the last frame meanwhile: the newest cells follow.
  if (wasSending) FlushScreen();
}

void SuspendConsole() {
  WriteExitBytes(false);
  host::DrainOutput();
  host::SuspendHost();
  RedrawWhole();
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
  EndConsole(kCtrlBreakExitCode);
}

void AddExitNote(const char* line) {
  if (line == nullptr || ExitNoteCount >= kMaxExitNotes) return;
  char* note = ExitNotes[ExitNoteCount];
  size_t length = 0;
  // Printable ASCII only, so that a note can never send a control sequence.
  for (; line[length] != '\0' && length < kExitNoteLength - 1; ++length) {
    const bool isPrintable = line[length] >= 0x20 && line[length] < 0x7F;
    note[length] = isPrintable ? line[length] : '?';
  }
  note[length++] = '\n';
  ExitNoteLengths[ExitNoteCount++] = length;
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
  WriteExitBytes(true);
  host::DrainOutput();
  host::RestoreHost();
  // "Runtime error NNN at XXXX:XXXX." with at least three digits.
  char report[64];
  size_t length = AppendText(report, "Runtime error ");
  char digits[5];
  int digitCount = 0;
  for (uint16_t rest = status; rest > 0 || digitCount < 3; rest /= 10) digits[digitCount++] = static_cast<char>('0' + rest % 10);
  while (digitCount > 0) report[length++] = digits[--digitCount];
  length += AppendText(report + length, " at ");
  length += AppendHex4(report + length, NumberSourceFile(file));
  report[length++] = ':';
  length += AppendHex4(report + length, static_cast<uint16_t>(line));
  length += AppendText(report + length, ".\n");
  host::WriteStandardOutput(report, length);
  WriteExitNotes();
  host::EndHost(status);
}

}  // namespace console
