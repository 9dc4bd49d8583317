// The arithmetic of a JPEG scan: from its bits to 8 x 8 blocks of samples, and from samples to pixels.
#pragma once

#include <array>

#include "uefi/byte_reader.h"
#include "uefi/protocols/graphics_output.h"

namespace engine {

inline constexpr size_t kJpegBlockSide = 8;
inline constexpr size_t kJpegBlockSize = kJpegBlockSide * kJpegBlockSide;

// Samples row by row, as the transform leaves them: centred on 0 and not yet clamped. Luminance gets its offset when
// its block is read, and every channel is clamped only when it becomes a pixel.
using JpegBlock = std::array<int16_t, kJpegBlockSize>;

// A canonical code, as the file gives it: how many codes there are of each length, and their symbols in code order.
struct JpegHuffmanTable {
  ByteSpan counts;
  ByteSpan symbols;
};

// Reads the table that follows a class and id byte.
Result<JpegHuffmanTable> BuildJpegHuffmanTable(ByteReader& in);

// What luminance, or chrominance, is coded with.
struct JpegTables {
  ByteSpan quantization;  // In zigzag order.
  JpegHuffmanTable dc;
  JpegHuffmanTable ac;

  bool IsComplete() const { return !quantization.empty() && !dc.counts.empty() && !ac.counts.empty(); }
};

class JpegScanReader {
 public:
  explicit JpegScanReader(ByteSpan scan) : in_(scan) {}

  // `predictor` is the component's last DC value.
  Result<JpegBlock> ReadBlock(const JpegTables& tables, int16_t& predictor);

  // Steps over a restart marker, if one comes next.
  bool SkipRestartMarker();

 private:
  Result<unsigned> ReadJpegBit();
  Result<uint8_t> ReadSymbol(const JpegHuffmanTable& table);
  Result<int> ReadValue(unsigned bits);

  ByteReader in_;
  uint8_t byte_ = 0;
  unsigned bitsLeft_ = 0;
};

// Y is offset by 128, Cb and Cr are centred on 0.
efi::BltPixel ConvertYCbCrToRgb(int y, int cb, int cr);

}  // namespace engine
