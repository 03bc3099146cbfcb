// The pager's loop: events in, the state changed by the key table, the frame
// drawn from the state. Keys that arrive while a frame is still on its way
// are all applied before the next frame, so a key never waits for an
// earlier scroll to finish drawing.
#include "pager/pager.h"

#include <cstring>

#include "art/canvas_look.h"
#include "host/host.h"
#include "host/terminal_query.h"
#include "pager/pager_files.h"
#include "pager/pager_pixels.h"
#include "pager/pager_screen.h"
#include "pager/pager_state.h"
#include "terminal/renderer.h"
#include "terminal/graphics_query.h"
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
// The grid's colours of its own, beside GridCells.
uint8_t GridOwnFlags[terminal::kMaxGridColumns * terminal::kMaxGridRows];
pcscreen::Rgb GridForegrounds[terminal::kMaxGridColumns * terminal::kMaxGridRows];
pcscreen::Rgb GridBackgrounds[terminal::kMaxGridColumns * terminal::kMaxGridRows];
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

// The picture as pixels: how the open file shows, and the image on the terminal.
PixelView Pixels;
bool IsImagePlaced = false;   // an image may be on the terminal
bool IsImageCurrent = false;  // it shows ImageTopRow of the open file, over the cells as they are
int ImageTopRow = 0;
char ImageBytes[kPixelPictureCapacity];

// The terminal's answers to the graphics query, picked out of the key bytes
// once it has been asked (a late answer too); the keys typed during the
// query, applied before the first frame.
bool IsFilteringAnswers = false;
terminal::AnswerFilter Answers = terminal::MakeAnswerFilter();  // the query's, kept on for late answers
int64_t AnswerByteNs = 0;  // when the filter last took a byte, for the key timeout
uint8_t QueryKeys[host::kMaxQueryKeyBytes];
size_t QueryKeyCount = 0;
uint32_t QueryEvents = 0;  // the host events that came during the query
uint8_t FilteredBytes[kReadChunk + terminal::kMaxAnswerBytes];
terminal::InputEvent KeyEvents[(kReadChunk + terminal::kMaxAnswerBytes) * terminal::kMaxEventsPerByte];

// Sends `text` to the terminal.
void SendText(const char* text) { host::WriteTerminal(text, std::strlen(text)); }

// An end with `code` and a message about `subject`.
ViewEnd MakeEnd(int code, const char* subject, const char* message) {
  return {code, authoring::MakeDiagnostic(subject, message)};
}

// Whether the open file's picture shows as pixels now: in the picture, not
// during playback, nor under a panel or on the list, which are cells.
bool IsPixelShown() { return Pixels.IsShown && IsCanvasShown && State.Shown == Mode::Art; }

PagerMetrics MeasureView() {
  const bool hasArt = IsCanvasShown && State.Shown != Mode::List;
  // Under a panel the art keeps the pixel view's rows, which the panel's closing shows again.
  if (hasArt && Pixels.IsShown && State.Shown != Mode::Playback) {
    return PagerMetrics{Canvas.Width, Canvas.Height, Canvas.Width, Pixels.ViewRows};
  }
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
  IsImageCurrent = false;
  ForgetPixelImage();
  if (IsCanvasShown) Pixels = MeasurePixelView(Canvas, Columns, Rows);
}

// Works out how the file just read shows: as pixels where it can.
void PrepareFilePixels() {
  PreparePixelCanvas(IsCanvasShown ? &Canvas : nullptr, Look);
  Pixels = IsCanvasShown ? MeasurePixelView(Canvas, Columns, Rows) : PixelView{false, 0, 0};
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
    PrepareFilePixels();
    ClampView(State, MeasureView());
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
  PrepareFilePixels();
  State.TopRow = 0;
  State.LeftColumn = 0;
  LastDrawn.IsValid = false;
  terminal::ResetRenderer(Terminal.Depth, Columns, Rows, Terminal.Features, ScrollWays);
  IsDirty = true;
  IsImageCurrent = false;
  if (IsCanvasShown && BaudRate > 0) {
    State.Shown = Mode::Playback;
    PlaybackStartNs = host::NowNs();
    PlayedBytes = 0;
    AdvancePlayback(PlaybackStartNs);
  }
}

