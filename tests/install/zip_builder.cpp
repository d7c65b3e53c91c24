// Test helper: a minimal ZIP writer (no ZIP64, no data descriptors) over zlib's raw deflate.
#include "zip_builder.h"

#include <zlib.h>

#include <stdexcept>

namespace test_zip {
namespace {

// Assembles a ZIP archive in memory from a list of entries, writing most fields just as the caller
// gave them so that tests can produce odd or damaged archives. BuildZip makes one pass: each
// entry's local header and data go to the output while its central directory record grows in a
// second string, which is appended at the end and followed by the end record. The integer writers
// put the low byte first, as ZIP requires, whatever the host's byte order.
void Put16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

std::string RawDeflate(const std::string& data) {
  z_stream stream{};
  // Negative window bits select raw deflate without the zlib header and trailer, which is the form
  // ZIP stores.
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  // deflateBound needs the initialised stream; a buffer of that size lets one Z_FINISH call
  // complete.
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) {
    throw std::runtime_error("deflate");
  }
  return out;
}

}  // namespace

Entry UnixEntry(std::string name, std::string data, std::uint32_t mode) {
  Entry entry;
  entry.name = std::move(name);
  entry.data = std::move(data);
  entry.madeOn = kMadeOnUnix;
  // The Unix mode sits in the upper half: 0104750 is 0x89E8 and becomes 0x89E80000.
  entry.externalAttributes = mode << 16;
  return entry;
}

std::string BuildZip(const std::vector<Entry>& entries) {
  std::string out;
  std::string directory;
  for (const Entry& entry : entries) {
    // Any method other than kDeflated keeps its number in the headers, but the data goes in
    // uncompressed.
    const std::string stored = entry.method == kDeflated ? RawDeflate(entry.data) : entry.data;
    std::uint32_t crc =
        static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()),
                                         static_cast<uInt>(entry.data.size())));
    if (entry.corruptCrc) {
      crc ^= 0x5A5A5A5Au;
    }
    // Taken before the local header is written, because the directory record must point at that
    // header.
    const auto offset = static_cast<std::uint32_t>(out.size());
    // The local header and the directory record share this run of fields, so one lambda keeps them
    // identical.
    auto common = [&](std::string& record) {
      Put16(record, 20);  // version needed
      Put16(record, entry.flags);
      Put16(record, entry.method);
      Put16(record, entry.dosTime);
      Put16(record, entry.dosDate);
      Put32(record, crc);
      Put32(record, static_cast<std::uint32_t>(stored.size()));
      Put32(record, static_cast<std::uint32_t>(entry.data.size()));
      Put16(record, static_cast<std::uint32_t>(entry.name.size()));
      Put16(record, 0);  // extra field length
    };
    Put32(out, 0x04034b50);
    common(out);
    out += entry.name;
    out += stored;

    Put32(directory, 0x02014b50);
    // The high byte names the system: Unix gives 3 << 8 | 20, or 0x0314.
    Put16(directory, static_cast<std::uint32_t>(entry.madeOn) << 8 | 20);
    common(directory);
    Put16(directory, 0);  // comment length
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, entry.externalAttributes);
    Put32(directory, offset);
    directory += entry.name;
  }
  const auto directoryOffset = static_cast<std::uint32_t>(out.size());
  out += directory;
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<std::uint32_t>(entries.size()));
  Put16(out, static_cast<std::uint32_t>(entries.size()));
  Put32(out, static_cast<std::uint32_t>(directory.size()));
  Put32(out, directoryOffset);
  Put16(out, 0);
  return out;
}

std::string NoiseBytes(std::size_t size, std::uint32_t seed) {
  std::string out(size, '\0');
  // Adding 1 keeps seed 0 from giving state 0, which xorshift never leaves; seed 0 starts at 1 and
  // yields 0x21 first.
  std::uint32_t state = seed * 2654435761u + 1;
  for (char& c : out) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    c = static_cast<char>(state & 0xFF);
  }
  return out;
}

}  // namespace test_zip
