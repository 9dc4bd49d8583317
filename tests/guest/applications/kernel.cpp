// Does what a kernel does to the firmware: it leaves the boot services, takes over the memory of their code, and goes
// on using the variable services.
#include "runtime/entry.h"
#include "uefi/log.h"
#include "uefi/variable.h"

namespace {

constexpr Guid kVendor = "9D3C51B7-84E2-4F60-A7C9-15B0E6D24F83"_guid;
constexpr uint64_t kWriteProtect = 1 << 16;
constexpr uint8_t kBreakpoint = 0xCC;

struct MemoryMap {
  alignas(efi::MemoryDescriptor) uint8_t bytes[0x4000];
  size_t size = sizeof(bytes);
  size_t key = 0;
  size_t stride = 0;
  uint32_t version = 0;

  efi::MemoryDescriptor* At(size_t offset) { return reinterpret_cast<efi::MemoryDescriptor*>(bytes + offset); }
};

Status LeaveBootServices(MemoryMap& map) {
  map.size = sizeof(map.bytes);
  TRY(BootServices().GetMemoryMap(&map.size, map.At(0), &map.key, &map.stride, &map.version));
  return BootServices().ExitBootServices(ImageHandle(), map.key);
}

void OverwriteBootServicesCode(MemoryMap& map) {
  uint64_t control = 0;
  asm volatile("cli; mov %%cr0, %0" : "=r"(control));
  asm volatile("mov %0, %%cr0" : : "r"(control & ~kWriteProtect) : "memory");
  for (size_t offset = 0; offset < map.size; offset += map.stride) {
    efi::MemoryDescriptor& range = *map.At(offset);
    range.virtualStart = range.physicalStart;
    if (range.type != efi::MemoryType::BootServicesCode) continue;
    std::memset(reinterpret_cast<void*>(range.physicalStart), kBreakpoint, range.numberOfPages * efi::kPageSize);
  }
}

// Leaves the number of the option that it was started from in a variable of its own. Nothing here may allocate.
Status UseRuntimeServices(MemoryMap& map) {
  efi::RuntimeServices& runtime = RuntimeServices();
  TRY(runtime.SetVirtualAddressMap(map.size, map.stride, map.version, map.At(0)));
  uint16_t option = 0;
  size_t size = sizeof(option);
  TRY(runtime.GetVariable(u"BootCurrent", &efi::kGlobalVariableGuid, nullptr, &size, &option));
  return runtime.SetVariable(u"KernelRan", &kVendor, kPersistentRuntime, size, &option);
}

}  // namespace

Status ModuleMain() {
  MemoryMap map;
  // The first attempt runs notifications that may change the map.
  if (Failed(LeaveBootServices(map))) TRY(LeaveBootServices(map));
  OverwriteBootServicesCode(map);
  WriteDiagnostic(Succeeded(UseRuntimeServices(map)) ? "kernel done: success\n" : "kernel done: failure\n");
  for (;;) asm volatile("hlt");
}
