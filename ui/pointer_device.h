// The platform's pointer protocol as the event loop reads it.
#pragma once

#include <optional>

#include "uefi/platform/pointer.h"
#include "ui/geometry.h"

namespace ui {

struct PointerState {
  Point position;
  efi::PointerButton button = efi::PointerButton::None;

  bool operator==(const PointerState&) const = default;
};

// The on-screen input panel, which takes the buttons away from the interface while the pointer is over it.
class IPointerOverlay {
 public:
  virtual ~IPointerOverlay() = default;

  // Asked at every reading.
  virtual bool RoutePointerToOverlay(Point position) = 0;
};

class PointerDevice {
 public:
  // Takes a first reading, so that a button held from before is no event.
  explicit PointerDevice(efi::PointerProtocol& protocol);

  efi::PointerProtocol& GetProtocol() const { return *protocol_; }

  // Empty when nothing has changed since the last reading.
  std::optional<PointerState> ReadPointerState();
  // Tells the platform that the main loop has nothing to do; it may rest the processor until the next interrupt.
  void Idle() { protocol_->Idle(this); }
  // Whether the pointer has moved or a button has changed lately. Work that can wait, such as fresh readings,
  // waits meanwhile, so that the pointer keeps up with the hand.
  bool IsActive() const;

 private:
  Point ReadPosition();
  efi::PointerButton ReadButton();

  efi::PointerProtocol* protocol_;
  PointerState last_;
  std::optional<uint64_t> lastChangeMilliseconds_;
};

}  // namespace ui
