#include "forms/text/post_menu.h"

#include <algorithm>
#include <span>

#include "engine/base/engine_state.h"
#include "engine/post/post_screen.h"
#include "engine/strings/hii_strings.h"
#include "forms/text/text_selection_popup.h"
#include "uefi/log.h"

namespace forms {
namespace {

class PostMenu {
 public:
  PostMenu(efi::HiiHandle strings, efi::StringId title, efi::StringId help, std::span<efi::PostMenuItem> items)
      : strings_(strings), title_(title), help_(help), items_(items) {}

  Status Run(uint16_t& selection) {
    TRY(Rebuild());
    SelectStart(selection);
    popup_.Draw();
    Log("menu shown: {}", engine::GetHiiString(strings_, title_));
    TextPointer pointer;
    for (;;) {
      const std::optional<TextKey> next = NextKey(pointer);
      if (!next) continue;
      const TextKey& key = *next;
      const std::optional<size_t> chosen = popup_.HandleKey(key);
      selection = CurrentIndex();
      if (chosen && !ItemAt(*chosen).callback) {
        selection = order_[*chosen];
        return Status::Success;
      }
      if (chosen && !CallBack(*chosen)) return Status::Success;
      selection = CurrentIndex();
      if (Aborts(key)) return Status::Aborted;
      popup_.Draw();
      Log("menu selection: {}", selection);
    }
  }

 private:
  // The popup takes no pointer actions. While the graphical setup runs, a click or a right click beside it, or on the
  // two rows above it, is an Esc.
  std::optional<TextKey> NextKey(TextPointer& pointer) const {
    const std::variant<TextKey, TextPointerAction> next = WaitForKeyOrPointer(pointer);
    if (const TextKey* key = std::get_if<TextKey>(&next)) return *key;
    const TextPointerAction& action = std::get<TextPointerAction>(next);
    const bool escapes = action.action == engine::KeyAction::Escape || action.action == engine::KeyAction::PointerClick;
    const bool running = engine::Engine().state == engine::EngineState::GraphicalSetup;
    if (!running || !escapes || IsOverPopup(action.cell)) return std::nullopt;
    return EscapeKey();
  }

  bool IsOverPopup(engine::TextPoint cell) const {
    constexpr int kRowsAbove = 2;
    const engine::TextRect& box = popup_.box();
    return cell.row >= box.top - kRowsAbove && cell.row <= box.LastRow() && cell.column >= box.left &&
           cell.column <= box.LastColumn();
  }

  efi::PostMenuItem& ItemAt(size_t position) { return items_[order_[position]]; }
  uint16_t CurrentIndex() const { return order_[popup_.selection()]; }

  // Lists the caller's items as they are now, the shown ones first.
  Status Rebuild() {
    std::vector<uint16_t> order;
    const auto append = [&](bool hidden) {
      for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].IsHidden() == hidden) order.push_back(static_cast<uint16_t>(i));
      }
    };
    append(false);
    const size_t rowCount = order.size();
    if (rowCount == 0) return Status::Unsupported;
    append(true);
    order_ = std::move(order);

    std::vector<TextSelectionPopup::Item> rows;
    for (const uint16_t index : order_) {
      const efi::PostMenuItem& item = items_[index];
      rows.push_back(
          {engine::GetHiiString(strings_, item.label), item.kind, item.label == item.kSeparator, item.hotKey});
    }
    popup_.SetItems(engine::GetHiiString(strings_, title_), engine::GetHiiString(strings_, help_), std::move(rows),
                    rowCount);
    return Status::Success;
  }

  bool IsSelectable(size_t position) {
    return position < order_.size() && ItemAt(position).kind == efi::MenuItemKind::Normal &&
           ItemAt(position).label != efi::PostMenuItem::kSeparator;
  }

  void SelectStart(size_t wanted) {
    for (size_t position = 0; !IsSelectable(wanted) && position < order_.size(); ++position) {
      if (IsSelectable(position)) wanted = position;
    }
    popup_.Select(wanted);
  }

  // Returns whether the menu goes on. A callback ends it by hiding the current item and taking its callback away.
  bool CallBack(size_t chosen) {
    const efi::PostMenuItem& current = items_[CurrentIndex()];
    auto position = static_cast<uint16_t>(chosen);
    popup_.Draw();
    ItemAt(chosen).callback(ItemAt(chosen).userData, this, &position);

    if ((current.IsHidden() && !current.callback) || Failed(Rebuild())) return false;
    if (!IsSelectable(popup_.selection())) popup_.SelectNext();
    return true;
  }

  bool Aborts(const TextKey& key) const {
    bool hasAbortKeys = false;
    for (const efi::PostMenuItem& item : items_) {
      if (item.kind != efi::MenuItemKind::AbortKey) continue;
      if (key.Matches(item.hotKey)) return true;
      hasAbortKeys = true;
    }
    return !hasAbortKeys && key.action == engine::KeyAction::Escape;
  }

  efi::HiiHandle strings_;
  efi::StringId title_;
  efi::StringId help_;
  std::span<efi::PostMenuItem> items_;
  std::vector<uint16_t> order_;  // For each position in the popup, the index of its item.
  TextSelectionPopup popup_;
};

}  // namespace

Status RunPostMenu(efi::HiiHandle strings, efi::StringId title, efi::StringId help, efi::PostMenuItem* items,
                   size_t count, uint16_t* selection) {
  if (!items || !selection || count > UINT16_MAX) return Status::InvalidParameter;
  for (efi::PostMenuItem& item : std::span(items, count)) {
    if (item.label == item.kPlaceholder) item.kind = efi::MenuItemKind::Hidden;
  }
  const auto pause = engine::PausePostKeyPolling();
  return PostMenu(strings ? strings : engine::OwnHiiHandle(), title, help, {items, count}).Run(*selection);
}

}  // namespace forms
