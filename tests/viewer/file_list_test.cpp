// Collecting the viewer's list from directory searches in real directories.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include "console/console.h"
#include "viewer/file_list.h"
#include "viewer_test_util.h"

namespace {

using namespace viewertest;

struct FileListTest : ::testing::Test {
  CurrentTempFolder Dir;
};

// The list as the last scan routine left it.
std::vector<std::string> ListedNames;

void RememberList() {
  ListedNames.clear();
  for (int16_t n = 1; n <= viewer::FileCount(); ++n) ListedNames.push_back(viewer::FileEntry(n));
}

TEST(IsAcceptedEntry, Table) {
  struct Case { uint8_t attribute; uint8_t mask; bool isAccepted; };
  const Case cases[] = {
      {0x00, 0x3F, true},  {0x00, 0x10, false}, {0x00, 0x00, true},  {0x00, 0x30, true},
      {0x20, 0x3F, true},  {0x21, 0x10, false}, {0x06, 0x00, false}, {0x01, 0x00, false},
      {0x10, 0x3F, true},  {0x10, 0x10, true},  {0x10, 0x00, false}, {0x12, 0x10, true},
      {0x30, 0x3F, true},  {0x40, 0x3F, false}, {0xC0, 0x3F, false}, {0x80, 0x10, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(viewer::IsAcceptedEntry(c.attribute, c.mask), c.isAccepted)
        << "attribute " << int(c.attribute) << " mask " << int(c.mask);
  }
}

TEST_F(FileListTest, AppendingScanGoesBehindTheFirst) {
  for (const char* name : {"c.scr", "a.scr", "b.scr", "e.blk", "d.blk"}) WriteFile(name, {1});
  scripted::RunProgram([] {
    console::StartConsole();
    viewer::ScanDirectory("*.scr", 63, false);
    viewer::ScanDirectory("*.blk", 63, true);
    RememberList();
  });
  EXPECT_EQ(ListedNames, (std::vector<std::string>{"A.SCR", "B.SCR", "C.SCR", "D.BLK", "E.BLK"}));
  // Written twice at the same place, so it shows once.
  EXPECT_EQ(scripted::ScreenRows()[0].substr(0, 19), " Reading Directory ");
  EXPECT_EQ(scripted::ScreenRows()[0].find("Reading", 2), std::string::npos);
}

TEST_F(FileListTest, FreshScanEmptiesTheList) {
  WriteFile("a.scr", {1});
  scripted::RunProgram([] {
    console::StartConsole();
    viewer::ScanDirectory("*.scr", 63, false);
    viewer::ScanDirectory("*.none", 63, false);
    RememberList();
  });
  EXPECT_TRUE(ListedNames.empty());
}

TEST_F(FileListTest, DirectoriesGetABackslashButTheCurrentOneIsDropped) {
  mkdir("sub", 0755);
  mkdir("abcdefgh.blk", 0755);  // twelve characters: no room for the backslash
  WriteFile("plain.txt", {1});
  scripted::RunProgram([] {
    console::StartConsole();
    viewer::ScanDirectory("*.*", 63, false);
    RememberList();
  });
  EXPECT_EQ(ListedNames, (std::vector<std::string>{"..\\", "ABCDEFGH.BLK", "PLAIN.TXT", "SUB\\"}));
}

TEST_F(FileListTest, AtMost512EntriesKeepingTheFirstInSearchOrder) {
  for (int i = 0; i < 600; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%04d.scr", i);
    WriteFile(name, {});
  }
  scripted::RunProgram([] {
    console::StartConsole();
    viewer::ScanDirectory("*.scr", 63, false);
    viewer::ScanDirectory("*.scr", 63, true);
    RememberList();
  });
  ASSERT_EQ(ListedNames.size(), 512u);
  EXPECT_EQ(ListedNames.front(), "F0000.SCR");
  EXPECT_EQ(ListedNames.back(), "F0511.SCR");
}

}  // namespace
