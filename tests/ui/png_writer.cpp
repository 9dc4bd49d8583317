/*
 * Builds a PNG in memory from three chunks: header, pixel data and end mark. EncodePng lays the
 * pixels out as unfiltered rows, Stored wraps them as a zlib stream, and AppendChunk adds length
 * and checksum.
 */
#include "tests/ui/png_writer.h"

#include <string_view>

#include <zlib.h>

namespace {

void Append(Bytes& out, ByteSpan bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }
void AppendBigEndian(Bytes& out, uint32_t value) { Append(out, BytesOf(__builtin_bswap32(value))); }

void AppendChunk(Bytes& out, std::string_view type, ByteSpan data) {
  AppendBigEndian(out, data.size());
  // Taken after the length, because the checksum covers the type and the data but not the length.
  const size_t start = out.size();
  Append(out, ElementBytes(type));
  Append(out, data);
  AppendBigEndian(out, crc32(0, out.data() + start, out.size() - start));
}

// A zlib stream of stored blocks: the library is built without its compressor.
Bytes Stored(ByteSpan data) {
  Bytes out = {0x78, 0x01};
  for (size_t offset = 0; offset < data.size();) {
    const uint16_t length = std::min<size_t>(data.size() - offset, UINT16_MAX);
    // The first byte is 1 on the last block and 0 before it. 70000 bytes make a block of 65535 and
    // a last one of 4465.
    out.push_back(offset + length == data.size());
    Append(out, BytesOf(length));
    Append(out, BytesOf(static_cast<uint16_t>(~length)));
    Append(out, data.subspan(offset, length));
    offset += length;
  }
  AppendBigEndian(out, adler32(1, data.data(), data.size()));
  return out;
}

}  // namespace

Bytes EncodePng(ui::Size size, std::span<const ui::Color> pixels) {
  constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  constexpr uint8_t kEightBitRgba[] = {8, 6, 0, 0, 0};

  // Each row starts with a 0, for "not filtered".
  const size_t rowSize = 1 + size.width * sizeof(ui::Color);
  Bytes rows(rowSize * size.height);
  // There must be no more pixels than width times height, or the copy runs past the rows.
  for (size_t index = 0; index < pixels.size(); ++index) {
    // 0xff102030 becomes 0x102030ff, and the swap puts its bytes in memory as 10 20 30 ff: red,
    // green, blue, alpha.
    const uint32_t rgba = __builtin_bswap32(pixels[index] << 8 | pixels[index] >> 24);
    std::memcpy(&rows[index / size.width * rowSize + 1 + index % size.width * sizeof(rgba)], &rgba, sizeof(rgba));
  }

  Bytes header;
  AppendBigEndian(header, size.width);
  AppendBigEndian(header, size.height);
  Append(header, kEightBitRgba);
  Bytes file = ToBytes(kSignature);
  AppendChunk(file, "IHDR", header);
  AppendChunk(file, "IDAT", Stored(rows));
  AppendChunk(file, "IEND", {});
  return file;
}
