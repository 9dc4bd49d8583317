// The event loops. There are no threads: each pass paints what has changed, advances the animations, takes at most one
// key and one pointer reading, runs the timers that are due and delivers change notifications.
#pragma once

#include <optional>
#include <vector>

#include "uefi/protocols/console.h"
#include "ui/geometry.h"
#include "ui/pointer_device.h"
#include "ui/pointer_listener.h"

namespace ui {

// What the layers above have to do once in every pass of the main loop, and never under a dialog.
class IMainLoopClient {
 public:
  virtual ~IMainLoopClient() = default;

  // Called after input and timers, before the change notifications are delivered.
  virtual void OnMainLoopPass() = 0;
};

class CApplication {
 public:
  // Runs until Quit, which is forgotten on entry.
  void RunMainEventLoop();
  void Quit() { quit_ = true; }
  bool IsQuitting() const { return quit_; }

  // Runs until QuitModalLoop. There is one flag for all levels: it stays set, so the loop below ends too unless it
  // starts afresh.
  void RunModalEventLoop();
  void QuitModalLoop() { modalQuit_ = true; }
  // While set, RunModalEventLoop returns after one pass: long jobs use that to show their progress.
  void SetModalLoopSinglePass(bool on) { singlePass_ = on; }
  bool IsModalLoopSinglePass() const { return singlePass_; }

  enum class Loop : uint8_t { Main, Modal };
  // One pass of either loop, without waiting. Returns false when there was neither input nor anything left to paint.
  bool RunPass(Loop loop);

  // The key being dispatched, or the last one that was.
  const efi::KeyData& GetLastKey() const { return lastKey_; }
  Point GetPointerPosition() const { return pointerPosition_; }
  // Null without the platform's pointer protocol.
  PointerDevice* GetPointerDevice() { return pointerDevice_ ? &*pointerDevice_ : nullptr; }
  bool IsPointerActive() const { return pointerDevice_ && pointerDevice_->IsActive(); }
  void SetPointerDevice(std::optional<PointerDevice> device);

  void AddPointerListener(IPointerListener& listener);
  void RemovePointerListener(IPointerListener& listener);
  // Ends the present press without a click, and drops the listeners that follow it.
  void CancelPointerListeners();
  // Forgets that the button is down, so that the press that opened a dialog does not end inside it.
  void ClearHeldPointerButton();

 private:
  bool PollKeys();
  void DispatchKey(const efi::KeyData& key);
  bool PollPointer();
  void DispatchPointer(efi::PointerButton button);
  void DispatchMove();

  bool quit_ = false;
  bool modalQuit_ = false;
  bool singlePass_ = false;
  efi::KeyData lastKey_{};
  std::optional<PointerDevice> pointerDevice_;
  Point pointerPosition_;
  bool leftHeld_ = false;
  bool rightHeld_ = false;
  std::vector<WeakRef<IPointerListener>> pointerListeners_;
};

CApplication& GetApplication();

}  // namespace ui
