#include "engine/graphics/jpeg_blocks.h"

#include <algorithm>
#include <numeric>

namespace engine {
namespace {

constexpr size_t kLongestCode = 16;
constexpr uint8_t kEndOfBlock = 0x00;
constexpr uint8_t kMarkerPrefix = 0xFF;
constexpr uint16_t kFirstRestartMarker = 0xFFD0;
constexpr uint16_t kLastRestartMarker = 0xFFD7;

constexpr uint8_t kZigzag[kJpegBlockSize] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

// All factors have 14 bits of fraction.
constexpr int kFractionBits = 14;

constexpr int Scale(int value, int factor) { return static_cast<int>(int64_t{value} * factor >> kFractionBits); }

// kSecant<n> is 1 / (2 cos(n pi / 16)).
constexpr int kSecant1 = 8352;
constexpr int kSecant2 = 8867;
constexpr int kSecant3 = 9852;
constexpr int kSecant4 = 11585;
constexpr int kSecant5 = 14745;
constexpr int kSecant6 = 21407;
constexpr int kSecant7 = 41990;

// One row or column, in place: the even and the odd inputs each make a four-point transform, and butterflies join them.
void InverseDct8(int16_t* values, size_t stride) {
  int x[kJpegBlockSide];
  for (size_t i = 0; i < kJpegBlockSide; ++i) x[i] = values[i * stride];

  const int sum = Scale(x[0], kSecant4) + Scale(x[4], kSecant4);
  const int difference = Scale(x[0], kSecant4) - Scale(x[4], kSecant4);
  const int evenCarry = Scale(x[6] + x[2], kSecant4);
  const int evenOuter = Scale(x[2] + evenCarry, kSecant2);
  const int evenInner = Scale(x[2] - evenCarry, kSecant6);
  const int even[] = {sum + evenOuter, difference + evenInner, difference - evenInner, sum - evenOuter};

  const int oddCarry = Scale(x[7] + x[5] + x[1] + x[3], kSecant4);
  const int oddOuter = Scale(x[1] + x[3] + oddCarry, kSecant2);
  const int oddInner = Scale(x[1] + x[3] - oddCarry, kSecant6);
  const int middle = Scale(x[3] + x[5], kSecant4);
  const int odd[] = {Scale(x[1] + middle + oddOuter, kSecant1), Scale(x[1] - middle + oddInner, kSecant3),
                     Scale(x[1] - middle - oddInner, kSecant5), Scale(x[1] + middle - oddOuter, kSecant7)};

  for (size_t i = 0; i < std::size(even); ++i) {
    values[i * stride] = static_cast<int16_t>((even[i] + odd[i]) >> 1);
    values[(kJpegBlockSide - 1 - i) * stride] = static_cast<int16_t>((even[i] - odd[i]) >> 1);
  }
}

// A channel is taken as 16 bits: one with the sign bit set is 0, and one above 255 is 255.
uint8_t ToChannel(int fixedPoint) {
  const auto channel = static_cast<int16_t>(fixedPoint >> kFractionBits);
  return static_cast<uint8_t>(std::clamp<int16_t>(channel, 0, UINT8_MAX));
}

}  // namespace

Result<JpegHuffmanTable> BuildJpegHuffmanTable(ByteReader& in) {
  const ByteSpan counts = TRY(in.Bytes(kLongestCode));
  return JpegHuffmanTable{counts, TRY(in.Bytes(std::accumulate(counts.begin(), counts.end(), size_t{0})))};
}

Result<JpegBlock> JpegScanReader::ReadBlock(const JpegTables& tables, int16_t& predictor) {
  JpegBlock block{};
  const auto store = [&](size_t position, int value) {
    block[kZigzag[position]] = static_cast<int16_t>(value * tables.quantization[position]);
  };

  // A symbol is the number of zeros to skip and, in its low nibble, the number of bits in the value after them.
  const uint8_t dcSymbol = TRY(ReadSymbol(tables.dc));
  predictor = static_cast<int16_t>(predictor + TRY(ReadValue(dcSymbol & 0x0F)));
  store(0, predictor);
  for (size_t position = 1; position < kJpegBlockSize; ++position) {
    const uint8_t symbol = TRY(ReadSymbol(tables.ac));
    if (symbol == kEndOfBlock) break;
    const int value = TRY(ReadValue(symbol & 0x0F));
    position += symbol >> 4;
    if (position < kJpegBlockSize) store(position, value);
  }

  for (size_t row = 0; row < kJpegBlockSide; ++row) InverseDct8(&block[row * kJpegBlockSide], 1);
  for (size_t column = 0; column < kJpegBlockSide; ++column) InverseDct8(&block[column], kJpegBlockSide);
  return block;
}

bool JpegScanReader::SkipRestartMarker() {
  ByteReader ahead = in_;
  const uint16_t marker = ahead.BigEndianU16().ValueOr(0);
  if (marker < kFirstRestartMarker || marker > kLastRestartMarker) return false;
  in_ = ahead;
  bitsLeft_ = 0;
  return true;
}

Result<unsigned> JpegScanReader::ReadJpegBit() {
  while (bitsLeft_ == 0) {
    byte_ = TRY(in_.U8());
    // A data byte of all ones is followed by a zero. Anything else makes it a marker, which holds no bits.
    if (byte_ != kMarkerPrefix || TRY(in_.U8()) == 0) bitsLeft_ = 8;
  }
  return (byte_ >> --bitsLeft_) & 1u;
}

Result<uint8_t> JpegScanReader::ReadSymbol(const JpegHuffmanTable& table) {
  size_t rank = 0;  // Of the bits so far, among the codes of their length.
  size_t shorterCodes = 0;
  for (const uint8_t count : table.counts) {
    rank = rank * 2 + TRY(ReadJpegBit());
    if (rank < count) return table.symbols[shorterCodes + rank];
    rank -= count;
    shorterCodes += count;
  }
  return Status::InvalidParameter;
}

Result<int> JpegScanReader::ReadValue(unsigned bits) {
  if (bits == 0) return 0;
  int value = 0;
  for (unsigned i = 0; i < bits; ++i) value = value * 2 + static_cast<int>(TRY(ReadJpegBit()));
  const bool negative = value >> (bits - 1) == 0;
  return negative ? value - (1 << bits) + 1 : value;
}

efi::BltPixel ConvertYCbCrToRgb(int y, int cb, int cr) {
  constexpr int kRedPerCr = 23400;
  constexpr int kGreenPerCr = kRedPerCr / 2;
  constexpr int kGreenPerCb = 5638;

  const int luminance = y * (1 << kFractionBits);
  const int greenShare = cb * kGreenPerCb;
  return {.blue = ToChannel(luminance + greenShare * 5 + (greenShare >> 3)),
          .green = ToChannel(luminance - greenShare - cr * kGreenPerCr),
          .red = ToChannel(luminance + cr * kRedPerCr),
          .reserved = 0};
}

}  // namespace engine
