// The graphics query asked through the host seam: the query sent, then the
// terminal's bytes read until the device attributes answer or the wait ends,
// the answers picked out and the keys typed meanwhile kept, in order, for
// the program. Written over the seam alone, so that the scripted host runs it
// as the terminal host does.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/host.h"
#include "terminal/graphics_query.h"

namespace host {

// Room for the keys typed during the query.
constexpr size_t kMaxQueryKeyBytes = 4096;

// Sends the query and waits at most terminal::kGraphicsWaitNs for its
// answers, which are set in `answers`; the key bytes that came meanwhile go
// to `keys` (kMaxQueryKeyBytes; any beyond it are dropped), and their count
// to `keyCount`. The answer filter stays set up for the program's own reads.
inline void QueryGraphics(terminal::GraphicsAnswers& answers, uint8_t* keys, size_t& keyCount) {
  answers = {};
  keyCount = 0;
  terminal::ResetGraphicsAnswers();
  WriteTerminal(terminal::kGraphicsQuery, sizeof terminal::kGraphicsQuery - 1);
  const int64_t deadlineNs = NowNs() + terminal::kGraphicsWaitNs;
  uint8_t bytes[256];
  uint8_t filtered[sizeof bytes + terminal::kMaxHeldGraphicsBytes];
  while (!answers.IsComplete && NowNs() < deadlineNs) {
    const bool isWaiting = WaitForInput(deadlineNs);
    size_t readCount = 0;
    for (;;) {
      const size_t count = ReadKeyBytes(bytes, sizeof bytes);
      if (count == 0) break;
      readCount += count;
      const size_t kept = terminal::FilterGraphicsAnswers(bytes, count, answers, filtered);
      for (size_t i = 0; i < kept && keyCount < kMaxQueryKeyBytes; ++i) keys[keyCount++] = filtered[i];
    }
    // An event (a resize, a signal) is waiting, which the program takes: waiting on would not wait.
    if (isWaiting && readCount == 0) break;
  }
}

}  // namespace host
