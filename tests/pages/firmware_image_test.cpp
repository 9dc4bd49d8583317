#include "pages/tools/firmware_image.h"

#include "tests/firmware/fixture.h"
#include "tests/pages/firmware_images.h"

namespace pages {
namespace {

using namespace images;
using efi::SectionType;

constexpr Guid kOther = "0B0B0B0B-1111-2222-3333-444444444444"_guid;
constexpr size_t kFirstFile = 56;
constexpr size_t kFirstSection = kFirstFile + 24;

const Bytes kDriverSection = Section(SectionType::Pe32, kDriverCode);
const Bytes kDriverSectionInLzma = {0x5D, 0x00, 0x00, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0x00, 0x00, 0x04, 0xFF, 0xFC, 0x02, 0x30, 0x2E, 0xFB, 0x68, 0x96, 0x16,
                                    0x9F, 0xC9, 0x02, 0x19, 0xFF, 0xFF, 0xAC, 0xF8, 0x00, 0x00};

Bytes Compressed(uint8_t method, ByteSpan data) {
  return Section(SectionType::Compression, ByteWriter().U32(0).U8(method).Append(data).span());
}

Bytes Nested(Bytes volume, int levels) {
  while (levels-- > 0) volume = Volume({FirmwareFile(kOther, 0x0B, Section(SectionType::FirmwareVolumeImage, volume))});
  return volume;
}

Bytes Joined(ByteSpan first, ByteSpan second) { return ByteWriter().Append(first).Append(second).Take(); }

Bytes Patched(Bytes bytes, size_t offset, const Bytes& patch) {
  CopyBytes(std::span(bytes).subspan(offset), patch);
  return bytes;
}

TEST(FirmwareImageTest, FindsTheDriverWhereverItLiesAndNothingInDamagedImages) {
  const Bytes extended = ByteWriter().U32(0x10FFFFFF).U32(8 + kDriverCode.size()).Append(kDriverCode).Take();
  const Bytes guided = Section(SectionType::GuidDefined, Joined(BytesOf(kOther), kDriverSection));
  const struct {
    const char* what;
    Bytes image;
    bool found;
  } cases[] = {
      {"plain", PlainImage(), true},
      {"behind a page of something else", Joined(Bytes(4096, 1), PlainImage()), true},
      {"in the second volume", Joined(Volume({}, 128), PlainImage()), true},
      {"behind a file of odd size", Volume({FirmwareFile(kOther, 2, Bytes(3)), DriverFile(kDriverSection)}), true},
      {"behind another section", Volume({DriverFile(Joined(Section(SectionType::Raw, Bytes(4)), extended))}), true},
      {"in a nested volume", Nested(PlainImage(), 3), true},
      {"stored", Volume({DriverFile(Compressed(0, kDriverSection))}), true},
      {"LZMA", Volume({DriverFile(Compressed(2, kDriverSectionInLzma))}), true},
      {"opened by GUID", Volume({DriverFile(guided)}), true},
      {"off the page grid", Joined(Bytes(512), PlainImage()), false},
      {"a raw file", Volume({FirmwareFile(efi::kFlashDriverFile, 1, kDriverSection)}), false},
      {"nested without end", Nested(PlainImage(), 200), false},
      {"volume beyond the image", Patched(PlainImage(), 32, Bytes(8, 0xFF)), false},
      {"volume of no length", Patched(PlainImage(), 32, Bytes(8, 0)), false},
      {"file of no length", Patched(PlainImage(), kFirstFile + 20, {0, 0, 0}), false},
      {"file beyond the volume", Patched(PlainImage(), kFirstFile + 20, {0, 1, 0}), false},
      {"section of no length", Patched(PlainImage(), kFirstSection, {0, 0, 0}), false},
      {"section beyond the file", Patched(PlainImage(), kFirstSection, {11, 0, 0}), false},
      {"LZMA of a terabyte", Volume({DriverFile(Compressed(2, Patched(kDriverSectionInLzma, 10, {1})))}), false},
      {"LZMA with a huge window", Volume({DriverFile(Compressed(2, Patched(kDriverSectionInLzma, 4, {0x80})))}), false},
      {"LZMA cut short", Volume({DriverFile(Compressed(2, std::span(kDriverSectionInLzma).first(19)))}), false},
  };
  const SectionOpeners openers{.guided = [](const Guid& format, ByteSpan section, size_t) {
    return format == kOther ? Buffer::Copy(section.subspan(4 + sizeof(Guid))) : Status::Unsupported;
  }};
  for (const auto& [what, image, found] : cases) {
    const Buffer driver = FindDriverInImage(image, efi::kFlashDriverFile, openers).ValueOr({});
    EXPECT_EQ(ToBytes(driver), found ? kDriverCode : Bytes()) << what;
  }
}

TEST(FirmwareImageTest, UnwrapsOnlyACapsuleOfTheRightSize) {
  const Bytes image = PlainImage();
  const Bytes overlong = Joined(Capsule(image), Bytes(1));
  EXPECT_EQ(ToBytes(*UnwrapFirmwareImage(Capsule(image))), image);
  EXPECT_EQ(ToBytes(*UnwrapFirmwareImage(image)), image);
  EXPECT_EQ(ToBytes(*UnwrapFirmwareImage(overlong)), overlong);
  EXPECT_FALSE(UnwrapFirmwareImage(Capsule(image, 0xFFFF)));
}

TEST(FirmwareImageTest, FindsTheCapsuleInWhatWasHandedOver) {
  const Bytes capsule = Capsule(PlainImage());
  const auto wrapped = [&](uint32_t headerSize) {
    return Joined(BytesOf(efi::CapsuleHeader{kOther, headerSize, 0, 0}), capsule);
  };
  EXPECT_EQ(ToBytes(*FindFirmwareCapsule(Joined(capsule, Bytes(100)), kOther)), capsule);
  EXPECT_EQ(ToBytes(*FindFirmwareCapsule(wrapped(28), kOther)), capsule);
  EXPECT_FALSE(FindFirmwareCapsule(wrapped(28), efi::kFlashDriverFile));
  EXPECT_FALSE(FindFirmwareCapsule(wrapped(0xFFFFFFFF), kOther));
  EXPECT_FALSE(FindFirmwareCapsule(std::span(capsule).first(capsule.size() - 1), kOther));
}

}  // namespace
}  // namespace pages
