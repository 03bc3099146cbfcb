// A batch of PNG pictures on more cores: the caller draws each picture's
// pixels on its own thread into a slot, and the slot's worker thread
// compresses it and writes it into its file while the caller reads and draws
// the next. Each slot is one worker with its buffers, made once for the
// batch; a picture too large for a slot is the caller's to write. What a
// worker writes is byte for byte what WriteCanvasPngTo writes.
#pragma once

#include "authoring/diagnostic.h"
#include "authoring/output_file.h"
#include "picture/png_writer.h"
#include "picture/screen_pixels.h"

namespace picture {

// The workers of a batch, at most: more would wait on the one thread that draws.
constexpr int kMaxPngWorkers = 8;

// The workers a batch starts: the cores this process may run on (as
// taskset or a container limits them), at most kMaxPngWorkers.
int FindPngWorkerCount();

// Starts `count` workers (at most kMaxPngWorkers), each in its slot, 0 to
// count - 1, with every signal held off (they reach the caller's thread);
// returns how many started: 0 when none could, and the batch is written by
// the caller alone.
int StartPngWorkers(int count);

// Draws `picture` (as WriteCanvasPngTo takes it) into free slot `slot`, and
// hands it to the slot's worker to compress, write into `file` (open, and
// left alone by the caller until FinishBatchPng) and close, without a sync.
// False with nothing taken when its rows do not fit a slot.
bool StartBatchPng(int slot, authoring::OutputFile& file, const CanvasPicture& picture, const PngTextSet& texts,
                   int frameCount, int scale, FrameDelay delay);

// Waits for slot `slot`'s picture and frees the slot: true when it is
// written and its file closed; false with `problem` set, the file still the
// caller's to abandon.
bool FinishBatchPng(int slot, authoring::Diagnostic& problem);

// Waits for every slot's picture still being written (its result is lost:
// the caller finishes its pictures first), then ends and joins each worker.
void StopPngWorkers();

}  // namespace picture
