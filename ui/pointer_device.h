// The platform's pointer protocol as the event loop reads it.
#pragma once

#include <optional>

#include "ui/geometry.h"

namespace efi {
struct Pointer;
}

namespace ui {

// The platform reports one of these at a time.
enum class PointerButton : uint8_t { None, Left, Right, Auxiliary, ScrollUp, ScrollDown };

struct PointerState {
  Point position;
  PointerButton button = PointerButton::None;

  bool operator==(const PointerState&) const = default;
};

// The on-screen input panel, which takes the pointer away from the interface while it is over it.
class IPointerOverlay {
 public:
  virtual ~IPointerOverlay() = default;

  // Asked at every reading.
  virtual bool ClaimsPointer(Point position) = 0;
};

class PointerDevice {
 public:
  // Takes a first reading, so that a button held from before is no event.
  explicit PointerDevice(efi::Pointer& protocol);

  efi::Pointer& GetProtocol() const { return *protocol_; }

  // Empty when nothing has changed since the last reading.
  std::optional<PointerState> ReadPointerState();

 private:
  Point ReadPosition();
  PointerButton ReadButton();

  efi::Pointer* protocol_;
  PointerState last_;
};

}  // namespace ui
