// Real terminals' key sequences and what the PC keyboard would have given.
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_view_literals;

// Key bytes as the queue gets them; actions as these negative markers.
constexpr int kBreak = -1;
// The markers lie below zero because key bytes are uint8_t values widened to int, 0 to 255, so an
// action can never compare equal to a key in an expected list.
constexpr int kSuspend = -2;
constexpr int kWheelUp = -3;
constexpr int kWheelDown = -4;

// Appends what `keys` hold to `out`.
void AppendKeys(std::vector<int>& out, const terminal::InputEvent* decoded, size_t count) {
  // The order of events is kept, so one list can check keys and actions together: ESC followed by
  // Ctrl-C comes out as 27, then kBreak.
  for (size_t i = 0; i < count; ++i) {
    if (decoded[i].Kind == terminal::InputKind::Break) {
      out.push_back(kBreak);
    } else if (decoded[i].Kind == terminal::InputKind::Suspend) {
      out.push_back(kSuspend);
    } else if (decoded[i].Kind == terminal::InputKind::WheelUp) {
      out.push_back(kWheelUp);
    } else if (decoded[i].Kind == terminal::InputKind::WheelDown) {
      out.push_back(kWheelDown);
    } else {
      // A key adds as many ints as it has bytes: one for an ordinary key such as 'a', two for an
      // extended one such as Up, which is 0 and then 72. The boundary between keys is lost here,
      // so {0, 1, 0, 72} is two keystrokes.
      for (uint8_t j = 0; j < decoded[i].Count; ++j) out.push_back(decoded[i].Bytes[j]);
    }
  }
}

// Feeds `bytes` one at a time; returns every key completed.
std::vector<int> Feed(std::string_view bytes) {
  // The decoder keeps its state between calls and is not reset here. A test must call
  // ResetKeyDecoder first, or bytes left open by an earlier test would change what these bytes
  // mean.
  std::vector<int> out;
  terminal::InputEvent decoded[terminal::kMaxEventsPerByte];
  // The decoder's call is an argument, so it has filled `decoded` before AppendKeys reads it, and
  // the keys are copied out before the next byte reuses the array. The cast turns a byte such as
  // 0xC3 into 195 even where char is signed.
  for (char byte : bytes) AppendKeys(out, decoded, terminal::FeedKeyByte(static_cast<uint8_t>(byte), decoded));
  return out;
}

// What the timeout gives.
std::vector<int> Flush() {
  // The list stays empty both when nothing was open and when the open sequence is swallowed, so a
  // test that must tell these apart has to ask IsSequencePending before the flush.
  std::vector<int> out;
  terminal::InputEvent decoded[terminal::kMaxEventsPerByte];
  AppendKeys(out, decoded, terminal::FlushKeyDecoder(decoded));
  return out;
}

// One input and what it must give, shared by the table of whole keystrokes and by the test of
// broken sequences.
struct KeyCase {
  const char* Name;
  // A plain literal converted to a string_view ends at its first NUL, so Ctrl-Space needs the sv
  // suffix to have a length of 1. A hex escape also takes in every hex digit after it, so ESC
  // followed by a letter from a to f or by a digit must be written as two literals, as in Alt-a.
  std::string_view Bytes;
  // Written as AppendKeys gives them: {0, 72} for a scan code, {0x82} for a code page 437
  // character, a marker for an action, and an empty list for input that is swallowed.
  std::vector<int> Keys;
};

