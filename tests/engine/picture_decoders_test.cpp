#include <cstdlib>

#include "engine/graphics/bmp.h"
#include "engine/graphics/jpeg.h"
#include "engine/graphics/jpeg_blocks.h"
#include "tests/firmware/fixture.h"
#include "uefi/byte_writer.h"

namespace engine {
namespace {

constexpr PixelSize kSize{37, 19};

Bytes Picture(const std::string& name) { return fake::ReadHostFile(SOURCE_DIR "/tests/engine/pictures/" + name); }

Result<DecodedImage> Decode(ByteSpan file) { return IsJpegFile(file) ? DecodeJpegImage(file) : DecodeBmpImage(file); }

int LargestDifference(const DecodedImage& image, ByteSpan rgb) {
  int largest = 0;
  const uint8_t* expected = rgb.data();
  for (const efi::BltPixel pixel : std::span(image.pixels(), rgb.size() / 3)) {
    for (const int channel : {pixel.red, pixel.green, pixel.blue})
      largest = std::max(largest, std::abs(channel - *expected++));
  }
  return largest;
}

Bytes Patched(Bytes file, size_t offset, uint32_t value) {
  CopyBytes(MutableByteSpan(file).subspan(offset), BytesOf(value));
  return file;
}

// The transform truncates every product to whole units, the fixed-point colour factors are up to 2 % off the
// standard's, and the conversion truncates too. The exact arithmetic is held by DecodeTheBlocksAsTheArithmeticSays.
constexpr int kJpegTolerance = 20;

constexpr std::pair<const char*, int> kPictures[] = {
    {"1.bmp", 0},
    {"4.bmp", 0},
    {"8.bmp", 0},
    {"24.bmp", 0},
    {"32.bmp", 0},
    {"444.jpg", kJpegTolerance},
    {"420.jpg", kJpegTolerance},
    {"444_restarts.jpg", kJpegTolerance},
    {"420_restarts.jpg", kJpegTolerance},
};

TEST(PictureDecoders, AgreeWithAnIndependentDecoder) {
  for (const auto& [name, tolerance] : kPictures) {
    const Result<DecodedImage> image = Decode(Picture(name));
    ASSERT_EQ(image.status(), Status::Success) << name;
    ASSERT_EQ(image->size(), kSize) << name;
    EXPECT_LE(LargestDifference(*image, Picture(name + std::string(".rgb"))), tolerance) << name;
  }
}

TEST(PictureDecoders, RefuseWhatTheyCannotShow) {
  const Bytes bmp = Picture("8.bmp");
  const struct {
    const char* what;
    Bytes file;
    Status status;
  } kCases[] = {
      {"4:2:2 sampling", Picture("422.jpg"), Status::Unsupported},
      {"progressive", Picture("progressive.jpg"), Status::Unsupported},
      {"one component", Picture("grey.jpg"), Status::Unsupported},
      {"run-length coding", Patched(bmp, 30, 1), Status::Unsupported},
      {"16 bits", Patched(bmp, 28, 16), Status::Unsupported},
      {"rows top down", Patched(bmp, 22, -19), Status::Unsupported},
      {"no width", Patched(bmp, 18, 0), Status::Unsupported},
      {"more rows than bytes", Patched(bmp, 22, INT32_MAX), Status::InvalidParameter},
      {"pixels beyond the end", Patched(bmp, 10, UINT32_MAX), Status::InvalidParameter},
      {"colours beyond the palette", Patched(bmp, 10, 58), Status::InvalidParameter},
  };
  for (const auto& [what, file, status] : kCases) EXPECT_EQ(Decode(file).status(), status) << what;
}

TEST(PictureDecoders, RefuseEveryTruncationAndSurviveEveryDamagedByte) {
  constexpr size_t kEndMarkerSize = 2;
  for (const char* name : {"4.bmp", "420_restarts.jpg"}) {
    const Bytes file = Picture(name);
    for (size_t i = 0; i < file.size() - kEndMarkerSize; ++i) {
      EXPECT_FALSE(Decode(Bytes(file.begin(), file.begin() + i))) << name << " cut at " << i;
      Bytes damaged = file;
      damaged[i] = ~damaged[i];
      (void)Decode(damaged);
    }
  }
}

TEST(PictureDecoders, ConvertColorsInFixedPoint) {
  EXPECT_EQ(ConvertYCbCrToRgb(128, 0, 0), (efi::BltPixel{128, 128, 128, 0}));
  EXPECT_EQ(ConvertYCbCrToRgb(0, 0, 127), (efi::BltPixel{0, 0, 181, 0}));
  EXPECT_EQ(ConvertYCbCrToRgb(200, 127, 0), (efi::BltPixel{255, 156, 200, 0}));
  EXPECT_EQ(ConvertYCbCrToRgb(128, 20000, 0), (efi::BltPixel{0, 0, 128, 0}))
      << "a blue of 35399 is negative in 16 bits";
}

// The first two coefficients of a block, in zigzag order; each lies in -127..-64, is 0, or lies in 64..127.
struct JpegBlockValues {
  int dc = 0;
  int firstAc = 0;
};

// Writes the bits of a scan, most significant first, with a zero after every byte of all ones.
class ScanWriter {
 public:
  void Put(unsigned value, int bits) {
    for (int bit = bits - 1; bit >= 0; --bit) {
      current_ = static_cast<uint8_t>(current_ << 1 | ((value >> bit) & 1));
      if (++used_ == 8) Flush();
    }
  }
  // A coefficient of 7 bits after its code, as the standard extends it.
  void PutValue(int value) { Put(static_cast<unsigned>(value > 0 ? value : value + 127), 7); }
  Bytes Take() {
    while (used_ != 0) Put(1, 1);
    return std::move(bytes_);
  }

