// The scripted host: host.h for tests, on a virtual clock.
#include "tests/support/scripted_host.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "host/host.h"
#include "pcscreen/cp437.h"
#include "screenlib/screenlib.h"

namespace scripted {
namespace {

constexpr uint64_t kDefaultSpinLimit = 10'000'000;
constexpr int64_t kUnresolved = -1;  // a frame-triggered item whose frame has not come

enum class ItemKind : uint8_t { Keys, Resize, CtrlBreak, Resume };

struct ScheduledItem {
  ItemKind Kind;
  When Moment;
  int64_t TimeNs;  // when it arrives; kUnresolved until its frame is sent
  std::string Bytes;
  int Columns;
  int Rows;
  bool IsDelivered;
};

// ---- the script ----
bool HasTerminal = true;
terminal::ColourDepth Depth = terminal::ColourDepth::TrueColour;
int StartColumns = pcscreen::kScreenColumns;
int StartRows = pcscreen::kScreenRows;
int WindowWidth = 0;  // the window's pixels; 0 x 0: not told
int WindowHeight = 0;
terminal::TerminalFeatures Features = {false, false};
terminal::ScrollFeatures ScrollWays = {false, false, false};
int64_t MidnightOffset = 0;
std::string Answer = kSteadyBlockAnswer;
int64_t AnswerDelayNs = 0;
uint64_t SpinLimit = kDefaultSpinLimit;
std::vector<ScheduledItem> Schedule;
int64_t OutputRate = 0;  // bytes per ms; 0: no limit
int64_t StallFromNs = 0;
int64_t StallUntilNs = 0;

// ---- the run ----
std::jmp_buf RunJump;
bool IsRunning = false;
RunEnd EndOfRun = RunEnd::Returned;
int EndCode = -1;
int64_t VirtualNs = 0;
uint64_t HostCalls = 0;
uint64_t Waits = 0;
uint64_t CallsSinceClockMoved = 0;
std::string DueBytes;     // arrived, not yet read
uint32_t DueEvents = 0;   // arrived, not yet taken
int Columns = pcscreen::kScreenColumns;
int Rows = pcscreen::kScreenRows;
int Suspends = 0;
bool IsRestored = false;
bool IsOutputWritten = false;
bool IsRestoredAtOutput = false;
std::vector<Frame> FrameRecord;
std::vector<std::string> QueryRecord;
std::string OutputText;
std::string ErrorText;
// The link: bytes written and not yet taken, as of LinkNs.
uint64_t QueuedBytes = 0;
int64_t LinkNs = 0;
int64_t LinkCredit = 0;  // in millionths of a byte: what the link could take beyond a whole byte
uint64_t UnsentAtRestore = 0;

// Puts the script back to its defaults.
void ClearScript() {
  HasTerminal = true;
  Depth = terminal::ColourDepth::TrueColour;
  StartColumns = pcscreen::kScreenColumns;
  StartRows = pcscreen::kScreenRows;
  WindowWidth = 0;
  WindowHeight = 0;
  Features = {false, false};
  ScrollWays = {false, false, false};
  MidnightOffset = 0;
  Answer = kSteadyBlockAnswer;
  AnswerDelayNs = 0;
  SpinLimit = kDefaultSpinLimit;
  Schedule.clear();
  OutputRate = 0;
  StallFromNs = 0;
  StallUntilNs = 0;
}

// Adds an item; one due at a time is fixed now, one after frames later.
void AddItem(ItemKind kind, When when, std::string_view bytes, int columns, int rows) {
  const int64_t timeNs = when.FrameCount == 0 ? when.TimeNs : kUnresolved;
  Schedule.push_back(ScheduledItem{kind, when, timeNs, std::string(bytes), columns, rows, false});
}

// Leaves the run: back to RunProgram.
[[noreturn]] void FinishRun(RunEnd end) {
  if (!IsRunning) {
    std::fprintf(stderr, "scripted host: the console ended outside RunProgram\n");
    std::abort();
  }
  EndOfRun = end;
  std::longjmp(RunJump, 1);
}

// Counts a host call; too many without the clock moving is a spinning program.
void CountCall() {
  ++HostCalls;
  if (++CallsSinceClockMoved > SpinLimit) FinishRun(RunEnd::Spinning);
}

// Delivers every item whose time has come, in time order (ties in script order).
void DeliverDueItems() {
  for (;;) {
    ScheduledItem* next = nullptr;
    for (ScheduledItem& item : Schedule) {
      if (item.IsDelivered || item.TimeNs == kUnresolved || item.TimeNs > VirtualNs) continue;
      if (next == nullptr || item.TimeNs < next->TimeNs) next = &item;
    }
    if (next == nullptr) return;
    next->IsDelivered = true;
    switch (next->Kind) {
      case ItemKind::Keys:
        DueBytes += next->Bytes;
        break;
      case ItemKind::Resize:
        Columns = next->Columns;
        Rows = next->Rows;
        DueEvents |= host::kEventResize;
        break;
      case ItemKind::CtrlBreak:
        DueEvents |= host::kEventCtrlBreak;
        break;
      case ItemKind::Resume:
        DueEvents |= host::kEventResumed;
        break;
    }
  }
}

// The time of the next item still to come; host::kNoDeadline when none is timed.
int64_t NextItemNs() {
  int64_t next = host::kNoDeadline;
  for (const ScheduledItem& item : Schedule) {
    if (!item.IsDelivered && item.TimeNs != kUnresolved && item.TimeNs < next) next = item.TimeNs;
  }
  return next;
}

bool IsInputDue() { return !DueBytes.empty() || DueEvents != 0; }

// Sets the clock to `timeNs`; the spin count starts again when it moves.
void AdvanceClock(int64_t timeNs) {
  if (timeNs <= VirtualNs) return;
  VirtualNs = timeNs;
  CallsSinceClockMoved = 0;
}

// Fixes the time of the items that wait for the frame just sent.
void ResolveFrameItems() {
  for (ScheduledItem& item : Schedule) {
    if (item.TimeNs == kUnresolved && item.Moment.FrameCount == FrameRecord.size()) {
      item.TimeNs = VirtualNs + item.Moment.DelayNs;
    }
  }
}

// Everything of a previous run gone; the script stays.
void ResetRecord() {
  EndOfRun = RunEnd::Returned;
  EndCode = -1;
  VirtualNs = 0;
  HostCalls = 0;
  Waits = 0;
  CallsSinceClockMoved = 0;
  DueBytes.clear();
  DueEvents = 0;
  Columns = StartColumns;
  Rows = StartRows;
  Suspends = 0;
  IsRestored = false;
  IsOutputWritten = false;
  IsRestoredAtOutput = false;
  FrameRecord.clear();
  QueryRecord.clear();
  OutputText.clear();
  ErrorText.clear();
  QueuedBytes = 0;
  LinkNs = 0;
  LinkCredit = 0;
  UnsentAtRestore = 0;
}


// The nanoseconds of [fromNs, toNs) in which the link is not stalled.
int64_t CountOpenNs(int64_t fromNs, int64_t toNs) {
  if (toNs <= fromNs) return 0;
  const int64_t stallStart = StallFromNs > fromNs ? StallFromNs : fromNs;
  const int64_t stallEnd = StallUntilNs < toNs ? StallUntilNs : toNs;
  return (toNs - fromNs) - (stallEnd > stallStart ? stallEnd - stallStart : 0);
}

// Lets the link take what it could take up to now; an idle link saves nothing up.
void UpdateLink() {
  if (OutputRate == 0) {
    // No limit but the stall.
    if (VirtualNs < StallFromNs || VirtualNs >= StallUntilNs) QueuedBytes = 0;
  } else {
    const int64_t units = LinkCredit + CountOpenNs(LinkNs, VirtualNs) * OutputRate;  // bytes x 1e6
    const uint64_t taken = static_cast<uint64_t>(units / host::kNsPerMs);
    if (taken >= QueuedBytes) {
      QueuedBytes = 0;
      LinkCredit = 0;
    } else {
      QueuedBytes -= taken;
      LinkCredit = units - static_cast<int64_t>(taken) * host::kNsPerMs;
    }
  }
  LinkNs = VirtualNs;
}

// When the link will have taken every queued byte; the link is up to date.
int64_t FindDrainedNs() {
  if (QueuedBytes == 0) return VirtualNs;
  if (OutputRate == 0) return StallUntilNs;
  const int64_t neededUnits = static_cast<int64_t>(QueuedBytes) * host::kNsPerMs - LinkCredit;
  const int64_t openNs = (neededUnits + OutputRate - 1) / OutputRate;
  const int64_t now = VirtualNs;
  if (now >= StallUntilNs || now + openNs <= StallFromNs) return now + openNs;
  const int64_t openBefore = now < StallFromNs ? StallFromNs - now : 0;
  return StallUntilNs + openNs - openBefore;
}

// Notes, at the first restore of a run, what the link had not yet taken.
void NoteRestore() {
  UpdateLink();
  if (!IsRestored) UnsentAtRestore = QueuedBytes;
  IsRestored = true;
}

// The rows of a cell store as UTF-8 text.
std::vector<std::string> RowsOfCells(const uint8_t* cells) {
  std::vector<std::string> rows;
  for (int row = 0; row < pcscreen::kScreenRows; ++row) {
    std::string text;
    for (int column = 0; column < pcscreen::kScreenColumns; ++column) {
      char glyph[4];
      const size_t length = pcscreen::EncodeGlyphUtf8(cells[(row * pcscreen::kScreenColumns + column) * 2], glyph);
      text.append(glyph, length);
    }
    rows.push_back(text);
  }
  return rows;
}

// The attributes of `cells` as rows of key characters.
std::vector<std::string> AttributeRowsOfCells(const uint8_t* cells, std::initializer_list<AttributeKey> keys) {
  std::vector<std::string> rows;
  for (int row = 0; row < pcscreen::kScreenRows; ++row) {
    std::string text(pcscreen::kScreenColumns, '?');
    for (int column = 0; column < pcscreen::kScreenColumns; ++column) {
      const uint8_t attribute = cells[(row * pcscreen::kScreenColumns + column) * 2 + 1];
      for (const AttributeKey& key : keys) {
        if (key.Attribute == attribute) text[column] = key.Key;
      }
    }
    rows.push_back(text);
  }
  return rows;
}

}  // namespace

void SetTerminal(terminal::ColourDepth depth, int columns, int rows) {
  HasTerminal = true;
  Depth = depth;
  StartColumns = columns;
  StartRows = rows;
}

void SetTerminalFeatures(terminal::TerminalFeatures features) { Features = features; }

void SetTerminalPixels(int width, int height) {
  WindowWidth = width;
  WindowHeight = height;
}

void SetNoTerminal() { HasTerminal = false; }

void SetTerminalFeatures(terminal::TerminalFeatures features, terminal::ScrollFeatures scroll) {
  Features = features;
  ScrollWays = scroll;
}

void SetMidnightOffset(int64_t timeOfDayNs) { MidnightOffset = timeOfDayNs; }

void SetTerminalAnswer(std::string_view answer, int64_t delayNs) {
  Answer = std::string(answer);
  AnswerDelayNs = delayNs;
}

void SetSpinLimit(uint64_t hostCalls) { SpinLimit = hostCalls; }

void SetOutputRate(int64_t bytesPerMs) { OutputRate = bytesPerMs > 0 ? bytesPerMs : 0; }

void StallOutput(int64_t fromNs, int64_t untilNs) {
  StallFromNs = fromNs;
  StallUntilNs = untilNs;
}

void Type(When when, std::string_view bytes) { AddItem(ItemKind::Keys, when, bytes, 0, 0); }

void Resize(When when, int columns, int rows) { AddItem(ItemKind::Resize, when, "", columns, rows); }

void CtrlBreak(When when) { AddItem(ItemKind::CtrlBreak, when, "", 0, 0); }

void Resume(When when) { AddItem(ItemKind::Resume, when, "", 0, 0); }

void ResetForTest(uint16_t startupVideoMode) {
  ResetRecord();
  console::ResetConsole();
  console::TakeIoStatus();
  pcscreen::SetStartupVideoMode(startupVideoMode);
  pcscreen::ClearCellStore();
  screenlib::ResetScreenLibrary();
}

RunResult RunMainRoutine(MainRoutine mainRoutine) {
  ResetForTest();
  IsRunning = true;
  if (setjmp(RunJump) == 0) {
    mainRoutine.Call(mainRoutine.Callable);
    EndOfRun = RunEnd::Returned;
  }
  IsRunning = false;
  ClearScript();
  return RunResult{EndOfRun, EndOfRun == RunEnd::Exited ? EndCode : -1, VirtualNs, HostCalls};
}

const std::vector<Frame>& Frames() { return FrameRecord; }

const std::vector<std::string>& Queries() { return QueryRecord; }

const std::string& StandardOutput() { return OutputText; }

const std::string& StandardError() { return ErrorText; }

int64_t NowNs() { return VirtualNs; }

uint64_t HostCallCount() { return HostCalls; }

uint64_t WaitCount() { return Waits; }

int SuspendCount() { return Suspends; }

bool IsTerminalRestored() { return IsRestored; }

uint64_t UnsentBytesAtRestore() { return UnsentAtRestore; }

bool IsRestoredBeforeOutput() { return IsRestoredAtOutput; }

std::vector<std::string> ScreenRows() { return RowsOfCells(pcscreen::TextCellMemory(pcscreen::kColourSegment)); }

std::vector<std::string> ScreenRows(const Frame& frame) { return RowsOfCells(frame.Cells.data()); }

std::vector<std::string> AttributeRows(std::initializer_list<AttributeKey> keys) {
  return AttributeRowsOfCells(pcscreen::TextCellMemory(pcscreen::kColourSegment), keys);
}

std::vector<std::string> AttributeRows(const Frame& frame, std::initializer_list<AttributeKey> keys) {
  return AttributeRowsOfCells(frame.Cells.data(), keys);
}

uint8_t CharacterAt(int row, int column) {
  return pcscreen::TextCellMemory(pcscreen::kColourSegment)[(row * pcscreen::kScreenColumns + column) * 2];
}

uint8_t AttributeAt(int row, int column) {
  return pcscreen::TextCellMemory(pcscreen::kColourSegment)[(row * pcscreen::kScreenColumns + column) * 2 + 1];
}

}  // namespace scripted