// Takes the image away before cells take its place: kitty keeps it apart
// from the cells, and the cells of a sixel picture are drawn whole again.
void RemoveImage() {
  const size_t count = FormatPixelRemoval(ImageBytes, sizeof ImageBytes);
  if (count > 0) host::WriteTerminal(ImageBytes, count);
  terminal::ResetRenderer(Terminal.Depth, Columns, Rows, Terminal.Features, ScrollWays);
  LastDrawn.IsValid = false;
  IsImagePlaced = false;
  IsImageCurrent = false;
}

// Sends the image of the rows shown, unless the terminal shows it already.
void DrawImage() {
  if (IsImageCurrent && ImageTopRow == State.TopRow) return;
  const size_t count = FormatPixelPicture(Canvas, Pixels, State.TopRow, true, ImageBytes, sizeof ImageBytes);
  if (count == 0) {
    // Too large to send after all: cells, from now on for this file.
    Pixels.IsShown = false;
    ClampView(State, MeasureView());
    IsDirty = true;
    return;
  }
  host::WriteTerminal(ImageBytes, count);
  IsImagePlaced = true;
  IsImageCurrent = true;
  ImageTopRow = State.TopRow;
}

// Sends the frame of the state, with the terminal's scroll where only the top row moved.
void DrawFrame() {
  const bool isPixel = IsPixelShown();
  if (!isPixel && IsImagePlaced) RemoveImage();
  const bool isArt = (State.Shown == Mode::Art || State.Shown == Mode::Playback) && !isPixel;
  ScreenFacts facts = {IsCanvasShown ? &Canvas : nullptr, BaudRate, PlayedBytes, FindPlayedLength(), isPixel,
                       isPixel ? Pixels.ViewRows : 0, IsCanvasShown && art::HasOwnColours(Canvas, Look)};
  const ScreenColours own = {GridOwnFlags, GridForegrounds, GridBackgrounds};
  LayOutScreen(State, facts, GridCells, Columns, Rows, &own);
  terminal::GridScroll scroll = {0, Rows - 2, State.TopRow - LastDrawn.TopRow};
  const bool isScroll = LastDrawn.IsValid && isArt && LastDrawn.Shown == State.Shown &&
                        LastDrawn.FileIndex == State.FileIndex && LastDrawn.LeftColumn == State.LeftColumn &&
                        scroll.Amount != 0;
  // The art's colours, also under its panels, so that a panel's coming
  // and going redraws only the cells it covers; the list has the VGA's.
  const bool isOverArt = State.Shown != Mode::List && !(State.Shown == Mode::Help && State.Beneath == Mode::List);
  const bool isIce = isOverArt && IsCanvasShown && Look.IsIce;
  const terminal::PenPalette* palette = isOverArt && IsCanvasShown && Look.HasOwnPalette ? &Palette : nullptr;
  const terminal::OwnCellColours frameOwn =
      facts.IsOwnColourShown ? terminal::OwnCellColours{GridOwnFlags, GridForegrounds, GridBackgrounds}
                             : terminal::OwnCellColours{};
  const terminal::GridFrame frame = {GridCells, Columns, Rows, isIce, palette, frameOwn};
  const size_t count = terminal::RenderGrid(frame, isScroll ? &scroll : nullptr, FrameBytes, sizeof FrameBytes);
  if (count > 0) host::WriteTerminal(FrameBytes, count);
  LastDrawn = {true, State.Shown, State.FileIndex, State.TopRow, State.LeftColumn};
  IsDirty = false;
  if (isPixel) DrawImage();
}

// Gives the terminal back: the image taken away, the normal screen, mouse reports off, the cursor shown.
void LeaveTerminal() {
  const size_t count = IsImagePlaced ? FormatPixelRemoval(ImageBytes, sizeof ImageBytes) : 0;
  if (count > 0) host::WriteTerminal(ImageBytes, count);
  IsImagePlaced = false;
  SendText(kLeaveBytes);
  host::DrainOutput();
  host::RestoreHost();
}

