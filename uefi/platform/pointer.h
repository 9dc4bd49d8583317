// The board's pointer: a position in screen pixels and one button code at a time.
#pragma once

#include "uefi/types.h"

namespace efi {

enum class PointerButton : uint32_t {
  None = 0,
  Right = 1,
  Auxiliary = 4,  // A double click.
  Left = 6,
  ScrollUp = 7,
  ScrollDown = 10,
};

enum class PointerVisibility : uint32_t { Hidden = 0, Shown = 2 };

inline constexpr uint32_t kNormalPointerSpeed = 3;

struct PointerProtocol {
  static constexpr Guid kGuid = "C7A7030C-C3D8-45EE-BED9-5D9E76762953"_guid;

  Boolean devicePresent;
  // Moves on to the next reading, which GetPosition and GetButton then report.
  Status(EFIAPI* Update)(PointerProtocol* self);
  Status(EFIAPI* SetArea)(PointerProtocol* self, uint32_t left, uint32_t top, uint32_t width, uint32_t height);
  // Between Stop and Start the device is ignored.
  Status(EFIAPI* Start)(PointerProtocol* self);
  Status(EFIAPI* Stop)(PointerProtocol* self);
  UnusedService unused5;
  Status(EFIAPI* GetPosition)(PointerProtocol* self, uint32_t* x, uint32_t* y, uint32_t* z);
  UnusedService unused7;
  Status(EFIAPI* SetSpeed)(PointerProtocol* self, uint32_t speed);
  Status(EFIAPI* GetButton)(PointerProtocol* self, PointerButton* button);
  UnusedService unused10[2];
  // Forgets the readings that nobody has taken.
  Status(EFIAPI* Flush)(PointerProtocol* self);
  UnusedService unused13[3];
  // A hidden pointer reports no buttons. The caller draws the pointer either way.
  Status(EFIAPI* SetVisibility)(PointerProtocol* self, PointerVisibility visibility);
  UnusedService unused17[3];
  // Called when a pass of the main loop had nothing to do, with the caller's own device record. The board may rest the
  // processor until the next interrupt.
  void(EFIAPI* Idle)(void* device);
};
static_assert(offsetof(PointerProtocol, GetPosition) == 6 * 8 && offsetof(PointerProtocol, Flush) == 12 * 8 &&
              offsetof(PointerProtocol, SetVisibility) == 16 * 8 && offsetof(PointerProtocol, Idle) == 20 * 8);

}  // namespace efi
