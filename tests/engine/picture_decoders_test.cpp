#include <cstdlib>

#include "engine/graphics/bmp.h"
#include "engine/graphics/jpeg.h"
#include "engine/graphics/jpeg_blocks.h"
#include "tests/firmware/fixture.h"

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

// The fixed-point colour factors are up to 2 % off the standard's, and the conversion truncates.
constexpr int kJpegTolerance = 5;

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
}

TEST(PictureDecoders, WriteTheBmpThatTheyRead) {
  const Bytes file = Picture("24.bmp");
  const Bytes withoutResolution = Patched(Patched(file, 38, 0), 42, 0);
  EXPECT_EQ(ToBytes(*EncodeBmpImage(*DecodeBmpImage(file))), withoutResolution);
}

}  // namespace
}  // namespace engine
