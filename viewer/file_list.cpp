// Collecting the viewer's list of entries from directory searches.
#include "viewer/file_list.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "dosfs/dos_names.h"

namespace viewer {
namespace {

constexpr int kPatternLength = 79;

int16_t EntryCount = 0;
// Entries 1 to 512; slot 0 is unused.
char FileNames[kFileListCapacity + 1][dosfs::kShortNameLength + 1];

// Stores `name` into entry `number`, cut to an 8.3 name's length, followed by
// `suffix` when there is room for it.
void StoreEntryName(int16_t number, const char* name, const char* suffix) {
  char* slot = FileNames[number];
  size_t length = std::min(std::strlen(name), static_cast<size_t>(dosfs::kShortNameLength));
  std::memcpy(slot, name, length);
  const size_t suffixLength = std::min(std::strlen(suffix), dosfs::kShortNameLength - length);
  std::memcpy(slot + length, suffix, suffixLength);
  slot[length + suffixLength] = '\0';
}

// Sets every entry to the empty string and the count to 0.
void ClearFileList() {
  for (int16_t number = 1; number <= kFileListCapacity; ++number) FileNames[number][0] = '\0';
  EntryCount = 0;
}

}  // namespace

// Mask 0x10 alone asks for directories only, so it turns away plain files.
bool IsAcceptedEntry(uint8_t attribute, uint8_t mask) {
  if ((attribute & mask) != 0) return true;
  return attribute == 0 && mask != console::kAttrDirectory;
}

void ScanDirectory(std::string_view pattern, uint8_t mask, bool append) {
  if (!append) ClearFileList();
  console::MoveCursor(2, 1);
  console::WriteText("Reading Directory");
  console::CheckIo();

  console::DirEntry entry{};
  console::FindFirstEntry(pattern.substr(0, kPatternLength), mask, entry);
  while (console::SearchStatus() == 0) {
    const uint8_t attribute = entry.Attribute;
    // A full list keeps the first 512 entries in search order.
    if (IsAcceptedEntry(attribute, mask) && EntryCount < kFileListCapacity) {
      const bool isPlainDirectory = attribute == console::kAttrDirectory;
      if (isPlainDirectory && std::strcmp(entry.Name, ".") == 0) {
        // The directory itself is never offered.
      } else {
        ++EntryCount;
        StoreEntryName(EntryCount, entry.Name, isPlainDirectory ? "\\" : "");
      }
    }
    console::FindNextEntry(entry);
  }
}

int16_t FileCount() { return EntryCount; }

const char* FileEntry(int16_t number) {
  if (number < 1 || number > EntryCount) return "";
  return FileNames[number];
}

void DropLastFile() {
  if (EntryCount > 0) --EntryCount;
}

}  // namespace viewer
