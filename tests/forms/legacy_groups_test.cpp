// Legacy boot options against a fake Legacy BIOS, from the stored groups through an edit to the boot priorities.
#include "engine/boot/legacy_groups.h"

#include "engine/boot/boot_entries.h"
#include "engine/variables/legacy_order.h"
#include "engine/variables/option_storage.h"
#include "engine/variables/variables.h"
#include "forms/values/changes.h"
#include "tests/forms/console_fixture.h"
#include "uefi/protocol.h"
#include "uefi/protocols/block_io.h"

namespace engine {
namespace {

using efi::BbsDeviceType;
using testing::ElementsAre;

using Words = std::vector<uint16_t>;

// Lays groups out as the stored order has them: a 32-bit type, a 16-bit length that counts itself
// and the entries, then the entries. {5, 7, 9} gives a length of 2 + 2 * 3 = 8.
Bytes Groups(std::initializer_list<std::pair<BbsDeviceType, Words>> groups) {
  ByteWriter order;
  for (const auto& [type, entries] : groups) {
    order.U32(static_cast<uint32_t>(type)).U16(2 + 2 * entries.size()).Append(ElementBytes(entries));
  }
  return order.Take();
}

class LegacyGroupsTest : public forms::ConsoleTest, public fake::Single<LegacyGroupsTest> {
 protected:
  LegacyGroupsTest() {
    bios_.GetBbsInfo = fake::Service<&LegacyGroupsTest::GetBbsInfo>::Member;
    EXPECT_TRUE(InstallProtocol(bios_));
    for (uint8_t index = 0; index < table.size(); ++index) {
      table[index].deviceType = BbsDeviceType::HardDrive;
      // Entry n of the table stands for the device at PathOf(n), and n is the number that the
      // groups list. kDisabledDevs holds paths, so the handles need them.
      table[index].handle = firmware.handles.AddDevice(PathOf(index));
    }
  }

  static DevicePath PathOf(uint8_t index) { return DevicePath().AppendNode(efi::PciNode{0, index}); }

  // The options are numbered from 0, and stand in BootOrder in that order.
  void Start(std::initializer_list<BbsDeviceType> options, const Bytes& groups) {
    Words order;
    for (const BbsDeviceType type : options) {
      const LoadOption option{.attributes = LoadOption::kActive,
                              .description = u"Legacy",
                              .path = DevicePath().AppendNode(efi::BbsNode{static_cast<uint16_t>(type), 0})};
      firmware.variables.Put(OptionVariable(kBootOptionPrefix, order.size()).id(), SerializeLoadOption(option));
      order.push_back(order.size());
    }
    firmware.variables.Put(kBootOrder, ElementBytes(order));
    firmware.variables.Put(kLegacyDevOrder, groups);
    // Building the tables can rewrite the stored order and BootOrder, so the working copies are
    // loaded after it and start from the reconciled values.
    BuildBootOptionTables();
    LoadWorkingVariables();
  }

  static BootOptionRecord& Option(uint16_t number) { return *FindBootOptionByNumber(number); }

  Words Priorities(const Words& indices) const {
    Words priorities;
    for (const uint16_t index : indices) priorities.push_back(uint16_t{table[index].bootPriority});
    return priorities;
  }

  // The engine gets a pointer to this array and writes priorities into it, where Priorities()
  // reads them. With twelve entries, a group entry such as 200 names no device.
  std::array<efi::BbsTableEntry, 12> table{};

 private:
  Status GetBbsInfo(uint16_t*, void**, uint16_t* count, efi::BbsTableEntry** entries) {
    *count = table.size();
    *entries = table.data();
    return Status::Success;
  }

