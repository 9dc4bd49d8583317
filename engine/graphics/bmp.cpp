#include "engine/graphics/bmp.h"

#include <algorithm>

#include "uefi/byte_reader.h"

namespace engine {
namespace {

constexpr uint16_t kSignature = 'B' | 'M' << 8;
constexpr uint32_t kUncompressed = 0;
constexpr uint16_t kTrueColorDepth = 24;

struct BmpHeader {
  uint16_t signature;
  uint32_t fileSize;
  uint32_t reserved;
  uint32_t pixelOffset;

  uint32_t infoSize;
  uint32_t width;
  uint32_t height;
  uint16_t planes;
  uint16_t depth;
  uint32_t compression;
  uint32_t imageSize;
  uint32_t horizontalResolution;
  uint32_t verticalResolution;
  uint32_t colorsUsed;
  uint32_t importantColors;
} __attribute__((packed));
static_assert(sizeof(BmpHeader) == 54);

constexpr size_t kFileHeaderSize = offsetof(BmpHeader, infoSize);

// Rows are padded to whole 32-bit words.
constexpr uint64_t RowSize(uint32_t width, uint16_t depth) { return (uint64_t{width} * depth + 31) / 32 * 4; }

void ReadTrueColorRow(ByteSpan bytes, size_t bytesPerPixel, std::span<efi::BltPixel> row) {
  const uint8_t* in = bytes.data();
  for (efi::BltPixel& pixel : row) {
    pixel = {in[0], in[1], in[2], 0};
    in += bytesPerPixel;
  }
}

Status ReadIndexedRow(ByteSpan bytes, unsigned depth, ByteSpan palette, std::span<efi::BltPixel> row) {
  size_t bit = 0;
  for (efi::BltPixel& pixel : row) {
    const size_t index = (bytes[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
    const ByteSpan color = TRY(Slice(palette, index * sizeof(pixel), sizeof(pixel)));
    pixel = {color[0], color[1], color[2], 0};
    bit += depth;
  }
  return Status::Success;
}

}  // namespace

bool IsBmpFile(ByteSpan file) { return ByteReader(file).U16().ValueOr(0) == kSignature; }

Result<DecodedImage> DecodeBmpImage(ByteSpan file) {
  if (!IsBmpFile(file)) return Status::Unsupported;
  const auto header = TRY(ByteReader(file).Read<BmpHeader>());
  const uint16_t depth = header.depth;
  const bool indexed = depth == 1 || depth == 4 || depth == 8;
  if (header.compression != kUncompressed || !(indexed || depth == 24 || depth == 32)) return Status::Unsupported;
  // A negative height, which stands for rows that run top down, is refused here.
  if (header.width > INT32_MAX || header.height > INT32_MAX) return Status::Unsupported;

  // Checked before anything is allocated, so that a few bytes cannot ask for much memory.
  const uint64_t rowSize = RowSize(header.width, depth);
  const ByteSpan rows = TRY(Slice(file, header.pixelOffset, rowSize * header.height));
  const uint64_t paletteOffset = kFileHeaderSize + uint64_t{header.infoSize};
  const ByteSpan palette = indexed ? TRY(Slice(file, paletteOffset, header.pixelOffset - paletteOffset)) : ByteSpan();

  DecodedImage image = TRY(DecodedImage::Allocate({header.width, header.height}));
  for (uint32_t y = 0; y < image.height(); ++y) {
    const ByteSpan bytes = rows.subspan((image.height() - 1 - y) * rowSize, rowSize);
    if (indexed) {
      TRY(ReadIndexedRow(bytes, depth, palette, image.Row(y)));
    } else {
      ReadTrueColorRow(bytes, depth / 8, image.Row(y));
    }
  }
  return image;
}

Result<Buffer> EncodeBmpImage(const DecodedImage& image, size_t bufferSize) {
  const uint64_t rowSize = RowSize(image.width(), kTrueColorDepth);
  const uint64_t fileSize = sizeof(BmpHeader) + rowSize * image.height();
  // Every byte is written once: the header, each row and its padding, then zeros beyond the file.
  Buffer file = TRY(Buffer::AllocateUnwritten(std::max<uint64_t>(fileSize, bufferSize)));

  BmpHeader header{};
  header.signature = kSignature;
  header.fileSize = static_cast<uint32_t>(fileSize);
  header.pixelOffset = sizeof(header);
  header.infoSize = sizeof(header) - kFileHeaderSize;
  header.width = image.width();
  header.height = image.height();
  header.planes = 1;
  header.depth = kTrueColorDepth;
  header.imageSize = header.fileSize - header.pixelOffset;
  CopyBytes(file.span(), BytesOf(header));

  for (uint32_t y = 0; y < image.height(); ++y) {
    uint8_t* out = file.data() + sizeof(header) + (image.height() - 1 - y) * rowSize;
    for (const efi::BltPixel pixel : image.Row(y)) {
      *out++ = pixel.blue;
      *out++ = pixel.green;
      *out++ = pixel.red;
    }
    std::fill(out, out + (rowSize - uint64_t{image.width()} * kTrueColorDepth / 8), 0);
  }
  std::fill(file.data() + fileSize, file.data() + file.size(), 0);
  return file;
}

}  // namespace engine
