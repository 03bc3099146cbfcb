// The graphics query through the host seam, on the scripted host's virtual
// clock: an answer, answers in pieces, a garbled answer, none within the
// wait, and keys typed during it, which are kept in order for the program
// while no answer byte reaches them.
#include <gtest/gtest.h>

#include <string>

#include "host/terminal_query.h"
#include "terminal/graphics_query.h"
#include "tests/support/scripted_host.h"

namespace {

struct Arrival {
  int64_t DelayNs;  // after the query went out
  const char* Bytes;
};

struct QueryCase {
  const char* Name;
  std::vector<Arrival> Arrivals;
  bool IsComplete;
  bool HasSixel;
  bool HasKitty;
  std::string Keys;
  int64_t EndNs;  // when the query returned
};

TEST(AskTerminalAnswers, WaitsForTheAttributesAtMostTheWaitAndKeepsTheKeys) {
  const int64_t wait = terminal::kGraphicsWaitNs;
  const QueryCase kCases[] = {
      {"sixel at once", {{scripted::Ms(3), "\x1b[?63;1;2;4;6c"}}, true, true, false, "", scripted::Ms(3)},
      {"kitty, then the attributes later", {{scripted::Ms(2), "\x1b_Gi=31;OK\x1b\\"}, {scripted::Ms(9), "\x1b[?62;c"}},
       true, false, true, "", scripted::Ms(9)},
      {"the attributes in pieces", {{scripted::Ms(1), "\x1b[?6"}, {scripted::Ms(4), "2;4c"}}, true, true, false, "",
       scripted::Ms(4)},
      {"no answer: the whole wait, cells", {}, false, false, false, "", wait},
      {"a garbled answer: the whole wait", {{scripted::Ms(5), "\x1b[?62;4;x"}}, false, false, false, "", wait},
      {"keys before and after the answer",
       {{scripted::Ms(1), "j"}, {scripted::Ms(2), "\x1b[B"}, {scripted::Ms(6), "\x1b[?62;4ck"}}, true, true, false,
       "j\x1b[Bk", scripted::Ms(6)},
      {"keys and no answer", {{scripted::Ms(10), "q"}, {scripted::Ms(20), " "}}, false, false, false, "q ", wait},
      // What comes after the wait is the program's to read, through the filter that stays set up.
      {"an answer after the wait", {{wait + scripted::Ms(50), "\x1b[?62;4c"}}, false, false, false, "", wait},
  };
  for (const QueryCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    // The terminal's answers come as the case types them, the query sent at 0.
    scripted::SetTerminalAnswer("");
    for (const Arrival& arrival : c.Arrivals) scripted::Type(scripted::At(arrival.DelayNs), arrival.Bytes);
    terminal::AnswerFilter filter = terminal::MakeAnswerFilter();
    uint8_t keys[host::kMaxQueryKeyBytes];
    size_t keyCount = 0;
    uint32_t events = 0;
    int64_t endNs = 0;
    bool isStarted = false;
    const scripted::RunResult result = scripted::RunProgram([&] {
      host::TerminalInfo info;
      isStarted = host::StartHost(info);
      host::AskTerminalAnswers(terminal::kGraphicsQuery, sizeof terminal::kGraphicsQuery - 1, terminal::kGraphicsWaitNs,
                               filter, keys, sizeof keys, keyCount, events);
      endNs = host::NowNs();
    });
    ASSERT_TRUE(isStarted);
    EXPECT_EQ(result.End, scripted::RunEnd::Returned);
    const terminal::TerminalAnswers& answers = filter.Answers;
    EXPECT_EQ(answers.IsComplete, c.IsComplete);
    EXPECT_EQ(answers.HasSixel, c.HasSixel);
    EXPECT_EQ(answers.HasKitty, c.HasKitty);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(keys), keyCount), c.Keys);
    EXPECT_EQ(endNs, c.EndNs);
    EXPECT_TRUE(scripted::Frames().empty());
    EXPECT_EQ(scripted::Queries(), std::vector<std::string>{terminal::kGraphicsQuery});
  }
}

}  // namespace
