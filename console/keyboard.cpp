// The keyboard: the host's key bytes read and decoded into events, which the
// console acts on (keystrokes into a queue of PC key bytes, as the BIOS
// keyboard buffer held them), and the waits for a key. The terminal's
// answers to the cursor-style query come in among the key bytes: they are
// taken out before the decoder sees them, for as long as they may come.
#include "console/console.h"
#include "console_internal.h"
#include "host/host.h"
#include "host/terminal_query.h"
#include "terminal/answer_filter.h"
#include "terminal/cursor_style.h"
#include "terminal/key_decoder.h"

namespace console {
namespace {

// Bytes, not keys: an extended key takes two. When the queue is full a
// further key is dropped without a word, as the BIOS dropped it.
constexpr int kKeyQueueCapacity = 64;
constexpr size_t kReadChunk = 64;
// A flood of input still lets the program go on: at most this many reads per call.
constexpr int kMaxReadsPerPump = 16;

uint8_t KeyQueue[kKeyQueueCapacity];
int QueueHead = 0;   // index of the oldest byte
int QueueCount = 0;
int64_t LastKeyByteNs = 0;  // when the decoder was last fed, for its timeout

// The answers to the cursor-style query, while they may still come.
terminal::AnswerFilter Answers = terminal::MakeAnswerFilter();
bool IsAnswerAwaited = false;
// Keys typed while the program waited for the answers, for the decoder once it
// starts; beyond the room they are dropped, as a full BIOS buffer drops keys.
constexpr size_t kEarlyKeyCapacity = 256;
uint8_t EarlyKeys[kEarlyKeyCapacity];
size_t EarlyKeyCount = 0;
uint32_t EarlyEvents = 0;  // host events meanwhile, as TakeEvents gives them

// Takes the answers out of `count` bytes read into `bytes`, which has room for
// kMaxAnswerBytes more; the keys are left in `bytes`, their count returned.
// With `isReadEnd`, a lone ESC or ESC [ at the end is a key's, for the decoder to time out.
size_t TakeOutAnswers(uint8_t* bytes, size_t count, bool isReadEnd) {
  if (!IsAnswerAwaited) return count;
  uint8_t keys[kReadChunk + terminal::kMaxAnswerBytes];
  size_t keyCount = terminal::FilterAnswerBytes(Answers, bytes, count, keys);
  if (Answers.Answers.IsComplete) IsAnswerAwaited = false;
  if (isReadEnd) keyCount += terminal::ReleaseHeldKeys(Answers, keys + keyCount);
  for (size_t i = 0; i < keyCount; ++i) bytes[i] = keys[i];
  return keyCount;
}

// Decodes key bytes and acts on their events.
void FeedKeys(const uint8_t* bytes, size_t count) {
  terminal::InputEvent events[kReadChunk * terminal::kMaxEventsPerByte];
  while (count > 0) {
    const size_t chunk = count < kReadChunk ? count : kReadChunk;
    LastKeyByteNs = host::NowNs();
    HandleConsoleEvents(events, terminal::FeedKeyBytes(bytes, chunk, events));
    bytes += chunk;
    count -= chunk;
  }
}

// Takes the oldest byte off the queue; the queue is not empty.
uint8_t DequeueKey() {
  const uint8_t byte = KeyQueue[QueueHead];
  QueueHead = (QueueHead + 1) % kKeyQueueCapacity;
  --QueueCount;
  return byte;
}

}  // namespace

void ResetKeyboard() {
  ClearKeyQueue();
  LastKeyByteNs = 0;
  Answers = terminal::MakeAnswerFilter();
  IsAnswerAwaited = false;
  EarlyKeyCount = 0;
  EarlyEvents = 0;
}

int AskCursorStyle() {
  // Read until the answers are in; what comes after them is read as keys always are.
  host::AskTerminalAnswers(terminal::kCursorStyleQuery, sizeof terminal::kCursorStyleQuery - 1,
                           terminal::kCursorStyleWaitNs, Answers, EarlyKeys, kEarlyKeyCapacity, EarlyKeyCount,
                           EarlyEvents);
  IsAnswerAwaited = !Answers.Answers.IsComplete;
  return Answers.Answers.Style;
}

void AwaitLateAnswers() {
  if (!IsAnswerAwaited) return;
  const int64_t deadlineNs = host::NowNs() + terminal::kCursorStyleWaitNs;
  bool isWoken = false;
  while (IsAnswerAwaited) {
    uint8_t bytes[kReadChunk + terminal::kMaxAnswerBytes];
    const size_t count = host::ReadKeyBytes(bytes, kReadChunk);
    if (count > 0) TakeOutAnswers(bytes, count, false);  // keys now come too late for the program
    // Woken by an event, not by bytes: it stays for the console, and the wait ends here.
    if ((count == 0 && isWoken) || host::NowNs() >= deadlineNs) return;
    if (count > 0) {
      isWoken = false;
      continue;
    }
    isWoken = host::WaitForInput(deadlineNs);
  }
}

void TakeEarlyInput() {
  const uint32_t events = EarlyEvents;
  EarlyEvents = 0;
  terminal::InputEvent hostEvents[host::kMaxHostEvents];
  size_t eventCount = 0;
  if ((events & host::kEventCtrlBreak) != 0) hostEvents[eventCount++] = {terminal::InputKind::Break, 0, {0, 0}};
  if ((events & (host::kEventResumed | host::kEventResize)) != 0) {
    hostEvents[eventCount++] = {terminal::InputKind::Resize, 0, {0, 0}};
  }
  HandleConsoleEvents(hostEvents, eventCount);
  const size_t count = EarlyKeyCount;
  EarlyKeyCount = 0;
  FeedKeys(EarlyKeys, count);
}

bool IsKeyQueueEmpty() { return QueueCount == 0; }

void ClearKeyQueue() {
  QueueHead = 0;
  QueueCount = 0;
}

void QueueKey(const uint8_t* bytes, int count) {
  if (count < 1 || QueueCount + count > kKeyQueueCapacity) return;
  for (int i = 0; i < count; ++i) {
    KeyQueue[(QueueHead + QueueCount) % kKeyQueueCapacity] = bytes[i];
    ++QueueCount;
  }
}

void TakeHostKeyBytes() {
  uint8_t bytes[kReadChunk + terminal::kMaxAnswerBytes];
  for (int read = 0; read < kMaxReadsPerPump; ++read) {
    const size_t count = host::ReadKeyBytes(bytes, kReadChunk);
    if (count == 0) return;
    FeedKeys(bytes, TakeOutAnswers(bytes, count, true));
    if (count < kReadChunk) return;
  }
}

void FlushStaleKeySequence() {
  if (host::NowNs() < KeySequenceDeadlineNs()) return;
  terminal::InputEvent events[terminal::kMaxEventsPerByte];
  HandleConsoleEvents(events, terminal::FlushKeyDecoder(events));
}

int64_t KeySequenceDeadlineNs() {
  return host::FindKeySequenceDeadlineNs(LastKeyByteNs);
}

bool KeyWaiting() {
  const bool isScreenChanged = FlushScreen();
  const bool isRepeat = !isScreenChanged && PreviousCall() == ConsoleCall::NoKeyFound;
  PumpInput();
  // A second empty poll in a row: a busy poll would see nothing new before
  // the next input, so sleep until it comes.
  if (isRepeat && IsKeyQueueEmpty() && !IsCtrlBreakNoted()) WaitForConsoleInput(host::kNoDeadline);
  const bool isKeyWaiting = !IsKeyQueueEmpty() || IsCtrlBreakNoted();
  NoteCall(isKeyWaiting ? ConsoleCall::Other : ConsoleCall::NoKeyFound);
  return isKeyWaiting;
}

uint8_t TakeKey() {
  FlushScreen();
  NoteCall(ConsoleCall::Other);
  PumpInput();
  for (;;) {
    if (IsCtrlBreakNoted()) ActOnCtrlBreak();
    if (!IsKeyQueueEmpty()) return DequeueKey();
    WaitForConsoleInput(host::kNoDeadline);
  }
}

}  // namespace console
