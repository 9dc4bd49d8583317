/*
 * Checks the wrappers around the firmware's services, with most cases at the edges: input that is
 * cut short, buffers that are too small, full volumes and missing files. The byte reader and the
 * parsing of device paths need nothing but bytes, while the other tests run on the fake firmware
 * of their fixture. Several tests also count open events or files at the end, so that a leaked
 * handle shows up as a failure.
 */
#include "tests/firmware/fixture.h"
#include "tests/firmware/volume.h"
#include "uefi/byte_writer.h"
#include "uefi/file.h"
#include "uefi/firmware_volume.h"

namespace {

using testing::ElementsAre;

constexpr Guid kTestGuid = "01234567-89AB-CDEF-0123-456789abcdef"_guid;
constexpr VariableId kTestVariable{u"Test", kTestGuid};

using WrappersTest = FirmwareTest;

TEST(ByteReaderTest, AReadThatDoesNotFitConsumesNothing) {
  const Bytes bytes = {0x12, 0x34, 'a', 0, 'b'};
  ByteReader in(bytes);
  EXPECT_EQ(*in.BigEndianU16(), 0x1234);
  // Three bytes are left here: 'a', 0 and 'b'. That is too short for a U32, and it holds no 16-bit
  // terminator for a wide string.
  EXPECT_FALSE(in.U32());
  EXPECT_FALSE(in.WideString());
  EXPECT_TRUE(Failed(in.SkipWideString()));
  // Added to the reader's position, this length would overflow, and it must be refused all the
  // same.
  EXPECT_FALSE(in.Bytes(UINT64_MAX));
  // This works only because none of the failed reads has moved the position. It takes the 'a' with
  // its terminator and leaves the 'b', which has no terminator of its own.
  EXPECT_EQ(*in.AsciiString(), "a");
  EXPECT_FALSE(in.AsciiString());
  EXPECT_EQ(in.Remaining(), 1u);
  EXPECT_FALSE(Slice(ByteSpan(bytes), 2, UINT64_MAX));

  // The wide string takes four bytes, the character and its 16-bit terminator, so one byte is
  // left.
  const Bytes text = {'a', 0, 0, 0, 'b'};
  ByteReader skipped(text);
  EXPECT_TRUE(Succeeded(skipped.SkipWideString()));
  EXPECT_EQ(skipped.Remaining(), 1u);
}

TEST(DevicePathTest, RefusesWhatCannotBeWalked) {
  // A node starts with its type, its subtype and a 16-bit length, low byte first. A length of zero
  // would keep a walk on the same node for ever, and a length of 40 would lead it past the eight
  // bytes given.
  const std::pair<const char*, Bytes> kCases[] = {
      {"no bytes", {}},
      {"no end node", {1, 1, 6, 0, 0, 2}},
      {"node of length zero", {1, 1, 0, 0, 0x7F, 0xFF, 4, 0}},
      {"node longer than the bytes", {1, 1, 40, 0, 0x7F, 0xFF, 4, 0}},
  };
  for (const auto& [name, bytes] : kCases) EXPECT_FALSE(DevicePath::Parse(bytes)) << name;
}

TEST_F(WrappersTest, APathLeadsToItsClosestDevice) {
  fake::Volume stick;
  const auto match = fake::Volume::UsbPath().AppendFilePath(u"\\A").Locate(efi::SimpleFileSystem::kGuid);
  ASSERT_TRUE(match);
  EXPECT_EQ(match->handle, stick.handle());
  // What the device's own path does not cover is handed back, here just the file node.
  EXPECT_EQ(match->remaining, DevicePath().AppendFilePath(u"\\A"));
}

TEST_F(WrappersTest, AnEventMayCloseItselfInItsHandler) {
  const size_t open = firmware.clock.OpenEvents();
  int calls = 0;
  Event timer;
  // The timer is captured by reference because it is assigned only after the handler has been
  // made. The handler reads its long string after closing the event, which shows that its captures
  // outlive the Close.
  timer = *Event::Periodic(10ms, [&, text = std::string(100, 'x')] {
    if (++calls == 3) timer.Close();
    EXPECT_EQ(text.back(), 'x');
  });
  {
    // While the priority level is raised, the timer's handler cannot run, although several of its
    // periods pass.
    const TplGuard heldBack(efi::Tpl::Callback);
    Stall(50ms);
    EXPECT_EQ(calls, 0);
  }
  // A second has room for a hundred periods, but the third call has closed the timer.
  Stall(1s);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(firmware.clock.OpenEvents(), open);
}

TEST_F(WrappersTest, VariablesAreReadWithinTheirSize) {
  ASSERT_EQ(WriteVariable(kTestVariable, kPersistentBootOnly, Bytes{1, 0, 2}), Status::Success);
  firmware.PowerCycle();
  // The three bytes hold one whole 16-bit value, and the odd byte behind it is dropped. For the
  // 32-bit read below they are one byte short.
  EXPECT_THAT(ReadVariableArray<uint16_t>(kTestVariable), ElementsAre(1));
  EXPECT_FALSE(ReadVariableAs<uint32_t>(kTestVariable));
  // The value needs three bytes, so its buffer can no longer be allocated.
  firmware.pool.sizeLimit = 2;
  EXPECT_EQ(ReadVariable(kTestVariable).status(), Status::OutOfResources);

  const std::u16string longName(200, u'Z');
  firmware.variables.Put({longName.c_str(), kTestGuid}, Bytes{1});
  EXPECT_EQ(ListVariables().back().name, longName);
}

TEST_F(WrappersTest, FilesAreListedReadAndWritten) {
  fake::Volume stick;
  // The first file takes three of the five bytes, so three more do not fit.
  stick.capacity = 5;
  stick.Put(u"dir\\a.bin", Bytes{1, 2, 3});
  {
    // The inner block closes the root before the open files are counted.
    File root = *File::OpenVolume(stick.handle());
    EXPECT_EQ(root.Open(u"DIR")->List()->back().name, u"a.bin");
    EXPECT_THAT(ToBytes(*root.Open(u"\\dir\\A.BIN")->ReadAll()), ElementsAre(1, 2, 3));
    EXPECT_EQ(root.Open(u"b.bin", File::Mode::Create)->Write(Bytes(3)), Status::VolumeFull);
  }
  EXPECT_EQ(stick.OpenFiles(), 0u);
}

TEST_F(WrappersTest, ARawSectionIsReadWholeWhereverItLiesInItsFile) {
  constexpr Guid kBehindAnother = "6F1B8A2C-0D4E-4F37-9A5B-C1D2E3F40516"_guid;
  constexpr Guid kPacked = "7A2C9B3D-1E5F-4048-8B6C-D2E3F4051627"_guid;
  constexpr Guid kNoRawSection = "8B3DAC4E-2F60-4159-9C7D-E3F405162738"_guid;
  Bytes contents(300);
  // The changing pattern shows up a section that is shifted or cut short, as equal bytes would
  // not.
  for (size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<uint8_t>(i * 7);
  // The reader has to pass over this section to get to the raw one behind it.
  firmware.images.AddSection(kBehindAnother, efi::SectionType::FreeformSubtypeGuid, Bytes(2, 0xAA));
  firmware.images.AddSection(kBehindAnother, efi::SectionType::Raw, contents);
  firmware.images.AddSection(kPacked, efi::SectionType::Raw, contents, true);
  firmware.images.AddSection(kNoRawSection, efi::SectionType::FreeformSubtypeGuid, contents);

  for (const auto& [name, file] : {std::pair{"behind another", kBehindAnother}, {"packed", kPacked}}) {
    const Result<Buffer> section = ReadFirmwareVolumeRawSection(file);
    ASSERT_TRUE(section) << name;
    EXPECT_EQ(ToBytes(*section), contents) << name;
  }
  // A file without a raw section and a file that does not exist give the same status.
  EXPECT_EQ(ReadFirmwareVolumeRawSection(kNoRawSection).status(), Status::NotFound);
  EXPECT_EQ(ReadFirmwareVolumeRawSection(kTestGuid).status(), Status::NotFound);
}

TEST_F(WrappersTest, ALoggedTextStaysOnItsLine) {
  Log("{} in {}: {}", u"ü\nx", kTestGuid, Status::NotFound);
  // The line break becomes a blank, the wide text comes out as UTF-8, and the status appears by
  // its number.
  EXPECT_THAT(firmware.log, ElementsAre("ü x in 01234567-89AB-CDEF-0123-456789ABCDEF: error 14"));
}

}  // namespace
