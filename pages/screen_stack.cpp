#include "pages/screen_stack.h"

#include <algorithm>

#include "pages/input_panel.h"
#include "pages/run_state.h"
#include "uefi/scope.h"
#include "ui/application.h"
#include "ui/desktop.h"
#include "ui/focus_manager.h"
#include "ui/redraw_manager.h"

namespace pages {
namespace {

constexpr uint32_t kPageTickMs = 1000;

struct RememberedFocus {
  ui::WeakRef<PageItemNode> root;
  ui::WeakRef<ui::CElement> element;
};

struct ScreenStack {
  PageTree page;
  std::vector<PageTree> popups;
  std::vector<RememberedFocus> remembered;
  bool modal = false;
};

ScreenStack& Screens() { return RunState<ScreenStack>(); }

ui::CElement* RememberedFocusOf(const PageItemNode& root) {
  for (const RememberedFocus& entry : Screens().remembered) {
    if (entry.root == &root) return entry.element.get();
  }
  return nullptr;
}

// The top screen stops taking input.
void LeaveTopScreen() {
  ui::GetHintBox().Hide();
  ui::SetPointerShape(ui::PointerShape::Arrow);
  ui::GetApplication().CancelPointerListeners();
  PageItemNode* top = TopScreen();
  if (!top || !top->GetElement()) return;
  top->GetElement()->StopTimer();
  auto& remembered = Screens().remembered;
  std::erase_if(remembered, [&](const RememberedFocus& entry) { return !entry.root || entry.root == top; });
  remembered.push_back({top, ui::GetFocusManager().GetFocus()});
}

void EnterTopScreen(PageItemNode* focus) {
  PageItemNode* top = TopScreen();
  if (!top) return;
  top->Refresh();
  ui::CElement& element = *top->GetElement();
  element.SetVisible(true);
  element.BringToFront();
  element.StartTimer(kPageTickMs);
  UpdateInputPanel(*top);

  ui::CFocusManager& focusManager = ui::GetFocusManager();
  focusManager.SetCurrentPage(&element);
  RebuildFocusList();
  if (!focus || !FocusItem(*focus)) focusManager.SetFocus(RememberedFocusOf(*top));
  focusManager.EnsureFocus();
}

void DropPopupsFrom(size_t first) {
  auto& popups = Screens().popups;
  for (; popups.size() > first; popups.pop_back()) {
    popups.back()->DropPageItemWidgets();
    ui::GetApplication().QuitModalLoop();
  }
}

void ClosePopupsFrom(size_t first) {
  LeaveTopScreen();
  DropPopupsFrom(first);
  EnterTopScreen(nullptr);
}

}  // namespace

void ShowPageTree(PageItemNode& root, PageItemNode* focus) {
  const PageTree next(&root);
  LeaveTopScreen();
  DropPopupsFrom(0);
  const PageTree previous = std::exchange(Screens().page, next);
  if (previous && previous != next && previous->GetElement()) previous->GetElement()->SetVisible(false);
  EnterTopScreen(focus);
}

void ShowPopup(PageItemNode& root, PageItemNode* focus) {
  LeaveTopScreen();
  if (!IsOpen(root)) Screens().popups.emplace_back(&root);
  EnterTopScreen(focus);
}

void RunModalPopup(PageItemNode& root, PageItemNode* focus) {
  const PageTree popup(&root);
  const ScopedValue modal(Screens().modal, true);
  ui::CApplication& application = ui::GetApplication();
  ShowPopup(root, focus);
  application.ClearHeldPointerButton();
  // Closing a popup further up ends the loop too, since there is one flag for all of them.
  while (IsOpen(root)) application.RunModalEventLoop();
}

void ClosePopup(PageItemNode& node) {
  const auto& popups = Screens().popups;
  const auto popup = std::find(popups.begin(), popups.end(), PageTree(&node.GetRoot()));
  if (popup != popups.end()) ClosePopupsFrom(popup - popups.begin());
}

void CloseTopPopup() {
  if (!Screens().popups.empty()) ClosePopupsFrom(Screens().popups.size() - 1);
}

void ReturnToCurrentPage() { ClosePopupsFrom(0); }

PageItemNode* CurrentPage() { return Screens().page.get(); }
PageItemNode* TopScreen() { return Screens().popups.empty() ? CurrentPage() : Screens().popups.back().get(); }
bool IsModalPopupRunning() { return Screens().modal; }

bool IsOpen(const PageItemNode& root) {
  const auto& popups = Screens().popups;
  return CurrentPage() == &root ||
         std::any_of(popups.begin(), popups.end(), [&](const PageTree& popup) { return popup.get() == &root; });
}

void RefreshTopScreen() {
  if (PageItemNode* top = TopScreen()) top->Refresh();
}

void RefreshFirstStateImage() {
  PageItemNode* node = CurrentPage();
  while (node && node->GetWidgetKind() != WidgetKind::StateImage) {
    node = node->GetChildren().empty() ? nullptr : node->GetChildren().front().get();
  }
  if (node) node->Refresh();
}

void RebuildFocusList() {
  ui::CFocusManager& focusManager = ui::GetFocusManager();
  const ui::WeakRef<ui::CElement> focused = focusManager.GetFocus();
  focusManager.ClearFocusList();
  if (PageItemNode* top = TopScreen()) top->RegisterFocus();
  focusManager.SetFocus(focused.get());
}

bool HasFocusWithin(const PageItemNode& node) {
  const ui::CElement* focus = ui::GetFocusManager().GetFocus();
  return focus && node.GetElement() && (focus == node.GetElement() || focus->IsDescendantOf(*node.GetElement()));
}

bool FocusItem(PageItemNode& node) {
  ui::CElement* element = node.GetElement();
  ui::CElement* target = ui::CElement::FindNextFocusable(element);
  if (!target || (target != element && !target->IsDescendantOf(*element))) return false;
  ui::GetFocusManager().SetFocus(target);
  ui::DeliverPendingNotifications();
  target->SendEventUp(ui::UiEvent::KeepFocusVisible);
  return HasFocusWithin(node);
}

void PaintNow() {
  ui::DeliverPendingNotifications();
  ui::GetRedrawManager().Update();
}

}  // namespace pages
