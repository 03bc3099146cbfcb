// The cursor style the terminal reports, so that a program that changes it
// gives back the style the user had. The query asks for the style (DECRQSS
// of DECSCUSR) and then for the device attributes (DA1), which every
// terminal answers: once that answer is in, the style's answer has come or
// never will. The answers come in among the key bytes; the one answer filter
// (answer_filter.h) keeps them apart, so that no byte of an answer becomes a key.
#pragma once

#include <cstddef>
#include <cstdint>

namespace terminal {

// DECRQSS "SP q" (the cursor style), then DA1.
constexpr char kCursorStyleQuery[] = "\x1bP$q q\x1b\\\x1b[c";

// How long a program waits for the answers before its first frame: a local
// terminal answers within a few milliseconds; one that does not answer costs no more.
constexpr int64_t kCursorStyleWaitNs = 100'000'000;

// The style (0-6) of a DECSCUSR sequence "ESC [ n SP q" as terminfo's Se
// holds it, or kNoCursorStyle for anything else.
int ParseCursorStyleSequence(const char* sequence);

}  // namespace terminal
