#include "engine/boot/boot_devices.h"

#include <algorithm>

#include "engine/base/contains.h"
#include "uefi/load_option.h"
#include "uefi/protocol.h"
#include "uefi/protocols/block_io.h"
#include "uefi/protocols/driver_health.h"
#include "uefi/protocols/file_system.h"
#include "uefi/protocols/usb_io.h"
#include "uefi/text.h"

namespace engine {
namespace {

constexpr efi::NodeKind kDriveNodes[] = {efi::AtapiNode::kKind, efi::UsbNode::kKind, efi::SataNode::kKind,
                                         efi::kNvmeNode, efi::RomDriveNode::kKind};
constexpr uint32_t kUnknownBlockSize = 0xFFFF;
constexpr uint64_t kMebibyte = 1 << 20;

// The serial number follows.
struct UsbWwidNode {
  static constexpr efi::NodeKind kKind = efi::kUsbWwidNode;
  uint16_t interface;
  uint16_t vendorId;
  uint16_t productId;
};

const efi::BlockIoMedia* MediaOf(efi::Handle handle) {
  const auto* blockIo = ProtocolOn<efi::BlockIo>(handle);
  return blockIo ? blockIo->media : nullptr;
}

bool IsPartition(efi::Handle handle) {
  const efi::BlockIoMedia* media = MediaOf(handle);
  return media && media->logicalPartition;
}

// All ones in the node match any value.
template <typename Field>
bool FieldMatches(Field wanted, Field actual) {
  return wanted == actual || wanted == static_cast<Field>(~0);
}

bool MatchesUsbClass(efi::UsbIo& usb, const efi::UsbDeviceDescriptor& device, efi::UsbClassNode node) {
  if (!FieldMatches(node.vendorId, device.vendorId) || !FieldMatches(node.productId, device.productId)) return false;
  const auto isOfClass = [&](uint8_t mainClass, uint8_t subclass, uint8_t protocol) {
    return FieldMatches(node.deviceClass, mainClass) && FieldMatches(node.deviceSubclass, subclass) &&
           FieldMatches(node.deviceProtocol, protocol);
  };
  if (isOfClass(device.deviceClass, device.deviceSubclass, device.deviceProtocol)) return true;

  // A device of class 0, as every stick is, states its class in its interfaces.
  efi::UsbInterfaceDescriptor interface {};
  return device.deviceClass == 0 && Succeeded(usb.GetInterfaceDescriptor(&usb, &interface)) &&
         isOfClass(interface.interfaceClass, interface.interfaceSubclass, interface.interfaceProtocol);
}

std::u16string SerialNumber(efi::UsbIo& usb, const efi::UsbDeviceDescriptor& device) {
  uint16_t* languages = nullptr;
  uint16_t size = 0;
  if (device.serialNumberString == 0 || Failed(usb.GetSupportedLanguages(&usb, &languages, &size))) return {};
  if (size < sizeof(*languages)) return {};
  PoolPtr<char16_t> serial;
  usb.GetStringDescriptor(&usb, languages[0], device.serialNumberString, Out(serial));
  return serial ? serial.get() : u"";
}

bool MatchesUsbDevice(efi::UsbIo& usb, const DevicePathNode& node) {
  efi::UsbDeviceDescriptor device{};
  if (Failed(usb.GetDeviceDescriptor(&usb, &device))) return false;
  if (const auto usbClass = node.As<efi::UsbClassNode>()) return MatchesUsbClass(usb, device, *usbClass);
  const auto wwid = node.As<UsbWwidNode>();
  return wwid && wwid->vendorId == device.vendorId && wwid->productId == device.productId &&
         WideTextOf(node.data.subspan(sizeof(UsbWwidNode))) == SerialNumber(usb, device);
}

bool HasLoadableBootFile(efi::Handle handle) {
  Result<DevicePath> path = DevicePath::Of(handle);
  if (!path || !Supports(handle, efi::SimpleFileSystem::kGuid)) return false;
  efi::Handle image = nullptr;
  const Status status = BootServices().LoadImage(true, ImageHandle(), path->AppendFilePath(kRemovableMediaFile).raw(),
                                                 nullptr, 0, &image);
  if (image) BootServices().UnloadImage(image);
  // A refused file is still the one that was meant, and the user is told of the refusal when it is booted.
  return Succeeded(status) || status == Status::SecurityViolation || status == Status::AccessDenied;
}

// Whether the driver opened the controller, or opened something for it.
bool Manages(efi::Handle driver, efi::Handle controller) {
  std::vector<efi::Handle> toVisit{controller};
  for (size_t next = 0; next < toVisit.size(); ++next) {
    const efi::Handle handle = toVisit[next];
    PoolPtr<Guid*> protocols;
    size_t count = 0;
    if (Failed(BootServices().ProtocolsPerHandle(handle, Out(protocols), &count))) continue;
    for (const Guid* protocol : std::span(protocols.get(), count)) {
      for (const efi::OpenProtocolInformationEntry& opener : OpenersOf(handle, *protocol)) {
        if ((opener.attributes & (efi::kOpenByDriver | efi::kOpenByChildController)) == 0) continue;
        if (opener.agent == driver || opener.controller == driver) return true;
        if (!Contains(toVisit, opener.agent)) toVisit.push_back(opener.agent);
      }
    }
  }
  return false;
}

Result<efi::HealthStatus> HealthOf(efi::DriverHealth& provider, efi::Handle controller) {
  efi::HealthStatus health = efi::HealthStatus::Failed;
  TRY(provider.GetHealthStatus(&provider, controller, nullptr, &health, nullptr, nullptr));
  return health;
}

Status Repair(efi::DriverHealth& provider, efi::Handle controller) {
  if (TRY(HealthOf(provider, controller)) == efi::HealthStatus::RepairRequired) {
    TRY(provider.Repair(&provider, controller, nullptr, nullptr));
  }
  return TRY(HealthOf(provider, controller)) == efi::HealthStatus::Healthy ? Status::Success : Status::Unsupported;
}

}  // namespace

efi::Handle FindUsbBootFileSystem(const DevicePath& shortForm) {
  if (shortForm.empty()) return nullptr;
  const DevicePathNode node = shortForm.Nodes().front();
  if (node.kind != efi::UsbClassNode::kKind && node.kind != UsbWwidNode::kKind) return nullptr;

  for (const efi::Handle device : HandlesWith(efi::UsbIo::kGuid)) {
    if (!MatchesUsbDevice(*ProtocolOn<efi::UsbIo>(device), node)) continue;
    // The device's partitions, or the device itself when it has none.
    for (const efi::OpenProtocolInformationEntry& opener : OpenersOf(device, efi::DiskIo::kGuid)) {
      if (HasLoadableBootFile(opener.controller)) return opener.controller;
    }
  }
  return nullptr;
}

efi::Handle FindWholeDiskHandle(efi::Handle handle) {
  const Result<DevicePath> path = DevicePath::Of(handle);
  if (!IsPartition(handle) || !path) return handle;
  for (size_t nodes = path->Nodes().size(); nodes-- > 1;) {
    const auto parent = path->First(nodes).Locate(efi::BlockIo::kGuid);
    if (parent && !IsPartition(parent->handle)) return parent->handle;
  }
  return handle;
}

std::optional<std::u16string> GetDriveSizeSuffix(const DevicePath& path) {
  if (std::none_of(std::begin(kDriveNodes), std::end(kDriveNodes), [&](auto kind) { return path.Contains(kind); })) {
    return std::nullopt;
  }
  const auto device = path.Locate(efi::BlockIo::kGuid);
  const efi::BlockIoMedia* media = device ? MediaOf(FindWholeDiskHandle(device->handle)) : nullptr;
  if (!media || !media->mediaPresent || media->blockSize == kUnknownBlockSize) return std::nullopt;
  return u" (" + Widen(std::to_string(media->blockSize * (media->lastBlock + 1) / kMebibyte)) + u"MB) ";
}

Status RepairDriverHealthForPath(const DevicePath& path) {
  const auto device = path.Locate(efi::DevicePathHeader::kGuid);
  if (!device || !IsInstalled(efi::FormBrowser2::kGuid)) return Status::Unsupported;
  for (const efi::Handle driver : HandlesWith(efi::DriverHealth::kGuid)) {
    if (!Manages(driver, device->handle)) continue;
    if (Succeeded(Repair(*ProtocolOn<efi::DriverHealth>(driver), device->handle))) return Status::Success;
  }
  return Status::Unsupported;
}

}  // namespace engine
