// Unicode Collation: case conversion and pattern matching in the platform's language.
#pragma once

#include "uefi/protocol.h"

namespace efi {

struct UnicodeCollation {
  static constexpr Guid kGuid = "A4C751FC-23AE-4C3E-92E9-4964CF63F349"_guid;
  // The first version differs only in how it names its languages.
  static constexpr Guid kFirstVersionGuid = "1D85CD7F-F43D-11D2-9A0C-0090273FC14D"_guid;

  int64_t(EFIAPI* StriColl)(UnicodeCollation* self, const char16_t* a, const char16_t* b);
  Boolean(EFIAPI* MetaiMatch)(UnicodeCollation* self, const char16_t* text, const char16_t* pattern);
  void(EFIAPI* StrLwr)(UnicodeCollation* self, char16_t* text);
  void(EFIAPI* StrUpr)(UnicodeCollation* self, char16_t* text);
  UnusedService fatToStr;
  UnusedService strToFat;
  const char* supportedLanguages;
};

}  // namespace efi

// Either version, or null.
inline efi::UnicodeCollation* LocateUnicodeCollation() {
  auto* collation = Locate<efi::UnicodeCollation>();
  return collation ? collation : Locate<efi::UnicodeCollation>(efi::UnicodeCollation::kFirstVersionGuid);
}
