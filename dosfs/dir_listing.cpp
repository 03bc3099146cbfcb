#include "dosfs/dir_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "dosfs/dos_names.h"

namespace dosfs {
namespace {

static_assert(kListingCapacity <= INT16_MAX, "slots are held as 16-bit indexes");

constexpr int kTakenSlots = 65536;  // a power of two, twice the capacity: lookups stay short
constexpr int16_t kNoSlot = -1;

// The kept names live in slots; Order lists the slots, a heap while reading
// (largest name on top) and in name order afterwards.
char Names[kListingCapacity][kNameBytes];
uint8_t NameLengths[kListingCapacity];
char DosNames[kListingCapacity][dosfs::kShortNameLength + 1];
bool ExtensionCut[kListingCapacity];
dosfs::AliasBasis Bases[kListingCapacity];
int16_t Order[kListingCapacity];
int Count = 0;

// Places in Order of the names that still need an alias.
int16_t Pending[kListingCapacity];
int PendingCount = 0;

// Slots whose DOS names are given out, open addressing by the name's hash.
int16_t TakenDosNames[kTakenSlots];

bool IsDotSeen = false;
bool IsDotDotSeen = false;

// The real name kept in `slot`.
std::string_view NameOf(int slot) { return std::string_view(Names[slot], NameLengths[slot]); }

// Whether the name in slot `left` comes before the one in slot `right`.
bool IsSlotBefore(int16_t left, int16_t right) {
  return dosfs::CompareNames(NameOf(left), NameOf(right)) < 0;
}

// Stores `name` in `slot`.
void StoreName(int slot, std::string_view name) {
  std::memcpy(Names[slot], name.data(), name.size());
  Names[slot][name.size()] = '\0';
  NameLengths[slot] = static_cast<uint8_t>(name.size());
}

// Keeps `name` while there is room; a full listing trades its last name for
// one that comes before it, so the first names in name order are kept
// whatever order the directory gives them in.
void KeepName(std::string_view name) {
  if (Count < kListingCapacity) {
    StoreName(Count, name);
    Order[Count] = static_cast<int16_t>(Count);
    ++Count;
    std::push_heap(Order, Order + Count, IsSlotBefore);
    return;
  }
  if (dosfs::CompareNames(name, NameOf(Order[0])) >= 0) return;
  std::pop_heap(Order, Order + Count, IsSlotBefore);
  StoreName(Order[Count - 1], name);
  std::push_heap(Order, Order + Count, IsSlotBefore);
}

// FNV-1a of a DOS name.
uint32_t HashOf(std::string_view name) {
  uint32_t hash = 2166136261u;
  for (const char c : name) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  return hash;
}

// Where `dosName` is, or would go, in TakenDosNames.
int TakenPlaceOf(std::string_view dosName) {
  int place = static_cast<int>(HashOf(dosName) & (kTakenSlots - 1));
  while (TakenDosNames[place] != kNoSlot && std::string_view(DosNames[TakenDosNames[place]]) != dosName) {
    place = (place + 1) & (kTakenSlots - 1);
  }
  return place;
}

// Whether some entry is already shown as `dosName`.
bool IsTaken(std::string_view dosName) { return TakenDosNames[TakenPlaceOf(dosName)] != kNoSlot; }

// Gives `slot` the DOS name `dosName`, which must be free.
void TakeDosName(int16_t slot, std::string_view dosName) {
  std::memcpy(DosNames[slot], dosName.data(), dosName.size());
  DosNames[slot][dosName.size()] = '\0';
  TakenDosNames[TakenPlaceOf(dosName)] = slot;
}

// Whether the names in two slots have the same alias basis.
bool HasSameBasis(int16_t left, int16_t right) {
  return std::strcmp(Bases[left].Primary, Bases[right].Primary) == 0 &&
         std::strcmp(Bases[left].Extension, Bases[right].Extension) == 0;
}

// Orders two pending names (places in Order) by their alias basis, then by name.
bool IsPendingBefore(int16_t left, int16_t right) {
  const dosfs::AliasBasis& a = Bases[Order[left]];
  const dosfs::AliasBasis& b = Bases[Order[right]];
  const int primary = std::strcmp(a.Primary, b.Primary);
  if (primary != 0) return primary < 0;
  const int extension = std::strcmp(a.Extension, b.Extension);
  if (extension != 0) return extension < 0;
  return left < right;
}

// Upper-case 8.3 names are shown as they are, so nothing else may take them;
// then 8.3 names with lower-case letters take their upper-case form when it is
// free. The rest wait for an alias.
void AssignShortNames() {
  std::fill(std::begin(TakenDosNames), std::end(TakenDosNames), kNoSlot);
  PendingCount = 0;
  for (int place = 0; place < Count; ++place) {
    const int16_t slot = Order[place];
    ExtensionCut[slot] = false;
    if (dosfs::IsShortName(NameOf(slot)) && !dosfs::HasLowerCase(NameOf(slot))) {
      TakeDosName(slot, NameOf(slot));
    }
  }
  for (int place = 0; place < Count; ++place) {
    const int16_t slot = Order[place];
    if (dosfs::IsShortName(NameOf(slot)) && !dosfs::HasLowerCase(NameOf(slot))) continue;
    char upper[kNameBytes];
    dosfs::CopyUpperCase(NameOf(slot), upper);
    if (dosfs::IsShortName(NameOf(slot)) && !IsTaken(upper)) {
      TakeDosName(slot, upper);
    } else {
      Pending[PendingCount++] = static_cast<int16_t>(place);
    }
  }
}

// Gives each waiting name the lowest free "~N" of its basis. Names of the same
// basis are taken together in name order, so each group counts on from
// where it stopped instead of trying every number again.
void AssignAliases() {
  for (int i = 0; i < PendingCount; ++i) {
    const int16_t slot = Order[Pending[i]];
    dosfs::MakeAliasBasis(NameOf(slot), Bases[slot]);
    ExtensionCut[slot] = Bases[slot].IsExtensionCut;
  }
  std::sort(Pending, Pending + PendingCount, IsPendingBefore);
  uint32_t number = 1;
  for (int i = 0; i < PendingCount; ++i) {
    const int16_t slot = Order[Pending[i]];
    if (i > 0 && !HasSameBasis(slot, Order[Pending[i - 1]])) number = 1;
    char alias[dosfs::kShortNameLength + 1];
    do {
      dosfs::FormatAlias(Bases[slot], number++, alias);
    } while (IsTaken(alias));
    TakeDosName(slot, alias);
  }
}

}  // namespace

int ListDirectory(int directoryFd) {
  Count = 0;
  IsDotSeen = false;
  IsDotDotSeen = false;
  // A second descriptor of the same directory: the reader owns and moves it.
  const int readerFd = openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (readerFd < 0) return errno;
  DIR* reader = fdopendir(readerFd);
  if (reader == nullptr) {
    const int error = errno;
    close(readerFd);
    return error;
  }
  int error = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(reader);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    const std::string_view name(entry->d_name, strnlen(entry->d_name, kNameBytes - 1));
    if (name == ".") {
      IsDotSeen = true;
    } else if (name == "..") {
      IsDotDotSeen = true;
    } else if (!name.empty()) {
      KeepName(name);
    }
  }
  closedir(reader);
  if (error != 0) {
    Count = 0;
    return error;
  }
  std::sort(Order, Order + Count, IsSlotBefore);
  AssignShortNames();
  AssignAliases();
  return 0;
}

int ListedCount() { return Count; }

std::string_view ListedName(int index) { return NameOf(Order[index]); }

std::string_view ListedDosName(int index) { return DosNames[Order[index]]; }

bool IsListedExtensionCut(int index) { return ExtensionCut[Order[index]]; }

bool HasDotEntry() { return IsDotSeen; }

bool HasDotDotEntry() { return IsDotDotSeen; }

}  // namespace dosfs
