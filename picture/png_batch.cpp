// A batch's PNG pictures compressed and written on worker threads, one
// worker a slot. A slot passes between the drawing thread and its worker by
// its state alone: Idle and Done are the drawer's, Filled the worker's.
#include "picture/png_batch.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "picture_internal.h"

namespace picture {
namespace {

// The filtered rows a slot holds: tall art of 1600 rows at 8 x 16, or half
// of that blinking. A larger picture is written by the drawing thread.
constexpr size_t kSlotRowBytes = 8u * 1024 * 1024;

enum SlotState : int {
  kIdle,     // free for the drawer
  kFilled,   // drawn: the worker compresses and writes it
  kDone,     // written or failed: the drawer takes the result
  kStopped,  // the worker ends
};

struct PngSlot {
  std::atomic<int> State;
  HeldPng Png;
  PictureSink Sink;
  authoring::OutputFile* File;
  bool IsWritten;
  authoring::Diagnostic Problem;
  pthread_t Thread;
};

PngSlot Slots[kMaxPngWorkers];
// Each slot's storage, touched only as far as its pictures reach.
uint8_t SlotRows[kMaxPngWorkers][kSlotRowBytes];
uint8_t SlotDeflated[kMaxPngWorkers][FindDeflatedCapacity(kSlotRowBytes)];
uint8_t SlotOutput[kMaxPngWorkers][kPngOutputBufferBytes];
int WorkerCount;

// Waits while `slot`'s state is `state`, and returns the state it became.
int AwaitChange(PngSlot& slot, int state) {
  int now = slot.State.load();
  while (now == state) {
    slot.State.wait(state);
    now = slot.State.load();
  }
  return now;
}

// Sets `slot`'s state and wakes whoever waits on it.
void SetState(PngSlot& slot, int state) {
  slot.State.store(state);
  slot.State.notify_all();
}

// A worker: each picture its slot is given compressed, written and closed, until it is stopped.
void* RunPngWorker(void* argument) {
  PngSlot& slot = *static_cast<PngSlot*>(argument);
  for (;;) {
    int state = slot.State.load();
    while (state != kFilled && state != kStopped) {
      slot.State.wait(state);
      state = slot.State.load();
    }
    if (state == kStopped) return nullptr;
    slot.IsWritten = WriteHeldPng(slot.Png, slot.Problem) &&
                     authoring::CloseOutputFile(*slot.File, false, slot.Problem);
    SetState(slot, kDone);
  }
}

}  // namespace

int FindPngWorkerCount() {
  cpu_set_t cores;
  const int count = sched_getaffinity(0, sizeof cores, &cores) == 0
                        ? CPU_COUNT(&cores)
                        : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(count, 1, kMaxPngWorkers);
}

int StartPngWorkers(int count) {
  count = std::clamp(count, 0, kMaxPngWorkers);
  // Held off in the workers, which inherit the mask: a signal that ends
  // the process is taken on the drawing thread, as the output files expect.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  WorkerCount = 0;
  for (int i = 0; i < count; ++i) {
    PngSlot& slot = Slots[i];
    slot.State.store(kIdle);
    slot.Png.OutputBuffer = SlotOutput[i];
    slot.Png.Rows = SlotRows[i];
    slot.Png.RowCapacity = kSlotRowBytes;
    // The compressors stay from a batch before, made by a worker that has ended.
    slot.Png.Deflater.Deflated = SlotDeflated[i];
    slot.Png.Deflater.DeflatedCapacity = sizeof SlotDeflated[i];
    if (pthread_create(&slot.Thread, nullptr, RunPngWorker, &slot) != 0) break;
    ++WorkerCount;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return WorkerCount;
}

bool StartBatchPng(int slot, authoring::OutputFile& file, const CanvasPicture& picture, const PngTextSet& texts,
                   int frameCount, int scale, FrameDelay delay) {
  if (slot < 0 || slot >= WorkerCount) return false;
  PngSlot& held = Slots[slot];
  if (held.State.load() != kIdle) return false;  // its picture not yet finished
  held.Sink = {.File = &file, .Bytes = nullptr, .Capacity = 0, .Length = 0};
  if (!HoldPng(held.Png, held.Sink, picture, texts, frameCount, scale, delay)) return false;
  held.File = &file;
  held.IsWritten = false;
  held.Problem = {};
  SetState(held, kFilled);
  return true;
}

bool FinishBatchPng(int slot, authoring::Diagnostic& problem) {
  PngSlot& held = Slots[slot];
  if (AwaitChange(held, kFilled) != kDone) return true;  // an idle slot has nothing to report
  const bool isWritten = held.IsWritten;
  if (!isWritten) problem = held.Problem;
  held.State.store(kIdle);
  return isWritten;
}

void StopPngWorkers() {
  for (int i = 0; i < WorkerCount; ++i) {
    PngSlot& slot = Slots[i];
    AwaitChange(slot, kFilled);
    SetState(slot, kStopped);
    pthread_join(slot.Thread, nullptr);
  }
  WorkerCount = 0;
}

}  // namespace picture
