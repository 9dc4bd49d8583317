#include "engine/graphics/jpeg.h"

#include <algorithm>

#include "engine/graphics/jpeg_blocks.h"

namespace engine {
namespace {

enum class Marker : uint16_t {
  BaselineFrame = 0xFFC0,
  HuffmanTables = 0xFFC4,
  StartOfImage = 0xFFD8,
  StartOfScan = 0xFFDA,
  QuantizationTables = 0xFFDB,
  RestartInterval = 0xFFDD,
  FirstApplication = 0xFFE0,
  Comment = 0xFFFE,
};

constexpr uint8_t kComponents = 3;
constexpr uint8_t kSamplePrecision = 8;
constexpr uint8_t kSampling1x1 = 0x11;
constexpr uint8_t kSampling2x2 = 0x22;
constexpr uint8_t kAcTableClass = 0x10;
constexpr int kLuminanceOffset = 128;

// Two bits of scan are the least that a block can take.
constexpr uint64_t kMostBlocksPerByte = 4;

struct FrameComponent {
  uint8_t id;
  uint8_t sampling;
  uint8_t quantizationTable;
};

struct JpegFile {
  JpegInfo info;
  size_t blocksPerSide = 0;  // Luminance blocks along one side of a coding unit.
  uint16_t restartInterval = 0;
  std::array<JpegTables, 2> tables{};  // Luminance, chrominance.
  ByteSpan scan;
};

Status ReadFrame(ByteReader in, JpegFile& jpeg) {
  if (TRY(in.U8()) != kSamplePrecision) return Status::Unsupported;
  jpeg.info.size.height = TRY(in.BigEndianU16());
  jpeg.info.size.width = TRY(in.BigEndianU16());
  if (TRY(in.U8()) != kComponents) return Status::Unsupported;

  const auto [y, cb, cr] = TRY(in.Read<std::array<FrameComponent, kComponents>>());
  if (cb.sampling != kSampling1x1 || cr.sampling != kSampling1x1) return Status::Unsupported;
  if (y.sampling != kSampling1x1 && y.sampling != kSampling2x2) return Status::Unsupported;
  jpeg.blocksPerSide = y.sampling == kSampling2x2 ? 2 : 1;
  return Status::Success;
}

Status ReadQuantizationTables(ByteReader in, JpegFile& jpeg) {
  while (!in.AtEnd()) {
    const uint8_t id = TRY(in.U8());
    if (id >= jpeg.tables.size()) return Status::Unsupported;
    jpeg.tables[id].quantization = TRY(in.Bytes(kJpegBlockSize));
  }
  return Status::Success;
}

Status ReadHuffmanTables(ByteReader in, JpegFile& jpeg) {
  while (!in.AtEnd()) {
    const uint8_t classAndId = TRY(in.U8());
    const size_t id = classAndId & ~kAcTableClass;
    if (id >= jpeg.tables.size()) return Status::Unsupported;
    (classAndId & kAcTableClass ? jpeg.tables[id].ac : jpeg.tables[id].dc) = TRY(BuildJpegHuffmanTable(in));
  }
  return Status::Success;
}

Status ReadSegment(Marker marker, ByteReader in, JpegFile& jpeg) {
  switch (marker) {
    case Marker::BaselineFrame:
      return ReadFrame(in, jpeg);
    case Marker::QuantizationTables:
      return ReadQuantizationTables(in, jpeg);
    case Marker::HuffmanTables:
      return ReadHuffmanTables(in, jpeg);
    case Marker::RestartInterval:
      jpeg.info.hasRestartSegment = true;
      jpeg.restartInterval = TRY(in.BigEndianU16());
      return Status::Success;
    case Marker::FirstApplication:
      jpeg.info.hasJfifHeader |= in.AsciiString().ValueOr({}) == "JFIF";
      return Status::Success;
    case Marker::StartOfScan:
      return TRY(in.U8()) == kComponents ? Status::Success : Status::Unsupported;
    default:
      return marker > Marker::FirstApplication && marker <= Marker::Comment ? Status::Success : Status::Unsupported;
  }
}

Result<JpegFile> ParseFile(ByteSpan file) {
  if (!IsJpegFile(file)) return Status::Unsupported;
  ByteReader in(file.subspan(sizeof(Marker)));
  JpegFile jpeg;
  for (Marker marker = Marker::StartOfImage; marker != Marker::StartOfScan;) {
    marker = Marker{TRY(in.BigEndianU16())};
    const uint16_t length = TRY(in.BigEndianU16());
    if (length < sizeof(length)) return Status::InvalidParameter;
    TRY(ReadSegment(marker, ByteReader(TRY(in.Bytes(length - sizeof(length)))), jpeg));
  }
  if (jpeg.blocksPerSide == 0 || !jpeg.tables[0].IsComplete() || !jpeg.tables[1].IsComplete())
    return Status::Unsupported;
  jpeg.scan = in.Rest();
  return jpeg;
}

struct CodingUnit {
  std::array<JpegBlock, 4> y;
  JpegBlock cb;
  JpegBlock cr;
};

struct Predictors {
  int16_t y = 0;
  int16_t cb = 0;
  int16_t cr = 0;
};

Result<CodingUnit> ReadUnit(JpegScanReader& scan, const JpegFile& jpeg, Predictors& predictors) {
  const auto& [luminance, chrominance] = jpeg.tables;
  CodingUnit unit{};
  for (size_t i = 0; i < jpeg.blocksPerSide * jpeg.blocksPerSide; ++i) {
    unit.y[i] = TRY(scan.ReadBlock(luminance, predictors.y));
    for (int16_t& sample : unit.y[i]) sample = static_cast<int16_t>(sample + kLuminanceOffset);
  }
  unit.cb = TRY(scan.ReadBlock(chrominance, predictors.cb));
  unit.cr = TRY(scan.ReadBlock(chrominance, predictors.cr));
  return unit;
}

// Each chrominance sample serves all the pixels that lie over it.
void PaintUnit(const CodingUnit& unit, size_t blocksPerSide, DecodedImage& image, size_t left, size_t top) {
  const size_t side = blocksPerSide * kJpegBlockSide;
  for (size_t row = 0; row < std::min(side, image.height() - top); ++row) {
    for (size_t column = 0; column < std::min(side, image.width() - left); ++column) {
      const JpegBlock& block = unit.y[row / kJpegBlockSide * blocksPerSide + column / kJpegBlockSide];
      const int y = block[row % kJpegBlockSide * kJpegBlockSide + column % kJpegBlockSide];
      const size_t chroma = row / blocksPerSide * kJpegBlockSide + column / blocksPerSide;
      image.Row(top + row)[left + column] = ConvertYCbCrToRgb(y, unit.cb[chroma], unit.cr[chroma]);
    }
  }
}

}  // namespace

bool IsJpegFile(ByteSpan file) { return Marker{ByteReader(file).BigEndianU16().ValueOr(0)} == Marker::StartOfImage; }

Result<JpegInfo> ParseJpegMarkers(ByteSpan file) { return TRY(ParseFile(file)).info; }

Result<DecodedImage> DecodeJpegImage(ByteSpan file) {
  const JpegFile jpeg = TRY(ParseFile(file));
  const PixelSize size = jpeg.info.size;
  // Checked before anything is allocated, so that a few bytes cannot ask for much memory.
  if (uint64_t{size.width} * size.height / kJpegBlockSize > jpeg.scan.size() * kMostBlocksPerByte) {
    return Status::InvalidParameter;
  }
  DecodedImage image = TRY(DecodedImage::Allocate(size));

  JpegScanReader scan(jpeg.scan);
  Predictors predictors;
  size_t units = 0;
  const size_t side = jpeg.blocksPerSide * kJpegBlockSide;
  for (size_t top = 0; top < size.height; top += side) {
    for (size_t left = 0; left < size.width; left += side) {
      PaintUnit(TRY(ReadUnit(scan, jpeg, predictors)), jpeg.blocksPerSide, image, left, top);
      const bool restartDue = jpeg.restartInterval != 0 && ++units % jpeg.restartInterval == 0;
      if (restartDue && scan.SkipRestartMarker()) predictors = {};
    }
  }
  return image;
}

}  // namespace engine
