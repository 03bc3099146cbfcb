// A query of the terminal asked through the host seam: its questions sent,
// then the terminal's bytes read through the one answer filter until the
// device attributes answer or the wait ends, the answers noted and the keys
// and events that came meanwhile kept, in order, for the program. Each caller
// sends the questions it needs (the cursor style, the graphics query), the
// device attributes last. Written over the seam alone, so that the scripted
// host runs it as the terminal host does.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/host.h"
#include "terminal/answer_filter.h"

namespace host {

// Room for the keys typed during a query.
constexpr size_t kMaxQueryKeyBytes = 4096;

// Sends `query` (ending in DA1, which every terminal answers, and answers
// after the others) and reads the terminal's bytes through `filter`, begun
// afresh, until the device attributes have answered or `waitNs` has passed.
// The answers are in filter.Answers. The key bytes that came meanwhile go to
// `keys` (room for `capacity`; any beyond it are dropped, as a full keyboard
// buffer drops keys), and at the end what the filter holds of a key's start;
// their count goes to `keyCount`. The host events that came meanwhile are
// taken, so that a pending one does not end every wait at once, and given in
// `events` (a HostEvent mask). The filter stays set up for the program's own
// reads, so that a late answer is still kept from the keys.
inline void AskTerminalAnswers(const char* query, size_t count, int64_t waitNs, terminal::AnswerFilter& filter,
                               uint8_t* keys, size_t capacity, size_t& keyCount, uint32_t& events) {
  filter = terminal::MakeAnswerFilter();
  keyCount = 0;
  events = 0;
  AskTerminal(query, count);
  const int64_t deadlineNs = NowNs() + waitNs;
  uint8_t bytes[64];
  uint8_t kept[sizeof bytes + terminal::kMaxAnswerBytes];
  const auto keep = [&](size_t keptCount) {
    for (size_t i = 0; i < keptCount && keyCount < capacity; ++i) keys[keyCount++] = kept[i];
  };
  while (!filter.Answers.IsComplete) {
    // Within the wait an answer may come in pieces: nothing held is let go yet.
    const size_t readCount = ReadKeyBytes(bytes, sizeof bytes);
    if (readCount > 0) {
      keep(terminal::FilterAnswerBytes(filter, bytes, readCount, kept));
      if (filter.Answers.IsComplete) break;
    }
    // A flood of bytes ends the wait at its time too.
    if (NowNs() >= deadlineNs) break;
    if (readCount > 0) continue;
    events |= TakeEvents();
    WaitForInput(deadlineNs);
  }
  keep(terminal::ReleaseHeldKeys(filter, kept));
}

}  // namespace host
