#include "pages/screen_loan.h"

#include "engine/graphics/screen.h"
#include "engine/text/text_screen.h"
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
  // The program starts on an empty screen: nothing of setup, its menus or the pointer stays under what it writes.
  engine::ClearGraphicsScreen();
  engine::ClearConsole();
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