// ---- the host seam ----
namespace host {

bool StartHost(TerminalInfo& info) {
  using namespace scripted;
  CountCall();
  if (!HasTerminal) return false;
  info = TerminalInfo{Depth, Columns, Rows, Features, ScrollWays};
  return true;
}

void RestoreHost() {
  scripted::CountCall();
  scripted::NoteRestore();
}

void EndHost(int code) {
  scripted::CountCall();
  scripted::NoteRestore();
  scripted::EndCode = code;
  scripted::FinishRun(scripted::RunEnd::Exited);
}

const char* ProgramName() { return "scripted"; }

void WriteTerminal(const char* bytes, size_t count) {
  using namespace scripted;
  CountCall();
  Frame frame{VirtualNs, std::string(bytes, count), {}, console::CursorColumn(), console::CursorRow()};
  std::memcpy(frame.Cells.data(), pcscreen::TextCellMemory(pcscreen::kColourSegment), pcscreen::kScreenBytes);
  FrameRecord.push_back(std::move(frame));
  ResolveFrameItems();
  UpdateLink();
  QueuedBytes += count;
  UpdateLink();
}

void AskTerminal(const char* query, size_t count) {
  using namespace scripted;
  CountCall();
  QueryRecord.emplace_back(query, count);
  // The terminal answers as it reads the query; the answer arrives as key bytes do.
  if (!Answer.empty()) AddItem(ItemKind::Keys, At(VirtualNs + AnswerDelayNs), Answer, 0, 0);
}

bool IsOutputPending() {
  using namespace scripted;
  CountCall();
  UpdateLink();
  return QueuedBytes > 0;
}

void DrainOutput() {
  using namespace scripted;
  CountCall();
  UpdateLink();
  AdvanceClock(FindDrainedNs());
  UpdateLink();
  QueuedBytes = 0;  // whatever rounding left
}

void WriteStandardOutput(const char* bytes, size_t count) {
  using namespace scripted;
  CountCall();
  if (!IsOutputWritten) IsRestoredAtOutput = IsRestored;
  IsOutputWritten = true;
  OutputText.append(bytes, count);
}

void WriteStandardError(const char* bytes, size_t count) {
  using namespace scripted;
  CountCall();
  if (!IsOutputWritten) IsRestoredAtOutput = IsRestored;
  IsOutputWritten = true;
  ErrorText.append(bytes, count);
}

size_t ReadKeyBytes(uint8_t* buffer, size_t capacity) {
  using namespace scripted;
  CountCall();
  DeliverDueItems();
  const size_t count = DueBytes.size() < capacity ? DueBytes.size() : capacity;
  std::memcpy(buffer, DueBytes.data(), count);
  DueBytes.erase(0, count);
  return count;
}

bool WaitForInput(int64_t deadlineNs) {
  using namespace scripted;
  CountCall();
  ++Waits;
  DeliverDueItems();
  if (IsInputDue()) return true;
  UpdateLink();
  const int64_t nextNs = NextItemNs();
  int64_t wakeNs = nextNs < deadlineNs ? nextNs : deadlineNs;
  // The wait also ends when the link has taken the last queued byte.
  const int64_t drainedNs = QueuedBytes > 0 ? FindDrainedNs() : kNoDeadline;
  if (drainedNs < wakeNs) wakeNs = drainedNs;
  if (wakeNs == kNoDeadline) FinishRun(RunEnd::ScriptExhausted);
  AdvanceClock(wakeNs);
  UpdateLink();
  DeliverDueItems();
  return IsInputDue();
}

int64_t NowNs() {
  scripted::CountCall();
  return scripted::VirtualNs;
}

int64_t MidnightOffsetNs() {
  scripted::CountCall();
  return scripted::MidnightOffset;
}

uint32_t TakeEvents() {
  using namespace scripted;
  CountCall();
  DeliverDueItems();
  const uint32_t events = DueEvents;
  DueEvents = 0;
  return events;
}

void QueryTerminalSize(int& columns, int& rows) {
  scripted::CountCall();
  columns = scripted::Columns;
  rows = scripted::Rows;
}

void QueryTerminalPixels(int& width, int& height) {
  scripted::CountCall();
  width = scripted::WindowWidth;
  height = scripted::WindowHeight;
}

void SetLeaveBytes(const char* /*bytes*/, size_t /*count*/) { scripted::CountCall(); }

void SetInterruptExitCode(int /*code*/) { scripted::CountCall(); }

void SuspendHost() {
  scripted::CountCall();
  ++scripted::Suspends;
}

}  // namespace host
