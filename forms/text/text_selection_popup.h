// A list to choose from on the text console, with a title, a legend, separators, hot keys and a scroll bar.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "forms/text/text_keys.h"
#include "forms/text/text_popup_frame.h"

namespace forms {

class TextSelectionPopup {
 public:
  struct Item {
    std::u16string text;
    efi::MenuItemKind kind = efi::MenuItemKind::Normal;
    bool separator = false;
    efi::HotKey hotKey{};

    bool IsSelectable() const { return kind == efi::MenuItemKind::Normal && !separator; }
  };

  // The first `rowCount` items are shown; the others are there for their hot keys.
  void SetItems(std::u16string title, std::u16string legend, std::vector<Item> items, size_t rowCount);

  size_t selection() const { return selection_; }
  const engine::TextRect& box() const { return frame_.box(); }
  void Select(size_t position);
  void SelectNext() { Step(1); }

  // Returns the position of the item that the key chose.
  std::optional<size_t> HandleKey(const TextKey& key);
  void Draw() const;

 private:
  size_t WindowRows() const { return frame_.box().height - 2; }
  bool Scrolls() const { return rowCount_ > WindowRows(); }

  void Step(size_t distance);
  std::optional<size_t> FindHotKey(const TextKey& key) const;
  void DrawItem(size_t position, int row) const;
  void DrawScrollBar() const;

  TextPopupFrame frame_{TextPopupFrame::Style::Compartments, PopupColors()};
  std::vector<Item> items_;
  size_t rowCount_ = 0;
  size_t selection_ = 0;
  size_t firstShown_ = 0;
};

}  // namespace forms
