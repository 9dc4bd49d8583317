#include "engine/boot/boot_device_names.h"

#include "engine/base/format.h"
#include "engine/strings/hii_strings.h"
#include "uefi/ata_identify.h"
#include "uefi/device_path.h"

namespace engine {
namespace {

enum class MessagingSubtype : uint8_t {
  Atapi = 1,
  Scsi = 2,
  FibreChannel = 3,
  Ieee1394 = 4,
  Usb = 5,
  I2o = 6,
  InfiniBand = 9,
  Vendor = 10,
  MacAddress = 11,
  Ipv4 = 12,
  Ipv6 = 13,
  Uart = 14,
  UsbClass = 15,
  LogicalUnit = 17,
  Sata = 18,
  Iscsi = 19,
};

// The nodes that only their names look into, each up to the last field that is shown.
#pragma pack(push, 1)
struct FibreChannelNode {
  uint32_t reserved;
  uint64_t worldWideName;
  uint64_t lun;
};

struct InfiniBandNode {
  uint32_t resourceFlags;
  uint8_t portGid[16];
  uint64_t serviceId;
  uint64_t targetPortId;
  uint64_t deviceId;
};

template <size_t kAddressSize>
struct IpNode {
  uint8_t localAddress[kAddressSize];
  uint8_t remoteAddress[kAddressSize];
  uint16_t localPort;
};
using Ipv4Node = IpNode<4>;
using Ipv6Node = IpNode<16>;

struct UartNode {
  uint32_t reserved;
  uint64_t baudRate;
};

struct IscsiNode {
  uint16_t protocol;
  uint16_t options;
  uint64_t lun;
};

// What the Legacy BIOS keeps about the two drives of one channel.
struct ChannelInfo {
  static constexpr size_t kDrives = 2;

  uint8_t controller[21];
  uint16_t identify[kDrives][256];
};
#pragma pack(pop)
static_assert(sizeof(ChannelInfo) == 1045);

constexpr size_t kMaxDeviceNameLength = 51;
constexpr uint8_t kUsbPhysicalClass = 5;
constexpr uint8_t kUsbMassStorageClass = 8;

constexpr uint16_t kSataFirstGenerations = 0x0006;

// The fields that a node is too short to hold are zero.
template <typename Node>
Node DataOf(const DevicePathNode& node) {
  Node data{};
  CopyBytes(MutableBytesOf(data), node.data);
  return data;
}

template <typename... Numbers>
std::u16string Name(Str format, Numbers... numbers) {
  return FormatWideString(GetHiiString(format), numbers...);
}

bool IsSerialDrive(size_t driveNumber, const void* drives) {
  if (!drives || driveNumber == 0) return false;
  const size_t drive = driveNumber - 1;
  const ChannelInfo& channel = static_cast<const ChannelInfo*>(drives)[drive / ChannelInfo::kDrives];
  const uint16_t capabilities = channel.identify[drive % ChannelInfo::kDrives][efi::kSataCapabilitiesWord];
  return capabilities != efi::kSataCapabilitiesNotReported && (capabilities & kSataFirstGenerations) != 0;
}

std::u16string AtapiName(efi::AtapiNode node, bool serial) {
  constexpr Str kPositions[] = {Str::PrimaryMaster, Str::PrimarySlave, Str::SecondaryMaster, Str::SecondarySlave};
  const size_t position = (node.primarySecondary ? ChannelInfo::kDrives : 0) + (node.slaveMaster ? 1 : 0);
  return serial ? Name(Str::DeviceAtaSata, position) : Name(kPositions[position]);
}

std::u16string MacAddressName(const efi::MacAddressNode& node) {
  std::u16string address;
  for (size_t i = 0; i < efi::MacAddressNode::kEthernetAddressSize; ++i)
    address += FormatWideString(i ? u":%02X" : u"%02X", node.address[i]);
  return FormatWideString(GetHiiString(Str::DeviceMac), address);
}

std::u16string UsbClassName(uint8_t deviceClass) {
  if (deviceClass == kUsbPhysicalClass) return Name(Str::DeviceUsbPhysical, deviceClass);
  if (deviceClass == kUsbMassStorageClass) return Name(Str::DeviceUsbMassStorage, deviceClass);
  return Name(Str::DeviceUsbClass, deviceClass);
}

std::optional<std::u16string> NameOfNode(const DevicePathNode& node, size_t driveNumber, const void* drives) {
  switch (static_cast<MessagingSubtype>(node.kind.subtype)) {
    case MessagingSubtype::Atapi:
      return AtapiName(DataOf<efi::AtapiNode>(node), IsSerialDrive(driveNumber, drives));
    case MessagingSubtype::Scsi:
      return Name(Str::DeviceScsi, DataOf<efi::ScsiNode>(node).target, DataOf<efi::ScsiNode>(node).lun);
    case MessagingSubtype::FibreChannel:
      return Name(Str::DeviceFibreChannel, DataOf<FibreChannelNode>(node).worldWideName,
                  DataOf<FibreChannelNode>(node).lun);
    case MessagingSubtype::Ieee1394:
      return Name(Str::Device1394);
    case MessagingSubtype::Usb:
      return Name(Str::DeviceUsb, DataOf<efi::UsbNode>(node).parentPort);
    case MessagingSubtype::I2o:
      return Name(Str::DeviceI2o, DataOf<uint32_t>(node));
    case MessagingSubtype::InfiniBand:
      return Name(Str::DeviceInfiniBand, DataOf<InfiniBandNode>(node).deviceId);
    case MessagingSubtype::Vendor:
      return Name(Str::DeviceVendor);
    case MessagingSubtype::MacAddress:
      return MacAddressName(DataOf<efi::MacAddressNode>(node));
    case MessagingSubtype::Ipv4:
      return Name(Str::DeviceIpv4, DataOf<Ipv4Node>(node).localPort);
    case MessagingSubtype::Ipv6:
      return Name(Str::DeviceIpv6, DataOf<Ipv6Node>(node).localPort);
    case MessagingSubtype::Uart:
      return Name(Str::DeviceUart, DataOf<UartNode>(node).baudRate);
    case MessagingSubtype::UsbClass:
      return UsbClassName(DataOf<efi::UsbClassNode>(node).deviceClass);
    case MessagingSubtype::LogicalUnit:
      return Name(Str::DeviceLogicalUnit, DataOf<uint8_t>(node));
    case MessagingSubtype::Sata:
      return Name(Str::DeviceSata, DataOf<efi::SataNode>(node).port);
    case MessagingSubtype::Iscsi:
      return Name(Str::DeviceIscsi, DataOf<IscsiNode>(node).lun);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::u16string> GetDevicePathDeviceName(efi::Handle handle, size_t driveNumber, const void* drives) {
  const DevicePath path = DevicePath::Of(handle).ValueOr({});
  std::optional<std::u16string> name;
  for (const DevicePathNode& node : path.Nodes()) {
    if (node.kind.type != efi::DevicePathType::Messaging) continue;
    if (const auto nodeName = NameOfNode(node, driveNumber, drives)) name = nodeName->substr(0, kMaxDeviceNameLength);
  }
  return name;
}

}  // namespace engine
