#include "pages/board/drive_names.h"

#include <algorithm>

#include "engine/base/contains.h"
#include "engine/base/device_names.h"
#include "engine/base/format.h"
#include "engine/boot/boot_devices.h"
#include "engine/boot/boot_options.h"
#include "pages/board/sata_connectors.h"
#include "uefi/load_option.h"
#include "uefi/log.h"
#include "uefi/platform/hardware.h"
#include "uefi/platform/memory_controller.h"
#include "uefi/protocol.h"
#include "uefi/protocols/block_io.h"
#include "uefi/protocols/file_system.h"
#include "uefi/protocols/pci_io.h"

namespace pages {
namespace {

constexpr size_t kLongestModelName = 100;
constexpr unsigned kPciDeviceIdShift = 16;

struct PciPosition {
  uint8_t device;
  uint8_t function;

  friend constexpr bool operator==(PciPosition, PciPosition) = default;
};

// The chipset's controller: its position, and the ids of those whose ports the chipset's port map numbers. One more
// id is a chipset controller too, but its ports are not on that map.
constexpr PciPosition kChipsetSataPosition{0, 1};
constexpr uint32_t kPortMappedChipsetSataIds[] = {0x43B51022, 0x43B61022, 0x43B71022, 0x43B81022, 0x43C81022};

// The processor's controller sits at one of these positions; only the first one needs no id to tell.
constexpr PciPosition kProcessorSataPositions[] = {{0x11, 0}, {0, 2}, {0, 0}};
constexpr uint16_t kProcessorSataDeviceIds[] = {0x7901, 0x7904};

// One port of the processor's controller may be wired to the M.2 slot instead, as the controller hub's straps say.
struct M2Wiring {
  PciPosition position;
  efi::PhysicalAddress strap;
  uint32_t port;
};
constexpr M2Wiring kM2Wirings[] = {
    {{0x11, 0}, efi::kM2StrapNear, 1},
    {{0, 2}, efi::kM2StrapFar, 3},
    {{0, 0}, efi::kM2StrapFar, 1},
};

// In IDE mode the drive and its channel pick the connector index; the drives of the controller at the second IDE
// function come after those of the first.
constexpr uint8_t kIdeModeConnectors[] = {0, 1, 2, 3, 4, 5};
constexpr uint8_t kSecondIdeFunction = 5;
constexpr uint32_t kDrivesBeforeSecondIde = 2;
constexpr uint32_t kIdeChannels = 2;

using engine::Contains;

bool StartsAtPartition(const DevicePath& path) {
  return !path.empty() && path.Nodes().front().kind == efi::HardDriveNode::kKind;
}

// The disk's controller is the last PCI function on the way to it, and the last messaging node says how the disk is
// attached to it.
struct DiskAttachment {
  std::optional<PciPosition> controller;
  std::optional<efi::NodeKind> link;
};

DiskAttachment AttachmentOf(const DevicePath& path) {
  DiskAttachment attachment;
  for (const DevicePathNode& node : path.Nodes()) {
    if (const auto pci = node.As<efi::PciNode>()) attachment.controller = PciPosition{pci->device, pci->function};
    if (node.kind.type == efi::DevicePathType::Messaging) attachment.link = node.kind;
  }
  return attachment;
}

std::optional<uint32_t> ReadControllerId(const DevicePath& diskPath, PciPosition position) {
  const std::optional<PciAddress> controller = ControllerOf(diskPath);
  if (!controller) return std::nullopt;
  return Hardware::ReadPci<uint32_t>({controller->bus, position.device, position.function, efi::kPciIdOffset});
}

bool IsProcessorController(PciPosition position, uint32_t id) {
  if (position == kProcessorSataPositions[0]) return true;
  return Contains(kProcessorSataPositions, position) &&
         Contains(kProcessorSataDeviceIds, static_cast<uint16_t>(id >> kPciDeviceIdShift));
}

bool IsWiredToM2Slot(PciPosition position, uint32_t port) {
  const auto wiring = std::find_if(std::begin(kM2Wirings), std::end(kM2Wirings),
                                   [&](const M2Wiring& candidate) { return candidate.position == position; });
  return wiring != std::end(kM2Wirings) && wiring->port == port && M2SlotTakesPort(wiring->strap);
}

uint8_t IdeModeConnector(PciPosition position, uint32_t channel, uint32_t drive) {
  const uint32_t before = position.function == kSecondIdeFunction ? kDrivesBeforeSecondIde : 0;
  const uint32_t entry = (drive + before) * kIdeChannels + channel;
  return entry < std::size(kIdeModeConnectors) ? kIdeModeConnectors[entry] : kUnknownConnector;
}

}  // namespace

void RenameBootOptionsByDrive() {
  for (engine::BootOptionRecord& option : engine::BootOptions().options) {
    if (!StartsAtPartition(option.path)) continue;
    // The name is built from the stored description, not from a name that an earlier entry gave.
    const Result<LoadOption> stored = ReadLoadOption(OptionVariable(kBootOptionPrefix, option.number).id());
    if (!stored) continue;
    if (auto name = BuildBootOptionDriveName(option.path, stored->description)) {
      option.description = std::move(*name);
      Log("boot option named: {}", option.description);
    }
  }
}

std::optional<std::u16string> BuildBootOptionDriveName(const DevicePath& shortForm, std::u16string_view description) {
  const Result<DevicePath> path = ExpandHardDriveDevicePath(shortForm);
  if (!path && path.status() != Status::NotFound) return std::nullopt;
  if (!path || !path->Locate(efi::SimpleFileSystem::kGuid)) {
    return engine::FormatWideString(u"%s (Drive not present)", description);
  }

  const auto partition = path->Locate(efi::BlockIo::kGuid);
  if (!partition) return std::nullopt;
  const efi::Handle disk = engine::FindWholeDiskHandle(partition->handle);
  if (disk == partition->handle) return std::nullopt;

  const std::u16string model = GetDriveModelName(disk);
  const uint8_t connector = GetSataConnectorIndex(disk);
  if (connector == kUnknownConnector) {
    if (model.empty()) return std::u16string(description);
    return engine::FormatWideString(u"%s (%s)", description, model);
  }
  if (connector == kM2Connector) return engine::FormatWideString(u"%s (%s%s)", description, u"M.2: ", model);
  return engine::FormatWideString(u"%s (SATA6G_%d: %s)", description, connector + 1, model);
}

std::u16string GetDriveModelName(efi::Handle disk) {
  Result<std::u16string> name = engine::GetControllerDisplayName(disk);
  // A disk's driver may name it only as the child of its controller.
  const Result<DevicePath> path = DevicePath::Of(disk);
  for (size_t nodes = path ? path->Nodes().size() : 0; !name && nodes-- > 1;) {
    if (const auto parent = path->First(nodes).Locate(efi::DevicePathHeader::kGuid)) {
      name = engine::GetControllerDisplayName(parent->handle, disk);
    }
  }
  if (!name) return {};
  std::u16string model = name->substr(0, kLongestModelName);
  model.erase(model.find_last_not_of(u' ') + 1);
  return model;
}

uint8_t GetSataConnectorIndex(efi::Handle disk) {
  const Result<DevicePath> path = DevicePath::Of(disk);
  const DiskAttachment attachment = path ? AttachmentOf(*path) : DiskAttachment{};
  auto* info = ProtocolOn<efi::DiskInfo>(disk);
  uint32_t port = 0, multiplierPort = 0;
  if (!attachment.controller || !info || Failed(info->WhichIde(info, &port, &multiplierPort))) {
    return kUnknownConnector;
  }
  const PciPosition controller = *attachment.controller;
  if (attachment.link == efi::kNvmeNode) return kUnknownConnector;
  if (attachment.link == efi::AtapiNode::kKind) return IdeModeConnector(controller, port, multiplierPort);

  const std::optional<uint32_t> id = ReadControllerId(*path, controller);
  if (!id) return kUnknownConnector;
  if (controller == kChipsetSataPosition && Contains(kPortMappedChipsetSataIds, *id)) {
    return ConnectorOfPort(port, kChipsetSataConnectors).value_or(kUnknownConnector);
  }
  if (IsProcessorController(controller, *id)) {
    if (IsWiredToM2Slot(controller, port)) return kM2Connector;
    return ConnectorOfPort(port, kProcessorSataConnectors).value_or(kUnknownConnector);
  }
  return kUnknownConnector;
}

}  // namespace pages
