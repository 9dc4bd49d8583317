// The board's key-code protocol, found on the console-input handle.
#pragma once

#include "uefi/protocols/console.h"

namespace efi {

struct KeyRecord {
  InputKey key;
  uint32_t shiftState;
  uint8_t toggleState;
  uint32_t position;  // Of the key on the keyboard; 0 where the board cannot tell.
  uint32_t reserved;
};
static_assert(sizeof(KeyRecord) == 20);

struct KeyCodeProtocol {
  static constexpr Guid kGuid = "0ADFB62D-FF74-484C-8944-F85C4BEA87A8"_guid;

  Status(EFIAPI* Reset)(KeyCodeProtocol* self, Boolean extendedVerification);
  // NotReady when no key waits.
  Status(EFIAPI* ReadKey)(KeyCodeProtocol* self, KeyRecord* record);
  Event waitForKey;
};

}  // namespace efi
