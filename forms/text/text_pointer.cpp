#include "forms/text/text_pointer.h"

#include "engine/graphics/screen.h"
#include "engine/hooks/hooks.h"
#include "engine/text/text_metrics.h"
#include "uefi/protocol.h"

namespace forms {
namespace {

using efi::PointerButton;
using engine::PointerEvent;

// Rounds towards minus infinity, so that a position left of or above the grid gives a cell outside it.
int CellOf(int pixel, int cellSize) { return pixel >= 0 ? pixel / cellSize : -((cellSize - 1 - pixel) / cellSize); }

// The console centres its grid of narrow glyphs on the screen, and the text screen lies centred in that grid.
engine::TextPoint CellAt(uint32_t x, uint32_t y) {
  const engine::PixelSize screen = engine::GetGraphicsResolution();
  const engine::TextSize grid = engine::ConsoleTextSize().value_or(engine::TextScreenSize());
  const engine::TextSize margins = engine::ConsoleMargins();
  const int left = (static_cast<int>(screen.width) - grid.columns * engine::kGlyphWidth) / 2;
  const int top = (static_cast<int>(screen.height) - grid.rows * engine::kGlyphHeight) / 2;
  return {CellOf(static_cast<int>(x) - left, engine::kGlyphWidth) - margins.columns,
          CellOf(static_cast<int>(y) - top, engine::kGlyphHeight) - margins.rows};
}

}  // namespace

// The pointer's positions become the screen's pixels, as the graphical setup makes them too.
TextPointer::TextPointer() : pointer_(Locate<efi::PointerProtocol>()) {
  if (!pointer_) return;
  if (const engine::PixelSize screen = engine::GetGraphicsResolution(); screen.width != 0) {
    pointer_->SetArea(pointer_, 0, 0, screen.width, screen.height);
  }
  if (Failed(pointer_->GetButton(pointer_, &held_))) held_ = PointerButton::None;
}

std::optional<engine::PointerEvent> TextPointer::NextEvent(PointerButton button) {
  // A change that comes with the click is taken at the next poll.
  if (std::exchange(clickDue_, false)) return PointerEvent::LeftClick;
  const PointerButton before = std::exchange(held_, button);
  if (button == before) return std::nullopt;
  if (before == PointerButton::Left) {
    clickDue_ = true;
    return PointerEvent::LeftUp;
  }
  switch (button) {
    case PointerButton::Right:
      return PointerEvent::RightClick;
    case PointerButton::Auxiliary:
      return PointerEvent::DoubleClick;
    case PointerButton::Left:
      return PointerEvent::LeftDown;
    default:
      return std::nullopt;
  }
}

// Without a display the pointer's position says nothing about the text screen.
std::optional<TextPointerAction> TextPointer::Poll() {
  if (!pointer_ || engine::GetGraphicsResolution().width == 0) return std::nullopt;
  uint32_t x = 0, y = 0, z = 0;
  auto button = PointerButton::None;
  pointer_->Update(pointer_);
  if (Failed(pointer_->GetPosition(pointer_, &x, &y, &z)) || Failed(pointer_->GetButton(pointer_, &button))) {
    return std::nullopt;
  }
  const std::optional<PointerEvent> event = NextEvent(button);
  if (!event) return std::nullopt;
  return TextPointerAction{*event, CellAt(x, y), engine::MapMouseEventToAction(static_cast<uint32_t>(*event))};
}

}  // namespace forms
