#include "pages/item_events.h"

#include "engine/strings/hii_strings.h"
#include "forms/browser/setup_run.h"
#include "pages/run_state.h"
#include "pages/screen_stack.h"
#include "ui/application.h"
#include "ui/desktop.h"
#include "ui/screen_scale.h"
#include "ui/widgets/ui_idle.h"

namespace pages {
namespace {

struct RefreshSwitch {
  bool on = true;
};

void ShowButtonHint(Str hint) {
  constexpr int kWidth = 115;
  constexpr int kDistanceBelowPointer = 32;
  constexpr int kMarginToEdge = 10;
  const int width = ui::ScaleX(kWidth);
  const ui::Point pointer = ui::GetPointerElement().GetPosition();
  const int x = std::min(pointer.x, ui::GetScreenSize().width - width - kMarginToEdge);
  ui::GetHintBox().Show({x, pointer.y + kDistanceBelowPointer}, width, engine::GetHiiString(hint));
}

// The handler is copied, since it may well replace itself.
template <typename Handler, typename... Arguments>
void Run(Handler handler, Arguments&... arguments) {
  if (handler) handler(arguments...);
}

void Cancel(PageItemNode& node, PageItemNode& root) {
  if (node.record.onCancel) {
    Run(node.record.onCancel);
  } else if (root.record.onCancel) {
    Run(root.record.onCancel);
  } else if (&root != CurrentPage()) {
    ClosePopup(root);
  } else {
    forms::DispatchSetupHotKey(ui::GetApplication().GetLastKey());
  }
}

void DispatchHotKey() {
  // A copy, because the handler may run a loop that reads more keys.
  const efi::KeyData key = ui::GetApplication().GetLastKey();
  if (!IsModalPopupRunning() || key.key.scanCode == efi::ScanCode::F12) forms::DispatchSetupHotKey(key);
}

}  // namespace

bool IsPeriodicRefreshAllowed() { return RunState<RefreshSwitch>().on && ui::UiIdleFlag(); }

void ItemEventCallback(PageItemNode& node, ui::WidgetEvent& event) {
  using enum ui::ItemEvent;
  const PageTree item(&node);
  const PageTree root(&node.GetRoot());
  const PageItemRecord& record = node.record;
  if (!IsOpen(*root)) return;

  switch (event.code) {
    case Activated:
      node.ForgetShownValue();
      return Run(record.onActivate, event);
    case Cancelled:
      event.handled = true;
      return Cancel(node, *root);
    case Tick:
      if (root.get() == TopScreen()) Run(record.onTick);
      return;
    case RefreshSuspended:
    case RefreshResumed:
      RunState<RefreshSwitch>().on = event.code == RefreshResumed;
      return;
    case PointerEntered:
      if (record.hint) ShowButtonHint(*record.hint);
      break;
    case PointerLeft:
      ui::GetHintBox().Hide();
      break;
    default:
      break;
  }

  Run(record.onEvent, event);
  if (event.code == UnusedKey && item == root && !std::exchange(event.handled, true)) DispatchHotKey();
}

}  // namespace pages