 private:
  void Flush() {
    bytes_.push_back(current_);
    if (current_ == 0xFF) bytes_.push_back(0);
    current_ = 0, used_ = 0;
  }
  Bytes bytes_;
  uint8_t current_ = 0;
  int used_ = 0;
};

// One 8 x 8 picture with 4:4:4 sampling and every quantiser 8. The DC codes are 00 (no value) and 01 (7 bits), the AC
// codes 0 (end of block) and 10 (7 bits, no zeros before it).
Bytes SingleBlockJpeg(JpegBlockValues y, JpegBlockValues cb, JpegBlockValues cr) {
  constexpr uint8_t kQuantizer = 8;
  ScanWriter scan;
  for (const JpegBlockValues& block : {y, cb, cr}) {
    scan.Put(block.dc ? 0b01 : 0b00, 2);
    if (block.dc) scan.PutValue(block.dc);
    if (block.firstAc) {
      scan.Put(0b10, 2);
      scan.PutValue(block.firstAc);
    }
    scan.Put(0, 1);
  }
  const Bytes data = scan.Take();

  ByteWriter file;
  file.BigEndianU16(0xFFD8);
  file.BigEndianU16(0xFFDB).BigEndianU16(2 + 2 * 65);
  for (const uint8_t table : {0, 1}) file.U8(table).Append(Bytes(64, kQuantizer));
  file.BigEndianU16(0xFFC0).BigEndianU16(17).U8(8).BigEndianU16(8).BigEndianU16(8).U8(3);
  for (const uint8_t component : {1, 2, 3}) file.U8(component).U8(0x11).U8(component == 1 ? 0 : 1);
  file.BigEndianU16(0xFFC4).BigEndianU16(2 + 4 * 17 + 2 + 2 + 2 + 2);
  for (const uint8_t table : {0x00, 0x01, 0x10, 0x11}) {
    Bytes counts(16);
    if (table & 0x10) {
      counts[0] = 1, counts[1] = 1;
    } else {
      counts[1] = 2;
    }
    file.U8(table).Append(counts).U8(0x00).U8(0x07);
  }
  file.BigEndianU16(0xFFDA).BigEndianU16(12).U8(3);
  for (const uint8_t component : {1, 2, 3}) file.U8(component).U8(component == 1 ? 0x00 : 0x11);
  file.U8(0).U8(63).U8(0).Append(data).BigEndianU16(0xFFD9);
  return file.Take();
}

// Red, green and blue of the eight columns; with at most the first AC coefficient every row is the same.
using JpegRow = std::array<std::array<uint8_t, 3>, 8>;

constexpr JpegRow Flat(uint8_t red, uint8_t green, uint8_t blue) {
  JpegRow row{};
  for (auto& pixel : row) pixel = {red, green, blue};
  return row;
}

constexpr JpegRow Grey(std::array<uint8_t, 8> levels) {
  JpegRow row{};
  for (size_t i = 0; i < row.size(); ++i) row[i] = {levels[i], levels[i], levels[i]};
  return row;
}

// Worked through by hand from the decoder's rules: quantiser times coefficient, the transform on rows and then columns
// in whole units, 128 added to luminance, and a clamp only when a channel becomes a pixel.
TEST(PictureDecoders, DecodeTheBlocksAsTheArithmeticSays) {
  const struct {
    const char* what;
    JpegBlockValues y, cb, cr;
    JpegRow row;
  } kCases[] = {
      {"light grey", {100}, {}, {}, Flat(227, 227, 227)},
      {"dark grey", {-100}, {}, {}, Flat(27, 27, 27)},
      {"red chroma", {}, {}, {100}, Flat(255, 57, 128)},
      {"luminance beyond 255 until it is a pixel", {127}, {-127}, {}, Flat(254, 255, 28)},
      {"every component", {-64}, {64}, {-64}, Flat(0, 87, 174)},
      {"a wave across", {64, -64}, {}, {}, Grey({102, 116, 141, 174, 209, 242, 255, 255})},
      {"a wave the other way", {-64, 127}, {}, {}, Grey({239, 212, 163, 99, 28, 0, 0, 0})},
  };
  for (const auto& [what, y, cb, cr, row] : kCases) {
    const Result<DecodedImage> image = DecodeJpegImage(SingleBlockJpeg(y, cb, cr));
    ASSERT_TRUE(image) << what;
    ASSERT_EQ(image->size(), (PixelSize{8, 8})) << what;
    for (uint32_t line = 0; line < image->height(); ++line) {
      for (size_t column = 0; column < row.size(); ++column) {
        const efi::BltPixel pixel = image->Row(line)[column];
        EXPECT_EQ((std::array<uint8_t, 3>{pixel.red, pixel.green, pixel.blue}), row[column])
            << what << " at " << column << ", " << line;
      }
    }
  }
}

TEST(PictureDecoders, WriteTheBmpThatTheyRead) {
  const Bytes file = Picture("24.bmp");
  const Bytes withoutResolution = Patched(Patched(file, 38, 0), 42, 0);
  EXPECT_EQ(ToBytes(*EncodeBmpImage(*DecodeBmpImage(file))), withoutResolution);
}

// Of a buffer larger than the file, what the file does not fill is zero: the padding of each row, and all beyond.
TEST(PictureDecoders, WriteABmpWithZerosWhereItHasNoPixels) {
  constexpr PixelSize kOddSize{3, 2};
  constexpr size_t kHeaderSize = 54, kRowSize = 12, kPixelBytes = 9, kBufferSize = 256;
  DecodedImage image = *DecodedImage::Allocate(kOddSize);
  for (uint32_t y = 0; y < image.height(); ++y) std::ranges::fill(image.Row(y), efi::BltPixel{0xFF, 0xFF, 0xFF, 0});

  const Buffer file = *EncodeBmpImage(image, kBufferSize);
  ASSERT_EQ(file.size(), kBufferSize);
  const auto zero = [&](size_t from, size_t to) {
    return std::all_of(file.data() + from, file.data() + to, [](uint8_t byte) { return byte == 0; });
  };
  for (size_t row = 0; row < image.height(); ++row) {
    const size_t start = kHeaderSize + row * kRowSize;
    EXPECT_TRUE(
        std::all_of(file.data() + start, file.data() + start + kPixelBytes, [](uint8_t b) { return b == 0xFF; }));
    EXPECT_TRUE(zero(start + kPixelBytes, start + kRowSize)) << "the padding of row " << row;
  }
  EXPECT_TRUE(zero(kHeaderSize + image.height() * kRowSize, kBufferSize)) << "beyond the file";
  EXPECT_EQ(DecodeBmpImage(file)->size(), kOddSize);
}

}  // namespace
}  // namespace engine
