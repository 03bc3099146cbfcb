// Terminal key bytes to input events: a small state machine over the byte
// stream, with fixed-size state, so any stream is safe to feed.
//
// Sequences covered: xterm and VTE (CSI and SS3 forms, "1;m" modifier
// parameters), tmux and screen (CSI n ~), rxvt (CSI n ~, n ^, n $, n @,
// CSI a-d, SS3 a-d), the Linux console (CSI [ A-E). Modified keys give the
// PC's Shift, Ctrl or Alt scan code where the PC has one (Alt wins over
// Ctrl, Ctrl over Shift) and the plain scan code where it has none. Alt with
// an ordinary key (ESC then the key) gives the PC's Alt scan code.
#include "terminal/key_decoder.h"

#include "pcscreen/cp437.h"

namespace terminal {
namespace {

enum class Phase : uint8_t {
  Ground,         // no sequence open
  Escape,         // ESC seen
  Csi,            // ESC [ and its parameter bytes so far
  LinuxFunction,  // ESC [ [: the Linux console's F1-F5 letter follows
  Ss3,            // ESC O and its parameter bytes so far
  MouseReport,    // ESC [ M: the three raw bytes of an X10 mouse report follow
  Utf8,           // the first bytes of a UTF-8 character
};

// Parameter bytes kept of one sequence; the keys need at most "24;16".
// A longer sequence is still read to its end, then swallowed.
constexpr size_t kMaxParamBytes = 16;
constexpr int kMaxParamValue = 9999;  // larger numbers saturate, no key uses them
constexpr uint8_t kMouseReportBytes = 3;

struct DecoderState {
  Phase Step;
  bool IsAltPrefix;  // ESC ESC: the key that follows was typed with Alt
  uint8_t Params[kMaxParamBytes];
  uint8_t ParamCount;
  bool IsOverlong;  // more parameter bytes came than are kept
  bool IsForeign;   // a byte no key sends (private marker, intermediate): swallow at the end
  uint8_t Utf8Bytes[4];
  uint8_t Utf8Count;
  uint8_t Utf8Length;
  uint8_t MouseBytesLeft;
};

DecoderState State = {};

enum class ExtendedKey : uint8_t {
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

enum class Modifier : uint8_t { None, Shift, Ctrl, Alt };

// The PC's scan codes of a key, alone and with each modifier.
struct ScanCodes {
  uint8_t Plain;
  uint8_t Shift;
  uint8_t Ctrl;
  uint8_t Alt;
};

// Indexed by ExtendedKey. The PC gives Shift with the cursor keys no code of
// its own, so Shift there is the plain code.
constexpr ScanCodes kScanCodes[] = {
    {72, 72, 141, 152},  // Up
    {80, 80, 145, 160},  // Down
    {75, 75, 115, 155},  // Left
    {77, 77, 116, 157},  // Right
    {71, 71, 119, 151},  // Home
    {79, 79, 117, 159},  // End
    {73, 73, 132, 153},  // PgUp
    {81, 81, 118, 161},  // PgDn
    {82, 82, 146, 162},  // Ins
    {83, 83, 147, 163},  // Del
    {59, 84, 94, 104},   // F1 ... F10: Shift 84-93, Ctrl 94-103, Alt 104-113
    {60, 85, 95, 105},
    {61, 86, 96, 106},
    {62, 87, 97, 107},
    {63, 88, 98, 108},
    {64, 89, 99, 109},
    {65, 90, 100, 110},
    {66, 91, 101, 111},
    {67, 92, 102, 112},
    {68, 93, 103, 113},
    {133, 135, 137, 139},  // F11
    {134, 136, 138, 140},  // F12
};

// A key sent as CSI number ~ (and rxvt's ^ $ @ in place of ~).
struct NumberedKey {
  int Number;
  ExtendedKey Key;
};
constexpr NumberedKey kNumberedKeys[] = {
    // xterm, VTE, tmux, screen, Linux console: the editing keys
    {1, ExtendedKey::Home},
    {2, ExtendedKey::Insert},
    {3, ExtendedKey::Delete},
    {4, ExtendedKey::End},
    {5, ExtendedKey::PageUp},
    {6, ExtendedKey::PageDown},
    // rxvt's Home and End
    {7, ExtendedKey::Home},
    {8, ExtendedKey::End},
    // rxvt and old xterm: F1-F5
    {11, ExtendedKey::F1},
    {12, ExtendedKey::F2},
    {13, ExtendedKey::F3},
    {14, ExtendedKey::F4},
    {15, ExtendedKey::F5},
    // all of them: F6-F12, with gaps where the VT220 had its own keys
    {17, ExtendedKey::F6},
    {18, ExtendedKey::F7},
    {19, ExtendedKey::F8},
    {20, ExtendedKey::F9},
    {21, ExtendedKey::F10},
    {23, ExtendedKey::F11},
    {24, ExtendedKey::F12},
};

// A key sent as CSI or SS3 and one letter, with the modifier the letter
// itself implies after each of the two.
struct LetterKey {
  char Final;
  ExtendedKey Key;
  Modifier AfterCsi;
  Modifier AfterSs3;
};
constexpr LetterKey kLetterKeys[] = {
    // xterm, VTE, tmux: cursor keys, Home, End (SS3 in application cursor
    // mode and VTE's Home and End); F1-F4 as SS3, or CSI when modified
    {'A', ExtendedKey::Up, Modifier::None, Modifier::None},
    {'B', ExtendedKey::Down, Modifier::None, Modifier::None},
    {'C', ExtendedKey::Right, Modifier::None, Modifier::None},
    {'D', ExtendedKey::Left, Modifier::None, Modifier::None},
    {'H', ExtendedKey::Home, Modifier::None, Modifier::None},
    {'F', ExtendedKey::End, Modifier::None, Modifier::None},
    {'P', ExtendedKey::F1, Modifier::None, Modifier::None},
    {'Q', ExtendedKey::F2, Modifier::None, Modifier::None},
    {'R', ExtendedKey::F3, Modifier::None, Modifier::None},
    {'S', ExtendedKey::F4, Modifier::None, Modifier::None},
    // rxvt: Shift with the cursor keys after CSI, Ctrl after SS3
    {'a', ExtendedKey::Up, Modifier::Shift, Modifier::Ctrl},
    {'b', ExtendedKey::Down, Modifier::Shift, Modifier::Ctrl},
    {'c', ExtendedKey::Right, Modifier::Shift, Modifier::Ctrl},
    {'d', ExtendedKey::Left, Modifier::Shift, Modifier::Ctrl},
};

// Keypad keys in application keypad mode (SS3 and a letter): the character each one types.
struct KeypadKey {
  char Final;
  uint8_t Ascii;
};
constexpr KeypadKey kKeypadKeys[] = {
    {'M', 13},  // Enter
    {'X', '='},
    // * + , - . /
    {'j', '*'},
    {'k', '+'},
    {'l', ','},
    {'m', '-'},
    {'n', '.'},
    {'o', '/'},
    // 0-9
    {'p', '0'},
    {'q', '1'},
    {'r', '2'},
    {'s', '3'},
    {'t', '4'},
    {'u', '5'},
    {'v', '6'},
    {'w', '7'},
    {'x', '8'},
    {'y', '9'},
};

// The PC's Alt scan code for each printable ASCII character (0x20-0x7E), by
// the key of a US keyboard that types it; 0 means the character itself
// (Alt with the space bar gives a space).
constexpr uint8_t kAltScanCodes[95] = {
    // 0x20-0x2F:  space ! " # $ % & ' ( ) * + , - . /
    0, 120, 40, 122, 123, 124, 126, 40, 128, 129, 127, 131, 51, 130, 52, 53,
    // 0x30-0x3F: 0-9 : ; < = > ?
    129, 120, 121, 122, 123, 124, 125, 126, 127, 128, 39, 39, 51, 131, 52, 53,
    // 0x40-0x4F: @ A-O
    121, 30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24,
    // 0x50-0x5F: P-Z [ \ ] ^ _
    25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, 26, 43, 27, 125, 130,
    // 0x60-0x6F: ` a-o
    41, 30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24,
    // 0x70-0x7E: p-z { | } ~
    25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, 26, 43, 27, 41,
};

constexpr uint8_t kAltEscapeScanCode = 1;
constexpr uint8_t kAltBackspaceScanCode = 14;
constexpr uint8_t kAltEnterScanCode = 28;
constexpr uint8_t kAltTabScanCode = 165;
constexpr uint8_t kShiftTabScanCode = 15;
constexpr uint8_t kCtrlAtScanCode = 3;  // Ctrl-@ (Ctrl-Space): the PC's 0 is always a prefix
// A key the terminal sends as a complete sequence that no PC key matches
// (Menu, keypad Begin, keys with kitty's or modifyOtherKeys' codes): still a
// keystroke, as 0 and a scan code no PC key has, so that it advances a wait.
constexpr uint8_t kUnknownKeyScanCode = 0;
// What a character that code page 437 lacks types, as a code page conversion gives it.
constexpr uint8_t kUnmappedCharacterKey = '?';

constexpr uint8_t kTerminalEscape = 0x1B;  // ESC: the Esc key, and the start of the terminal's sequences
constexpr uint8_t kBackspaceKey = 8;
constexpr uint8_t kEnterKey = 13;

// Events completed by the byte being fed.
struct EventList {
  InputEvent* Events;
  size_t Count;
};

// Adds an ordinary key.
void AddKey(EventList& list, uint8_t byte) { list.Events[list.Count++] = {InputKind::Key, 1, {byte, 0}}; }

// Adds an extended key: 0, then its scan code.
void AddExtendedKey(EventList& list, uint8_t scanCode) {
  list.Events[list.Count++] = {InputKind::Key, 2, {0, scanCode}};
}

// Adds an event that is no keystroke.
void AddEvent(EventList& list, InputKind kind) { list.Events[list.Count++] = {kind, 0, {0, 0}}; }

// Adds `key` with `modifier`.
void AddModifiedKey(EventList& list, ExtendedKey key, Modifier modifier) {
  const ScanCodes& codes = kScanCodes[static_cast<int>(key)];
  const uint8_t byModifier[] = {codes.Plain, codes.Shift, codes.Ctrl, codes.Alt};
  AddExtendedKey(list, byModifier[static_cast<int>(modifier)]);
}

// Adds the key Alt with printable character `byte` gives.
void AddAltKey(EventList& list, uint8_t byte) {
  const uint8_t scanCode = kAltScanCodes[byte - 0x20];
  if (scanCode == 0) {
    AddKey(list, byte);
  } else {
    AddExtendedKey(list, scanCode);
  }
}

// Adds the key of an ESC that no sequence follows: Esc, or Alt with Esc after ESC ESC.
void AddLoneEscape(EventList& list) {
  if (State.IsAltPrefix) {
    AddExtendedKey(list, kAltEscapeScanCode);
  } else {
    AddKey(list, kTerminalEscape);
  }
}

// The modifier of an xterm modifier parameter (1 + Shift 1, Alt 2, Ctrl 4, Meta 8).
Modifier FindModifier(int parameter) {
  if (parameter < 2) return Modifier::None;
  const int bits = (parameter - 1) & 0x0F;
  if ((bits & (2 | 8)) != 0) return Modifier::Alt;
  if ((bits & 4) != 0) return Modifier::Ctrl;
  if ((bits & 1) != 0) return Modifier::Shift;
  return Modifier::None;
}

// The stronger of two modifiers, as the PC's keyboard ranks them.
Modifier CombineModifiers(Modifier first, Modifier second) { return first > second ? first : second; }

// Starts a new sequence of kind `step`.
void OpenSequence(Phase step) {
  State.Step = step;
  State.ParamCount = 0;
  State.IsOverlong = false;
  State.IsForeign = false;
}

// Keeps one parameter byte, or notes that the sequence is too long to be a key.
void KeepParamByte(uint8_t byte) {
  if (State.ParamCount < kMaxParamBytes) {
    State.Params[State.ParamCount++] = byte;
  } else {
    State.IsOverlong = true;
  }
}

// Reads the kept parameters as up to two numbers separated by ';' (an empty
// one counts as 0); returns how many, or -1 when they are not of that form.
int ReadParams(int& first, int& second) {
  int values[2] = {0, 0};
  int count = 0;
  for (uint8_t i = 0; i < State.ParamCount; ++i) {
    const uint8_t byte = State.Params[i];
    if (count == 0) count = 1;
    if (byte == ';') {
      if (count == 2) return -1;
      count = 2;
    } else if (byte >= '0' && byte <= '9') {
      int& value = values[count - 1];
      value = value * 10 + (byte - '0');
      if (value > kMaxParamValue) value = kMaxParamValue;
    } else {
      return -1;  // ':' sub-parameters and private markers belong to no key
    }
  }
  first = values[0];
  second = values[1];
  return count;
}

// The modifier that the parameters of a letter key give: "1;m", or a lone "m".
bool FindLetterModifier(Modifier& modifier) {
  int first = 0;
  int second = 0;
  const int count = ReadParams(first, second);
  if (count < 0) return false;
  modifier = FindModifier(count == 2 ? second : first);
  return true;
}

// Adds the key of a letter final after CSI (`isCsi`) or SS3, if any.
void AddLetterKey(EventList& list, uint8_t final, bool isCsi) {
  Modifier modifier = Modifier::None;
  if (!FindLetterModifier(modifier)) return;
  if (State.IsAltPrefix) modifier = Modifier::Alt;
  for (const LetterKey& entry : kLetterKeys) {
    if (entry.Final == final) {
      AddModifiedKey(list, entry.Key, CombineModifiers(modifier, isCsi ? entry.AfterCsi : entry.AfterSs3));
      return;
    }
  }
}

// Adds the key of CSI number ~ (or rxvt's ^ $ @ finals, which carry the modifier themselves).
void AddNumberedKey(EventList& list, uint8_t final) {
  int number = 0;
  int parameter = 0;
  const int count = ReadParams(number, parameter);
  if (count < 1) return;
  Modifier modifier = FindModifier(parameter);
  if (final == '^' || final == '@') modifier = CombineModifiers(modifier, Modifier::Ctrl);
  if (final == '$') modifier = CombineModifiers(modifier, Modifier::Shift);
  if (State.IsAltPrefix) modifier = Modifier::Alt;
  for (const NumberedKey& entry : kNumberedKeys) {
    if (entry.Number == number) {
      AddModifiedKey(list, entry.Key, modifier);
      return;
    }
  }
}

// Whether a complete CSI sequence is a terminal's report rather than a key:
// focus in and out, an urxvt mouse report (three numbers and M), the
// bracketed-paste markers. Reports with a private marker are swallowed earlier.
bool IsReportSequence(uint8_t final) {
  int first = 0;
  int second = 0;
  if ((final == 'I' || final == 'O') && State.ParamCount == 0) return true;
  const int count = ReadParams(first, second);
  if (final == '~' && count == 1 && (first == 200 || first == 201)) return true;
  if (final != 'M') return false;
  int semicolons = 0;
  for (uint8_t i = 0; i < State.ParamCount; ++i) semicolons += State.Params[i] == ';' ? 1 : 0;
  return semicolons == 2;
}

// The wheel event of an SGR mouse report (CSI < button ; column ; row M),
// or Key when the report is another button, a release or malformed. Button
// codes 64 and 65 are the wheel, with modifiers in bits 2-4; 66 and 67, the
// sideways wheel, are left out.
InputKind FindWheelEvent(uint8_t final) {
  if (final != 'M' || State.IsOverlong || State.ParamCount < 2 || State.Params[0] != '<') return InputKind::Key;
  int values[3] = {0, 0, 0};
  int count = 1;
  for (uint8_t i = 1; i < State.ParamCount; ++i) {
    const uint8_t byte = State.Params[i];
    if (byte == ';' && count < 3) {
      ++count;
    } else if (byte >= '0' && byte <= '9') {
      int& value = values[count - 1];
      value = value * 10 + (byte - '0');
      if (value > kMaxParamValue) value = kMaxParamValue;
    } else {
      return InputKind::Key;
    }
  }
  if (count != 3) return InputKind::Key;
  const int button = values[0] & ~(4 | 8 | 16);
  if (button == 64) return InputKind::WheelUp;
  if (button == 65) return InputKind::WheelDown;
  return InputKind::Key;
}

// Ends a CSI sequence with its final byte.
void FinishCsi(EventList& list, uint8_t final) {
  State.Step = Phase::Ground;
  const InputKind wheel = FindWheelEvent(final);
  if (wheel != InputKind::Key) {
    AddEvent(list, wheel);
    return;
  }
  if (State.IsOverlong || State.IsForeign) return;
  if (final == 'M' && State.ParamCount == 0) {
    // An X10 mouse report: its three bytes may be anything, so read them blind.
    State.Step = Phase::MouseReport;
    State.MouseBytesLeft = kMouseReportBytes;
    return;
  }
  if (IsReportSequence(final)) return;
  const size_t countBefore = list.Count;
  if (final == 'Z' && State.ParamCount == 0) {
    AddExtendedKey(list, kShiftTabScanCode);
  } else if (final == '~' || final == '^' || final == '$' || final == '@') {
    AddNumberedKey(list, final);
  } else {
    AddLetterKey(list, final, true);
  }
  if (list.Count == countBefore) AddExtendedKey(list, kUnknownKeyScanCode);
}

// Ends an SS3 sequence with its final byte.
void FinishSs3(EventList& list, uint8_t final) {
  State.Step = Phase::Ground;
  if (State.IsOverlong || State.IsForeign) return;
  if (State.ParamCount == 0) {
    for (const KeypadKey& entry : kKeypadKeys) {
      if (entry.Final == final) {
        AddKey(list, entry.Ascii);
        return;
      }
    }
  }
  const size_t countBefore = list.Count;
  AddLetterKey(list, final, false);
  if (list.Count == countBefore) AddExtendedKey(list, kUnknownKeyScanCode);
}

void FeedGroundByte(EventList& list, uint8_t byte);

// Ends the open sequence as malformed (swallowed) and reads `byte` afresh.
void AbandonSequence(EventList& list, uint8_t byte) {
  State.Step = Phase::Ground;
  FeedGroundByte(list, byte);
}

// The length of the UTF-8 character that `lead` begins, or 0 when it begins none.
uint8_t FindUtf8Length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// A byte with no sequence open.
void FeedGroundByte(EventList& list, uint8_t byte) {
  switch (byte) {
    case kTerminalEscape:
      State.Step = Phase::Escape;
      State.IsAltPrefix = false;
      return;
    case 0x03:
      AddEvent(list, InputKind::Break);
      return;
    case 0x1A:
      AddEvent(list, InputKind::Suspend);
      return;
    case 0x00:
      AddExtendedKey(list, kCtrlAtScanCode);
      return;
    case 0x08:
    case 0x7F:
      AddKey(list, kBackspaceKey);
      return;
    case '\r':
    case '\n':
      AddKey(list, kEnterKey);
      return;
    default:
      break;
  }
  if (byte < 0x80) {
    AddKey(list, byte);  // printable ASCII and the Ctrl-letter codes, as the PC gives them
    return;
  }
  State.Utf8Length = FindUtf8Length(byte);
  if (State.Utf8Length == 0) return;  // a stray continuation byte or an invalid lead: dropped
  State.Step = Phase::Utf8;
  State.Utf8Bytes[0] = byte;
  State.Utf8Count = 1;
}

// A byte after ESC.
void FeedEscapeByte(EventList& list, uint8_t byte) {
  if (byte == '[') {
    OpenSequence(Phase::Csi);
  } else if (byte == 'O') {
    OpenSequence(Phase::Ss3);
  } else if (byte == kTerminalEscape && !State.IsAltPrefix) {
    State.IsAltPrefix = true;  // rxvt and xterm's metaSendsEscape put ESC before an Alt key's own bytes
  } else if (byte >= 0x20 && byte <= 0x7E) {
    State.Step = Phase::Ground;
    AddAltKey(list, byte);
  } else if (byte == '\r' || byte == '\n') {
    State.Step = Phase::Ground;
    AddExtendedKey(list, kAltEnterScanCode);
  } else if (byte == 0x7F || byte == 0x08) {
    State.Step = Phase::Ground;
    AddExtendedKey(list, kAltBackspaceScanCode);
  } else if (byte == '\t') {
    State.Step = Phase::Ground;
    AddExtendedKey(list, kAltTabScanCode);
  } else {
    // ESC, then a byte that no Alt key sends: Esc on its own, and the byte afresh.
    AddLoneEscape(list);
    AbandonSequence(list, byte);
  }
}

// A byte of a CSI or SS3 sequence; `isCsi` tells which.
void FeedSequenceByte(EventList& list, uint8_t byte, bool isCsi) {
  if (byte >= 0x30 && byte <= 0x3F) {
    // Private markers (< = > ?) only start replies and reports, never a key.
    const bool isPrivateMarker = byte >= 0x3C;
    if (isPrivateMarker) State.IsForeign = true;
    KeepParamByte(byte);
  } else if (isCsi && byte == '[' && State.ParamCount == 0) {
    State.Step = Phase::LinuxFunction;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    if (isCsi) {
      FinishCsi(list, byte);
    } else {
      FinishSs3(list, byte);
    }
  } else if (isCsi && byte == '$' && State.ParamCount > 0 && !State.IsForeign) {
    FinishCsi(list, byte);  // rxvt ends Shift with an editing key with '$', which is no final byte
  } else if (byte >= 0x20 && byte <= 0x2F) {
    State.IsForeign = true;  // intermediate bytes: no key has them
  } else {
    AbandonSequence(list, byte);  // a control or non-ASCII byte cannot be inside a sequence
  }
}

// The letter after ESC [ [.
void FeedLinuxFunctionByte(EventList& list, uint8_t byte) {
  if (byte >= 'A' && byte <= 'E') {
    State.Step = Phase::Ground;
    const ExtendedKey key = static_cast<ExtendedKey>(static_cast<int>(ExtendedKey::F1) + (byte - 'A'));
    AddModifiedKey(list, key, State.IsAltPrefix ? Modifier::Alt : Modifier::None);
  } else if (byte >= 0x20 && byte <= 0x7E) {
    State.Step = Phase::Ground;
    AddExtendedKey(list, kUnknownKeyScanCode);
  } else {
    AbandonSequence(list, byte);
  }
}

// A byte that should continue a UTF-8 character.
void FeedUtf8Byte(EventList& list, uint8_t byte) {
  if ((byte & 0xC0) != 0x80) {
    AbandonSequence(list, byte);  // the character broke off: its first bytes are dropped
    return;
  }
  State.Utf8Bytes[State.Utf8Count++] = byte;
  if (State.Utf8Count < State.Utf8Length) return;
  State.Step = Phase::Ground;
  char32_t codePoint = 0;
  if (pcscreen::DecodeUtf8(State.Utf8Bytes, State.Utf8Count, codePoint) == 0) return;
  const int code = pcscreen::CodeOfGlyph(codePoint);
  AddKey(list, code > 0 ? static_cast<uint8_t>(code) : kUnmappedCharacterKey);
}

}  // namespace

void ResetKeyDecoder() { State = {}; }

size_t FeedKeyByte(uint8_t byte, InputEvent* events) {
  EventList list = {events, 0};
  switch (State.Step) {
    case Phase::Ground:
      FeedGroundByte(list, byte);
      break;
    case Phase::Escape:
      FeedEscapeByte(list, byte);
      break;
    case Phase::Csi:
      FeedSequenceByte(list, byte, true);
      break;
    case Phase::Ss3:
      FeedSequenceByte(list, byte, false);
      break;
    case Phase::LinuxFunction:
      FeedLinuxFunctionByte(list, byte);
      break;
    case Phase::MouseReport:
      if (--State.MouseBytesLeft == 0) State.Step = Phase::Ground;
      break;
    case Phase::Utf8:
      FeedUtf8Byte(list, byte);
      break;
  }
  return list.Count;
}

size_t FeedKeyBytes(const uint8_t* bytes, size_t count, InputEvent* events) {
  size_t eventCount = 0;
  for (size_t i = 0; i < count; ++i) eventCount += FeedKeyByte(bytes[i], events + eventCount);
  return eventCount;
}

bool IsSequencePending() { return State.Step != Phase::Ground; }

size_t FlushKeyDecoder(InputEvent* events) {
  EventList list = {events, 0};
  const bool isBare = State.ParamCount == 0 && !State.IsForeign;
  switch (State.Step) {
    case Phase::Escape:
      AddLoneEscape(list);
      break;
    case Phase::Csi:
      // ESC [ and nothing more is Alt with '['; a sequence cut off inside is swallowed.
      if (isBare) AddAltKey(list, '[');
      break;
    case Phase::Ss3:
      if (isBare) AddAltKey(list, 'O');
      break;
    default:
      break;  // a cut-off Linux function key, mouse report or UTF-8 character is dropped
  }
  State.Step = Phase::Ground;
  State.IsAltPrefix = false;
  return list.Count;
}

}  // namespace terminal