// The bytes a signal's handler writes: the image taken away where it must
// be, then the leave bytes.
void SetLeaveBytes() {
  char bytes[host::kMaxLeaveBytes];
  size_t count = FormatPixelRemoval(bytes, sizeof bytes - (sizeof kLeaveBytes - 1));
  std::memcpy(bytes + count, kLeaveBytes, sizeof kLeaveBytes - 1);
  count += sizeof kLeaveBytes - 1;
  host::SetLeaveBytes(bytes, count);
}

// Takes the terminal again after a suspension.
void EnterTerminal() {
  SendText(kEnterBytes);
  ResetTerminalView();
}

// Ctrl-Z: the terminal given back, the process stopped; on fg the whole frame again.
void Suspend() {
  const size_t count = IsImagePlaced ? FormatPixelRemoval(ImageBytes, sizeof ImageBytes) : 0;
  if (count > 0) host::WriteTerminal(ImageBytes, count);
  IsImagePlaced = false;
  SendText(kLeaveBytes);
  host::DrainOutput();
  host::SuspendHost();  // gives the terminal back, and takes it again on fg
  EnterTerminal();
}

// On the list, opens the chosen archive as a folder, or goes back up out of
// one; true when it did. The loop decides it, not the key table: only the
// list knows which entries are archives.
bool TakeArchiveCommand(Command command) {
  if (State.Shown != Mode::List) return false;
  const bool isOpen = command == Command::Open && State.FileIndex < CountFiles() && FileAt(State.FileIndex).IsArchive;
  if (isOpen) {
    // An archive that cannot be listed, or holds no art, keeps its row, with the reason on it.
    if (EnterArchive(State.FileIndex, Canvas)) {
      State.FileCount = CountFiles();
      State.FileIndex = 0;
      State.ListTop = 0;
    }
    return true;
  }
  if ((command == Command::Back || command == Command::Quit) && IsInArchive()) {
    State.FileIndex = LeaveArchive();
    State.FileCount = CountFiles();
    ClampView(State, MeasureView());
    return true;
  }
  return false;
}

// n and p from a piece pass over the list's archives, which open only as
// folders, in the direction they went; false (the piece at `fromIndex` kept
// open) when only archives lie that way.
bool PassArchives(int fromIndex) {
  const int step = State.FileIndex > fromIndex ? 1 : -1;
  int index = State.FileIndex;
  while (index >= 0 && index < CountFiles() && FileAt(index).IsArchive) index += step;
  if (index >= 0 && index < CountFiles()) {
    State.FileIndex = index;
    return true;
  }
  State.FileIndex = fromIndex;
  return false;
}

