// An entry that opens for the check but not for reading ends the viewer
// through the run-time error report. The second open is refused from outside
// with a fanotify permission watch, which needs root.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "viewer/viewer.h"
#include "viewer_test_util.h"

namespace {

using namespace viewertest;

// Answers open-permission events on one file: the first is allowed, every
// later one denied, until `isDone`.
void RefuseLaterOpens(int watch, std::atomic<bool>& isDone) {
  int opens = 0;
  while (!isDone) {
    pollfd ready{watch, POLLIN, 0};
    if (poll(&ready, 1, 20) <= 0) continue;
    alignas(fanotify_event_metadata) char buffer[4096];
    const ssize_t length = read(watch, buffer, sizeof buffer);
    auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
    for (ssize_t left = length; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
      fanotify_response response{event->fd, ++opens == 1 ? static_cast<uint32_t>(FAN_ALLOW)
                                                         : static_cast<uint32_t>(FAN_DENY)};
      if (write(watch, &response, sizeof response) < 0) break;
      close(event->fd);
    }
  }
}

TEST(ViewerOpenFailure, SecondOpenEndsThroughTheReport) {
  const CurrentTempFolder dir;
  WriteFile("only.scr", FullScreenImage('o', 0x07));
  const int watch = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
  if (watch < 0 || fanotify_mark(watch, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, "only.scr") != 0) {
    if (watch >= 0) close(watch);
    GTEST_SKIP() << "fanotify permission events need root and kernel support";
  }
  std::atomic<bool> isDone = false;
  std::thread refuser(RefuseLaterOpens, watch, std::ref(isDone));

  TypeKeysEverySecond(2);
  const scripted::RunResult result = scripted::RunProgram(viewer::RunViewer);
  isDone = true;
  refuser.join();
  close(watch);

  EXPECT_EQ(result.End, scripted::RunEnd::Exited);
  EXPECT_EQ(result.ExitCode, 5);
  EXPECT_EQ(result.EndNs, 0) << "no key was waited for";
  EXPECT_TRUE(scripted::IsRestoredBeforeOutput());
  EXPECT_EQ(scripted::StandardOutput().substr(0, 21), "Runtime error 005 at ");
  EXPECT_EQ(scripted::StandardOutput().size(), 32u) << scripted::StandardOutput();
  // The frame was painted, without any of the texts.
  EXPECT_EQ(scripted::CharacterAt(7, 19), 0xC9);
  EXPECT_EQ(scripted::CharacterAt(10, 39), ' ');
}

}  // namespace
