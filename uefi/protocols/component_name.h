// Component Name: what a driver calls itself and the controllers that it manages. The names stay the driver's.
#pragma once

#include "uefi/types.h"

namespace efi {

struct ComponentName {
  static constexpr Guid kGuid = "6A7A5CFF-E8D9-4F70-BADA-75AB3025CE14"_guid;
  // The first version differs only in how it names its languages: "eng" for "en".
  static constexpr Guid kFirstVersionGuid = "107A772C-D5E1-11D4-9A46-0090273FC14D"_guid;

  Status(EFIAPI* GetDriverName)(ComponentName* self, const char* language, const char16_t** name);
  Status(EFIAPI* GetControllerName)(ComponentName* self, Handle controller, Handle child, const char* language,
                                    const char16_t** name);
  const char* supportedLanguages;
};

}  // namespace efi
