#include "pages/screen_loan.h"

#include "pages/screen_stack.h"
#include "uefi/platform/pointer.h"
#include "uefi/protocol.h"
#include "ui/application.h"
#include "ui/redraw_manager.h"

namespace pages {
namespace {

efi::GraphicsOutput& Graphics() { return *ui::GetRedrawManager().GetGraphics(); }

}  // namespace

ScreenLoan::ScreenLoan() : mode_(Graphics().mode->mode) {
  if (auto* pointer = Locate<efi::PointerProtocol>()) {
    pointer->Stop(pointer);
    pointer->Flush(pointer);
  }
}

ScreenLoan::~ScreenLoan() {
  if (auto* pointer = Locate<efi::PointerProtocol>()) {
    pointer->SetSpeed(pointer, efi::kNormalPointerSpeed);
    pointer->Start(pointer);
  }
  // The program may have left the text cursor on, which would blink through the interface.
  if (efi::SimpleTextOutput* console = SystemTable().conOut) console->EnableCursor(console, false);
  if (Graphics().mode->mode != mode_) Graphics().SetMode(&Graphics(), mode_);
  ui::GetApplication().ClearHeldPointerButton();
  ui::GetRedrawManager().MarkScreenDirty();
  RefreshTopScreen();
}

}  // namespace pages
