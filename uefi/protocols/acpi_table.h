// The ACPI Table protocol, which adds tables to those that the operating system finds.
#pragma once

#include "uefi/types.h"

namespace efi {

struct AcpiTable {
  static constexpr Guid kGuid = "FFE06BDD-6107-46A6-7BB2-5A9C7EC5275C"_guid;

  // Installs a copy.
  Status(EFIAPI* InstallAcpiTable)(AcpiTable* self, const void* table, size_t size, size_t* key);
  Status(EFIAPI* UninstallAcpiTable)(AcpiTable* self, size_t key);
};

}  // namespace efi
