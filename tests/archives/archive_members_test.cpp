// Archives listed and read: every format from archives the tools make of our
// own small files, and hand-made ZIPs for what no tool writes (a method
// libarchive lacks, an encrypted flag, damage, a bomb, hostile names).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archives/archive_members.h"
#include "archives/library_memory.h"
#include "archives/member_name.h"
#include "tests/archives/archive_maker.h"
#include "tests/support/temp_folder.h"

namespace {

using archives::ArchiveFault;
using testsupport::TempFolder;

archives::ArchiveListing Listing;  // 4.7 MB: static, never on the stack
uint8_t MemberBytes[1 << 20];

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a shell command in `folder`, its output thrown away; the exit status.
int RunIn(const TempFolder& folder, const std::string& command) {
  return std::system(("cd '" + folder.Path + "' && (" + command + ") >/dev/null 2>&1").c_str());
}

// The member's bytes as ReadMember gives them, or the fault's name.
struct MemberRead {
  bool IsRead;
  std::string Bytes;
  archives::ArchiveProblem Problem;
};

MemberRead ReadIndex(const archives::ArchiveSource& source, int index, size_t capacity = sizeof MemberBytes) {
  MemberRead read{};
  size_t length = 0;
  read.IsRead = archives::ReadMember(source, Listing, index, MemberBytes, capacity, length, read.Problem);
  read.Bytes.assign(reinterpret_cast<const char*>(MemberBytes), length);
  return read;
}

archives::ArchiveSource FileSource(const std::string& path) {
  static std::string held;
  held = path;
  return {held.c_str(), nullptr, 0};
}

archives::ArchiveSource MemorySource(const std::string& bytes) {
  return {nullptr, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

// Our fixtures: an ANSI piece with an escape and a high byte, a text in a
// folder, and a file of every byte value.
const std::string kAnsiPiece = "\x1b[1;31mHi\xdb\xdb\x1b[0m\r\n";
const std::string kTextPiece = "file_id.diz text\r\n";
std::string EveryByte() {
  std::string bytes;
  for (int round = 0; round < 40; ++round) {
    for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  }
  return bytes;
}

// Each format as its tool makes it, from the same three files (and a folder
// and a link, which are not members).
TEST(ArchiveMembers, EveryFormatListsAndReadsOurFiles) {
  struct Case {
    const char* name;
    const char* archive;
    const char* command;
  };
  const Case cases[] = {
      {"zip", "p.zip", "zip -q -r p.zip a.ans sub all.bin"},
      {"zip, stored", "p.zip", "zip -q -0 -r p.zip a.ans sub all.bin"},
      {"7z", "p.7z", "7z a -bd p.7z a.ans sub all.bin"},
      {"lha", "p.lzh", "lha -aq p.lzh a.ans sub/b.diz all.bin"},
      {"tar", "p.tar", "tar -cf p.tar a.ans sub all.bin"},
      {"tar.gz", "p.tgz", "tar -czf p.tgz a.ans sub all.bin"},
      {"tar.bz2", "p.tar.bz2", "tar -cjf p.tar.bz2 a.ans sub all.bin"},
      {"tar.xz", "p.tar.xz", "tar -cJf p.tar.xz a.ans sub all.bin"},
      {"tar.zst", "p.tar.zst", "tar --zstd -cf p.tar.zst a.ans sub all.bin"},
      {"tar.lz", "p.tar.lz", "tar --lzip -cf p.tar.lz a.ans sub all.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    mkdir((folder / "sub").c_str(), 0755);
    WriteFile(folder / "a.ans", kAnsiPiece);
    WriteFile(folder / "sub/b.diz", kTextPiece);
    WriteFile(folder / "all.bin", EveryByte());
    if (std::string(c.name).rfind("tar", 0) == 0) {
      ASSERT_EQ(symlink("a.ans", (folder / "sub/link").c_str()), 0);
    }
    ASSERT_EQ(RunIn(folder, c.command), 0);
    const std::string path = folder / c.archive;
    EXPECT_TRUE(archives::IsArchiveFile(path.c_str()));
    // The same from the file and from its bytes in memory.
    const std::string bytes = ReadFile(path);
    for (const archives::ArchiveSource& source : {FileSource(path), MemorySource(bytes)}) {
      ASSERT_TRUE(archives::ListArchive(source, Listing)) << Listing.Problem.Text;
      EXPECT_EQ(Listing.Problem.Fault, ArchiveFault::None) << Listing.Problem.Text;
      ASSERT_EQ(Listing.MemberCount, 3);
      const int ansi = archives::FindMember(Listing, "a.ans");
      const int text = archives::FindMember(Listing, "sub/b.diz");
      const int all = archives::FindMember(Listing, "all.bin");
      ASSERT_GE(ansi, 0);
      ASSERT_GE(text, 0);
      ASSERT_GE(all, 0);
      EXPECT_STREQ(Listing.Members[text].PlainName, "b.diz");
      EXPECT_NE(Listing.FormatName[0], '\0');
      const struct {
        int index;
        const std::string& bytes;
      } expected[] = {{ansi, kAnsiPiece}, {text, kTextPiece}, {all, EveryByte()}};
      for (const auto& member : expected) {
        const MemberRead read = ReadIndex(source, member.index);
        EXPECT_TRUE(read.IsRead) << read.Problem.Text;
        EXPECT_EQ(read.Bytes, member.bytes);
      }
    }
  }
}

// A file's archive stays open between reads: members read in any order,
// twice, or after the file was replaced, are each the member asked for.
TEST(ArchiveMembers, ReadsInAnyOrderAndAfterTheFileChanged) {
  TempFolder folder;
  std::vector<std::string> pieces;
  for (int i = 0; i < 5; ++i) {
    pieces.push_back("piece " + std::to_string(i) + "\r\n" + std::string(static_cast<size_t>(i) * 700, 'x'));
    WriteFile(folder / ("m" + std::to_string(i) + ".ans"), pieces.back());
  }
  ASSERT_EQ(RunIn(folder, "7z a -bd s.7z m*.ans && tar -czf t.tgz m*.ans"), 0);
  for (const char* name : {"s.7z", "t.tgz"}) {
    SCOPED_TRACE(name);
    const archives::ArchiveSource source = FileSource(folder / name);
    ASSERT_TRUE(archives::ListArchive(source, Listing));
    ASSERT_EQ(Listing.MemberCount, 5);
    for (const int at : {0, 1, 3, 3, 1, 4, 0, 2}) {
      const int index = archives::FindMember(Listing, ("m" + std::to_string(at) + ".ans").c_str());
      EXPECT_EQ(ReadIndex(source, index).Bytes, pieces[static_cast<size_t>(at)]) << at;
    }
  }
  // The same path, another archive: read afresh, never from the one left open.
  const archives::ArchiveSource source = FileSource(folder / "t.tgz");
  ASSERT_TRUE(archives::ListArchive(source, Listing));
  EXPECT_EQ(ReadIndex(source, 0).Bytes, pieces[0]);
  WriteFile(folder / "m1.ans", "changed\r\n");
  ASSERT_EQ(RunIn(folder, "rm t.tgz && tar -czf t.tgz m*.ans"), 0);
  ASSERT_TRUE(archives::ListArchive(source, Listing));
  EXPECT_EQ(ReadIndex(source, archives::FindMember(Listing, "m1.ans")).Bytes, "changed\r\n");
}

// RAR as far as libarchive reads it: stored members, written by hand.
TEST(ArchiveMembers, RarStoredMembersRead) {
  const std::string rar = testsupport::MakeRar({{"a.ans", kAnsiPiece}, {"SUB\\B.DIZ", kTextPiece}});
  ASSERT_TRUE(archives::IsArchiveStart("p.rar", reinterpret_cast<const uint8_t*>(rar.data()), rar.size()));
  ASSERT_TRUE(archives::ListArchive(MemorySource(rar), Listing)) << Listing.Problem.Text;
  EXPECT_EQ(Listing.Problem.Fault, ArchiveFault::None) << Listing.Problem.Text;
  ASSERT_EQ(Listing.MemberCount, 2);
  EXPECT_STREQ(Listing.Members[1].PlainName, "B.DIZ");
  EXPECT_EQ(ReadIndex(MemorySource(rar), 0).Bytes, kAnsiPiece);
  EXPECT_EQ(ReadIndex(MemorySource(rar), 1).Bytes, kTextPiece);
}

// Encrypted members, by the tools and by the flag alone, are named as
// encrypted; the plain member beside each is still read.
TEST(ArchiveMembers, EncryptedMembersAreRefusedAndTheOthersRead) {
  TempFolder folder;
  WriteFile(folder / "a.ans", kAnsiPiece);
  WriteFile(folder / "secret.ans", kTextPiece);
  ASSERT_EQ(RunIn(folder, "zip -q z.zip a.ans && zip -q -P pw z.zip secret.ans"), 0);
  ASSERT_EQ(RunIn(folder, "7z a -bd s.7z a.ans && 7z a -bd -ppw s.7z secret.ans"), 0);
  testsupport::ZipEntry flagged = testsupport::StoredEntry("secret.ans", kTextPiece);
  flagged.Flags = 1;
  WriteFile(folder / "flag.zip", testsupport::MakeZip({testsupport::StoredEntry("a.ans", kAnsiPiece), flagged}));
  for (const char* name : {"z.zip", "s.7z", "flag.zip"}) {
    SCOPED_TRACE(name);
    const archives::ArchiveSource source = FileSource(folder / name);
    ASSERT_TRUE(archives::ListArchive(source, Listing)) << Listing.Problem.Text;
    ASSERT_EQ(Listing.MemberCount, 2);
    const int plain = archives::FindMember(Listing, "a.ans");
    const int secret = archives::FindMember(Listing, "secret.ans");
    ASSERT_GE(plain, 0);
    ASSERT_GE(secret, 0);
    EXPECT_TRUE(Listing.Members[secret].IsEncrypted);
    EXPECT_FALSE(Listing.Members[plain].IsEncrypted);
    const MemberRead refused = ReadIndex(source, secret);
    EXPECT_FALSE(refused.IsRead);
    EXPECT_EQ(refused.Problem.Fault, ArchiveFault::Encrypted) << refused.Problem.Text;
    EXPECT_EQ(ReadIndex(source, plain).Bytes, kAnsiPiece);
  }
}

// A 7z whose listing itself is encrypted has nothing to list, and says why.
TEST(ArchiveMembers, EncryptedListingIsNamed) {
  TempFolder folder;
  WriteFile(folder / "a.ans", kAnsiPiece);
  ASSERT_EQ(RunIn(folder, "7z a -bd -ppw -mhe=on h.7z a.ans"), 0);
  archives::ListArchive(FileSource(folder / "h.7z"), Listing);
  EXPECT_EQ(Listing.MemberCount, 0);
  EXPECT_EQ(Listing.Problem.Fault, ArchiveFault::Encrypted) << Listing.Problem.Text;
}

// PKZIP 1's methods, written into the headers by hand: each is named as a
// method that cannot be read, with its number, and the member after it is read.
TEST(ArchiveMembers, MethodsLibarchiveLacksAreNamed) {
  struct Case {
    uint16_t method;
    const char* said;  // in libarchive's words
  };
  const Case cases[] = {{1, "1"}, {2, "2"}, {5, "5"}, {6, "6"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    testsupport::ZipEntry old = testsupport::StoredEntry("old.ans", "\x01\x02\x03\x04 not really imploded");
    old.Method = c.method;
    const std::string zip = testsupport::MakeZip({old, testsupport::DeflatedEntry("new.ans", kAnsiPiece)});
    const archives::ArchiveSource source = MemorySource(zip);
    ASSERT_TRUE(archives::ListArchive(source, Listing)) << Listing.Problem.Text;
    ASSERT_EQ(Listing.MemberCount, 2);
    const MemberRead refused = ReadIndex(source, 0);
    EXPECT_FALSE(refused.IsRead);
    EXPECT_EQ(refused.Problem.Fault, ArchiveFault::UnreadableMethod) << refused.Problem.Text;
    EXPECT_NE(std::string(refused.Problem.Text).find(c.said), std::string::npos) << refused.Problem.Text;
    const MemberRead after = ReadIndex(source, 1);
    EXPECT_TRUE(after.IsRead) << after.Problem.Text;
    EXPECT_EQ(after.Bytes, kAnsiPiece);
  }
}

// However large a member says it is or turns out to be, no more than the
// limit is ever decompressed into memory: a bomb costs the limit.
TEST(ArchiveMembers, MemberPastTheLimitIsRefused) {
  const std::string zeros(4 << 20, '\0');
  testsupport::ZipEntry honest = testsupport::DeflatedEntry("bomb.ans", zeros);
  testsupport::ZipEntry liar = honest;  // states 10 bytes, expands to 4 MB
  liar.Name = "liar.ans";
  liar.ExpandedSize = 10;
  const std::string zip = testsupport::MakeZip({honest, liar, testsupport::StoredEntry("a.ans", kAnsiPiece)});
  const archives::ArchiveSource source = MemorySource(zip);
  ASSERT_TRUE(archives::ListArchive(source, Listing)) << Listing.Problem.Text;
  ASSERT_EQ(Listing.MemberCount, 3);
  EXPECT_EQ(Listing.Members[0].StatedSize, zeros.size());
  constexpr size_t kLimit = 64 * 1024;
  const MemberRead bomb = ReadIndex(source, 0, kLimit);
  EXPECT_FALSE(bomb.IsRead);
  EXPECT_EQ(bomb.Problem.Fault, ArchiveFault::TooLarge) << bomb.Problem.Text;
  EXPECT_TRUE(bomb.Bytes.empty());
  const MemberRead lie = ReadIndex(source, 1, kLimit);
  EXPECT_FALSE(lie.IsRead);  // too large, or the stated size found false
  EXPECT_LE(lie.Bytes.size(), kLimit);
  // Exactly the limit is not past it.
  EXPECT_TRUE(ReadIndex(source, 2, kAnsiPiece.size()).IsRead);
  EXPECT_EQ(ReadIndex(source, 2, kAnsiPiece.size() - 1).Problem.Fault, ArchiveFault::TooLarge);
  // The tools' own compression, past the limit the same way.
  TempFolder folder;
  WriteFile(folder / "big.ans", zeros);
  ASSERT_EQ(RunIn(folder, "tar -czf b.tgz big.ans && 7z a -bd b.7z big.ans"), 0);
  for (const char* name : {"b.tgz", "b.7z"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(archives::ListArchive(FileSource(folder / name), Listing));
    EXPECT_EQ(ReadIndex(FileSource(folder / name), 0, kLimit).Problem.Fault, ArchiveFault::TooLarge);
  }
}

// Sets the LZMA2 dictionary of the first coder in a 7z's plain header (as
// `7z -mhc=off` writes it) to `property`, and mends the header's checksums.
bool SetSevenZipWindow(std::string& archive, uint8_t property) {
  if (archive.size() < 32) return false;
  uint64_t offset = 0, size = 0;
  for (int i = 7; i >= 0; --i) {
    offset = offset << 8 | static_cast<uint8_t>(archive[12 + i]);
    size = size << 8 | static_cast<uint8_t>(archive[20 + i]);
  }
  if (32 + offset + size > archive.size()) return false;
  std::string header = archive.substr(32 + offset, size);
  const size_t coder = header.find("\x21\x21\x01");  // LZMA2, with one byte of properties
  if (coder == std::string::npos) return false;
  header[coder + 3] = static_cast<char>(property);
  archive.replace(32 + offset, size, header);
  auto put32 = [&archive](size_t at, uLong value) {
    for (int i = 0; i < 4; ++i) archive[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
  };
  put32(28, crc32(0, reinterpret_cast<const Bytef*>(header.data()), header.size()));
  put32(8, crc32(0, reinterpret_cast<const Bytef*>(archive.data() + 12), 20));
  return true;
}

// An archive may declare a decoder window of gigabytes and fill it from a few
// kilobytes; what libarchive would hold is counted and refused past the
// limit, naming why, while the same archive with an honest window reads.
TEST(ArchiveMembers, MemoryPastTheLibraryLimitIsRefused) {
  if (!archives::IsLibraryMemoryHeld()) GTEST_SKIP() << "a sanitizer's allocator: libarchive's memory is not counted";
  TempFolder folder;
  WriteFile(folder / "a.ans", kAnsiPiece);
  WriteFile(folder / "b.ans", kTextPiece);
  ASSERT_EQ(RunIn(folder, "7z a -bd -mhc=off -mmt=1 -m0=lzma2:d=1m w.7z a.ans b.ans"), 0);
  std::string honest = ReadFile(folder / "w.7z");
  const struct {
    uint8_t Property;
    bool IsRead;
  } kWindows[] = {{16, true},    // 1 MiB, as written
                  {28, true},    // 64 MiB, xz's strongest
                  {29, true},    // 96 MiB, 7-Zip's strongest for a large pack
                  {34, false},   // 512 MiB
                  {40, false}};  // 4 GiB
  for (const auto& window : kWindows) {
    SCOPED_TRACE(static_cast<int>(window.Property));
    std::string archive = honest;
    ASSERT_TRUE(SetSevenZipWindow(archive, window.Property));
    WriteFile(folder / "x.7z", archive);
    const archives::ArchiveSource source = FileSource(folder / "x.7z");
    ASSERT_TRUE(archives::ListArchive(source, Listing)) << Listing.Problem.Text;
    ASSERT_EQ(Listing.MemberCount, 2);
    for (int index = 0; index < 2; ++index) {
      const MemberRead read = ReadIndex(source, index);
      EXPECT_EQ(read.IsRead, window.IsRead) << read.Problem.Text;
      if (window.IsRead) {
        EXPECT_EQ(read.Bytes, index == 0 ? kAnsiPiece : kTextPiece);
      } else {
        EXPECT_EQ(read.Problem.Fault, ArchiveFault::TooMuchMemory);
        EXPECT_STREQ(read.Problem.Text, "needs more than 128 MiB of memory to read, the most an archive may take");
      }
      EXPECT_LE(archives::FindLibraryMemoryPeak(), archives::kMaxLibraryMemoryBytes);
    }
  }
  // A tar in xz the same: the window is in its block's header.
  ASSERT_EQ(RunIn(folder, "tar -cf - a.ans | xz -1 > t.tar.xz"), 0);
  std::string xz = ReadFile(folder / "t.tar.xz");
  ASSERT_GT(xz.size(), 24u);
  const size_t headerSize = (static_cast<uint8_t>(xz[12]) + 1) * 4;
  ASSERT_EQ(static_cast<uint8_t>(xz[12 + 2]), 0x21);  // one filter, LZMA2, no sizes: its property at 4
  xz[12 + 4] = 40;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(xz.data() + 12), headerSize - 4);
  for (int i = 0; i < 4; ++i) xz[12 + headerSize - 4 + i] = static_cast<char>(crc >> (8 * i) & 0xFF);
  WriteFile(folder / "t.tar.xz", xz);
  archives::ListArchive(FileSource(folder / "t.tar.xz"), Listing);
  EXPECT_EQ(Listing.MemberCount, 0);
  EXPECT_EQ(Listing.Problem.Fault, ArchiveFault::TooMuchMemory) << Listing.Problem.Text;
}

// Damage: a bad checksum is named for its member alone; an archive cut short
// keeps the members before the cut; bytes that only start like an archive
// list nothing, and say so.
TEST(ArchiveMembers, DamageIsNamedAndTheRestRead) {
  testsupport::ZipEntry bad = testsupport::StoredEntry("bad.ans", kTextPiece);
  bad.Crc ^= 1;
  const std::string zip = testsupport::MakeZip({bad, testsupport::StoredEntry("a.ans", kAnsiPiece)});
  ASSERT_TRUE(archives::ListArchive(MemorySource(zip), Listing));
  const MemberRead crc = ReadIndex(MemorySource(zip), 0);
  EXPECT_FALSE(crc.IsRead);
  EXPECT_EQ(crc.Problem.Fault, ArchiveFault::Damaged) << crc.Problem.Text;
  EXPECT_EQ(ReadIndex(MemorySource(zip), 1).Bytes, kAnsiPiece);

  // Cut inside the second member's data: no central directory, so the
  // local headers are walked; the first member is whole.
  const std::string whole = testsupport::MakeZip(
      {testsupport::StoredEntry("a.ans", kAnsiPiece), testsupport::DeflatedEntry("all.bin", EveryByte())});
  const std::string cut = whole.substr(0, 30 + 5 + kAnsiPiece.size() + 30 + 7 + 40);
  ASSERT_TRUE(archives::ListArchive(MemorySource(cut), Listing));
  ASSERT_GE(Listing.MemberCount, 1);
  EXPECT_EQ(ReadIndex(MemorySource(cut), 0).Bytes, kAnsiPiece);
  const bool isCutNamed = Listing.Problem.Fault == ArchiveFault::Damaged ||
                          (Listing.MemberCount == 2 && ReadIndex(MemorySource(cut), 1).Problem.Fault ==
                                                           ArchiveFault::Damaged);
  EXPECT_TRUE(isCutNamed) << Listing.Problem.Text;

  // A 7z cut in half: named, never a crash; whatever is listed reads or fails alone.
  TempFolder folder;
  WriteFile(folder / "all.bin", EveryByte());
  ASSERT_EQ(RunIn(folder, "7z a -bd s.7z all.bin && head -c 200 s.7z > cut.7z"), 0);
  archives::ListArchive(FileSource(folder / "cut.7z"), Listing);
  EXPECT_NE(Listing.Problem.Fault, ArchiveFault::None);

  for (const std::string& junk : {std::string("PK\x03\x04garbage"), std::string("7z\xBC\xAF\x27\x1C"),
                                  std::string("\x1F\x8B not gzip at all")}) {
    archives::ListArchive(MemorySource(junk), Listing);
    EXPECT_EQ(Listing.MemberCount, 0);
    EXPECT_NE(Listing.Problem.Fault, ArchiveFault::None) << junk;
  }
}

// Hostile names stay in the listing as stored, to be shown made safe; their
// plain names hold no folder, no "..", no control character. Two members of
// one plain name are both listed (--each keeps them apart).
TEST(ArchiveMembers, HostileNamesAreListedAsStoredAndReducedPlain) {
  struct Case {
    const char* stored;
    const char* plain;
  };
  const Case cases[] = {
      {"../../etc/evil.ans", "evil.ans"},
      {"/abs/path.ans", "path.ans"},
      {"esc\x1b[31m.ans", "esc_[31m.ans"},
      {"a/dup.ans", "dup.ans"},
      {"b/dup.ans", "dup.ans"},
      {"..", "member-6"},
  };
  std::vector<testsupport::ZipEntry> entries;
  for (const Case& c : cases) entries.push_back(testsupport::StoredEntry(c.stored, kAnsiPiece));
  const std::string zip = testsupport::MakeZip(entries);
  ASSERT_TRUE(archives::ListArchive(MemorySource(zip), Listing)) << Listing.Problem.Text;
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const int found = archives::FindMember(Listing, c.stored);
    if (found < 0) continue;  // libarchive may refuse a name such as ".." outright
    EXPECT_STREQ(Listing.Members[found].PlainName, c.plain);
    EXPECT_EQ(ReadIndex(MemorySource(zip), found).Bytes, kAnsiPiece);
    ++index;
  }
  EXPECT_GE(index, 5);
}

// The signatures, and a file that names a member.
TEST(ArchiveMembers, SignaturesAndMemberPaths) {
  struct Case {
    const char* name;
    std::string bytes;
    bool isArchive;
  };
  const Case cases[] = {
      {"p.zip", "PK\x03\x04", true},
      {"p", "PK\x05\x06", true},
      {"p.7z", "7z\xBC\xAF\x27\x1C", true},
      {"p.rar", "Rar!\x1A\x07\x00", true},
      {"p.lzh", "xx-lh5-", true},
      {nullptr, "xx-lhd-", true},
      {"p.lzh", "xx-lz5-", true},
      {"p.lzh", "xx-lh9-", false},  // no such method
      {"p.tar", std::string(257, ' ') + "ustar", true},
      {"p.tgz", "\x1F\x8B\x08", true},
      {"p.tar.gz", "\x1F\x8B\x08", true},
      {"P.TAR.BZ2", "BZh9", true},
      {"p.tar.xz", "\xFD" "7zXZ" + std::string(1, '\0'), true},
      {"p.tar.zst", "\x28\xB5\x2F\xFD", true},
      {"p.tar.lz", "LZIP", true},
      {"p.tar.Z", "\x1F\x9D", true},
      // gzip's two bytes open a BinaryText cell as well: only a tar's name makes them an archive.
      {"cells.bin", "\x1F\x8B\x08", false},
      {nullptr, "\x1F\x8B\x08", false},
      {"p.gz", "\x1F\x8B\x08", false},
      {"p.tgz", "PK", false},
      {"p.zip", "\x1b[0m ANSI art", false},
      {"p.xb", "XBIN\x1A", false},
      {"p.zip", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(archives::IsArchiveStart(c.name, reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()),
              c.isArchive)
        << (c.name != nullptr ? c.name : "(no name)") << " " << c.bytes;
  }

  TempFolder folder;
  WriteFile(folder / "p.zip", testsupport::MakeZip({testsupport::StoredEntry("a.ans", kAnsiPiece)}));
  WriteFile(folder / "odd:name.ans", kAnsiPiece);
  WriteFile(folder / "plain.ans", kAnsiPiece);
  struct PathCase {
    std::string path;
    const char* archive;  // null: not a member's path
    const char* member;
  };
  const PathCase paths[] = {
      {folder / "p.zip:a.ans", "p.zip", "a.ans"},
      {folder / "p.zip:dir/x:y.ans", "p.zip", "dir/x:y.ans"},
      {folder / "p.zip:", "p.zip", ""},
      {folder / "p.zip", nullptr, nullptr},
      {folder / "odd:name.ans", nullptr, nullptr},
      {folder / "plain.ans:x", nullptr, nullptr},
      {folder / "missing.zip:a.ans", nullptr, nullptr},
  };
  for (const PathCase& c : paths) {
    SCOPED_TRACE(c.path);
    char archive[4096];
    const char* member = nullptr;
    const bool isMember = archives::SplitMemberPath(c.path.c_str(), archive, sizeof archive, member);
    EXPECT_EQ(isMember, c.archive != nullptr);
    if (!isMember || c.archive == nullptr) continue;
    EXPECT_EQ(std::string(archive), folder / c.archive);
    EXPECT_STREQ(member, c.member);
  }
  EXPECT_FALSE(archives::IsArchiveFile(folder.Path.c_str()));  // a folder is no archive
}

TEST(ReducePlainName, NoFolderNoDotsNoControls) {
  struct Case {
    const char* path;
    const char* plain;
  };
  const Case cases[] = {
      {"intro.ans", "intro.ans"},
      {"PACK/SUB/LOGO.XB", "LOGO.XB"},
      {"PACK\\SUB\\LOGO.XB", "LOGO.XB"},
      {"../../../x.ans", "x.ans"},
      {"/etc/passwd", "passwd"},
      {"..", "member-3"},
      {".", "member-3"},
      {"dir/", "member-3"},
      {"", "member-3"},
      {".hidden.ans", "hidden.ans"},
      {"-rf.ans", "rf.ans"},
      {"a\x1b]0;title\x07.ans", "a_]0;title_.ans"},
      {"tab\there\r\n.ans", "tab_here__.ans"},
      {"c:*?\"<>|.ans", "c_______.ans"},
      {"\x84rger.ans", "\xc3\xa4rger.ans"},                // code page 437's a-umlaut
      {"caf\xc3\xa9.ans", "caf\xc3\xa9.ans"},              // UTF-8 stays
      {"rtl\xe2\x80\xae" "sna.exe", "rtl_sna.exe"},        // a right-to-left override
      {"c1\xc2\x9b" "31m.ans", "c1_31m.ans"},              // a C1 control (CSI)
      {"del\x7f.ans", "del_.ans"},
  };
  for (const Case& c : cases) {
    char out[archives::kMaxPlainNameBytes];
    archives::ReducePlainName(c.path, 2, out, sizeof out);
    EXPECT_STREQ(out, c.plain) << c.path;
  }
  // A long name is cut whole characters at a time, within the room.
  const std::string longName(300, 'a');
  std::string accents;
  for (int i = 0; i < 100; ++i) accents += "\xc3\xa9";
  for (const std::string& name : {longName, accents}) {
    char out[archives::kMaxPlainNameBytes];
    archives::ReducePlainName(name.c_str(), 0, out, sizeof out);
    const std::string plain = out;
    EXPECT_LT(plain.size(), archives::kMaxPlainNameBytes);
    EXPECT_GE(plain.size(), archives::kMaxPlainNameBytes - 3);
    EXPECT_EQ(plain, name.substr(0, plain.size()));
    EXPECT_EQ(plain.size() % (name == accents ? 2 : 1), 0u);
  }
}

}  // namespace
