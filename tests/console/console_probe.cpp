// A small program for the terminal test: texts in colours, a box-drawing
// glyph, a number, a key wait, and the key's bytes written out at the end.
#include "console/console.h"

int main() {
  console::StartConsole();
  console::MoveCursor(3, 2);
  console::SetCurrentAttribute(0x1E);  // yellow on blue
  console::WriteText("console probe");
  console::MoveCursor(3, 4);
  console::SetCurrentAttribute(0x4F);  // white on red
  console::WriteText("press a key");
  console::MoveCursor(3, 6);
  console::SetCurrentAttribute(0x07);
  console::WriteText("\xC9\xCD\xBB ");  // box corners and a line: U+2554 U+2550 U+2557
  console::WriteNumber(-1234);
  while (!console::KeyWaiting()) {
  }
  console::MoveCursor(3, 8);
  console::WriteText("key");
  while (console::KeyWaiting()) {
    console::WriteText(" ");
    console::WriteNumber(console::TakeKey());
  }
  console::ExitProgram(0);
}