// One keystroke each.
const KeyCase kKeyCases[] = {
    // Ordinary keys
    {"letter", "a", {'a'}},
    {"Enter (CR)", "\r", {13}},
    {"Enter (LF)", "\n", {13}},
    {"Backspace (DEL)", "\x7f", {8}},
    {"Backspace (BS)", "\x08", {8}},
    {"Tab", "\t", {9}},
    {"Ctrl-A", "\x01", {1}},
    {"Ctrl-Space", "\x00"sv, {0, 3}},
    {"Ctrl-C", "\x03", {kBreak}},
    {"Ctrl-Z", "\x1a", {kSuspend}},
    // xterm and VTE, normal and application cursor mode
    {"Up", "\x1b[A", {0, 72}},
    {"Down", "\x1b[B", {0, 80}},
    {"Right", "\x1b[C", {0, 77}},
    {"Left", "\x1b[D", {0, 75}},
    {"Home", "\x1b[H", {0, 71}},
    {"End", "\x1b[F", {0, 79}},
    {"SS3 Up", "\x1bOA", {0, 72}},
    {"SS3 Left", "\x1bOD", {0, 75}},
    {"SS3 Home", "\x1bOH", {0, 71}},
    {"SS3 End", "\x1bOF", {0, 79}},
    {"F1", "\x1bOP", {0, 59}},
    {"F2", "\x1bOQ", {0, 60}},
    {"F3", "\x1bOR", {0, 61}},
    {"F4", "\x1bOS", {0, 62}},
    {"F5", "\x1b[15~", {0, 63}},
    {"F6", "\x1b[17~", {0, 64}},
    {"F7", "\x1b[18~", {0, 65}},
    {"F8", "\x1b[19~", {0, 66}},
    {"F9", "\x1b[20~", {0, 67}},
    {"F10", "\x1b[21~", {0, 68}},
    {"F11", "\x1b[23~", {0, 133}},
    {"F12", "\x1b[24~", {0, 134}},
    {"Insert", "\x1b[2~", {0, 82}},
    {"Delete", "\x1b[3~", {0, 83}},
    {"PgUp", "\x1b[5~", {0, 73}},
    {"PgDn", "\x1b[6~", {0, 81}},
    {"Shift-Tab", "\x1b[Z", {0, 15}},
    // tmux, screen, Linux console
    {"Home (tmux)", "\x1b[1~", {0, 71}},
    {"End (tmux)", "\x1b[4~", {0, 79}},
    {"Linux F1", "\x1b[[A", {0, 59}},
    {"Linux F3", "\x1b[[C", {0, 61}},
    {"Linux F5", "\x1b[[E", {0, 63}},
    // rxvt
    {"rxvt Home", "\x1b[7~", {0, 71}},
    {"rxvt End", "\x1b[8~", {0, 79}},
    {"rxvt F1", "\x1b[11~", {0, 59}},
    {"rxvt F4", "\x1b[14~", {0, 62}},
    {"rxvt Shift-Up", "\x1b[a", {0, 72}},
    {"rxvt Ctrl-Up", "\x1bOa", {0, 141}},
    {"rxvt Ctrl-Left", "\x1bOd", {0, 115}},
    {"rxvt Ctrl-PgUp", "\x1b[5^", {0, 132}},
    {"rxvt Shift-Insert", "\x1b[2$", {0, 82}},
    {"rxvt Ctrl-F1", "\x1b[11^", {0, 94}},
    {"rxvt Ctrl-Shift-Home", "\x1b[7@", {0, 119}},
    {"rxvt Alt-Up", "\x1b\x1b[A", {0, 152}},
    {"rxvt Alt-F1", "\x1b\x1bOP", {0, 104}},
    // xterm modifier parameters
    {"Shift-Up", "\x1b[1;2A", {0, 72}},
    {"Alt-Up", "\x1b[1;3A", {0, 152}},
    {"Ctrl-Up", "\x1b[1;5A", {0, 141}},
    {"Ctrl-Down", "\x1b[1;5B", {0, 145}},
    {"Ctrl-Right", "\x1b[1;5C", {0, 116}},
    {"Ctrl-Left", "\x1b[1;5D", {0, 115}},
    {"Ctrl-Shift-Up", "\x1b[1;6A", {0, 141}},
    {"Ctrl-Alt-Up", "\x1b[1;7A", {0, 152}},
    {"Meta-Left", "\x1b[1;9D", {0, 155}},
    {"Ctrl-Home", "\x1b[1;5H", {0, 119}},
    {"Ctrl-End", "\x1b[1;5F", {0, 117}},
    {"Alt-End", "\x1b[1;3F", {0, 159}},
    {"Ctrl-PgUp", "\x1b[5;5~", {0, 132}},
    {"Ctrl-PgDn", "\x1b[6;5~", {0, 118}},
    {"Alt-PgDn", "\x1b[6;3~", {0, 161}},
    {"Ctrl-Insert", "\x1b[2;5~", {0, 146}},
    {"Ctrl-Delete", "\x1b[3;5~", {0, 147}},
    {"Shift-Delete", "\x1b[3;2~", {0, 83}},
    {"Shift-F1", "\x1b[1;2P", {0, 84}},
    {"Ctrl-F1", "\x1b[1;5P", {0, 94}},
    {"Alt-F1", "\x1b[1;3P", {0, 104}},
    {"Shift-F1 (old xterm)", "\x1bO2P", {0, 84}},
    {"Shift-F5", "\x1b[15;2~", {0, 88}},
    {"Ctrl-F10", "\x1b[21;5~", {0, 103}},
    {"Alt-F11", "\x1b[23;3~", {0, 139}},
    {"Shift-F12", "\x1b[24;2~", {0, 136}},
    {"Ctrl-F12", "\x1b[24;5~", {0, 138}},
    // Keypad in application mode
    {"keypad Enter", "\x1bOM", {13}},
    {"keypad 0", "\x1bOp", {'0'}},
    {"keypad 9", "\x1bOy", {'9'}},
    {"keypad +", "\x1bOk", {'+'}},
    // Alt with an ordinary key: the PC's Alt scan codes
    {"Alt-a", "\x1b" "a", {0, 30}},
    {"Alt-A", "\x1b" "A", {0, 30}},
    {"Alt-z", "\x1bz", {0, 44}},
    {"Alt-1", "\x1b" "1", {0, 120}},
    {"Alt-0", "\x1b" "0", {0, 129}},
    {"Alt--", "\x1b-", {0, 130}},
    {"Alt-=", "\x1b=", {0, 131}},
    {"Alt-;", "\x1b;", {0, 39}},
    {"Alt-Space", "\x1b ", {' '}},
    {"Alt-Enter", "\x1b\r", {0, 28}},
    {"Alt-Backspace", "\x1b\x7f", {0, 14}},
    {"Alt-Tab", "\x1b\t", {0, 165}},
    // UTF-8 characters that code page 437 has, and some it lacks
    {"e acute", "\xc3\xa9", {0x82}},
    {"u diaeresis", "\xc3\xbc", {0x81}},
    {"pound", "\xc2\xa3", {0x9C}},
    {"one half", "\xc2\xbd", {0xAB}},
    {"light shade", "\xe2\x96\x91", {0xB0}},
    {"smiley", "\xe2\x98\xba", {0x01}},
    {"no-break space", "\xc2\xa0", {0xFF}},
    {"euro", "\xe2\x82\xac", {'?'}},
    {"emoji", "\xf0\x9f\x98\x80", {'?'}},
    {"CJK ideograph", "\xe4\xb8\xad", {'?'}},
    {"C1 control", "\xc2\x85", {'?'}},
    // Swallowed whole
    {"paste start", "\x1b[200~", {}},
    {"paste end", "\x1b[201~", {}},
    {"focus in", "\x1b[I", {}},
    {"focus out", "\x1b[O", {}},
    {"SGR mouse press", "\x1b[<0;12;7M", {}},
    {"SGR mouse release", "\x1b[<0;12;7m", {}},
    // The wheel in SGR reports: an action each, with Shift, Alt or Ctrl too; the sideways wheel is nothing
    {"SGR wheel up", "\x1b[<64;12;7M", {kWheelUp}},
    {"SGR wheel down", "\x1b[<65;1;1M", {kWheelDown}},
    {"SGR wheel down with Ctrl", "\x1b[<81;200;50M", {kWheelDown}},
    {"SGR wheel up, release form", "\x1b[<64;12;7m", {}},
    {"SGR sideways wheel", "\x1b[<66;12;7M", {}},
    {"SGR wheel, two numbers only", "\x1b[<64;12M", {}},
    {"SGR wheel, huge numbers", "\x1b[<65;99999;99999M", {kWheelDown}},
    {"X10 mouse", "\x1b[M !!", {}},
    {"X10 mouse, high bytes", "\x1b[M\xff\x1b\x03", {}},
    {"urxvt mouse", "\x1b[32;12;7M", {}},
    {"intermediate byte", "\x1b[1 q", {}},
    // Complete sequences of keys the PC lacks: one keystroke, 0 and scan code 0
    {"Menu", "\x1b[29~", {0, 0}},
    {"rxvt Shift-F3", "\x1b[25~", {0, 0}},
    {"unknown tilde key", "\x1b[99~", {0, 0}},
    {"unknown tilde key, modified", "\x1b[29;5~", {0, 0}},
    {"unknown rxvt Ctrl key", "\x1b[29^", {0, 0}},
    {"keypad Begin", "\x1b[E", {0, 0}},
    {"keypad Begin, application mode", "\x1bOE", {0, 0}},
    {"keypad Begin, modified", "\x1b[1;2E", {0, 0}},
    {"unknown letter", "\x1b[1;5X", {0, 0}},
    {"kitty key", "\x1b[97;5u", {0, 0}},
    {"modifyOtherKeys", "\x1b[27;5;97~", {0, 0}},
    {"unknown SS3", "\x1bOZ", {0, 0}},
    {"unknown Linux key", "\x1b[[Z", {0, 0}},
    {"sub-parameters", "\x1b[1:5A", {0, 0}},
    {"Alt with an unknown key", "\x1b\x1b[29~", {0, 0}},
};

