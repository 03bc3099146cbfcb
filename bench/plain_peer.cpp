// The plain programs that start-up, key latency and idle CPU are set
// beside: the least a terminal program can do.
//
//   plain_peer echo   writes a byte at start and one for every read of
//                     keys, each read waiting in the kernel
//   plain_peer busy   writes a byte at start, then polls the keyboard
//                     without ever waiting, as a plain busy poll would
// Both take the terminal raw and end on 'q', giving it back.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr char kStartByte = '*';
constexpr char kQuitKey = 'q';

termios SavedMode{};

// Raw input without echo, as the programs take the terminal.
bool TakeTerminal(bool isNonBlocking) {
  if (tcgetattr(STDIN_FILENO, &SavedMode) != 0) return false;
  termios raw = SavedMode;
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = isNonBlocking ? 0 : 1;
  raw.c_cc[VTIME] = 0;
  return tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

// Reads keys until 'q'; answers each read with a byte when `isEcho`.
void ReadKeys(bool isEcho) {
  char keys[64];
  for (;;) {
    const ssize_t count = read(STDIN_FILENO, keys, sizeof keys);
    if (count < 0) return;
    if (count > 0 && isEcho && write(STDOUT_FILENO, keys, 1) != 1) return;
    if (count > 0 && std::memchr(keys, kQuitKey, static_cast<size_t>(count)) != nullptr) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool isEcho = argc == 2 && std::strcmp(argv[1], "echo") == 0;
  const bool isBusy = argc == 2 && std::strcmp(argv[1], "busy") == 0;
  if (!isEcho && !isBusy) {
    static const char kUsage[] = "usage: plain_peer echo|busy\n";
    [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, kUsage, sizeof kUsage - 1);
    return 2;
  }
  if (!TakeTerminal(isBusy)) return 1;
  const bool isStarted = write(STDOUT_FILENO, &kStartByte, 1) == 1;
  if (isStarted) ReadKeys(isEcho);
  tcsetattr(STDIN_FILENO, TCSANOW, &SavedMode);
  return isStarted ? 0 : 1;
}