// Carries out a command; with a file changed, reads it.
void Carry(Command command) {
  if (TakeArchiveCommand(command)) {
    IsDirty = true;
    return;
  }
  const int fromIndex = State.FileIndex;
  const CommandEffect effect = ApplyCommand(State, command, MeasureView());
  if (effect.IsPlaybackEnded) {
    IsCanvasShown = LoadFile(State.FileIndex, Canvas);
    FollowPlayback();
  }
  if (effect.IsFileChanged && !PassArchives(fromIndex)) {
    IsDirty = true;
    return;
  }
  if (effect.IsFileChanged) OpenChosenFile();
  if (effect.IsPlaybackEnded || effect.IsFileChanged) ClampView(State, MeasureView());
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
  terminal::InputEvent* events = KeyEvents;
  for (int read = 0; read < kMaxReadsPerTurn; ++read) {
    const size_t count = host::ReadKeyBytes(bytes, sizeof bytes);
    if (count == 0) break;
    KeyByteNs = host::NowNs();
    const uint8_t* keys = bytes;
    size_t keyCount = count;
    if (IsFilteringAnswers) {
      keyCount = terminal::FilterAnswerBytes(Answers, bytes, count, FilteredBytes);  // a late answer is dropped unheard
      keys = FilteredBytes;
      AnswerByteNs = KeyByteNs;
    }
    if (!ActOnEvents(events, terminal::FeedKeyBytes(keys, keyCount, events), code)) return false;
  }
  // What the filter held and no answer came of: a key (a lone Esc), once the rest has not come in time.
  if (IsFilteringAnswers && terminal::IsAnswerPending(Answers) &&
      host::NowNs() >= AnswerByteNs + terminal::kSequenceTimeoutNs) {
    const size_t count = terminal::FlushHeldAnswerBytes(Answers, FilteredBytes);
    if (!ActOnEvents(events, terminal::FeedKeyBytes(FilteredBytes, count, events), code)) return false;
    if (!ActOnEvents(events, terminal::FlushKeyDecoder(events), code)) return false;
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
  if (IsFilteringAnswers && terminal::IsAnswerPending(Answers) && AnswerByteNs + terminal::kSequenceTimeoutNs < deadline) {
    deadline = AnswerByteNs + terminal::kSequenceTimeoutNs;
  }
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

// Asks the terminal whether it shows pixels, where the request and the
// environment allow it, and sets the way pictures go out.
void StartGraphics(const ViewRequest& request) {
  IsFilteringAnswers = false;
  QueryKeyCount = 0;
  QueryEvents = 0;
  IsImagePlaced = false;
  IsImageCurrent = false;
  Pixels = {false, 0, 0};
  terminal::GraphicsWay way = terminal::GraphicsWay::Cells;
  terminal::CellPixels cell = {0, 0};
  if (request.Drawing != nullptr && terminal::IsGraphicsQueryWanted(request.Environment, request.Graphics)) {
    host::AskTerminalAnswers(terminal::kGraphicsQuery, sizeof terminal::kGraphicsQuery - 1, terminal::kGraphicsWaitNs,
                             Answers, QueryKeys, host::kMaxQueryKeyBytes, QueryKeyCount, QueryEvents);
    IsFilteringAnswers = true;
    AnswerByteNs = host::NowNs();
    int windowWidth = 0;
    int windowHeight = 0;
    host::QueryTerminalPixels(windowWidth, windowHeight);
    way = terminal::ChooseGraphicsWay(Answers.Answers, Terminal.Columns, Terminal.Rows, windowWidth, windowHeight, cell);
  }
  StartPixels(way, cell, request.Drawing);
}

// Acts on the events and then the keys that came while the terminal was
// asked; false when the pager is to end.
bool ActOnQueryKeys(int& code) {
  terminal::InputEvent hostEvents[host::kMaxHostEvents];
  const size_t eventCount = host::MakeInputEvents(QueryEvents, hostEvents);
  QueryEvents = 0;
  if (!ActOnEvents(hostEvents, eventCount, code)) return false;
  if (QueryKeyCount == 0) return true;
  KeyByteNs = host::NowNs();
  const size_t count = QueryKeyCount;
  QueryKeyCount = 0;
  return ActOnEvents(KeyEvents, terminal::FeedKeyBytes(QueryKeys, count, KeyEvents), code);
}

}  // namespace

ViewEnd RunPager(const ViewRequest& request) {
  ViewEnd end = MakeEnd(0, nullptr, "");
  if (!CollectFiles(request, end)) return end;
  if (!host::StartHost(Terminal)) return MakeEnd(host::kNoTerminalExitCode, nullptr, host::kNoTerminalText);
  int code = 0;
  ScrollWays = Terminal.Scroll;
  // A SIGINT that a stalled terminal holds up ends the pager as Ctrl-C does.
  host::SetInterruptExitCode(kInterruptExitCode);
  terminal::ResetKeyDecoder();
  StartGraphics(request);
  SetLeaveBytes();
  BaudRate = request.BaudRate;
  State = StartState(CountFiles(), request.IsFolder);
  LastDrawn = {};
  SendText(kEnterBytes);
  ResetTerminalView();
  if (!request.IsFolder) OpenChosenFile();
  bool isRunning = ActOnQueryKeys(code);
  while (isRunning) {
    if (State.Shown == Mode::Playback) AdvancePlayback(host::NowNs());
    // While a frame is on its way the state moves on; the next frame shows where it got to.
    if (IsDirty && !host::IsOutputPending()) DrawFrame();
    host::WaitForInput(FindDeadline());
    isRunning = TakeInput(code);
  }
  LeaveTerminal();
  end.Code = code;
  return end;
}

}  // namespace pager
