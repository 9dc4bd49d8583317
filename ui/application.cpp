#include "ui/application.h"

#include "engine/hooks/hooks.h"
#include "uefi/event.h"
#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/platform/key_code.h"
#include "uefi/protocol.h"
#include "ui/animation/animation.h"
#include "ui/desktop.h"
#include "ui/focus_manager.h"
#include "ui/pointer_router.h"
#include "ui/redraw_manager.h"
#include "ui/timer.h"

namespace ui {
namespace {

// A keyboard that never runs dry must not hold up the pass.
constexpr int kMostDiscardedKeys = 256;

// Lets a loop with nothing to do sleep until the firmware's next timer tick, before which no input can arrive.
class Ticker {
 public:
  void Wait() {
    if (!event_) {
      event_ = Event::Plain().ValueOr({});
      if (event_ && Failed(event_.SetPeriodic(kPeriod))) event_.Close();
    }
    // Waiting is refused above application priority.
    if (!event_ || Failed(event_.Wait())) Stall(kPeriod);
  }

 private:
  // Shorter than any firmware's tick.
  static constexpr Microseconds kPeriod = 1ms;

  Event event_;
};

// Pressing a modifier by itself is reported too, when the console exposes key states.
bool IsStateChangeOnly(const efi::KeyData& key) {
  return (key.toggleState & efi::kKeyStateExposed) && key.key.scanCode == efi::ScanCode::None && !key.key.unicodeChar;
}

std::optional<efi::KeyData> ReadKeyCode(efi::KeyCodeProtocol& keyboard) {
  efi::KeyRecord record{};
  if (Failed(keyboard.ReadKey(&keyboard, &record))) return std::nullopt;
  const efi::KeyData key{record.key, record.shiftState, record.toggleState};
  return IsStateChangeOnly(key) ? std::nullopt : std::optional(key);
}

std::optional<efi::KeyData> ReadKey() {
  const efi::Handle console = SystemTable().consoleInHandle;
  if (auto* keyboard = ProtocolOn<efi::KeyCodeProtocol>(console)) {
    const std::optional<efi::KeyData> key = ReadKeyCode(*keyboard);
    // The keys behind the first are dropped, so that a held key builds up no backlog.
    for (int count = 0; key && count < kMostDiscardedKeys; ++count) {
      if (!ReadKeyCode(*keyboard)) break;
    }
    return key;
  }
  auto* input = ProtocolOn<efi::SimpleTextInputEx>(console);
  efi::KeyData key{};
  if (!input || Failed(input->ReadKeyStrokeEx(input, &key)) || IsStateChangeOnly(key)) return std::nullopt;
  return key;
}

}  // namespace

void CApplication::RunMainEventLoop() {
  Ticker ticker;
  quit_ = false;
  while (!quit_) {
    if (RunPass(Loop::Main) || quit_) continue;
    if (pointerDevice_) pointerDevice_->Idle();
    ticker.Wait();
  }
}

void CApplication::RunModalEventLoop() {
  Ticker ticker;
  modalQuit_ = false;
  while (!modalQuit_) {
    const bool busy = RunPass(Loop::Modal);
    if (singlePass_) modalQuit_ = true;
    if (!busy && !modalQuit_) ticker.Wait();
  }
}

bool CApplication::RunPass(Loop loop) {
  // What was changed before the loop was entered settles before it is seen.
  DeliverPendingNotifications();
  GetRedrawManager().Update();

  GetAnimationManager().AnimateAll();
  const bool hadKey = PollKeys();
  const bool hadPointer = PollPointer();
  GetTimerManager().RunDueTimers();
  if (IMainLoopClient* client = Seam<IMainLoopClient>::Get(); client && loop == Loop::Main) client->OnMainLoopPass();
  DeliverPendingNotifications();
  return hadKey || hadPointer || GetRedrawManager().HasWork();
}

bool CApplication::PollKeys() {
  const std::optional<efi::KeyData> key = ReadKey();
  if (!key) return false;
  // Which key is not said: it may be part of a password.
  Log("key read");
  DispatchKey(*key);
  return true;
}

void CApplication::DispatchKey(const efi::KeyData& key) {
  lastKey_ = key;
  GetFocusManager().OnKeyAction(engine::MapKeyToAction(key));
}

void CApplication::SetPointerDevice(std::optional<PointerDevice> device) {
  pointerDevice_ = device;
  leftHeld_ = false;
  rightHeld_ = false;
}

bool CApplication::PollPointer() {
  const std::optional<PointerState> state = pointerDevice_ ? pointerDevice_->ReadPointerState() : std::nullopt;
  if (!state) return false;

  const bool scrollsUp = state->button == efi::PointerButton::ScrollUp;
  if (scrollsUp || state->button == efi::PointerButton::ScrollDown) {
    DispatchKey({.key = {scrollsUp ? efi::ScanCode::Up : efi::ScanCode::Down, 0}, .toggleState = lastKey_.toggleState});
    return true;
  }
  pointerPosition_ = state->position;
  if (IsDesktopOpen()) GetPointerElement().SetPosition(pointerPosition_);
  DispatchPointer(state->button);
  return true;
}

// One button is held at a time: a reading of the other releases the first after pressing the second.
void CApplication::DispatchPointer(efi::PointerButton button) {
  CPointerRouter& router = GetPointerRouter();
  // Settled first: a handler may run a modal loop, which reads the pointer too.
  const bool wasLeft = std::exchange(leftHeld_, button == efi::PointerButton::Left);
  const bool wasRight = std::exchange(rightHeld_, button == efi::PointerButton::Right);
  if (leftHeld_ || rightHeld_) {
    if (leftHeld_ ? wasLeft : wasRight) {
      DispatchMove();
    } else if (leftHeld_) {
      router.OnLeftDown(pointerPosition_);
    } else {
      router.OnRightDown(pointerPosition_);
    }
    if (leftHeld_ && wasRight) router.OnRightUp(pointerPosition_);
    if (rightHeld_ && wasLeft) router.OnLeftUp(pointerPosition_);
    return;
  }

  const bool auxiliary = button == efi::PointerButton::Auxiliary;
  if (auxiliary) router.CancelClick();
  if (wasLeft) router.OnLeftUp(pointerPosition_);
  if (auxiliary) router.OnAuxiliaryEvent(pointerPosition_);
  if (wasRight) router.OnRightUp(pointerPosition_);
  if (!auxiliary) DispatchMove();
}

void CApplication::DispatchMove() {
  GetPointerRouter().OnPointerMove(pointerPosition_);
  for (const WeakRef<IPointerListener>& listener : std::vector(pointerListeners_)) {
    if (listener) listener->OnPointerMove(pointerPosition_);
  }
}

void CApplication::AddPointerListener(IPointerListener& listener) {
  RemovePointerListener(listener);
  pointerListeners_.push_back(&listener);
}

void CApplication::RemovePointerListener(IPointerListener& listener) {
  std::erase_if(pointerListeners_, [&](const auto& entry) { return !entry || entry == &listener; });
}

void CApplication::CancelPointerListeners() {
  // The listeners go first, so that the release below finds their drags over and starts no fling.
  for (const WeakRef<IPointerListener>& listener : std::exchange(pointerListeners_, {})) {
    if (listener) listener->OnPointerCancelled();
  }
  GetPointerRouter().CancelClick();
  GetPointerRouter().OnLeftUp(pointerPosition_);
  if (rightHeld_) GetPointerRouter().OnRightUp(pointerPosition_);
}

void CApplication::ClearHeldPointerButton() {
  if (std::exchange(leftHeld_, false)) CancelPointerListeners();
  if (std::exchange(rightHeld_, false)) GetPointerRouter().OnRightUp(pointerPosition_);
}

CApplication& GetApplication() { return ModuleState<CApplication>(); }

}  // namespace ui
