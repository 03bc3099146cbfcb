// Directory search and record files, on real folders made for each test.
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/sysmacros.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/console_internal.h"
#include "dosfs/dir_listing.h"
#include "tests/support/temp_folder.h"

namespace {

using Rows = std::vector<std::string>;

// Expiry of alarm() ends the whole process, not just one test. Each use is therefore paired with
// alarm(0), or a timer left running would end a later test that did nothing wrong.
constexpr unsigned kGuardSeconds = 5;  // a call that blocks this long kills the test

// Runs each test in a fresh folder of its own as the current directory.
class InTempFolder : public testing::Test {
 protected:
  // The I/O status outlives a test: SearchLeavesIoStatusAlone ends with 42 still recorded and
  // SuccessLeavesIoStatusAsItWas with 7. Taking it before and after each test keeps such a value
  // from reaching the next one.
  void SetUp() override { console::TakeIoStatus(); }
  void TearDown() override { console::TakeIoStatus(); }
  // As a member, the folder exists before SetUp runs and until after TearDown. The relative names
  // used throughout the tests depend on it being the current directory.
  const testsupport::TempFolder Folder{testsupport::FolderUse::AsCurrentDirectory};
};

// Creates the file `name` holding `contents`, then gives it `mode`.
void MakeFile(const std::string& name, const std::string& contents = "", mode_t mode = 0644) {
  // O_EXCL makes an existing name a failure, so a test that reuses a name must unlink it first.
  // The checks here return from this helper only; the calling test goes on with the failure
  // recorded.
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0) << testing::PrintToString(name);
  ASSERT_EQ(write(fd, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
  ASSERT_EQ(close(fd), 0);
  // chmod ignores the umask, which the mode given to open does not. Under a umask of 022 a file
  // asked for as 0464 would otherwise end up as 0444.
  ASSERT_EQ(chmod(name.c_str(), mode), 0);
}

// Creates a listening socket's name `name` in the current folder.
void MakeSocket(const std::string& name) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address was zero-filled and one byte is held back, so the path stays terminated even when
  // a long name is cut.
  std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // bind has made the entry in the folder, and closing the descriptor does not remove it, so the
  // name stays there for the search to find.
  close(fd);
}

// One found entry as a row: its name, padded, and its attribute in hex.
std::string RowOf(const console::DirEntry& entry) {
  char row[32];
  // The name takes 12 columns, enough for 8 + 1 + 3 characters, so the attribute starts at column
  // 13. "A.SCR" with 0x20 becomes "A.SCR", eight spaces and "20". Expected rows must match this
  // padding exactly.
  std::snprintf(row, sizeof row, "%-12s %02X", entry.Name, entry.Attribute);
  return row;
}

// Every entry a search of `pattern` and `mask` finds, in order.
Rows Search(std::string_view pattern, uint8_t mask) {
  Rows rows;
  console::DirEntry entry{};
  console::FindFirstEntry(pattern, mask, entry);
  // The entry is valid only while the status is 0, so the status is tested before each row is
  // taken. The size limit lets through one row more than the listing's capacity: a search that
  // runs too long still ends, and a size check can see the surplus.
  while (console::SearchStatus() == 0 && rows.size() <= static_cast<size_t>(dosfs::kListingCapacity)) {
    rows.push_back(RowOf(entry));
    console::FindNextEntry(entry);
  }
  return rows;
}

// Opens `name` with `recordSize`, closes it again, and gives the status.
uint16_t OpenStatus(std::string_view name, uint16_t recordSize = 128) {
  console::TakeIoStatus();
  console::RecordFile file{};
  console::OpenFile(file, name, recordSize);
  // The flag is copied first because CloseFile clears it. The status is taken after the close, so
  // an error from closing counts as well as one from opening.
  const bool isOpen = file.IsOpen;
  if (isOpen) console::CloseFile(file);
  const uint16_t status = console::TakeIoStatus();
  EXPECT_EQ(isOpen, status == 0) << name;
  return status;
}

// What `name` holds when read through OpenFile with one-byte records, or
// "status N" when it does not open.
std::string ContentsVia(std::string_view name) {
  console::TakeIoStatus();
  console::RecordFile file{};
  console::OpenFile(file, name, 1);
  if (!file.IsOpen) return "status " + std::to_string(console::TakeIoStatus());
  // With one-byte records the record count is also the byte count. Files longer than 4010 bytes
  // are compared or read only up to that point.
  uint8_t buffer[4010];
  const uint16_t count = console::ReadRecords(file, buffer, sizeof buffer);
  console::CloseFile(file);
  return std::string(reinterpret_cast<char*>(buffer), count);
}

// How many descriptors of the process are open, among the first 1024.
int OpenDescriptorCount() {
  int count = 0;
  // F_GETFD fails on a number that is not an open descriptor and changes nothing on one that is,
  // so counting does not disturb what is counted.
  for (int fd = 0; fd < 1024; ++fd) count += fcntl(fd, F_GETFD) != -1;
  return count;
}

// ---- search ----

TEST_F(InTempFolder, PatternsFindTheirEntries) {
  // Two real extensions are longer than three characters: a.scrx is listed as A~1.SCR and
  // notes.scr~ as NOTES~1.SCR. "*.sc*" and "*.*" find both, but "*.scr" must leave them out
  // although their aliases end in .SCR.
  for (const char* name : {"A.SCR", "B.BLK", "README", "DE.SC", "LONGNAME.SCR", "a.scrx",
                           "notes.scr~", "Sunset Sky.scr", "x.sc"}) {
    MakeFile(name);
  }
  // A directory with a matching name shows what the mask does: 63 includes the directory bit 0x10
  // and lists SUB.SCR, while 0 leaves it out.
  ASSERT_EQ(mkdir("SUB.SCR", 0755), 0);
  struct Case { std::string_view pattern; uint8_t mask; Rows found; };
  const Case cases[] = {
      {"*.scr", 63, {"A.SCR        20", "LONGNAME.SCR 20", "SUB.SCR      10", "SUNSET~1.SCR 20"}},
      {"*.SCR", 0, {"A.SCR        20", "LONGNAME.SCR 20", "SUNSET~1.SCR 20"}},
      {"*.blk", 63, {"B.BLK        20"}},
      {"?.sc?", 63, {"A.SCR        20", "X.SC         20"}},
      {"*.sc*", 0, {"A.SCR        20", "A~1.SCR      20", "DE.SC        20", "LONGNAME.SCR 20",
                    "NOTES~1.SCR  20", "SUNSET~1.SCR 20", "X.SC         20"}},
      {"*", 63, {".            10", "..           10", "README       20"}},
      {"*.*", 0, {"A.SCR        20", "A~1.SCR      20", "B.BLK        20", "DE.SC        20",
                  "LONGNAME.SCR 20", "NOTES~1.SCR  20", "README       20", "SUNSET~1.SCR 20",
                  "X.SC         20"}},
      {"long*.*", 0, {"LONGNAME.SCR 20"}},
      {"sunset~1.scr", 0, {"SUNSET~1.SCR 20"}},
      {"Sunset Sky.scr", 0, {}},  // the search sees the alias only
      {"*.bmp", 63, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Search(c.pattern, c.mask), c.found) << c.pattern;
    // Ending on this status also proves that Search stopped because the entries ran out, not
    // because it hit its row limit.
    EXPECT_EQ(console::SearchStatus(), console::kNoMoreFiles) << c.pattern;
  }
}

TEST_F(InTempFolder, SearchStatusNumbers) {
  MakeFile("A.SCR");
  console::DirEntry entry{};
  console::FindFirstEntry("*.scr", 63, entry);
  EXPECT_EQ(console::SearchStatus(), 0);
  EXPECT_STREQ(entry.Name, "A.SCR");
  console::FindNextEntry(entry);
  EXPECT_EQ(console::SearchStatus(), console::kNoMoreFiles);
  console::FindNextEntry(entry);
  EXPECT_EQ(console::SearchStatus(), console::kNoMoreFiles);

  // The explicit length 9 keeps the zero byte inside the view; built from a plain literal, the
  // pattern would end after "a". The other rows show that both slash and backslash separate
  // folders, and that a missing folder differs from a folder without matches.
  struct Case { std::string_view pattern; uint16_t status; };
  const Case cases[] = {
      {"*.blk", console::kNoMoreFiles},
      {"", console::kNoMoreFiles},
      {"nosuch/*.scr", console::kPathNotFound},
      {"nosuch\\*.scr", console::kPathNotFound},
      {"A.SCR/*.*", console::kPathNotFound},   // a file is no folder
      {std::string_view("a\0b/*.scr", 9), console::kPathNotFound},
  };
  for (const Case& c : cases) {
    console::FindFirstEntry(c.pattern, 63, entry);
    EXPECT_EQ(console::SearchStatus(), c.status) << c.pattern;
    // A failed first call must also end the search. The next call reports no more files, neither
    // repeating the path error nor carrying on with an earlier search.
    console::FindNextEntry(entry);
    EXPECT_EQ(console::SearchStatus(), console::kNoMoreFiles) << c.pattern;
  }
}

// The viewer checks its text output right after a search that found nothing:
// a search must leave IoStatus alone.
TEST_F(InTempFolder, SearchLeavesIoStatusAlone) {
  console::DirEntry entry{};
  console::FindFirstEntry("*.scr", 63, entry);
  console::FindFirstEntry("nosuch/*.scr", 63, entry);
  EXPECT_EQ(console::IoStatus(), 0);
  // The checks above show that failed searches record nothing. A value set beforehand shows the
  // other half: a successful search does not clear a pending status either.
  console::RecordIoStatus(42);
  MakeFile("A.SCR");
  console::FindFirstEntry("*.scr", 63, entry);
  EXPECT_EQ(console::IoStatus(), 42);
}

// One entry of each kind the search tells apart, all named "*.scr".
void MakeEveryKindOfEntry() {
  MakeFile("plain.scr", "x");
  MakeFile("ronly.scr", "x", 0444);
  MakeFile("ownerro.scr", "x", 0464);  // others may write, the owner may not
  MakeFile(".hidden.scr", "x");
  ASSERT_EQ(mkdir("dir.scr", 0755), 0);
  ASSERT_EQ(mkdir(".hdir.scr", 0755), 0);
  ASSERT_EQ(mkfifo("fifo.scr", 0666), 0);
  MakeSocket("sock.scr");
  // A symlink stores its target unchecked, so one can point to a missing name or to itself.
  // Following those two fails, while the links to plain.scr, dir.scr and /dev/null lead to a real
  // target whose kind decides the attribute.
  ASSERT_EQ(symlink("plain.scr", "link.scr"), 0);
  ASSERT_EQ(symlink("dir.scr", "dirlink.scr"), 0);
  ASSERT_EQ(symlink("nowhere.scr", "broken.scr"), 0);
  ASSERT_EQ(symlink("loop.scr", "loop.scr"), 0);
  ASSERT_EQ(symlink("/dev/null", "null.scr"), 0);
}

// The attribute is a sum of bits: 01 read-only, 02 hidden, 04 pipe, socket or device, 10
// directory, 20 file. A hidden directory is thus 12 and a hidden file 22. Links show their
// target's kind, and the owner's write bit alone makes OWNERRO.SCR 21 although its group may
// write.
TEST_F(InTempFolder, AttributesOfEveryKindOfEntry) {
  MakeEveryKindOfEntry();

  alarm(kGuardSeconds);
  const Rows found = Search("*.scr", 63);
  alarm(0);
  EXPECT_EQ(found, (Rows{
                       "BROKEN.SCR   20",  // a link that leads nowhere is a plain file
                       "DIR.SCR      10",
                       "DIRLINK.SCR  10",
                       "FIFO.SCR     04",
                       "HDIR~1.SCR   12",
                       "HIDDEN~1.SCR 22",
                       "LINK.SCR     20",
                       "LOOP.SCR     20",
                       "NULL.SCR     04",
                       "OWNERRO.SCR  21",
                       "PLAIN.SCR    20",
                       "RONLY.SCR    21",
                       "SOCK.SCR     04",
                   }));
}

// Bits 02, 04 and 10 each admit entries that are otherwise left out, and an entry needs all of its
// own bits among them: HDIR~1.SCR, attribute 12, appears for mask 0x12 but not for 0x10 or 0x02.
// Plain and read-only files are found under every mask, so 0x01 and 0x08 add nothing.
TEST_F(InTempFolder, MaskChoosesHiddenSystemAndDirectories) {
  MakeFile("plain.scr");
  MakeFile("ronly.scr", "", 0444);
  MakeFile(".hidden.scr");
  ASSERT_EQ(mkdir("dir.scr", 0755), 0);
  ASSERT_EQ(mkdir(".hdir.scr", 0755), 0);
  ASSERT_EQ(mkfifo("fifo.scr", 0644), 0);
  struct Case { uint8_t mask; Rows found; };
  const Case cases[] = {
      {0x00, {"PLAIN.SCR    20", "RONLY.SCR    21"}},
      {0x01, {"PLAIN.SCR    20", "RONLY.SCR    21"}},
      {0x02, {"HIDDEN~1.SCR 22", "PLAIN.SCR    20", "RONLY.SCR    21"}},
      {0x04, {"FIFO.SCR     04", "PLAIN.SCR    20", "RONLY.SCR    21"}},
      {0x10, {"DIR.SCR      10", "PLAIN.SCR    20", "RONLY.SCR    21"}},
      {0x12, {"DIR.SCR      10", "HDIR~1.SCR   12", "HIDDEN~1.SCR 22", "PLAIN.SCR    20",
              "RONLY.SCR    21"}},
      {0x08, {"PLAIN.SCR    20", "RONLY.SCR    21"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Search("*.scr", c.mask), c.found) << int(c.mask);
  // The "." entry carries the directory bit, so it leads the list only when the mask asks for
  // directories.
  EXPECT_EQ(Search("*.*", 0x10).front(), ".            10");
  EXPECT_EQ(Search("*.*", 0x00).front(), "PLAIN.SCR    20");
}

TEST_F(InTempFolder, OrderIsByNameWhateverTheCreationOrder) {
  // LONGNA~1.SCR is a real file name here, so it keeps that name and the two long names must take
  // ~2 and ~3. They are numbered in name order, "one" before "two", although folder "one" gets
  // them the other way round. The underscore sorts behind the letters.
  const std::vector<std::string> names = {"b.scr", "A.SCR", "c.SCR", "Zeta.scr", "_x.scr", "1.scr",
                                          "long name two.scr", "long name one.scr", "LONGNA~1.SCR"};
  ASSERT_EQ(mkdir("one", 0755), 0);
  ASSERT_EQ(mkdir("two", 0755), 0);
  // Each file holds its own name, so reading through an alias tells which file that alias stands
  // for.
  for (const std::string& name : names) MakeFile("one/" + name, name);
  for (auto name = names.rbegin(); name != names.rend(); ++name) MakeFile("two/" + *name, *name);
  const Rows expected = {"1.SCR        20", "A.SCR        20", "B.SCR        20", "C.SCR        20",
                         "LONGNA~1.SCR 20", "LONGNA~2.SCR 20", "LONGNA~3.SCR 20", "ZETA.SCR     20",
                         "_X.SCR       20"};
  EXPECT_EQ(Search("one/*.scr", 0), expected);
  EXPECT_EQ(Search("two\\*.scr", 0), expected);
  EXPECT_EQ(ContentsVia("one/LONGNA~2.SCR"), "long name one.scr");
  EXPECT_EQ(ContentsVia("two/longna~3.scr"), "long name two.scr");
  EXPECT_EQ(ContentsVia("two/LONGNA~1.SCR"), "LONGNA~1.SCR");
}

// ---- aliases ----

TEST_F(InTempFolder, AliasesAreUniqueAndOpenTheirFiles) {
  // Characters an alias cannot hold are dropped, the rest is put in upper case and cut to six, and
  // a number is added: "Sunset Sea.scr" gives SUNSET, and as ~1 is taken it becomes SUNSET~2.SCR.
  // If nothing is left of the base, "_" takes its place. Longer extensions are cut to three
  // characters.
  struct Case { std::string name; std::string dosName; };
  const std::vector<Case> cases = {
      {"SUNSET.SCR", "SUNSET.SCR"},
      {"sunset.scr", "SUNSET~1.SCR"},      // its upper-case form is taken
      {"Sunset Sea.scr", "SUNSET~2.SCR"},
      {"Sunset Sky.scr", "SUNSET~3.SCR"},
      {"lower.scr", "LOWER.SCR"},          // 8.3 names are shown in upper case
      {"with space.scr", "WITHSP~1.SCR"},
      {"tab\there.scr", "TABHER~1.SCR"},
      {"bell\a.scr", "BELL~1.SCR"},
      {"\x1b[2J\x1b[31mred.scr", "2J31MR~1.SCR"},
      {"\x1b]0;title\a.scr", "0TITLE~1.SCR"},
      {"bad\xff\xfe.scr", "BAD~1.SCR"},
      {"\xc0\xaf.scr", "_~1.SCR"},         // invalid UTF-8
      {"\xe2\x82\xac.scr", "_~2.SCR"},     // valid UTF-8 outside ASCII
      {"a+b.scr", "AB~1.SCR"},
      {".hidden.scr", "HIDDEN~1.SCR"},
      {"picture.scrx", "PICTUR~1.SCR"},
      {"new\nline.scr", "NEWLIN~1.SCR"},
  };
  for (size_t i = 0; i < cases.size(); ++i) MakeFile(cases[i].name, "contents " + std::to_string(i));
  std::map<std::string, std::string> dosNames;
  // The first 12 columns of the row serve as the key, padding included, which is why the expected
  // names are padded before the lookup. Two entries sharing an alias would fall together in this
  // map, and the size check at the end would come out too small.
  for (const std::string& row : Search("*.*", 63)) dosNames[row.substr(0, 12)] = row;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    char padded[16];
    std::snprintf(padded, sizeof padded, "%-12s", c.dosName.c_str());
    EXPECT_EQ(dosNames.count(padded), 1u) << testing::PrintToString(c.name) << " as " << c.dosName;
    EXPECT_EQ(ContentsVia(c.dosName), "contents " + std::to_string(i)) << c.dosName;
  }
  EXPECT_EQ(dosNames.size(), cases.size() + 2);  // with "." and ".."
}

TEST_F(InTempFolder, OpenFileResolvesNames) {
  MakeFile("Mixed Case Long.scr", "long");
  MakeFile("lower.scr", "lower");
  MakeFile("UPPER.SCR", "upper");
  // Status 2 means that the folder exists but the name does not, as with the unassigned alias
  // MIXEDC~2.SCR. Status 3 means that the path before the name is missing or is a file. The view
  // of length 11 carries a zero byte, which must not shorten the name to UPPER.SCR.
  struct Case { std::string_view name; std::string contents; };
  const Case cases[] = {
      {"Mixed Case Long.scr", "long"},  // the real name
      {"MIXED CASE LONG.SCR", "long"},  // the real name in another case
      {"MIXEDC~1.SCR", "long"},         // the alias
      {"mixedc~1.scr", "long"},
      {"lower.scr", "lower"},
      {"LOWER.SCR", "lower"},
      {"Upper.Scr", "upper"},
      {"./UPPER.SCR", "upper"},
      {".\\LOWER.SCR", "lower"},
      {"MIXEDC~2.SCR", "status 2"},
      {"nosuch.scr", "status 2"},
      {"", "status 2"},
      {std::string_view("UPPER.SCR\0x", 11), "status 2"},
      {"nosuch/UPPER.SCR", "status 3"},
      {"UPPER.SCR/x", "status 3"},
  };
  for (const Case& c : cases) EXPECT_EQ(ContentsVia(c.name), c.contents) << c.name;
}

TEST_F(InTempFolder, LongPatternsAndNamesAreCutTo79) {
  MakeFile("a.s", "short");
  MakeFile("a.scr", "long");
  std::string prefix;
  // The 38 repeats of "./" take 76 characters and lead nowhere else, which leaves three of the 79.
  // So "*.scr" is cut to "*.s" and "a.scr" to "a.s", each matching the file "a.s" instead of
  // "a.scr".
  for (int i = 0; i < 38; ++i) prefix += "./";
  ASSERT_EQ(prefix.size() + 3, 79u);
  EXPECT_EQ(Search(prefix + "*.scr", 0), (Rows{"A.S          20"}));
  EXPECT_EQ(ContentsVia(prefix + "a.scr"), "short");
  console::RecordFile file{};
  console::OpenFile(file, prefix + "a.scr", 1);
  EXPECT_EQ(std::string(file.Name), prefix + "a.s");
  console::CloseFile(file);
}

TEST_F(InTempFolder, FullFolderKeepsFirstNamesInOrder) {
  constexpr int kFiles = dosfs::kListingCapacity + 4;
  char name[32];
  // Files are made from the highest number down, so a listing that simply kept the first entries
  // it met would likely hold the wrong ones. The capacity is 32767, hence the last name kept is
  // F32766.SCR, while F32770.SCR lies beyond the listing.
  for (int i = kFiles - 1; i >= 0; --i) {
    std::snprintf(name, sizeof name, "F%05d.SCR", i);
    const int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
  }
  const Rows found = Search("*.scr", 0);
  ASSERT_EQ(found.size(), static_cast<size_t>(dosfs::kListingCapacity));
  EXPECT_EQ(found.front(), "F00000.SCR   20");
  EXPECT_EQ(found.back(), "F32766.SCR   20");
  EXPECT_EQ(OpenStatus("F32770.SCR"), 0);  // the real name still opens
}

// ---- opening ----

TEST_F(InTempFolder, OpenRefusesWhatIsNotAWritableRegularFile) {
  MakeEveryKindOfEntry();
  struct Case { std::string_view name; uint16_t status; };
  const Case cases[] = {
      {"plain.scr", 0},                        {"link.scr", 0},
      {".hidden.scr", 0},                      {"HIDDEN~1.SCR", 0},
      {"HDIR~1.SCR", console::kAccessDenied},
      {"ronly.scr", console::kAccessDenied},   {"RONLY.SCR", console::kAccessDenied},
      {"ownerro.scr", console::kAccessDenied}, {"dir.scr", console::kAccessDenied},
      {"fifo.scr", console::kAccessDenied},    {"sock.scr", console::kAccessDenied},
      {"null.scr", console::kAccessDenied},    {"dirlink.scr", console::kAccessDenied},
      {".", console::kAccessDenied},           {"..", console::kAccessDenied},
      {"broken.scr", console::kFileNotFound},  {"loop.scr", console::kFileNotFound},
  };
  // A pipe that were opened could block; the alarm ends such a test.
  alarm(kGuardSeconds);
  // The record size must have no say in whether a file opens, so each name is tried with two
  // sizes.
  for (const Case& c : cases) {
    EXPECT_EQ(OpenStatus(c.name, 1), c.status) << c.name;
    EXPECT_EQ(OpenStatus(c.name, 128), c.status) << c.name;
  }
  alarm(0);
}

// Opening a pipe or a device could block or act on the device, so neither
// the search nor OpenFile may open one at all: inotify would see any open.
TEST_F(InTempFolder, NonRegularEntriesAreNeverOpened) {
  ASSERT_EQ(mkfifo("fifo.scr", 0666), 0);
  ASSERT_EQ(mkdir("dir.scr", 0755), 0);
  ASSERT_EQ(symlink("fifo.scr", "fifolink.scr"), 0);
  // Making a device node needs privileges the user may not have. If it fails, the test goes on
  // with the pipe and the directory, and the device checks are left out.
  const bool hasDevice = mknod("null.blk", S_IFCHR | 0666, makedev(1, 3)) == 0;
  const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watcher, 0);
  ASSERT_GE(inotify_add_watch(watcher, "fifo.scr", IN_OPEN), 0);
  ASSERT_GE(inotify_add_watch(watcher, "dir.scr", IN_OPEN), 0);
  if (hasDevice) {
    ASSERT_GE(inotify_add_watch(watcher, "null.blk", IN_OPEN), 0);
  }
  alarm(kGuardSeconds);
  Search("*.scr", 63);
  Search("*.blk", 63);
  // A watch belongs to the file itself, not to its name, so opening the pipe through fifolink.scr
  // would raise an event on fifo.scr too.
  for (const char* name : {"fifo.scr", "FIFO.SCR", "fifolink.scr", "dir.scr"}) {
    EXPECT_EQ(OpenStatus(name), console::kAccessDenied) << name;
  }
  if (hasDevice) {
    EXPECT_EQ(OpenStatus("null.blk"), console::kAccessDenied);
    EXPECT_EQ(OpenStatus("NULL.BLK"), console::kAccessDenied);
  }
  alarm(0);
  char events[4096];
  // The watcher does not block, so an empty event queue makes read fail with EAGAIN. Even one
  // recorded open would give a positive count instead.
  EXPECT_EQ(read(watcher, events, sizeof events), -1) << "an entry was opened";
  EXPECT_EQ(errno, EAGAIN);
  close(watcher);
}

// Root may write any file, yet a file without its owner's write bit is refused.
TEST_F(InTempFolder, ReadOnlyRefusedEvenWhereTheHostWouldAllowIt) {
  MakeFile("ronly.scr", "x", 0444);
  const int fd = open("ronly.scr", O_RDWR | O_CLOEXEC);
  if (fd >= 0) close(fd);
  if (geteuid() == 0) {
    EXPECT_GE(fd, 0) << "root opens it for writing at the host's level";
  } else {
    EXPECT_LT(fd, 0);
  }
  EXPECT_EQ(OpenStatus("ronly.scr"), console::kAccessDenied);
}

// A file whose owner may write it is still read-only to a user who may not.
TEST_F(InTempFolder, FileTheUserCannotWriteIsReadOnly) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  MakeFile("theirs.scr", "x", 0644);
  // The child below drops root, so others need read and search permission on the folder before it
  // can list the entries and reach the file.
  ASSERT_EQ(chmod(".", 0755), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child must leave through _exit: returning would run the rest of the tests a second time,
  // and a normal exit could write out buffers copied from the parent. Its result comes back as the
  // exit code. The group is changed first because that is no longer allowed once root is given up.
  if (child == 0) {
    // As nobody: the file belongs to root and only root may write it.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    const Rows found = Search("*.scr", 0);
    if (found != Rows{"THEIRS.SCR   21"}) _exit(3);
    _exit(OpenStatus("theirs.scr") == console::kAccessDenied ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no other user, 3: attribute, 4: open status";
  // The same file with the same mode now shows 20 instead of 21, so the read-only bit depends on
  // who is asking.
  EXPECT_EQ(Search("*.scr", 0), (Rows{"THEIRS.SCR   20"})) << "root may write it";
}

TEST_F(InTempFolder, TooManyOpenFiles) {
  MakeFile("a.scr", "x");
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  rlimit none = limit;
  // With a soft limit of 0 no new descriptor can be had, while those already open keep working.
  // The hard limit stays, which allows the old value to be put back.
  none.rlim_cur = 0;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
  console::RecordFile file{};
  console::OpenFile(file, "a.scr", 1);
  // The limit is restored before anything is checked, so a failing check cannot leave the rest of
  // the run unable to open files.
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
  EXPECT_FALSE(file.IsOpen);
  EXPECT_EQ(console::TakeIoStatus(), console::kTooManyOpenFiles);
}

TEST_F(InTempFolder, SuccessLeavesIoStatusAsItWas) {
  MakeFile("a.scr", "abc");
  console::RecordIoStatus(7);
  console::RecordFile file{};
  console::OpenFile(file, "a.scr", 1);
  ASSERT_TRUE(file.IsOpen);
  uint8_t buffer[8];
  // Eight records are asked for and three exist; the short read returns 3 without touching the
  // pending 7.
  EXPECT_EQ(console::ReadRecords(file, buffer, 8), 3);
  console::CloseFile(file);
  EXPECT_FALSE(file.IsOpen);
  EXPECT_EQ(console::IoStatus(), 7);
}

TEST_F(InTempFolder, OpeningAnOpenFileLeaksNothing) {
  MakeFile("a.scr", "aaa");
  MakeFile("b.scr", "bbb");
  const int before = OpenDescriptorCount();
  console::RecordFile file{};
  console::OpenFile(file, "a.scr", 1);
  // Opening into a record that is already open must first close its old descriptor, which is why
  // the count rises by one and not two.
  console::OpenFile(file, "b.scr", 1);
  ASSERT_TRUE(file.IsOpen);
  EXPECT_EQ(OpenDescriptorCount(), before + 1);
  uint8_t buffer[8];
  EXPECT_EQ(console::ReadRecords(file, buffer, 8), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "bbb");
  // The old file is given up even when the new one cannot be opened: the record ends closed and
  // the count is back where it began.
  console::OpenFile(file, "nosuch.scr", 1);
  EXPECT_FALSE(file.IsOpen);
  EXPECT_EQ(OpenDescriptorCount(), before);
  EXPECT_EQ(console::TakeIoStatus(), console::kFileNotFound);
}

// ---- reading and closing ----

TEST_F(InTempFolder, FileNotOpenAndInvalidHandle) {
  console::RecordFile file{};
  uint8_t buffer[128];
  EXPECT_EQ(console::ReadRecords(file, buffer, 1), 0);
  EXPECT_EQ(console::TakeIoStatus(), console::kFileNotOpen);
  console::CloseFile(file);
  EXPECT_EQ(console::TakeIoStatus(), console::kFileNotOpen);

  // A record whose descriptor is no longer open.
  MakeFile("a.scr", "x");
  console::OpenFile(file, "a.scr", 1);
  ASSERT_TRUE(file.IsOpen);
  // Closing the descriptor directly leaves IsOpen true, so the error comes from the system and not
  // from the record's own check. CloseFile reports it but still clears the flag, and a second
  // close therefore gives kFileNotOpen.
  ASSERT_EQ(close(file.Handle), 0);
  EXPECT_EQ(console::ReadRecords(file, buffer, 1), 0);
  EXPECT_EQ(console::TakeIoStatus(), console::kInvalidHandle);
  console::CloseFile(file);
  EXPECT_EQ(console::TakeIoStatus(), console::kInvalidHandle);
  EXPECT_FALSE(file.IsOpen);
  console::CloseFile(file);
  EXPECT_EQ(console::TakeIoStatus(), console::kFileNotOpen);
}

// The process's own memory file is a regular file whose first page cannot be read.
TEST_F(InTempFolder, ReadErrorIsDiskReadError) {
  console::RecordFile file{};
  console::OpenFile(file, "/proc/self/mem", 1);
  if (!file.IsOpen) GTEST_SKIP() << "no /proc/self/mem to read, status " << console::TakeIoStatus();
  uint8_t buffer[16];
  EXPECT_EQ(console::ReadRecords(file, buffer, sizeof buffer), 0);
  EXPECT_EQ(console::TakeIoStatus(), console::kDiskReadError);
  // A failed read leaves the record open, so it still has to be closed, and that close adds no
  // error of its own.
  console::CloseFile(file);
  EXPECT_EQ(console::TakeIoStatus(), 0);
}

TEST_F(InTempFolder, ReadRecordsCountsWholeRecords) {
  // Take 300 bytes in records of 128, ten wanted: 1280 bytes are asked for and 300 arrive. That is
  // two whole records of 256 bytes and 44 left over, so the count is 2 and the offset 300.
  struct Case { size_t fileSize; uint16_t recordSize; uint16_t count; uint16_t records; size_t offset; };
  const Case cases[] = {
      {300, 1, 4010, 300, 300},    // end of file is no error
      {5000, 1, 4010, 4010, 4010}, // never past what was asked for
      {300, 128, 10, 2, 300},      // the partial record is read, not counted
      {300, 128, 1, 1, 128},
      {256, 128, 2, 2, 256},
      {0, 128, 4, 0, 0},
      {0, 1, 4010, 0, 0},
      {300, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fileSize << " bytes, size " << c.recordSize << " x " << c.count);
    std::string contents(c.fileSize, '\0');
    // Because 7 is odd, any 256 neighbouring bytes all differ, so data read from a slightly wrong
    // position does not compare equal.
    for (size_t i = 0; i < c.fileSize; ++i) contents[i] = static_cast<char>(i * 7 + 1);
    // MakeFile refuses an existing name, so the file of the previous case has to go. On the first
    // pass there is none, and the failure is ignored.
    unlink("data.bin");
    MakeFile("data.bin", contents);
    // The 64 spare bytes keep the check behind the data inside the buffer even when the read fills
    // the whole request.
    std::vector<uint8_t> buffer(static_cast<size_t>(c.count) * c.recordSize + 64, 0xEE);
    console::RecordFile file{};
    console::OpenFile(file, "data.bin", c.recordSize);
    ASSERT_TRUE(file.IsOpen);
    EXPECT_EQ(console::ReadRecords(file, buffer.data(), c.count), c.records);
    // Seeking by 0 only reports the position. It shows that nothing was read ahead: 4010 of 5000
    // bytes, not more.
    EXPECT_EQ(lseek(file.Handle, 0, SEEK_CUR), static_cast<off_t>(c.offset));
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + c.offset), contents.substr(0, c.offset));
    EXPECT_EQ(buffer[c.offset], 0xEE) << "nothing written behind the bytes read";
    console::CloseFile(file);
    EXPECT_EQ(console::TakeIoStatus(), 0);
  }
}

TEST_F(InTempFolder, LargeSparseFileIsReadOnlyToTheRequestedSize) {
  const int fd = open("big.scr", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "head", 4), 4);
  // The size is 2 GiB, one more than a signed 32-bit number can hold, and off_t keeps the shift
  // itself from overflowing. The gap after "head" takes up no data and reads as zeros, which
  // explains the 0 expected at index 4009.
  ASSERT_EQ(ftruncate(fd, off_t{2} << 30), 0);
  close(fd);
  std::vector<uint8_t> buffer(4010 + 16, 0xEE);
  console::RecordFile file{};
  console::OpenFile(file, "BIG.SCR", 1);
  ASSERT_TRUE(file.IsOpen);
  EXPECT_EQ(console::ReadRecords(file, buffer.data(), 4010), 4010);
  EXPECT_EQ(lseek(file.Handle, 0, SEEK_CUR), 4010);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 4), "head");
  EXPECT_EQ(buffer[4009], 0);
  EXPECT_EQ(buffer[4010], 0xEE);
  console::CloseFile(file);
}