  efi::LegacyBios bios_{};
};

TEST_F(LegacyGroupsTest, DisabledDevicesAreStoredLastAndDoNotBoot) {
  Start({BbsDeviceType::HardDrive}, Groups({{BbsDeviceType::HardDrive, {5, 7, 9}}}));
  CurrentBbsGroupOption() = 0;
  // Slot 2 holds device 9 and slot 0 device 5. Once saved, 7 comes first and the disabled devices
  // follow as 0xFF05 and 0xFF09, in the order they had in the group rather than the order of
  // disabling.
  for (const size_t slot : {2, 0}) {
    SetVariableAs(kLegacyDevOrderVariable, BootOptions().disabledMarker, LegacyGroup::kHeaderSize + 2 * slot);
  }
  forms::SaveSetupVariables();
  const Bytes stored{2, 0, 0, 0, 8, 0, 0x07, 0x00, 0x05, 0xFF, 0x09, 0xFF};
  EXPECT_EQ(firmware.variables.Get(kLegacyDevOrder), stored);
  EXPECT_EQ(firmware.variables.Get(kDisabledDevs),
            ByteWriter().Append(PathOf(5).bytes()).Append(PathOf(9).bytes()).Take());

  // A rebuild finds marks and paths in agreement and leaves the order as saved. Device 1 is in no
  // group and stays unprioritized, unlike 5 and 9, which are barred from booting.
  BuildBootOptionTables();
  EXPECT_EQ(firmware.variables.Get(kLegacyDevOrder), stored);
  EXPECT_EQ(PrepareBbsPriorities(Option(0)), Status::Success);
  EXPECT_THAT(Priorities({7, 5, 9, 1}), ElementsAre(0, efi::kBbsDoNotBoot, efi::kBbsDoNotBoot, efi::kBbsUnprioritized));
}

// A reader of the variable finds it as long as the working copy, with zeros where the groups that were left out lay.
TEST_F(LegacyGroupsTest, TheStoredOrderKeepsItsSize) {
  using enum BbsDeviceType;
  Start({HardDrive, CdRom}, Groups({{HardDrive, {5, 7, 9}}, {CdRom, {3}}}));
  // Option 1 leaves BootOrder, so the CD-ROM group is not written: 12 bytes of hard drives are
  // followed by 8 zeros, up to the 20 bytes that the variable had.
  firmware.variables.Put(kBootOrder, ElementBytes(Words{0}));
  CurrentBbsGroupOption() = 0;
  SetVariableAs(kLegacyDevOrderVariable, BootOptions().disabledMarker, LegacyGroup::kHeaderSize + 2 * 2);
  EXPECT_EQ(SaveLegacyDevOrder(), Status::Success);
  Bytes stored = Groups({{HardDrive, {5, 7, 0xFF09}}});
  stored.resize(Groups({{HardDrive, {5, 7, 9}}, {CdRom, {3}}}).size());
  EXPECT_EQ(firmware.variables.Get(kLegacyDevOrder), stored);
  EXPECT_EQ(WorkingVariables()[kLegacyDevOrderVariable].size(), stored.size());
}

TEST_F(LegacyGroupsTest, SyncMatchesOptionsAndReviewsDisabledDevices) {
  using enum BbsDeviceType;
  firmware.variables.Put(kDisabledDevs, ByteWriter().Append(PathOf(1).bytes()).Append(PathOf(6).bytes()).span());
  // Device 2 is not among the disabled paths and comes back; 1 is, and moves to the end. Device 6,
  // alone in its group, comes back although its path is listed. Entry 200 is past the table and
  // the CD-ROM group has no option, so both go; the floppy option has no group and leaves
  // BootOrder.
  Start({Network, HardDrive, Floppy, HardDrive},
        Groups({{HardDrive, {0xFF01, 0xFF02, 3}}, {HardDrive, {4, 200}}, {CdRom, {5}}, {Network, {0xFF06}}}));
  EXPECT_EQ(firmware.variables.Get(kLegacyDevOrder),
            Groups({{Network, {6}}, {HardDrive, {2, 3, 0xFF01}}, {HardDrive, {4}}}));
  EXPECT_THAT(ReadVariableArray<uint16_t>(kBootOrder), ElementsAre(0, 1, 3));
  EXPECT_EQ(firmware.variables.Get({u"LegacyDev", kLegacyOrderVendor}), (Bytes{3, 0}));

  // The second argument is a position in the group: in {2, 3, 0xFF01}, position 1 is device 3. It
  // gets priority 0, the other enabled devices follow in boot order, and position 3 is past the
  // end.
  EXPECT_EQ(MoveBbsDeviceFirst(Option(1), 1), Status::Success);
  EXPECT_THAT(Priorities({3, 6, 2, 4, 1}), ElementsAre(0, 1, 2, 3, efi::kBbsDoNotBoot));
  EXPECT_EQ(MoveBbsDeviceFirst(Option(1), 3), Status::InvalidParameter);
  // Option 3 leads with device 4 and is not counted again though the rest repeats it. Option 1 is
  // not in the rest, so device 2 gets no priority.
  const uint16_t rest[] = {3, 0};
  PrepareBbsPriorities(Option(3), rest);
  EXPECT_THAT(Priorities({4, 6, 2}), ElementsAre(0, 1, efi::kBbsUnprioritized));
}

TEST_F(LegacyGroupsTest, ADamagedVariableIsLeftAlone) {
  // One entry needs a length of 4. 0 is less than the field itself, 3 leaves half an entry, and 6
  // and 255 run past the end of the variable.
  for (const uint8_t length : {0, 3, 6, 255}) {
    const Bytes damaged{2, 0, 0, 0, length, 0, 1, 0};
    Start({BbsDeviceType::HardDrive}, damaged);
    EXPECT_EQ(firmware.variables.Get(kLegacyDevOrder), damaged);
    EXPECT_THAT(ReadVariableArray<uint16_t>(kBootOrder), ElementsAre(0));
    EXPECT_EQ(GetBbsGroupName(Option(0)), std::nullopt);
  }
}

TEST_F(LegacyGroupsTest, DevicesAreNamedWithinFiftyCharacters) {
  efi::BlockIoMedia media{.mediaPresent = true, .blockSize = 512, .lastBlock = 4095};
  efi::BlockIo disk{.media = &media};
  table[2].handle = *InstallProtocol(disk, firmware.handles.AddDevice(PathOf(2).AppendNode(efi::SataNode{})));
  table[2].descriptionSegment = 0xF000;
  // Segment 0xF000 at offset 0 is address 0xF0000. The 80 letters are more than fit: the size,
  // 4096 blocks of 512 bytes, takes 9 characters with its spaces, which leaves 41 of 50.
  for (int i = 0; i < 80; ++i) firmware.registers.Preset(efi::AddressSpace::Memory, 0xF0000 + i, 'D');
  Start({BbsDeviceType::HardDrive}, Groups({{BbsDeviceType::HardDrive, {1, 2}}}));

  EXPECT_EQ(GetBbsGroupName(Option(0)), u"Unknown HDD");
  EXPECT_EQ(GetBootEntryName(1, EntryOrder::Table), std::u16string(41, u'D') + u"  (2MB)  ");
  CurrentBbsGroupOption() = 0;
  for (int i = 0; i < 2; ++i)
    SetVariableAs(kLegacyDevOrderVariable, BootOptions().disabledMarker, LegacyGroup::kHeaderSize);
  EXPECT_EQ(GetBbsGroupName(Option(0)), u"Disabled in BBS Order");
}

TEST_F(LegacyGroupsTest, DefaultsFollowBootOrderAndLoseNoGroup) {
  using enum BbsDeviceType;
  // The options' first devices are 5, 2 and 8; an option whose group the defaults do not give keeps its own.
  const Bytes working = Groups({{CdRom, {5}}, {HardDrive, {2, 1}}, {Usb, {8}}});
  // In the first row {3, 4} lacks device 2, and {1, 2} has it and wins over the later {2, 7}; the
  // defaults give no USB group, so {8} stays.
  const struct {
    const char* name;
    Bytes defaults;
    Bytes loaded;
  } kCases[] = {
      {"the first group of the type that holds the first device",
       Groups({{HardDrive, {3, 4}}, {HardDrive, {1, 2}}, {CdRom, {5, 6}}, {HardDrive, {2, 7}}}),
       Groups({{CdRom, {5, 6}}, {HardDrive, {1, 2}}, {Usb, {8}}})},
      {"a group of one entry is passed over", Groups({{HardDrive, {2}}, {CdRom, {5}}, {HardDrive, {7, 2}}}),
       Groups({{CdRom, {5}}, {HardDrive, {7, 2}}, {Usb, {8}}})},
      {"a group that holds the first device disabled is passed over",
       Groups({{HardDrive, {1, 0xFF02}}, {Usb, {0xFF08, 9}}}), working},
  };
  for (const auto& [name, defaults, loaded] : kCases) {
    SCOPED_TRACE(name);
    Start({CdRom, HardDrive, Usb}, Groups({{HardDrive, {2, 1}}, {CdRom, {5}}, {Usb, {8}}}));
    EXPECT_EQ(LoadDefaultLegacyDevOrder(defaults).ValueOr({}), loaded);
  }
  // Three loads but two events: the last row leaves the order as it was.
  EXPECT_EQ(firmware.handles.Installations(kBootOrderChangedEvent), 2);
  EXPECT_FALSE(LoadDefaultLegacyDevOrder(Bytes{2, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace engine
