// The pointer protocol. It is installed with or without a tablet, since the setup does not start without it.
#include "board/pointer/usb_tablet.h"
#include "runtime/entry.h"
#include "uefi/event.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"

namespace board {
namespace {

constexpr auto kDoubleClickTime = 400ms;

struct Pointer {
  efi::PointerProtocol protocol{};
  ReadingQueue readings;  // Shared with the USB callback: touched at notify priority only.
  Event doubleClickDeadline;
  bool doubleClickPossible = false;
  bool stopped = false;
  bool hidden = false;
  uint32_t left = 0;
  uint32_t top = 0;
  uint32_t width = kTabletRange;
  uint32_t height = kTabletRange;
};

Pointer& State() { return ModuleState<Pointer>(); }

void OnReport(const TabletReport& report) {
  const TplGuard exclusive(efi::Tpl::Notify);
  Pointer& pointer = State();
  if (pointer.stopped) return;
  if (pointer.doubleClickDeadline.Check()) pointer.doubleClickPossible = false;
  const ClickKind click = pointer.readings.Add(report, pointer.doubleClickPossible);
  if (click != ClickKind::None) pointer.doubleClickPossible = click == ClickKind::Single;
  if (click == ClickKind::Single) pointer.doubleClickDeadline.SetOnce(kDoubleClickTime);
}

Status EFIAPI Flush(efi::PointerProtocol*) {
  const TplGuard exclusive(efi::Tpl::Notify);
  State().readings.Clear();
  return Status::Success;
}

void OnPresence(bool present) {
  State().protocol.devicePresent = present;
  if (!present) Flush(nullptr);  // A button must not stay down for ever.
}

Status EFIAPI Update(efi::PointerProtocol*) {
  const TplGuard exclusive(efi::Tpl::Notify);
  State().readings.Advance();
  return Status::Success;
}

// A new area means a new screen, for which earlier clicks were not meant.
Status EFIAPI SetArea(efi::PointerProtocol* self, uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) return Status::InvalidParameter;
  Pointer& pointer = State();
  pointer.left = left;
  pointer.top = top;
  pointer.width = width;
  pointer.height = height;
  return Flush(self);
}

Status EFIAPI Start(efi::PointerProtocol*) {
  State().stopped = false;
  return Status::Success;
}

Status EFIAPI Stop(efi::PointerProtocol*) {
  State().stopped = true;
  return Status::Success;
}

Status EFIAPI GetPosition(efi::PointerProtocol*, uint32_t* x, uint32_t* y, uint32_t* z) {
  if (!x || !y) return Status::InvalidParameter;
  const Pointer& pointer = State();
  *x = pointer.left + static_cast<uint32_t>(uint64_t{pointer.readings.current().x} * pointer.width / kTabletRange);
  *y = pointer.top + static_cast<uint32_t>(uint64_t{pointer.readings.current().y} * pointer.height / kTabletRange);
  if (z) *z = 0;
  return Status::Success;
}

// A tablet's positions are absolute, whatever the speed.
Status EFIAPI SetSpeed(efi::PointerProtocol*, uint32_t) { return Status::Success; }

Status EFIAPI GetButton(efi::PointerProtocol*, efi::PointerButton* button) {
  if (!button) return Status::InvalidParameter;
  *button = State().hidden ? efi::PointerButton::None : State().readings.current().button;
  return Status::Success;
}

Status EFIAPI SetVisibility(efi::PointerProtocol* self, efi::PointerVisibility visibility) {
  const bool wasHidden = std::exchange(State().hidden, visibility == efi::PointerVisibility::Hidden);
  return wasHidden ? Flush(self) : Status::Success;
}

// All input arrives with a timer tick, so until the next one a waiting event loop has nothing to find.
void EFIAPI Idle(void*) {
  {
    const TplGuard exclusive(efi::Tpl::Notify);
    if (!State().readings.empty()) return;
  }
  asm volatile("hlt");
}

}  // namespace
}  // namespace board

Status ModuleMain() {
  using namespace board;
  Pointer& pointer = State();
  pointer.doubleClickDeadline = TRY(Event::Plain());
  pointer.protocol = {.Update = Update,
                      .SetArea = SetArea,
                      .Start = Start,
                      .Stop = Stop,
                      .GetPosition = GetPosition,
                      .SetSpeed = SetSpeed,
                      .GetButton = GetButton,
                      .Flush = Flush,
                      .SetVisibility = SetVisibility,
                      .Idle = Idle};
  TRY(InstallTabletDriver({OnReport, OnPresence}));
  return InstallProtocol(pointer.protocol).status();
}