// Each case is cut after every byte but its last. For Ctrl-Up, ESC [ 1 ; 5 A, the first five bytes
// must give nothing and leave the sequence pending, and the sixth must give 0 and 141.
TEST(KeyDecoderTest, SequencesGiveTheirKeysOnlyWhenComplete) {
  for (const KeyCase& testCase : kKeyCases) {
    // A reset for each case keeps a failure local: a sequence left open by one case cannot spoil
    // the next.
    terminal::ResetKeyDecoder();
    std::vector<int> out;
    terminal::InputEvent decoded[terminal::kMaxEventsPerByte];
    for (size_t i = 0; i < testCase.Bytes.size(); ++i) {
      // Bytes inside a sequence must not act on their own. In the X10 mouse case with high bytes,
      // the 0x1B and 0x03 after ESC [ M are part of the report, so they neither begin a sequence
      // nor break.
      const size_t count = terminal::FeedKeyByte(static_cast<uint8_t>(testCase.Bytes[i]), decoded);
      // A case of one byte is at its last byte at once, so it skips the checks for cuts and is
      // judged by its result alone.
      const bool isLast = i + 1 == testCase.Bytes.size();
      if (!isLast) {
        // Cut here by a read: nothing is given yet, and the rest is awaited.
        EXPECT_EQ(count, 0u) << testCase.Name << " after byte " << i;
        EXPECT_TRUE(terminal::IsSequencePending()) << testCase.Name << " after byte " << i;
      }
      // Events are added after every byte, not only the last, so a key given too early also shows
      // in the comparison below.
      AppendKeys(out, decoded, count);
    }
    EXPECT_EQ(out, testCase.Keys) << testCase.Name;
    EXPECT_FALSE(terminal::IsSequencePending()) << testCase.Name;
  }
}

