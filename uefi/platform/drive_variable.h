// The variable behind the drive security page. The built-in formset imports this file, so the struct stays plain data.
#pragma once

#include "uefi/types.h"

namespace efi {

// Apart from the count, it describes the drive that the page shows. Each switch is 0 or 1.
struct DriveSecurityVariable {
  static constexpr char16_t kName[] = u"IDESecDev";
  static constexpr Guid kGuid = "3DD0DE67-02D7-4129-914A-9F377CC34B0D"_guid;

  uint16_t count;
  uint16_t supported;
  uint16_t enabled;
  uint16_t locked;
  uint16_t frozen;
  uint16_t userPasswordSet;
  uint16_t masterPasswordSet;
  uint16_t showMasterPassword;
  char16_t userPassword[32];
  char16_t masterPassword[32];
};
static_assert(offsetof(DriveSecurityVariable, userPassword) == 16 && sizeof(DriveSecurityVariable) == 144);

}  // namespace efi
