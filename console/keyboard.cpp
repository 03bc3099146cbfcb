// The keyboard: the host's key bytes read and decoded into events, which the
// console acts on (keystrokes into a queue of PC key bytes, as the BIOS
// keyboard buffer held them), and the waits for a key.
#include "console/console.h"
#include "console_internal.h"
#include "host/host.h"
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
  uint8_t bytes[kReadChunk];
  terminal::InputEvent events[kReadChunk * terminal::kMaxEventsPerByte];
  for (int read = 0; read < kMaxReadsPerPump; ++read) {
    const size_t count = host::ReadKeyBytes(bytes, kReadChunk);
    if (count == 0) return;
    LastKeyByteNs = host::NowNs();
    HandleConsoleEvents(events, terminal::FeedKeyBytes(bytes, count, events));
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
