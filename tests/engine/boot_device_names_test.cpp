#include "engine/boot/boot_device_names.h"

#include "engine/strings/hii_strings.h"
#include "resources/strings/package_list.h"
#include "tests/firmware/fixture.h"
#include "uefi/text.h"

namespace engine {
namespace {

using BootDeviceNamesTest = FirmwareTest;

DevicePath Messaging(uint8_t subtype, size_t valueOffset, uint8_t value) {
  Bytes data(valueOffset + 1);
  data.back() = value;
  return DevicePath().Append(DevicePathNode{{efi::DevicePathType::Messaging, subtype}, data});
}

TEST_F(BootDeviceNamesTest, TheLastKnownMessagingNodeNamesTheDevice) {
  RegisterOwnStrings(reinterpret_cast<const efi::PackageListHeader*>(DriverStringPackageList().data()));

  // Only the fourth drive is a serial one.
  Bytes drives(2 * 1045);
  drives[1045 + 533 + 2 * 76] = 0x04;
  const DevicePath secondarySlave = DevicePath().AppendNode(efi::AtapiNode{1, 1, 0});
  const struct {
    DevicePath path;
    size_t drive;
    std::string name;
  } kCases[] = {
      {secondarySlave, 3, "Secondary Slave"},
      {secondarySlave, 4, "SATA 3"},
      {DevicePath().AppendNode(efi::UsbNode{2, 0}).AppendNode(efi::UsbClassNode{0, 0, 8, 0, 0}), 0,
       "USB 8h - Mass Storage Device"},
      {DevicePath().AppendNode(efi::ScsiNode{1, 2}).Append(Messaging(99, 0, 0)), 0, "SCSI 1 LUN 2"},
      {DevicePath().AppendNode(efi::MacAddressNode{{0x52, 0x54, 0, 0x12, 0x34, 0xAB}, 1}), 0, "Mac: 52:54:00:12:34:AB"},
      {Messaging(3, 12, 7), 0, "Fibre Channel 0 LUN 7"},
      {Messaging(9, 36, 7), 0, "InfiniBand Device 7"},
      {Messaging(13, 32, 68), 0, "Network IPv6 Device 68"},
      {Messaging(19, 4, 7), 0, "USB iSCSI Device 7"},
      {DevicePath().AppendNode(efi::PciNode{0, 1}), 0, ""},
  };
  for (const auto& test : kCases) {
    const auto name = GetDevicePathDeviceName(firmware.handles.AddDevice(test.path), test.drive, drives.data());
    EXPECT_EQ(Narrow(name.value_or(u"")), test.name);
  }
}

}  // namespace
}  // namespace engine
