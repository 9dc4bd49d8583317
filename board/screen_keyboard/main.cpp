// The pointer overlay protocol: an on-screen keyboard, with a number pad for numbers.
#include "board/screen_keyboard/key_painter.h"
#include "board/screen_keyboard/key_source.h"
#include "runtime/entry.h"
#include "uefi/module_state.h"
#include "uefi/platform/pointer_overlay.h"
#include "uefi/protocol.h"

namespace board {
namespace {

using Overlay = efi::PointerOverlayProtocol;

constexpr uint32_t kBottomMargin = 4;

struct Keyboard {
  Overlay protocol{};
  efi::GraphicsOutput* screen = nullptr;
  KeyLayout layout;
  uint32_t x = 0;
  uint32_t y = 0;
  bool placed = false;  // By the user. Until then the keyboard rests at the middle of the bottom edge.
  bool numeric = false;
  bool shifted = false;
  bool buttonHeld = false;
  const ScreenKey* pressed = nullptr;
};

Keyboard& State() { return ModuleState<Keyboard>(); }

void Draw(efi::BltPixel* pixels, uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
  const Keyboard& keyboard = State();
  if (!keyboard.screen || !keyboard.protocol.shown) return;
  keyboard.screen->Blt(keyboard.screen, pixels, efi::BltOperation::BufferToVideo, 0, 0, keyboard.x + x, keyboard.y + y,
                       width, height, 0);
}

void DrawKey(const ScreenKey& key, bool pressed) {
  const bool latched = key.role == KeyRole::Shift && State().shifted;
  Draw(PaintKey(key, pressed || latched).data(), key.x, key.y, key.width, key.height);
}

void Place() {
  Keyboard& keyboard = State();
  if (!keyboard.screen) return;
  const efi::GraphicsModeInformation& mode = *keyboard.screen->mode->info;
  const auto room = [](uint32_t screen, uint32_t own) { return screen > own ? screen - own : 0; };
  const uint32_t right = room(mode.horizontalResolution, keyboard.layout.width);
  const uint32_t bottom = room(mode.verticalResolution, keyboard.layout.height + kBottomMargin);
  keyboard.x = keyboard.placed ? std::min(keyboard.x, right) : right / 2;
  keyboard.y = keyboard.placed ? std::min(keyboard.y, bottom) : bottom;
}

void ChangeLayout(bool numeric, bool shifted) {
  Keyboard& keyboard = State();
  keyboard.numeric = numeric;
  keyboard.shifted = shifted;
  keyboard.pressed = nullptr;
  keyboard.layout = numeric ? MakeNumericLayout() : MakeFullLayout(shifted);
  Place();
  if (!keyboard.protocol.shown) return;
  std::vector<efi::BltPixel> pixels(keyboard.layout.width * keyboard.layout.height);
  PaintKeyboard(keyboard.layout, shifted, pixels.data());
  Draw(pixels.data(), 0, 0, keyboard.layout.width, keyboard.layout.height);
}

Status EFIAPI Start(Overlay*) {
  ChangeLayout(false, false);
  return InstallKeySource();
}

Status EFIAPI Show(Overlay* self) {
  self->shown = true;
  return Status::Success;
}

Status EFIAPI Hide(Overlay* self) {
  Draw(nullptr, 0, 0, 0, 0);
  self->shown = false;
  ChangeLayout(State().numeric, false);
  return Status::Success;
}

Status EFIAPI SetInputMode(Overlay*, efi::OverlayMode mode) {
  const bool numeric = mode == efi::OverlayMode::Numeric;
  if (numeric != State().numeric) ChangeLayout(numeric, false);
  return Status::Success;
}

Status EFIAPI GetSize(Overlay*, uint32_t* width, uint32_t* height) {
  if (!width || !height) return Status::InvalidParameter;
  *width = State().layout.width;
  *height = State().layout.height;
  return Status::Success;
}

Status EFIAPI SetPosition(Overlay*, size_t, uint32_t y, uint32_t x) {
  State().x = x;
  State().y = y;
  State().placed = true;
  return Status::Success;
}

Status EFIAPI GetPosition(Overlay*, size_t, uint32_t* y, uint32_t* x) {
  if (!x || !y) return Status::InvalidParameter;
  *x = State().x;
  *y = State().y;
  return Status::Success;
}

// Shift holds for one key.
void Strike(const ScreenKey& key) {
  Keyboard& keyboard = State();
  if (key.role == KeyRole::Shift) return ChangeLayout(keyboard.numeric, !keyboard.shifted);
  if (key.role == KeyRole::Hide) return static_cast<void>(Hide(&keyboard.protocol));
  TypeKey(key.stroke);
  if (keyboard.shifted) ChangeLayout(keyboard.numeric, false);
}

// A key strikes when it is let go: it may close the keyboard, and a button still held would press what lies beneath.
Status EFIAPI SetPointer(Overlay*, efi::PointerProtocol* pointer) {
  Keyboard& keyboard = State();
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t z = 0;
  auto button = efi::PointerButton::None;
  const bool seen = pointer && Succeeded(pointer->GetPosition(pointer, &x, &y, &z)) &&
                    Succeeded(pointer->GetButton(pointer, &button));
  const ScreenKey* key = seen ? keyboard.layout.FindKeyAt(x - keyboard.x, y - keyboard.y) : nullptr;
  const bool held = button == efi::PointerButton::Left;
  const bool wasHeld = std::exchange(keyboard.buttonHeld, held);

  if (const ScreenKey* pressed = keyboard.pressed; pressed && (!held || key != pressed)) {
    keyboard.pressed = nullptr;
    DrawKey(*pressed, false);
    if (key == pressed) Strike(*key);
  } else if (key && held && !wasHeld) {
    keyboard.pressed = key;
    DrawKey(*key, true);
  }
  return Status::Success;
}

Status EFIAPI Release(Overlay*) {
  State().placed = false;
  return Status::Success;
}

Status EFIAPI SetScreen(Overlay*, efi::GraphicsOutput* screen, efi::Boolean) {
  State().screen = screen;
  return Status::Success;
}

Status EFIAPI Render(Overlay*, efi::BltPixel** buffer) {
  if (!buffer || !*buffer) return Status::InvalidParameter;
  PaintKeyboard(State().layout, State().shifted, *buffer);
  return Status::Success;
}

}  // namespace
}  // namespace board

Status ModuleMain() {
  using namespace board;
  State().protocol = {.Start = Start,
                      .Show = Show,
                      .Hide = Hide,
                      .SetInputMode = SetInputMode,
                      .GetSize = GetSize,
                      .SetPosition = SetPosition,
                      .GetPosition = GetPosition,
                      .SetPointer = SetPointer,
                      .Release = Release,
                      .SetScreen = SetScreen,
                      .Render = Render};
  return InstallProtocol(State().protocol).status();
}
