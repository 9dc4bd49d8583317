// The board's on-screen input panel. It draws through the screen and reads the pointer that its host lends it, and its
// keys arrive on the console like any others.
#pragma once

#include "uefi/platform/pointer.h"
#include "uefi/protocols/graphics_output.h"

namespace efi {

enum class OverlayMode : uint8_t { None = 0, Numeric = 1, Full = 3 };

struct PointerOverlayProtocol {
  using Self = PointerOverlayProtocol;
  static constexpr Guid kGuid = "96FD60F3-0BC8-4A11-84F1-2EB1CB5BA5A3"_guid;

  // Once the screen and the pointer have been lent.
  Status(EFIAPI* Start)(Self* self);
  UnusedService unused1[2];
  Status(EFIAPI* Show)(Self* self);
  Status(EFIAPI* Hide)(Self* self);
  UnusedService unused5[2];
  Status(EFIAPI* SetInputMode)(Self* self, OverlayMode mode);
  Status(EFIAPI* GetSize)(Self* self, uint32_t* width, uint32_t* height);
  // Note that y comes before x. The reserved argument is 0.
  Status(EFIAPI* SetPosition)(Self* self, size_t reserved, uint32_t y, uint32_t x);
  Status(EFIAPI* GetPosition)(Self* self, size_t reserved, uint32_t* y, uint32_t* x);
  // Called at every reading of the pointer, with null while that is elsewhere.
  Status(EFIAPI* SetPointer)(Self* self, PointerProtocol* pointer);
  Boolean shown;
  Status(EFIAPI* Release)(Self* self);
  // Drawing a null buffer on this screen takes the panel off it.
  Status(EFIAPI* SetScreen)(Self* self, GraphicsOutput* screen, Boolean hosted);
  UnusedService unused15;
  // Fills the caller's buffer, of the panel's size, with its whole picture.
  Status(EFIAPI* Render)(Self* self, BltPixel** buffer);
};
static_assert(offsetof(PointerOverlayProtocol, GetSize) == 8 * 8 && offsetof(PointerOverlayProtocol, shown) == 12 * 8 &&
              offsetof(PointerOverlayProtocol, Render) == 16 * 8);

}  // namespace efi
