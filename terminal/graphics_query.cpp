// The graphics query's choices: whether to ask, and the way pictures go
// out from the answers.
#include "terminal/graphics_query.h"

#include <cstdlib>
#include <cstring>

namespace terminal {
namespace {

// Whether `value` is set and not empty.
bool IsSet(const char* value) { return value != nullptr && value[0] != '\0'; }

// Whether `text` begins with `prefix`.
bool StartsWith(const char* text, const char* prefix) {
  return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

GraphicsEnvironment ReadGraphicsEnvironment() {
  return GraphicsEnvironment{std::getenv("SCRTOOL_GRAPHICS"), std::getenv("TERM"), std::getenv("STY"),
                             std::getenv("TMUX")};
}

bool IsGraphicsQueryWanted(const GraphicsEnvironment& environment, GraphicsChoice choice) {
  if (choice != GraphicsChoice::Detect) return choice == GraphicsChoice::Pixels;
  if (IsSet(environment.Graphics) && std::strcmp(environment.Graphics, "cells") == 0) return false;
  if (IsSet(environment.Graphics) && std::strcmp(environment.Graphics, "pixels") == 0) return true;
  // tmux and GNU screen draw their own cells and pass no graphics through.
  const bool isMultiplexed = IsSet(environment.Sty) || IsSet(environment.Tmux) ||
                             StartsWith(environment.Term, "screen") || StartsWith(environment.Term, "tmux");
  return !isMultiplexed;
}

GraphicsWay ChooseGraphicsWay(const TerminalAnswers& answers, int columns, int rows, int windowWidth,
                              int windowHeight, CellPixels& cell) {
  cell = {answers.CellWidth, answers.CellHeight};
  if ((cell.Width <= 0 || cell.Height <= 0) && columns > 0 && rows > 0) {
    const bool hasArea = answers.AreaWidth > 0 && answers.AreaHeight > 0;
    cell.Width = (hasArea ? answers.AreaWidth : windowWidth) / columns;
    cell.Height = (hasArea ? answers.AreaHeight : windowHeight) / rows;
  }
  if (cell.Width <= 0 || cell.Height <= 0) return GraphicsWay::Cells;
  if (answers.HasKitty) return GraphicsWay::Kitty;
  if (answers.HasSixel) return GraphicsWay::Sixel;
  return GraphicsWay::Cells;
}

}  // namespace terminal
