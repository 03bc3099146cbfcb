// ZIP archives written byte by byte, for what the zip tool never writes: a
// method number set by hand, an encrypted flag without a cipher, a size
// stated wrong, a name no tool would store; and RAR 4 archives of stored
// members, which no tool on Debian writes.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct ZipEntry {
  std::string Name;
  std::string Data;           // as stored: compressed already for method 8
  uint16_t Method = 0;        // 0 stored, 8 deflate, 1 shrink, 6 implode, ...
  uint16_t Flags = 0;         // bit 0: encrypted
  uint32_t Crc = 0;           // of the data as it expands
  uint32_t ExpandedSize = 0;  // as the headers state it
};

// A stored entry of `data`, its CRC and size stated truly.
inline ZipEntry StoredEntry(const std::string& name, const std::string& data) {
  return {name, data, 0, 0, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), data.size())),
          static_cast<uint32_t>(data.size())};
}

// `data` deflated raw, as a ZIP member holds it.
inline std::string Deflate(const std::string& data) {
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, data.size()) + 16, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// A deflated entry of `data`, its CRC and size stated truly.
inline ZipEntry DeflatedEntry(const std::string& name, const std::string& data) {
  ZipEntry entry = StoredEntry(name, data);
  entry.Data = Deflate(data);
  entry.Method = 8;
  return entry;
}

namespace zipmaker {
inline void Put16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}
inline void Put32(std::string& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}
}  // namespace zipmaker

// The whole archive: local headers and data, the central directory, its end.
inline std::string MakeZip(const std::vector<ZipEntry>& entries) {
  using zipmaker::Put16;
  using zipmaker::Put32;
  std::string out;
  std::string directory;
  for (const ZipEntry& entry : entries) {
    const auto offset = static_cast<uint32_t>(out.size());
    for (std::string* header : {&out, &directory}) {
      const bool isCentral = header == &directory;
      Put32(*header, isCentral ? 0x02014B50 : 0x04034B50);
      if (isCentral) Put16(*header, 20);  // made by
      Put16(*header, 20);                 // needed to extract
      Put16(*header, entry.Flags);
      Put16(*header, entry.Method);
      Put32(*header, 0);  // time and date
      Put32(*header, entry.Crc);
      Put32(*header, static_cast<uint32_t>(entry.Data.size()));
      Put32(*header, entry.ExpandedSize);
      Put16(*header, static_cast<uint32_t>(entry.Name.size()));
      Put16(*header, 0);  // extra field
      if (isCentral) {
        Put16(*header, 0);  // comment
        Put16(*header, 0);  // disk
        Put16(*header, 0);  // internal attributes
        Put32(*header, 0);  // external attributes
        Put32(*header, offset);
      }
      *header += entry.Name;
    }
    out += entry.Data;
  }
  const auto directoryOffset = static_cast<uint32_t>(out.size());
  out += directory;
  Put32(out, 0x06054B50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(entries.size()));
  Put16(out, static_cast<uint32_t>(entries.size()));
  Put32(out, static_cast<uint32_t>(directory.size()));
  Put32(out, directoryOffset);
  Put16(out, 0);
  return out;
}

// A RAR 4 archive of stored members (method 0x30), each header's CRC the low
// half of the CRC-32 of its bytes after the CRC field.
inline std::string MakeRar(const std::vector<std::pair<std::string, std::string>>& members) {
  using zipmaker::Put16;
  using zipmaker::Put32;
  auto block = [](std::string body) {  // body: from HEAD_TYPE on
    std::string out;
    Put16(out, crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size()) & 0xFFFF);
    return out + body;
  };
  std::string out("Rar!\x1A\x07\x00", 7);
  std::string main;
  main += '\x73';
  Put16(main, 0);
  Put16(main, 13);
  Put16(main, 0);
  Put32(main, 0);
  out += block(main);
  for (const auto& [name, data] : members) {
    std::string file;
    file += '\x74';
    Put16(file, 0x8000);  // a data area follows
    Put16(file, static_cast<uint32_t>(32 + name.size()));
    Put32(file, static_cast<uint32_t>(data.size()));
    Put32(file, static_cast<uint32_t>(data.size()));
    file += '\x00';  // MS-DOS
    Put32(file, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), data.size())));
    Put32(file, 0x21);  // a DOS date and time
    file += '\x14';    // version 2.0 to unpack
    file += '\x30';    // stored
    Put16(file, static_cast<uint32_t>(name.size()));
    Put32(file, 0x20);  // archive attribute
    file += name;
    out += block(file) + data;
  }
  std::string end;
  end += '\x7B';
  Put16(end, 0x4000);
  Put16(end, 7);
  return out + block(end);
}

}  // namespace testsupport
