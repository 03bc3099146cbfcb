// The key table and the commands.
#include "pager/pager_state.h"

#include <algorithm>

namespace pager {
namespace {

// PC scan codes of the extended keys the pager takes.
constexpr uint8_t kScanUp = 72;
constexpr uint8_t kScanDown = 80;
constexpr uint8_t kScanLeft = 75;
constexpr uint8_t kScanRight = 77;
constexpr uint8_t kScanPageUp = 73;
constexpr uint8_t kScanPageDown = 81;
constexpr uint8_t kScanHome = 71;
constexpr uint8_t kScanEnd = 79;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kEscKey = 27;  // the Esc key's ASCII code
constexpr uint8_t kBackspace = 8;  // the decoder's Backspace, for DEL and BS alike

// A key and its command: an ordinary key by its byte (Scan 0), an extended
// key by its scan code (Ascii 0).
struct KeyBinding {
  uint8_t Ascii;
  uint8_t Scan;
  Command Action;
};

// FindCommand scans this table from the top and takes the first row where both fields match, so a
// duplicate key further down would never be reached. The wheel has no row, since FindCommand maps
// it before the scan. No row may have both fields 0, because that pair stands for input that is
// not a key of the table.
constexpr KeyBinding kKeyBindings[] = {
    {'j', 0, Command::LineDown},      {0, kScanDown, Command::LineDown},
    {'k', 0, Command::LineUp},        {0, kScanUp, Command::LineUp},
    {' ', 0, Command::PageDown},      {0, kScanPageDown, Command::PageDown},
    {'b', 0, Command::PageUp},        {0, kScanPageUp, Command::PageUp},
    {'g', 0, Command::Top},           {0, kScanHome, Command::Top},
    {'G', 0, Command::Bottom},        {0, kScanEnd, Command::Bottom},
    {0, kScanLeft, Command::Left},    {0, kScanRight, Command::Right},
    {'n', 0, Command::NextFile},      {'p', 0, Command::PreviousFile},
    {kEnter, 0, Command::Open},       // the list's chosen file
    {'i', 0, Command::Info},          {'?', 0, Command::Help},
    {'q', 0, Command::Quit},          {kEscKey, 0, Command::Quit},
    {kBackspace, 0, Command::Back},   // up a level: the loop takes it on an archive's list
};

// Moves `value` by `step` within 0 to `last`.
int MoveWithin(int value, int step, int last) { return std::clamp(value + step, 0, std::max(last, 0)); }

// Keeps the list's chosen entry on its screen.
void FollowChoice(PagerState& state, int viewRows) {
  // Held to at least 1, so that a tiny view still gives the sums below a row to work with.
  const int rows = std::max(viewRows - 1, 1);  // the list's first row is its heading
  if (state.FileIndex < state.ListTop) state.ListTop = state.FileIndex;
  // With 23 rows and ListTop 0, entries 0 to 22 are on screen; choosing entry 23 makes ListTop 1,
  // which puts the choice on the last row.
  if (state.FileIndex >= state.ListTop + rows) state.ListTop = state.FileIndex - rows + 1;
  // Pulls the list back when it would leave blank rows at its end. A list shorter than the screen
  // gives a negative difference, raised to 0 because std::clamp needs its low bound no greater
  // than its high one.
  state.ListTop = std::clamp(state.ListTop, 0, std::max(state.FileCount - rows, 0));
}

// A command on the list: the choice moves, Enter opens it.
CommandEffect ApplyListCommand(PagerState& state, Command command, const PagerMetrics& metrics) {
  // This is -1 for an empty list; MoveWithin and the Bottom case both raise it to 0, so the choice
  // rests at 0.
  const int last = state.FileCount - 1;
  // One less than the view, as the heading takes a row.
  const int page = std::max(metrics.ViewRows - 1, 1);
  CommandEffect effect = {false, false};
  switch (command) {
    case Command::LineDown: state.FileIndex = MoveWithin(state.FileIndex, 1, last); break;
    case Command::LineUp: state.FileIndex = MoveWithin(state.FileIndex, -1, last); break;
    case Command::WheelDown: state.FileIndex = MoveWithin(state.FileIndex, kWheelRows, last); break;
    case Command::WheelUp: state.FileIndex = MoveWithin(state.FileIndex, -kWheelRows, last); break;
    case Command::PageDown: state.FileIndex = MoveWithin(state.FileIndex, page, last); break;
    case Command::PageUp: state.FileIndex = MoveWithin(state.FileIndex, -page, last); break;
    case Command::Top: state.FileIndex = 0; break;
    case Command::Bottom: state.FileIndex = std::max(last, 0); break;
    case Command::Open:
      // On an empty list Enter does nothing and the list stays up.
      if (state.FileCount > 0) {
        state.Shown = Mode::Art;
        state.TopRow = 0;
        state.LeftColumn = 0;
        effect.IsFileChanged = true;
      }
      break;
    case Command::Help:
      state.Beneath = Mode::List;
      state.Shown = Mode::Help;
      break;
    case Command::Quit: state.IsQuit = true; break;
    default: break;
  }
  // Runs after every command, so the cases above may move FileIndex without caring about ListTop.
  FollowChoice(state, metrics.ViewRows);
  return effect;
}

// Makes file `index` the one shown, at its top (the loop reads it).
CommandEffect ChooseFile(PagerState& state, int index) {
  // The index is not checked here: the callers test it against the file count first. ListTop is
  // left behind, and is caught up when the list is next shown.
  state.FileIndex = index;
  state.TopRow = 0;
  state.LeftColumn = 0;
  return {true, false};
}

// A command on the art shown.
CommandEffect ApplyArtCommand(PagerState& state, Command command, const PagerMetrics& metrics) {
  const int lastTop = FindLastTopRow(metrics.ArtRows, metrics.ViewRows);
  // Art narrower than the view gives 0, so the sideways keys then leave it at the left edge.
  const int lastLeft = std::max(metrics.ArtColumns - metrics.ViewColumns, 0);
  const int page = std::max(metrics.ViewRows, 1);
  switch (command) {
    case Command::LineDown: state.TopRow = MoveWithin(state.TopRow, 1, lastTop); break;
    case Command::LineUp: state.TopRow = MoveWithin(state.TopRow, -1, lastTop); break;
    case Command::WheelDown: state.TopRow = MoveWithin(state.TopRow, kWheelRows, lastTop); break;
    case Command::WheelUp: state.TopRow = MoveWithin(state.TopRow, -kWheelRows, lastTop); break;
    case Command::PageDown: state.TopRow = MoveWithin(state.TopRow, page, lastTop); break;
    case Command::PageUp: state.TopRow = MoveWithin(state.TopRow, -page, lastTop); break;
    case Command::Top: state.TopRow = 0; break;
    case Command::Bottom: state.TopRow = lastTop; break;
    case Command::Left: state.LeftColumn = MoveWithin(state.LeftColumn, -kSidewaysColumns, lastLeft); break;
    case Command::Right: state.LeftColumn = MoveWithin(state.LeftColumn, kSidewaysColumns, lastLeft); break;
    case Command::NextFile:
      // There is no wrapping: on the last file the key changes nothing, and the file is not read
      // again.
      if (state.FileIndex + 1 < state.FileCount) return ChooseFile(state, state.FileIndex + 1);
      break;
    case Command::PreviousFile:
      if (state.FileIndex > 0) return ChooseFile(state, state.FileIndex - 1);
      break;
    case Command::Info:
    case Command::Help:
      state.Beneath = Mode::Art;
      state.Shown = command == Command::Info ? Mode::Info : Mode::Help;
      break;
    case Command::Quit:
    case Command::Back:
      // With a list, both keys return to it. Without one, Quit ends the pager and Back does
      // nothing.
      if (state.HasList) {
        state.Shown = Mode::List;
        // NextFile and PreviousFile may have carried FileIndex off the list's screen while the art
        // was shown.
        FollowChoice(state, metrics.ViewRows);
      } else if (command == Command::Quit) {
        state.IsQuit = true;
      }
      break;
    default: break;
  }
  return {false, false};
}

}  // namespace

// Art of 100 rows in a view of 24 gives 76, so the last screen is full; art of 10 rows gives 0. A
// view of 0 rows counts as 1.
int FindLastTopRow(int artRows, int viewRows) { return std::max(artRows - std::max(viewRows, 1), 0); }

PagerState StartState(int fileCount, bool hasList) {
  PagerState state = {};
  state.Shown = hasList ? Mode::List : Mode::Art;
  // Beneath starts as a real mode, so closing a panel has somewhere to return to.
  state.Beneath = state.Shown;
  state.HasList = hasList;
  state.FileCount = fileCount;
  return state;
}

Command FindCommand(const terminal::InputEvent& key) {
  if (key.Kind == terminal::InputKind::WheelDown) return Command::WheelDown;
  if (key.Kind == terminal::InputKind::WheelUp) return Command::WheelUp;
  if (key.Kind != terminal::InputKind::Key) return Command::None;
  // A key of one byte is an ordinary one; a key of two carries its scan code in the second. Any
  // other count leaves both values 0, which matches no row and ends as None.
  const uint8_t ascii = key.Count == 1 ? key.Bytes[0] : 0;
  const uint8_t scan = key.Count == 2 ? key.Bytes[1] : 0;
  for (const KeyBinding& binding : kKeyBindings) {
    if (binding.Ascii == ascii && binding.Scan == scan) return binding.Action;
  }
  return Command::None;
}

// The mode shown decides what a command means, so the same key can move the list's choice or
// scroll the art.
CommandEffect ApplyCommand(PagerState& state, Command command, const PagerMetrics& metrics) {
  switch (state.Shown) {
    case Mode::Info:
    case Mode::Help:
      // The panel stays until the next key, which only closes it.
      state.Shown = state.Beneath;
      // The command itself is dropped: q on a panel closes it and does not quit.
      return {false, false};
    case Mode::Playback:
      state.Shown = Mode::Art;
      // The view is fitted to the art's measures before the art is shown in full.
      ClampView(state, metrics);
      return {false, true};
    case Mode::List: return ApplyListCommand(state, command, metrics);
    case Mode::Art: return ApplyArtCommand(state, command, metrics);
  }
  return {false, false};
}

// Brings a view back in range when the art or the screen has changed size under it: TopRow 90 in
// art of 100 rows with a view of 40 becomes 60. The list is adjusted too, whatever mode is shown.
void ClampView(PagerState& state, const PagerMetrics& metrics) {
  state.TopRow = std::clamp(state.TopRow, 0, FindLastTopRow(metrics.ArtRows, metrics.ViewRows));
  state.LeftColumn = std::clamp(state.LeftColumn, 0, std::max(metrics.ArtColumns - metrics.ViewColumns, 0));
  FollowChoice(state, metrics.ViewRows);
}

}  // namespace pager
