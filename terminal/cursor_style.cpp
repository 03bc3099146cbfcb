// The cursor style as terminfo's Se holds it.
#include "terminal/cursor_style.h"

#include "terminal/renderer.h"

namespace terminal {

// Accepts only a whole string of ESC, [, one or two digits, a space and q; null or anything else
// gives kNoCursorStyle.
int ParseCursorStyleSequence(const char* sequence) {
  if (sequence == nullptr || sequence[0] != '\x1b' || sequence[1] != '[') return kNoCursorStyle;
  int style = 0;
  size_t at = 2;
  // Two digits at most, so "123" stops at 12 and fails the space test below.
  for (; sequence[at] >= '0' && sequence[at] <= '9' && at < 4; ++at) style = style * 10 + (sequence[at] - '0');
  if (at == 2 || sequence[at] != ' ' || sequence[at + 1] != 'q' || sequence[at + 2] != '\0') return kNoCursorStyle;
  return style <= kMaxCursorStyle ? style : kNoCursorStyle;
}

}  // namespace terminal