// Without a reset between the cases, state left by one sequence would change how the next is read.
// This needs every entry of kKeyCases to be complete in itself: one that ended open would take the
// first bytes of its successor.
TEST(KeyDecoderTest, BackToBackSequencesStayApart) {
  terminal::ResetKeyDecoder();
  std::string stream;
  std::vector<int> expected;
  for (const KeyCase& testCase : kKeyCases) {
    // Appending a string_view goes by its length, so the NUL of Ctrl-Space stays in the stream.
    stream += testCase.Bytes;
    expected.insert(expected.end(), testCase.Keys.begin(), testCase.Keys.end());
  }
  EXPECT_EQ(Feed(stream), expected);
  EXPECT_FALSE(terminal::IsSequencePending());
}

TEST(KeyDecoderTest, AReadFedWholeGivesWhatItsBytesGiveOneByOne) {
  terminal::ResetKeyDecoder();
  // Every case back to back, with ESC then Ctrl-C (Esc and the break) and Ctrl-Z among them.
  std::string stream = "\x1b\x03" "a\x1a" "z";
  // ESC alone waits, so the 0x03 after it yields two events, Esc as 27 and then the break. The
  // 0x1A between the letters yields the suspend marker without disturbing either letter.
  std::vector<int> expected = {27, kBreak, 'a', kSuspend, 'z'};
  for (const KeyCase& testCase : kKeyCases) {
    stream += testCase.Bytes;
    expected.insert(expected.end(), testCase.Keys.begin(), testCase.Keys.end());
  }
  // Sized for the worst case, in which every byte completes the greatest number of events, since
  // the whole stream is decoded in one call with no chance to empty the array in between.
  std::vector<terminal::InputEvent> events(stream.size() * terminal::kMaxEventsPerByte);
  const size_t count =
      terminal::FeedKeyBytes(reinterpret_cast<const uint8_t*>(stream.data()), stream.size(), events.data());
  std::vector<int> out;
  // The expected list is built from the same table as in the test that feeds byte by byte, so both
  // ways of feeding must agree on keys, actions and their order.
  AppendKeys(out, events.data(), count);
  EXPECT_EQ(out, expected);
  EXPECT_FALSE(terminal::IsSequencePending());
}

