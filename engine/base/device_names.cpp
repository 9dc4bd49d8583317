#include "engine/base/device_names.h"

#include "engine/base/format.h"
#include "uefi/protocol.h"
#include "uefi/protocols/component_name.h"

namespace engine {
namespace {

constexpr efi::NodeKind kPcCardNode{efi::DevicePathType::Hardware, 2};
constexpr efi::NodeKind kMessagingVendorNode{efi::DevicePathType::Messaging, 10};
// Version 1.10 of the firmware interface ended an instance with this type.
constexpr auto kOldEndType = static_cast<efi::DevicePathType>(0xFF);

// The partition driver opens it on every disk, and would name them all alike.
constexpr Guid kDiskIoGuid = "CE345171-BA0B-11D2-8E4F-00A0C969723B"_guid;

std::u16string PartitionText(const efi::HardDriveNode drive) {
  using SignatureType = efi::HardDriveNode::SignatureType;
  const uint32_t number = drive.partitionNumber;
  switch (drive.signatureType) {
    case SignatureType::Mbr:
      return FormatWideString(u"HD(Part%d,Sig%08X)", number, +drive.signature.data1);
    case SignatureType::Guid:
      return FormatWideString(u"HD(Part%d,Sig%g)", number, drive.signature);
    default:
      return FormatWideString(u"HD(Part%d,MBRType=%02x,SigType=%02x)", number, drive.partitionFormat,
                              drive.signatureType);
  }
}

const char16_t* VendorNodeName(efi::NodeKind kind) {
  if (kind == efi::kHardwareVendorNode) return u"VenHw";
  if (kind == kMessagingVendorNode) return u"VenMsg";
  return kind == efi::kMediaVendorNode ? u"VenMedia" : nullptr;
}

std::u16string NodeText(const DevicePathNode& node) {
  if (node.kind.type == efi::DevicePathType::Acpi || node.kind.type == efi::DevicePathType::End) return {};
  if (node.kind.type == kOldEndType) return u"|";
  if (node.kind == efi::kFilePathNode) return WideTextOf(node.data);
  if (node.kind == kPcCardNode && !node.data.empty()) return FormatWideString(u"Pccard(Socket %x)\\", node.data[0]);
  if (const auto pci = node.As<efi::PciNode>()) return FormatWideString(u"PCI(%X|%X)\\", pci->device, pci->function);
  if (const auto ata = node.As<efi::AtapiNode>()) {
    return FormatWideString(u"ATA(%s,%s)\\", ata->primarySecondary ? u"Sec" : u"Pri", ata->slaveMaster ? u"Sl" : u"Ma");
  }
  if (const auto scsi = node.As<efi::ScsiNode>()) return FormatWideString(u"SCSI(%x,%x)\\", +scsi->target, +scsi->lun);
  if (const auto usb = node.As<efi::UsbNode>())
    return FormatWideString(u"USB(%x,%x)\\", usb->parentPort, usb->interface);
  if (const auto drive = node.As<efi::HardDriveNode>()) return PartitionText(*drive);
  if (const auto cd = node.As<efi::CdRomNode>()) return FormatWideString(u"CDROM(Entry%x)\\", +cd->bootEntry);
  if (const auto vendor = ByteReader(node.data).Read<Guid>(); vendor && VendorNodeName(node.kind)) {
    return FormatWideString(u"%s(%g)\\", VendorNodeName(node.kind), *vendor);
  }
  return FormatWideString(u"DevicePath(Type %x, SubType %x)", node.kind.type, node.kind.subtype);
}

Result<std::u16string> NameFromDriver(efi::Handle driver, efi::Handle controller, efi::Handle child) {
  static constexpr struct {
    Guid protocol;
    const char* language;
  } kAttempts[] = {{efi::ComponentName::kGuid, "en-US"},
                   {efi::ComponentName::kGuid, "en"},
                   {efi::ComponentName::kFirstVersionGuid, "eng"}};
  for (const auto& attempt : kAttempts) {
    auto* names = ProtocolOn<efi::ComponentName>(driver, attempt.protocol);
    const char16_t* name = nullptr;
    if (names && Succeeded(names->GetControllerName(names, controller, child, attempt.language, &name)) && name) {
      return name;
    }
  }
  return Status::NotFound;
}

}  // namespace

std::u16string DevicePathToDisplayText(const DevicePath& path) {
  std::u16string text;
  for (const DevicePathNode& node : path.Nodes()) text += NodeText(node);
  return text;
}

Result<std::u16string> GetControllerDisplayName(efi::Handle controller, efi::Handle child) {
  PoolPtr<Guid*> protocols;
  size_t count = 0;
  TRY(BootServices().ProtocolsPerHandle(controller, Out(protocols), &count));
  for (const Guid* protocol : std::span(protocols.get(), count)) {
    if (*protocol == kDiskIoGuid) continue;
    for (const auto& user : OpenersOf(controller, *protocol)) {
      const bool manages = child ? (user.attributes & efi::kOpenByChildController) && user.controller == child
                                 : (user.attributes & efi::kOpenByDriver) != 0;
      if (!manages) continue;
      if (auto name = NameFromDriver(user.agent, controller, child)) return name;
    }
  }
  return Status::NotFound;
}

}  // namespace engine
