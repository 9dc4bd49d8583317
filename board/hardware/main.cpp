// The board's hardware as the setup sees it: sensors and the fan chip, the processor, memory and chipset, and the
// registers of these that QEMU lacks.
#include "board/hardware/hardware_monitor.h"
#include "board/hardware/identity.h"
#include "board/hardware/machine_registers.h"
#include "runtime/entry.h"
#include "uefi/services.h"
#include "uefi/variable.h"

namespace board {
namespace {

constexpr uint64_t kBytesPerMegabyte = 1 << 20;
constexpr uint64_t kPageSize = 4096;
// Modules come in whole multiples of this, though the firmware keeps a little of the memory for itself.
constexpr uint64_t kModuleGranule = 128;

bool IsMemory(efi::MemoryType type) {
  return type != efi::MemoryType::Reserved && type != efi::MemoryType::MemoryMappedIo &&
         type != efi::MemoryType::MemoryMappedIoPortSpace && type != efi::MemoryType::Unusable;
}

uint64_t InstalledMegabytes() {
  size_t size = 0, key = 0, descriptorSize = 0;
  uint32_t version = 0;
  BootServices().GetMemoryMap(&size, nullptr, &key, &descriptorSize, &version);
  // The allocation itself may add a descriptor or two.
  auto map = Buffer::Allocate(size + 4 * descriptorSize);
  if (!map || descriptorSize < sizeof(efi::MemoryDescriptor)) return 0;
  size = map->size();
  if (Failed(BootServices().GetMemoryMap(&size, reinterpret_cast<efi::MemoryDescriptor*>(map->data()), &key,
                                         &descriptorSize, &version))) {
    return 0;
  }
  uint64_t pages = 0;
  for (size_t offset = 0; offset + sizeof(efi::MemoryDescriptor) <= size; offset += descriptorSize) {
    efi::MemoryDescriptor descriptor;
    memcpy(&descriptor, map->data() + offset, sizeof(descriptor));
    if (IsMemory(descriptor.type)) pages += descriptor.numberOfPages;
  }
  const uint64_t megabytes = pages * kPageSize / kBytesPerMegabyte;
  return (megabytes + kModuleGranule - 1) / kModuleGranule * kModuleGranule;
}

}  // namespace
}  // namespace board

Status ModuleMain() {
  using namespace board;
  const auto stored = ReadVariableAs<efi::MemorySettingsVariable>(kVariableOf<efi::MemorySettingsVariable>);
  TRY(InstallMachineRegisters(MemoryControllerModel(stored ? std::optional(*stored) : std::nullopt, {true, true})));
  TRY(InstallHardwareMonitor());
  return InstallBoardIdentity(InstalledMegabytes(), BoardSensors());
}
