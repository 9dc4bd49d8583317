/*
 * Reports a click or Enter on a line of text as Activated, provided that the line is enabled and
 * live.
 */
#include "ui/widgets/list_item.h"

namespace ui {

CListItem::CListItem(CElement& parent) : CStaticText(parent) {
  Style().autoHeight = true;
  Style().background = {.focused = kSelectionColor, .hover = kHoverWashColor};
  GetElement().SetWidth(parent.GetWidth());
  GetElement().SetInteractive(true);
}

void CListItem::Activate() {
  if (IsEnabled() && IsLive()) Report(ItemEvent::Activated);
}

bool CListItem::OnKey(KeyAction action) {
  // Tab is declined before the base class sees it.
  if (action == KeyAction::Tab) return false;
  if (action != KeyAction::Enter) return CStaticText::OnKey(action);
  Activate();
  return true;
}

}  // namespace ui
