// How the board wires the SATA ports of its two controllers to its connectors. The boot options and the system
// information name a drive's connector by these.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "uefi/device_path.h"
#include "uefi/platform/hardware.h"
#include "uefi/platform/memory_controller.h"
#include "uefi/protocol.h"
#include "uefi/protocols/pci_io.h"

namespace pages {

// Connector numbers, from 1 (SATA6G_1), by port.
inline constexpr uint8_t kChipsetSataConnectors[] = {1, 2, 5, 6, 3, 4, 7, 8};
inline constexpr uint8_t kProcessorSataConnectors[] = {5, 6, 5, 6, 1, 1, 1, 1};

// The board's connectors by index: SATA6G_1 to SATA6G_8, but for the M.2 slot in place of SATA6G_7.
inline constexpr uint8_t kM2Connector = 6;

// The PCI function that a disk's path runs through, where its PCI I/O protocol says that it sits.
inline std::optional<PciAddress> ControllerOf(const DevicePath& path) {
  const auto controller = path.Locate(efi::PciIo::kGuid);
  auto* pci = controller ? ProtocolOn<efi::PciIo>(controller->handle) : nullptr;
  size_t segment = 0, bus = 0, device = 0, function = 0;
  if (!pci || Failed(pci->GetLocation(pci, &segment, &bus, &device, &function))) return std::nullopt;
  return PciAddress{static_cast<uint8_t>(bus), static_cast<uint8_t>(device), static_cast<uint8_t>(function), 0};
}

// Connector numbers count from 1, indexes from 0. A port that the table does not list has no connector.
inline std::optional<uint8_t> ConnectorOfPort(uint32_t port, std::span<const uint8_t> connectorNumbers) {
  if (port >= connectorNumbers.size()) return std::nullopt;
  return static_cast<uint8_t>(connectorNumbers[port] - 1);
}

// Whether the controller hub's straps give the port that can go either way to the M.2 slot: neither the strap of
// the port's controller nor the shared one is set.
inline bool M2SlotTakesPort(efi::PhysicalAddress strap) {
  return (Hardware::ReadMemory<uint8_t>(strap) & efi::kM2StrapBits) == 0 &&
         (Hardware::ReadMemory<uint8_t>(efi::kM2StrapShared) & efi::kM2StrapBits) == 0;
}

}  // namespace pages
