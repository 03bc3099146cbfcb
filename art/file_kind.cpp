// What a file is, decided by one table of rules tried in order; the first
// rule that knows gives the kind.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "art/canvas.h"
#include "art/sauce.h"
#include "art_internal.h"
#include "authoring/screen_composer.h"
#include "pcscreen/cell_store.h"

namespace art {
namespace {

// The bytes, name and SAUCE record a rule looks at.
struct Input {
  const char* Name;
  const uint8_t* Bytes;
  size_t Length;
  const SauceRecord* Sauce;  // read once, by the caller
};

// A rule: what it looks at (for messages), and how it decides; Unknown when it does not.
struct DetectionRule {
  const char* Looks;
  FileKind (*Decide)(const Input& input);
};

authoring::ImageBytes Image;
SauceRecord Sauce;  // DetectFileKind's own reading, for a caller that has not read the record

// Whether `name` ends in `suffix`, in any case.
bool HasSuffix(const char* name, const char* suffix) {
  if (name == nullptr) return false;
  const size_t nameLength = std::strlen(name);
  const size_t suffixLength = std::strlen(suffix);
  return nameLength >= suffixLength && strcasecmp(name + nameLength - suffixLength, suffix) == 0;
}

// The names that say ANSI art or text.
bool IsTextName(const char* name) {
  return HasSuffix(name, ".ans") || HasSuffix(name, ".asc") || HasSuffix(name, ".diz") || HasSuffix(name, ".nfo") ||
         HasSuffix(name, ".txt") || HasSuffix(name, ".pcb");
}

// Whether the bytes hold a PCBoard colour code: @X and two hexadecimal digits.
bool HasPcBoardCodes(const Input& input) {
  const auto isHex = [](uint8_t byte) { return std::isxdigit(byte) != 0; };
  for (size_t i = 0; i + 3 < input.Length; ++i) {
    if (input.Bytes[i] == '@' && input.Bytes[i + 1] == 'X' && isHex(input.Bytes[i + 2]) && isHex(input.Bytes[i + 3])) {
      return true;
    }
  }
  return false;
}

// Text with PCBoard's colour codes is PCBoard art, whatever else said text.
FileKind TakeTextKind(const Input& input) { return HasPcBoardCodes(input) ? FileKind::PcBoard : FileKind::PlainText; }

FileKind DecideByImageFormat(const Input& input) {
  Image.Length = std::min(input.Length, authoring::kMaxImageBytes);
  std::memcpy(Image.Bytes, input.Bytes, Image.Length);
  bool isRotated = false;
  const screenlib::ImageKind kind = authoring::DetectKind(Image, isRotated);
  if (kind == screenlib::CompressedScreen || kind == screenlib::CompressedBlock) return FileKind::ScreenImage;
  const bool isRawScreen = kind == screenlib::BinaryScreen && input.Length == pcscreen::kScreenBytes;
  return isRawScreen && !IsTextName(input.Name) ? FileKind::ScreenImage : FileKind::Unknown;
}

FileKind DecideByXBinSignature(const Input& input) {
  return HasXBinSignature(input.Bytes, input.Length) ? FileKind::XBin : FileKind::Unknown;
}

FileKind DecideByTundraSignature(const Input& input) {
  return HasTundraSignature(input.Bytes, input.Length) ? FileKind::TundraDraw : FileKind::Unknown;
}

FileKind DecideBySauce(const Input& input) {
  const SauceRecord& sauce = *input.Sauce;
  if (!sauce.IsPresent) return FileKind::Unknown;
  if (sauce.DataType == kSauceXBin) return FileKind::XBin;
  if (sauce.DataType == kSauceBinaryText) return FileKind::BinaryText;
  if (sauce.DataType == kSauceCharacter) {
    if (sauce.FileType == kSauceAsciiFile) return TakeTextKind(input);
    if (sauce.FileType == kSaucePcBoardFile) return FileKind::PcBoard;
    if (sauce.FileType == kSauceTundraDrawFile) return FileKind::TundraDraw;
    return FileKind::Ansi;
  }
  return FileKind::Unknown;  // pictures, sound, archives: not art that is read here
}

FileKind DecideByName(const Input& input) {
  if (HasSuffix(input.Name, ".ans")) return FileKind::Ansi;
  if (HasSuffix(input.Name, ".pcb")) return FileKind::PcBoard;
  if (IsTextName(input.Name)) return TakeTextKind(input);
  if (HasSuffix(input.Name, ".bin")) return FileKind::BinaryText;
  if (HasSuffix(input.Name, ".xb")) return FileKind::XBin;
  if (HasSuffix(input.Name, ".tnd")) return FileKind::TundraDraw;
  return FileKind::Unknown;
}

FileKind DecideByEscapes(const Input& input) {
  for (size_t i = 0; i + 1 < input.Length; ++i) {
    if (input.Bytes[i] == 0x1B && input.Bytes[i + 1] == '[') return FileKind::Ansi;
  }
  return FileKind::Unknown;
}

// Printable code page 437 with line ends: every byte a glyph, or CR, LF,
// TAB, or the end-of-file byte, and at least one line end.
FileKind DecideByText(const Input& input) {
  bool hasLineEnd = false;
  for (size_t i = 0; i < input.Length; ++i) {
    const uint8_t byte = input.Bytes[i];
    if (byte == kDosEndOfFile) break;  // what follows is SAUCE's, or nothing read
    if (byte == '\r' || byte == '\n') {
      hasLineEnd = true;
    } else if (byte < 0x20 && byte != '\t') {
      return FileKind::Unknown;
    }
  }
  return hasLineEnd ? TakeTextKind(input) : FileKind::Unknown;
}

constexpr DetectionRule kRules[] = {
    // The programs' own files first: a tag is their signature, and a raw
    // screen is any file of a whole screen's bytes (pcscreen::kScreenBytes),
    // unless the name says text, since an ANSI piece of that length is no rarity.
    {"the screen-image format", DecideByImageFormat},
    // A signature cannot be there by chance, and binary art has no other.
    {"the XBin signature", DecideByXBinSignature},
    {"the TundraDraw signature", DecideByTundraSignature},
    // The editors' record of what they saved, trusted over the name.
    {"the SAUCE data type", DecideBySauce},
    // The art scene's names: .ans; .asc, .diz, .nfo, .txt; .pcb; .bin; .xb; .tnd.
    {"the file's name", DecideByName},
    // Text that moves a cursor or sets colours is ANSI art, whatever its name.
    {"escape sequences in the text", DecideByEscapes},
    // Lines of printable characters are text, whatever the name; with @X codes, PCBoard's.
    {kTextByContentRule, DecideByText},
};

}  // namespace

const char* FileKindName(FileKind kind) {
  switch (kind) {
    case FileKind::ScreenImage: return "screen image";
    case FileKind::Ansi: return "ANSI";
    case FileKind::PlainText: return "text";
    case FileKind::BinaryText: return "BinaryText";
    case FileKind::XBin: return "XBin";
    case FileKind::TundraDraw: return "TundraDraw";
    case FileKind::PcBoard: return "PCBoard";
    case FileKind::Unknown: break;
  }
  return "unknown";
}

FileKind DetectFileKind(const char* name, const uint8_t* bytes, size_t length, const char*& rule) {
  ReadSauce(bytes, length, Sauce);
  return DetectFileKind(name, bytes, length, Sauce, rule);
}

FileKind DetectFileKind(const char* name, const uint8_t* bytes, size_t length, const SauceRecord& sauce,
                        const char*& rule) {
  const Input input = {name, bytes, length, &sauce};
  for (const DetectionRule& candidate : kRules) {
    const FileKind kind = candidate.Decide(input);
    if (kind != FileKind::Unknown) {
      rule = candidate.Looks;
      return kind;
    }
  }
  rule = "the screen-image format, the XBin and TundraDraw signatures, the SAUCE data type, the name, escape "
         "sequences and printable text";
  return FileKind::Unknown;
}

}  // namespace art