// Kept apart from KeyCase because the keys here come from the flush alone: feeding the bytes must
// yield nothing.
struct TimeoutCase {
  const char* Name;
  std::string_view Bytes;
  std::vector<int> Keys;  // what the timeout gives
};

TEST(KeyDecoderTest, TimeoutEndsWhatIsOpen) {
  const TimeoutCase cases[] = {
      {"lone ESC is Esc", "\x1b", {27}},
      {"ESC ESC is Alt-Esc", "\x1b\x1b", {0, 1}},
      {"ESC [ is Alt-[", "\x1b[", {0, 26}},
      {"ESC O is Alt-O", "\x1bO", {0, 24}},
      {"cut-off CSI is swallowed", "\x1b[1;", {}},
      {"cut-off SS3 is swallowed", "\x1bO5", {}},
      {"cut-off Linux key is swallowed", "\x1b[[", {}},
      {"cut-off mouse report is swallowed", "\x1b[M!", {}},
      {"cut-off UTF-8 is dropped", "\xe2\x96", {}},
      {"nothing open", "", {}},
  };
  for (const TimeoutCase& testCase : cases) {
    terminal::ResetKeyDecoder();
    // The decoder has to hold back here, since more bytes could still turn the input into
    // something else: ESC may be the start of an arrow key, and ESC [ may be the start of nearly
    // any CSI sequence.
    EXPECT_EQ(Feed(testCase.Bytes), std::vector<int>{}) << testCase.Name;
    // How far the sequence got decides the result. ESC [ by itself can still be a keystroke,
    // Alt-[, and gives 0 and 26; with parameters after it, as in ESC [ 1 ;, it can only be a
    // cut-off sequence and gives nothing.
    EXPECT_EQ(Flush(), testCase.Keys) << testCase.Name;
    EXPECT_FALSE(terminal::IsSequencePending()) << testCase.Name;
    // The decoder starts afresh: no stray bytes of the old sequence.
    EXPECT_EQ(Feed("A"), std::vector<int>{'A'}) << testCase.Name;
  }
}

TEST(KeyDecoderTest, BrokenSequencesAreSwallowedAndTheBreakingByteCounts) {
  const KeyCase cases[] = {
      {"ESC inside CSI starts anew", "\x1b[1\x1b[A", {0, 72}},
      {"Ctrl-C inside CSI still breaks", "\x1b[1;\x03", {kBreak}},
      {"ESC then Ctrl-C", "\x1b\x03", {27, kBreak}},
      {"ESC then UTF-8", "\x1b\xc3\xa9", {27, 0x82}},
      {"Enter inside SS3", "\x1bO\r", {13}},
      {"UTF-8 broken by ASCII", "\xc3" "a", {'a'}},
      {"stray continuation byte", "\x80" "b", {'b'}},
      {"invalid lead byte", "\xff\xc0" "c", {'c'}},
      {"overlong UTF-8", "\xe0\x80\xaf", {}},
      {"three ESCs then Up", "\x1b\x1b\x1b[A", {0, 1, 0, 72}},
      {"pasted text between markers", "\x1b[200~hi\r\x1b[201~", {'h', 'i', 13}},
  };
  // The first byte that cannot continue a sequence ends it and is then read afresh. With three
  // ESCs before [A, the first two become Alt-Esc (0, 1) and the third begins a plain Up (0, 72),
  // although two ESCs before [A are Alt-Up.
  for (const KeyCase& testCase : cases) {
    terminal::ResetKeyDecoder();
    EXPECT_EQ(Feed(testCase.Bytes), testCase.Keys) << testCase.Name;
    // Bytes that are dropped, such as a stray continuation byte or the overlong form of '/', must
    // not leave the decoder waiting either.
    EXPECT_FALSE(terminal::IsSequencePending()) << testCase.Name;
  }
}

