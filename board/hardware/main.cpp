// The board's hardware as the setup sees it: sensors and the fan chip, the processor, memory and chipset, and the
// registers of these that QEMU lacks.
#include "board/hardware/hardware_monitor.h"
#include "board/hardware/identity.h"
#include "board/hardware/machine_registers.h"
#include "runtime/entry.h"
#include "uefi/byte_reader.h"
#include "uefi/services.h"
#include "uefi/variable.h"

namespace board {
namespace {

constexpr uint64_t kBytesPerMegabyte = 1 << 20;
// Allocating the map's room can add descriptors to the map.
constexpr size_t kSpareDescriptors = 4;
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
  auto map = Buffer::Allocate(size + kSpareDescriptors * descriptorSize);
  if (!map || descriptorSize < sizeof(efi::MemoryDescriptor)) return 0;
  size = map->size();
  if (Failed(BootServices().GetMemoryMap(&size, reinterpret_cast<efi::MemoryDescriptor*>(map->data()), &key,
                                         &descriptorSize, &version))) {
    return 0;
  }
  uint64_t pages = 0;
  ByteReader in(map->span().first(size));
  while (const Result<ByteSpan> entry = in.Bytes(descriptorSize)) {
    const auto descriptor = ByteReader(*entry).Read<efi::MemoryDescriptor>();
    if (descriptor && IsMemory(descriptor->type)) pages += descriptor->numberOfPages;
  }
  const uint64_t megabytes = pages * efi::kPageSize / kBytesPerMegabyte;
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