// ---- nothing is changed ----

struct FileState {
  std::string Contents;
  timespec Modified;
  // The change time cannot be set by a program, so it also gives away a change of mode, or a write
  // whose modification time was put back afterwards.
  timespec Changed;
};

// The bytes and times of the file `name`.
FileState StateOf(const std::string& name) {
  FileState state{};
  struct stat info {};
  EXPECT_EQ(stat(name.c_str(), &info), 0) << name;
  state.Modified = info.st_mtim;
  state.Changed = info.st_ctim;
  // For "." the open succeeds but read fails, so its contents stay empty and only its times count.
  // Those would move if an entry were added, removed or renamed.
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  char buffer[256];
  for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;) state.Contents.append(buffer, n);
  if (fd >= 0) close(fd);
  return state;
}

// Whether two states are the same to the nanosecond.
bool IsSameState(const FileState& a, const FileState& b) {
  return a.Contents == b.Contents && a.Modified.tv_sec == b.Modified.tv_sec &&
         a.Modified.tv_nsec == b.Modified.tv_nsec && a.Changed.tv_sec == b.Changed.tv_sec &&
         a.Changed.tv_nsec == b.Changed.tv_nsec;
}

TEST_F(InTempFolder, FilesKeepTheirBytesAndTimes) {
  const std::vector<std::string> names = {"plain.scr", "ronly.scr", "Long Name.scr", "short.blk", "."};
  MakeFile("plain.scr", std::string(5000, 'p'));
  MakeFile("ronly.scr", "read only", 0444);
  MakeFile("Long Name.scr", std::string(300, 'l'));
  MakeFile("short.blk", "s");
  // Times far in the past: any write or truncation would set them to now.
  const timespec past[2] = {{1000000000, 123}, {1000000000, 456}};
  for (const std::string& name : names) ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), past, 0), 0);
  std::vector<FileState> before;
  // The states are taken only after all times are set, because utimensat itself moves the change
  // time to now.
  for (const std::string& name : names) before.push_back(StateOf(name));
  for (const std::string_view pattern : {"*.scr", "*.blk"}) {
    for (const std::string& row : Search(pattern, 63)) {
      // An alias contains no space, so the first one marks where the padding or the attribute
      // begins.
      const std::string dosName = row.substr(0, row.find(' '));
      OpenStatus(dosName, 128);
      ContentsVia(dosName);
    }
  }
  for (const std::string& name : names) ContentsVia(name);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_TRUE(IsSameState(StateOf(names[i]), before[i])) << names[i];
  }
}

}  // namespace
