// The pager's loop: events in, the state changed by the key table, the frame
// drawn from the state. Keys that arrive while a frame is still on its way
// are all applied before the next frame, so a key never waits for an
// earlier scroll to finish drawing.
#include "pager/pager.h"

#include <cstring>

#include "art/canvas_look.h"
#include "host/host.h"
#include "pager/pager_files.h"
#include "pager/pager_screen.h"
#include "pager/pager_state.h"
#include "terminal/renderer.h"
#include "terminal/key_decoder.h"

namespace pager {
namespace {

// The alternate screen and SGR mouse reports while the pager runs; back to
// the normal screen (with the user's scrollback as it was) at the end.
constexpr char kEnterBytes[] = "\x1b[?1049h\x1b[?1000h\x1b[?1006h";
constexpr char kLeaveBytes[] = "\x1b[?1006l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr char kNoArtText[] = "no art or screen images here";

// Playback is drawn at most this often.
constexpr int64_t kPlaybackFrameNs = 20'000'000;
constexpr int kMaxReadsPerTurn = 16;
constexpr size_t kReadChunk = 256;

art::Canvas Canvas;
bool IsCanvasShown = false;  // the open file read; else its problem is on the status line
art::CanvasLook Look;        // the open file's look, decided once it is read
uint8_t GridCells[terminal::kMaxGridColumns * terminal::kMaxGridRows * 2];
char FrameBytes[terminal::kGridFrameCapacity];
terminal::PenPalette Palette;

host::TerminalInfo Terminal;
terminal::ScrollFeatures ScrollWays;
int Columns = 0;  // the grid: the terminal's size, capped
int Rows = 0;

PagerState State;
int BaudRate = 0;
int64_t PlaybackStartNs = 0;
size_t PlayedBytes = 0;
int64_t KeyByteNs = 0;  // when the decoder last took a byte, for its timeout

// What the last frame showed, to send a scroll where only the top row moved.
struct DrawnView {
  bool IsValid;
  Mode Shown;
  int FileIndex;
  int TopRow;
  int LeftColumn;
};
DrawnView LastDrawn;
bool IsDirty = true;

// Sends `text` to the terminal.
void SendText(const char* text) { host::WriteTerminal(text, std::strlen(text)); }

// An end with `code` and a message about `subject`.
ViewEnd MakeEnd(int code, const char* subject, const char* message) {
  return {code, authoring::MakeDiagnostic(subject, message)};
}

PagerMetrics MeasureView() {
  const bool hasArt = IsCanvasShown && State.Shown != Mode::List;
  return PagerMetrics{hasArt ? Canvas.Width : 0, hasArt ? Canvas.Height : 0, Columns, Rows - 1};
}

// Takes the terminal's size and forgets what it shows.
void ResetTerminalView() {
  host::QueryTerminalSize(Columns, Rows);
  if (Columns > terminal::kMaxGridColumns) Columns = terminal::kMaxGridColumns;
  if (Rows > terminal::kMaxGridRows) Rows = terminal::kMaxGridRows;
  terminal::ResetRenderer(Terminal.Depth, Columns, Rows, Terminal.Features, ScrollWays);
  LastDrawn.IsValid = false;
  IsDirty = true;
}

// The rows of the art shown during playback: those around the last row drawn.
void FollowPlayback() {
  State.TopRow = FindLastTopRow(Canvas.Height, Rows - 1);
  State.LeftColumn = 0;
}

// Reads what the line has brought of the file by `nowNs`.
void AdvancePlayback(int64_t nowNs) {
  const size_t total = FindPlayedLength();
  const int64_t elapsedNs = nowNs - PlaybackStartNs;
  // N baud carries N / 10 bytes a second: eight bits, a start bit and a stop bit.
  const int64_t due = elapsedNs <= 0 ? 0 : elapsedNs / host::kNsPerSecond * BaudRate / 10 +
                                               (elapsedNs % host::kNsPerSecond) * BaudRate / 10 / host::kNsPerSecond;
  const size_t count = static_cast<size_t>(due) < total ? static_cast<size_t>(due) : total;
  if (count != PlayedBytes || count == 0) {
    PlayedBytes = count;
    IsCanvasShown = LoadFilePrefix(State.FileIndex, count, Canvas);
    FollowPlayback();
    IsDirty = true;
  }
  if (count >= total) {
    // The whole file has arrived: the art as a whole, as without playback.
    IsCanvasShown = LoadFile(State.FileIndex, Canvas);
    State.Shown = Mode::Art;
    IsDirty = true;
  }
}

// Reads the file the state names, and starts its playback when asked.
void OpenChosenFile() {
  IsCanvasShown = LoadFile(State.FileIndex, Canvas);
  // A line's playback reads the file's first bytes with its SAUCE record, so the look holds throughout.
  Look = art::ResolveLook(Canvas, {});
  Palette = terminal::MakePenPalette(Look.Palette);
  State.TopRow = 0;
  State.LeftColumn = 0;
  LastDrawn.IsValid = false;
  terminal::ResetRenderer(Terminal.Depth, Columns, Rows, Terminal.Features, ScrollWays);
  IsDirty = true;
  if (IsCanvasShown && BaudRate > 0) {
    State.Shown = Mode::Playback;
    PlaybackStartNs = host::NowNs();
    PlayedBytes = 0;
    AdvancePlayback(PlaybackStartNs);
  }
}

// Sends the frame of the state, with the terminal's scroll where only the top row moved.
void DrawFrame() {
  const bool isArt = State.Shown == Mode::Art || State.Shown == Mode::Playback;
  ScreenFacts facts = {IsCanvasShown ? &Canvas : nullptr, BaudRate, PlayedBytes, FindPlayedLength()};
  LayOutScreen(State, facts, GridCells, Columns, Rows);
  terminal::GridScroll scroll = {0, Rows - 2, State.TopRow - LastDrawn.TopRow};
  const bool isScroll = LastDrawn.IsValid && isArt && LastDrawn.Shown == State.Shown &&
                        LastDrawn.FileIndex == State.FileIndex && LastDrawn.LeftColumn == State.LeftColumn &&
                        scroll.Amount != 0;
  // The art's colours, also under its panels, so that a panel's coming
  // and going redraws only the cells it covers; the list has the VGA's.
  const bool isOverArt = State.Shown != Mode::List && !(State.Shown == Mode::Help && State.Beneath == Mode::List);
  const bool isIce = isOverArt && IsCanvasShown && Look.IsIce;
  const terminal::PenPalette* palette = isOverArt && IsCanvasShown && Look.HasOwnPalette ? &Palette : nullptr;
  const terminal::GridFrame frame = {GridCells, Columns, Rows, isIce, palette};
  const size_t count = terminal::RenderGrid(frame, isScroll ? &scroll : nullptr, FrameBytes, sizeof FrameBytes);
  if (count > 0) host::WriteTerminal(FrameBytes, count);
  LastDrawn = {true, State.Shown, State.FileIndex, State.TopRow, State.LeftColumn};
  IsDirty = false;
}

// Gives the terminal back: the normal screen, mouse reports off, the cursor shown.
void LeaveTerminal() {
  SendText(kLeaveBytes);
  host::DrainOutput();
  host::RestoreHost();
}

// Takes the terminal again after a suspension.
void EnterTerminal() {
  SendText(kEnterBytes);
  ResetTerminalView();
}

// Ctrl-Z: the terminal given back, the process stopped; on fg the whole frame again.
void Suspend() {
  SendText(kLeaveBytes);
  host::DrainOutput();
  host::SuspendHost();  // gives the terminal back, and takes it again on fg
  EnterTerminal();
}

// Carries out a command; with a file changed, reads it.
void Carry(Command command) {
  const CommandEffect effect = ApplyCommand(State, command, MeasureView());
  if (effect.IsPlaybackEnded) {
    IsCanvasShown = LoadFile(State.FileIndex, Canvas);
    FollowPlayback();
  }
  if (effect.IsFileChanged) OpenChosenFile();
  IsDirty = true;
}

// Acts on input events in their order; false when the pager is to end (with `code`).
bool ActOnEvents(const terminal::InputEvent* events, size_t count, int& code) {
  for (size_t i = 0; i < count; ++i) {
    switch (events[i].Kind) {
      case terminal::InputKind::Break:
        code = kInterruptExitCode;
        return false;
      case terminal::InputKind::Suspend:
        Suspend();
        break;
      case terminal::InputKind::Resume:
        EnterTerminal();
        break;
      case terminal::InputKind::Resize:
        ResetTerminalView();
        ClampView(State, MeasureView());
        break;
      case terminal::InputKind::Key:
      case terminal::InputKind::WheelUp:
      case terminal::InputKind::WheelDown:
        Carry(FindCommand(events[i]));
        if (State.IsQuit) {
          code = 0;
          return false;
        }
        break;
    }
  }
  return true;
}

// Takes in what has arrived: the host's events, then key bytes decoded into
// events; false when the pager is to end.
bool TakeInput(int& code) {
  terminal::InputEvent hostEvents[host::kMaxHostEvents];
  if (!ActOnEvents(hostEvents, host::TakeInputEvents(hostEvents), code)) return false;
  uint8_t bytes[kReadChunk];
  terminal::InputEvent events[kReadChunk * terminal::kMaxEventsPerByte];
  for (int read = 0; read < kMaxReadsPerTurn; ++read) {
    const size_t count = host::ReadKeyBytes(bytes, sizeof bytes);
    if (count == 0) break;
    KeyByteNs = host::NowNs();
    if (!ActOnEvents(events, terminal::FeedKeyBytes(bytes, count, events), code)) return false;
  }
  // A lone Esc is Esc once the rest of a sequence has not come in time.
  if (host::NowNs() >= host::FindKeySequenceDeadlineNs(KeyByteNs)) {
    if (!ActOnEvents(events, terminal::FlushKeyDecoder(events), code)) return false;
  }
  return true;
}

// The next moment the loop must wake at without input.
int64_t FindDeadline() {
  int64_t deadline = host::FindKeySequenceDeadlineNs(KeyByteNs);
  if (State.Shown == Mode::Playback) {
    const int64_t next = host::NowNs() + kPlaybackFrameNs;
    if (next < deadline) deadline = next;
  }
  return deadline;
}

// Fills the file list from the request; false with `end` set when there is nothing to show.
bool CollectFiles(const ViewRequest& request, ViewEnd& end) {
  ClearFiles();
  SetStandardInput(request.StandardInput, request.StandardInputLength);
  if (request.IsFolder) {
    const char* folder = request.PathCount > 0 ? request.Paths[0] : ".";
    authoring::Diagnostic problem;
    if (!AddFolder(folder, Canvas, problem)) {
      end = {1, problem};
      return false;
    }
    // A folder without art is no error: there is nothing to read in it.
    if (CountFiles() == 0) {
      end = MakeEnd(0, folder, kNoArtText);
      return false;
    }
    return true;
  }
  for (int i = 0; i < request.PathCount; ++i) {
    if (!AddFile(request.Paths[i])) break;
  }
  if (CountFiles() == 0) {
    end = MakeEnd(1, nullptr, "no files");
    return false;
  }
  return true;
}

}  // namespace

ViewEnd RunPager(const ViewRequest& request) {
  ViewEnd end = MakeEnd(0, nullptr, "");
  if (!CollectFiles(request, end)) return end;
  if (!host::StartHost(Terminal)) return MakeEnd(host::kNoTerminalExitCode, nullptr, host::kNoTerminalText);
  int code = 0;
  ScrollWays = Terminal.Scroll;
  host::SetLeaveBytes(kLeaveBytes, sizeof kLeaveBytes - 1);
  // A SIGINT that a stalled terminal holds up ends the pager as Ctrl-C does.
  host::SetInterruptExitCode(kInterruptExitCode);
  terminal::ResetKeyDecoder();
  BaudRate = request.BaudRate;
  State = StartState(CountFiles(), request.IsFolder);
  LastDrawn = {};
  SendText(kEnterBytes);
  ResetTerminalView();
  if (!request.IsFolder) OpenChosenFile();
  for (;;) {
    if (State.Shown == Mode::Playback) AdvancePlayback(host::NowNs());
    // While a frame is on its way the state moves on; the next frame shows where it got to.
    if (IsDirty && !host::IsOutputPending()) DrawFrame();
    host::WaitForInput(FindDeadline());
    if (!TakeInput(code)) break;
  }
  LeaveTerminal();
  end.Code = code;
  return end;
}

}  // namespace pager
