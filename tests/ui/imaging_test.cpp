/*
 * Tests the way from encoded bytes to pixels, and the file streams beside it. Sample and Dot make
 * pictures, which go into the fake image-file protocol or a firmware volume and come back through
 * the image cache; the tests of damaged and refused files call the decoder directly. The fake
 * counts requests, which shows when the cache spared one. The last test opens streams on three
 * fake volumes and on the embedded font.
 */
#include <random>

#include "include/core/SkCanvas.h"
#include "resources/embedded_font.h"
#include "tests/firmware/volume.h"
#include "tests/ui/png_writer.h"
#include "tests/ui/ui_fixture.h"
#include "ui/imaging/file_stream.h"
#include "ui/imaging/image_cache.h"
#include "ui/imaging/image_decoder.h"
#include "ui/skia_bridge.h"

namespace ui {
namespace {

// Every sample is red up to column 16 and blue from there on.
constexpr Size kSampleSize = {33, 9};
constexpr Color kRed = 0xffc82828;
constexpr Color kBlue = 0xff1e3cdc;
constexpr Guid kFile = "0B6D54A1-7C0E-4F39-9D12-3E8A51C7B604"_guid;
constexpr Guid kOtherFile = "0B6D54A1-7C0E-4F39-9D12-3E8A51C7B605"_guid;

// The PNG is encoded here from exact pixels, while the other formats are read from the source
// folder. In a row of 33, columns 0 to 15 are red and 16 to 32 blue, so the first pixel of the
// picture is red and the last one blue.
Bytes Sample(const std::string& ending) {
  if (ending != ".png") return fake::ReadHostFile(SOURCE_DIR "/tests/ui/pictures/red_blue" + ending);
  std::vector<Color> pixels;
  for (int index = 0; index < kSampleSize.width * kSampleSize.height; ++index) {
    pixels.push_back(index % kSampleSize.width < 16 ? kRed : kBlue);
  }
  return EncodePng(kSampleSize, pixels);
}

Bytes Dot(Color color) { return EncodePng({1, 1}, {&color, 1}); }

// Compares the four 8-bit channels one by one, because JPEG does not return exact colors: a red of
// 0xc8, 200, may come back as 194 to 206.
void ExpectNear(Color actual, Color expected) {
  for (int shift = 0; shift < 32; shift += 8) EXPECT_NEAR(actual >> shift & 0xff, expected >> shift & 0xff, 6);
}

const std::string kReadable[] = {".png", ".bmp", "_444.jpg", "_420.jpg"};

using ImagingTest = UiTest;

TEST_F(ImagingTest, EveryFormatLoadsFromEverySource) {
  uint16_t id = 100;
  for (const std::string& ending : kReadable) {
    SCOPED_TRACE(ending);
    Guid wholeFile = kFile;
    // Each ending gets an id and a file of its own, from 101 on; with shared ones the cache could
    // answer with the picture of the ending before.
    wholeFile.data2 = ++id;
    imageFiles.Put(kFile, id, Sample(ending));
    firmware.images.AddSection(wholeFile, efi::SectionType::Raw, Sample(ending));

    // The first image comes through the image-file protocol, the second from the raw section of a
    // firmware file, asked for with id 0.
    for (const Ref<Image>& image : {GetImageByResource({kFile, id}), GetImageByResource({wholeFile, 0})}) {
      ASSERT_EQ(image->GetSize(), kSampleSize);
      EXPECT_TRUE(image->IsOpaque());
      ExpectNear(image->Pixels()[0], kRed);
      ExpectNear(image->Pixels()[image->PixelCount() - 1], kBlue);
    }
  }
}

TEST_F(ImagingTest, DamagedFilesFailCleanly) {
  // The fixed seed repeats the same damage in every run, so a failure can be reproduced.
  std::mt19937 random(1);
  for (const std::string& ending : kReadable) {
    const Bytes whole = Sample(ending);
    // The last bytes of a file hold no pixels.
    for (size_t size = 0; size + 24 < whole.size(); size += 3) {
      EXPECT_FALSE(DecodeImage(Bytes(whole.begin(), whole.begin() + size))) << ending << " cut to " << size;
    }
    // Damage to a size field can make a small file claim a huge picture, so the pool gets a limit
    // of 1048576 before the random rounds.
    firmware.pool.sizeLimit = 1 << 20;
    for (int round = 0; round < 200; ++round) {
      Bytes damaged = whole;
      // Only the first 300 bytes are hit, where the headers lie. The new byte may equal the old
      // one or change just a color, so decoding may succeed; it must then give a picture that is
      // not empty.
      damaged[random() % std::min<size_t>(damaged.size(), 300)] = random();
      if (const Result<Ref<Image>> image = DecodeImage(damaged)) EXPECT_FALSE((*image)->IsEmpty());
    }
  }
}

TEST_F(ImagingTest, RefusesOtherKindsOfJpeg) {
  constexpr size_t kFirstMarkerCode = 3;
  Bytes withoutJfif = Sample("_420.jpg");
  // Bytes 0 and 1 are the start marker and byte 2 is the 0xFF of the next one, so this turns the
  // JFIF segment's code into that of another application segment.
  withoutJfif[kFirstMarkerCode] = 0xE1;
  Bytes withRestarts = Sample("_420.jpg");
  // A restart-interval segment straight after the start marker: its code, a length of 4 that
  // counts itself, and an interval of 0.
  withRestarts.insert(withRestarts.begin() + 2, {0xFF, 0xDD, 0, 4, 0, 0});
  for (const Bytes& file : {Sample("_422.jpg"), Sample("_progressive.jpg"), withoutJfif, withRestarts}) {
    EXPECT_EQ(DecodeImage(file).status(), Status::Unsupported);
  }
}

TEST_F(ImagingTest, CachesByFileAndIdAndRetriesFailures) {
  CElement& element = Root().AddChild();
  element.SetImageByResource({kFile, 400});
  // The picture does not exist yet. That failure must not be remembered, or the requests after Put
  // would still find nothing.
  EXPECT_EQ(element.GetImageSize(), Size{});

  imageFiles.Put(kFile, 400, Dot(kRed));
  imageFiles.Put(kOtherFile, 400, Dot(0x80ffffff));
  imageFiles.requests = 0;
  // Equal references mean the same image object, and the single request shows that the second call
  // was answered from the cache.
  EXPECT_EQ(GetImageByResource({kFile, 400}), GetImageByResource({kFile, 400}));
  EXPECT_EQ(imageFiles.requests, 1u);
  // The same id in another file is another picture. White at alpha 0x80 has each color channel
  // scaled to 0x80.
  EXPECT_EQ(GetImageByResource({kOtherFile, 400})->Pixels()[0], 0x80808080) << "premultiplied";

  // The fake notes a frame before it looks for the picture, so the pictures need not exist. The
  // expected frames fit ids counted from 2385 and 2415: 2390 gives 5, 2414 gives 29 and 2420 gives
  // 5, while 2384 and 2445 ask for none.
  for (const uint16_t id : {2384, 2390, 2414, 2420, 2445}) GetImageByResource({kFile, id});
  EXPECT_THAT(imageFiles.framesAsked, testing::ElementsAre(5, 29, 5));
}

TEST_F(ImagingTest, APictureOfTheImageFileHasItsSizeAtOnceAndItsPixelsWhenAsked) {
  const Bytes whole = Sample(".png");
  // Past its header, whose size it keeps, a damaged picture shows nothing.
  imageFiles.Put(kFile, 500, whole);
  // Half of the file still holds the header, so the size is known although the pixels cannot be
  // decoded.
  imageFiles.Put(kFile, 501, Bytes(whole.begin(), whole.begin() + whole.size() / 2));
  const Ref<Image> sample = GetImageByResource({kFile, 500});
  const Ref<Image> damaged = GetImageByResource({kFile, 501});
  EXPECT_EQ(sample->GetSize(), kSampleSize);
  EXPECT_EQ(damaged->GetSize(), kSampleSize);
  EXPECT_FALSE(damaged->IsOpaque());
  EXPECT_TRUE(damaged->GetInk().IsEmpty());
  EXPECT_TRUE(std::all_of(damaged->Pixels(), damaged->Pixels() + damaged->PixelCount(),
                          [](uint32_t pixel) { return pixel == kTransparent; }));

  // A picture still held when the cache forgets it is read while its file is there.
  imageFiles.Put(kFile, 502, whole);
  const Ref<Image> held = GetImageByResource({kFile, 502});
  // Put replaces the bytes that the held picture came from. Its pixels have not been asked for
  // yet, so clearing the cache must secure them first; a later read would find the blue dot.
  ClearImageCache();
  imageFiles.Put(kFile, 502, Dot(kBlue));
  ExpectNear(held->Pixels()[0], kRed);
  EXPECT_TRUE(held->IsOpaque());
}

// A picture stretched across shows what the filtered drawing of it showed, whichever way it was made.
TEST_F(ImagingTest, AStretchedPictureIsTheFilteredDrawingOfIt) {
  const auto withRows = [](Size size, const std::vector<Color>& rows) {
    const Ref<Image> picture = Image::Create(size);
    for (int y = 0; y < size.height; ++y) std::fill_n(picture->Pixels() + y * size.width, size.width, rows[y]);
    return picture;
  };
  // Premultiplied, some of them translucent.
  const std::vector<Color> rows = {0xff0b0f14, 0xff1cecfe, 0x80400010, 0x00000000, 0xff0b0f14, 0x20101010};
  const Ref<Image> plain = withRows({8, 6}, rows);
  const Ref<Image> spotted = withRows({8, 6}, rows);
  // Index 35 is column 3 of row 4. The plain picture has one color along each row, and this pixel
  // breaks that, so both kinds are compared with the same drawing.
  spotted->Pixels()[8 * 4 + 3] = kRed;

  for (const Ref<Image>& picture : {plain, spotted}) {
    for (const Size size : {Size{53, 6}, Size{8, 6}, Size{3, 6}, Size{1, 6}, Size{40, 9}, Size{40, 2}}) {
      SCOPED_TRACE(testing::Message() << (picture == plain ? "plain " : "spotted ") << size.width << "x"
                                      << size.height);
      const Ref<Image> expected = Image::Create(size);
      // Mipmaps are used only when both sides shrink to less than half. From 8x6 to 3x6 the width
      // qualifies, 8 > 6, but the height does not, 6 > 12, so plain linear filtering applies.
      const bool shrinksMuch = picture->GetWidth() > 2 * size.width && picture->GetHeight() > 2 * size.height;
      MakeSkCanvas(*expected)->drawImageRect(
          ViewOf(*picture), ToSkRect(Rect::Of(size)),
          {SkFilterMode::kLinear, shrinksMuch ? SkMipmapMode::kNearest : SkMipmapMode::kNone});
      const Ref<const Image> scaled = picture->Scaled(size);
      ASSERT_EQ(scaled->GetSize(), size);
      EXPECT_TRUE(std::equal(scaled->Pixels(), scaled->Pixels() + scaled->PixelCount(), expected->Pixels()));
      EXPECT_EQ(scaled->IsOpaque(), picture->IsOpaque());
    }
  }
}

TEST_F(ImagingTest, SearchesTheOwnVolumeThenTheNamedOneThenAll) {
  fake::Volume first(fake::Volume::UsbPath(0)), second(fake::Volume::UsbPath(1)), own(fake::Volume::UsbPath(2));
  // Makes the third volume the one the program was loaded from, so its copy of "all" is found
  // before those of the other two.
  ProtocolOn<efi::LoadedImage>(ImageHandle())->deviceHandle = own.handle();
  first.Put(u"all", Bytes(1));
  second.Put(u"all", Bytes(2));
  own.Put(u"all", Bytes(3));
  first.Put(u"two", Bytes(1));
  second.Put(u"two", Bytes(2));
  second.Put(u"folder\\one", Bytes(2));
  second.label = u"fs0 spare";

  // The file's length tells which volume answered: 1, 2 or 3 bytes, and 0 when nothing opens. A
  // volume's number is matched in either case, but a label only in its own, so "FS0" reaches the
  // first volume. A named volume that does not exist, such as fs3, ends the search.
  const std::pair<std::string, uint64_t> kCases[] = {
      {"file://all", 3},
      {"file://two", 1},
      {"file://FS1:\\all", 2},
      // The second volume's label begins with "fs0": it takes that name from the first volume.
      {"file://fs0:\\two", 2},
      {"file://fs0_sp:\\two", 2},
      {"file://FS0:\\two", 1},
      {"file://fs0 spare:\\two", 2},
      {"file://fs0_other:\\two", 1},
      {"file://fs1:\\", 0},
      {"file://folder\\one", 2},
      {"file://fs3:\\all", 0},
      {"file://folder", 0},
      {"all", 0},
      {"droidsans.ttf", 0},
      {"DroidSans.ttf", EmbeddedFont().size()},
      {"file://" + std::string(300, 'a'), 0},
  };
  for (const auto& [path, size] : kCases) {
    const Result<FileStream> stream = OpenFileStream(path);
    EXPECT_EQ(stream ? stream->GetSize() : 0, size) << path;
  }

  // A short read is reported as short.
  const struct {
    const char* path;
    Status pastTheEnd;
  } kStreams[] = {{"file://all", Status::NotFound}, {"DroidSans.ttf", Status::InvalidParameter}};
  for (const auto& [path, pastTheEnd] : kStreams) {
    SCOPED_TRACE(path);
    FileStream stream = *OpenFileStream(path);
    const uint64_t size = stream.GetSize();
    Bytes into(10);
    EXPECT_EQ(stream.Seek(size + 1), pastTheEnd);
    // Two bytes before the end, a read into ten bytes must return 2 and succeed.
    EXPECT_EQ(stream.Seek(size - 2), Status::Success);
    EXPECT_EQ(*stream.Read(into), 2u);

    // The rows build on each other, starting at the end where the read left off. A refused seek
    // must leave the position as it was: at the end, one more byte fails and the position is still
    // size.
    const struct {
      uint64_t offset;
      SeekOrigin origin;
      Status status;
      uint64_t position;
    } kSeeks[] = {
        {1, SeekOrigin::Start, Status::Success, 1},
        {1, SeekOrigin::Current, Status::Success, 2},
        {size - 2, SeekOrigin::Current, Status::Success, size},
        {1, SeekOrigin::Current, pastTheEnd, size},
        {0, SeekOrigin::Start, Status::Success, 0},
        {UINT64_MAX, SeekOrigin::Current, pastTheEnd, 0},
        {0, SeekOrigin::End, Status::Success, size},
        {1, SeekOrigin::End, Status::Unsupported, size},
    };
    for (const auto& [offset, origin, status, position] : kSeeks) {
      EXPECT_EQ(stream.Seek(offset, origin), status) << offset;
      EXPECT_EQ(stream.GetPosition(), position) << offset;
    }
    // The volume's file was moved as well.
    ASSERT_EQ(stream.Seek(1), Status::Success);
    // From position 1 the 3-byte file yields min(10, 2) = 2 bytes, which shows that the seek moved
    // the file itself and not just the stored position.
    EXPECT_EQ(*stream.Read(into), std::min<uint64_t>(into.size(), size - 1));
  }
}

}  // namespace
}  // namespace ui