// There is one reset at the start only, so each overlong sequence must end at its own final byte
// for the next line to pass.
TEST(KeyDecoderTest, EndlessSequenceIsSwallowedWithBoundedState) {
  terminal::ResetKeyDecoder();
  // The A closes the sequence but must not count as Up: once too much has come in, the key is
  // dropped, yet the final byte is still recognised.
  EXPECT_EQ(Feed("\x1b[" + std::string(100000, '1') + "A"), std::vector<int>{});
  EXPECT_EQ(Feed("\x1b[" + std::string(100000, ';') + "~"), std::vector<int>{});
  // These 52 parameter characters are too many and give nothing, while the 14 of the next case are
  // still kept. There the modifier saturates at 9999; less xterm's offset of 1 that is 9998, which
  // has both the Alt bit (2) and the Ctrl bit (4), and Alt wins as it does for Ctrl-Alt-Up.
  EXPECT_EQ(Feed("\x1b[1;" + std::string(50, '9') + "A"), std::vector<int>{});
  // Within the length kept, a huge modifier saturates instead of overflowing: 9999 has the Alt bit.
  EXPECT_EQ(Feed("\x1b[1;" + std::string(12, '9') + "A"), (std::vector<int>{0, 152}));
  EXPECT_EQ(Feed("x"), std::vector<int>{'x'});
}

TEST(KeyDecoderTest, AnyByteStreamGivesWellFormedKeys) {
  // The fixed seed makes the stream the same on every run, so a failure can be repeated.
  std::mt19937 random(7);
  terminal::ResetKeyDecoder();
  terminal::InputEvent decoded[terminal::kMaxEventsPerByte];
  // Bytes of sequences mixed in, so that the deeper states are reached often.
  constexpr std::string_view kBytes = "\x1b\x1b[[O;0123456789~^$@ABCDHFPQRSZMabcd<?\x03\x1a\xc3\xe2\x96\x80\x00"sv;
  for (int i = 0; i < 200000; ++i) {
    // Half of the bytes are uniform over 0 to 255 and half come from kBytes, where ESC and [ are
    // listed twice and so are drawn more often. The sv suffix there keeps the closing NUL in the
    // pool.
    const uint8_t byte =
        random() % 2 == 0 ? static_cast<uint8_t>(random()) : static_cast<uint8_t>(kBytes[random() % kBytes.size()]);
    const size_t count = terminal::FeedKeyByte(byte, decoded);
    // Comes before the loop because the loop trusts `count` as its bound on `decoded`.
    ASSERT_LE(count, terminal::kMaxEventsPerByte);
    for (size_t k = 0; k < count; ++k) {
      if (decoded[k].Kind != terminal::InputKind::Key) continue;
      // A lone 0 would swallow the next key as its scan code.
      if (decoded[k].Count == 1) {
        ASSERT_NE(decoded[k].Bytes[0], 0);
      }
      if (decoded[k].Count == 2) {
        // Only the leading 0 is fixed. The second byte is left free, as 0 is valid there too: it
        // marks a key the PC lacks.
        ASSERT_EQ(decoded[k].Bytes[0], 0);
      }
      ASSERT_TRUE(decoded[k].Count == 1 || decoded[k].Count == 2);
    }
    // A timeout about once in 64 bytes cuts sequences at random depths. Its events are dropped, as
    // this test checks only those that bytes complete.
    if (random() % 64 == 0) terminal::FlushKeyDecoder(decoded);
  }
  // The stream may stop inside a sequence. Without this flush a pending ESC would turn the q below
  // into Alt-q, and an open mouse report would swallow it.
  terminal::FlushKeyDecoder(decoded);
  EXPECT_EQ(Feed("q"), std::vector<int>{'q'});
}

}  // namespace
