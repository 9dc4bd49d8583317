// The HII pop-up protocol, which the form browser offers: a driver's callback shows a message of its own package in a
// box and waits for the user's answer.
#pragma once

#include "uefi/protocols/hii.h"

namespace efi {

enum class PopupStyle : uint32_t { Info, Warning, Error };
enum class PopupType : uint32_t { Ok, OkCancel, YesNo, YesNoCancel };
enum class PopupSelection : uint32_t { Ok, Cancel, Yes, No };

struct HiiPopup {
  static constexpr Guid kGuid = "4311EDC0-6054-46D4-9E40-893EA952FCCC"_guid;
  static constexpr uint64_t kRevision = 1;

  uint64_t revision;
  // The selection may be left out.
  Status(EFIAPI* CreatePopup)(HiiPopup* self, PopupStyle style, PopupType type, HiiHandle handle, StringId message,
                              PopupSelection* selection);
};
static_assert(sizeof(HiiPopup) == 16);

}  // namespace efi
