// What a widget reports to whoever placed it.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/hooks/key_action.h"
#include "ui/widgets/widget_value.h"

namespace ui {

// The base of whatever a widget stands for. Widgets only hand it back.
struct WidgetItem {};

enum class ItemEvent : uint8_t {
  Activated,         // clicked or committed; `value` is the new value, the row index or a `RowAction`, if there is one
  Cancelled,         // Esc in a list box or on a page
  UnusedKey,         // `key` reached a page and nothing has used it
  Tick,              // the timer of a page
  RefreshSuspended,  // a picker has opened its editor...
  RefreshResumed,    // ...and closed it
  FocusGained,       // buttons
  FocusLost,
  PointerEntered,  // buttons and check boxes
  PointerLeft,
  GroupFocusGained,   // the focus has come to a child of a grid...
  GroupFocusLost,     // ...and has left it
  DescendantFocused,  // the widget of `focusedItem`, on a page of the setup page, has the focus
  TextClicked,        // static texts
  TextDoubleClicked,
  Editing,          // the text of an edit box is about to change
  PasswordKey,      // `character` is about to be typed into a password, or `key` is Backspace
  PasswordEntered,  // Enter in a password box; `value` is the password, and is wiped after the call
};

// What the user asked of a labeled value row.
enum class RowAction : uint64_t { Remove = 0, Open = 3 };

// Put in place of `WidgetEvent::character`, as 0 is, to refuse it.
inline constexpr char16_t kRefusedCharacter = 0x2000;

struct WidgetEvent {
  ItemEvent code;
  WidgetValue value = {};
  WidgetItem* focusedItem = nullptr;
  engine::KeyAction key = {};
  char16_t character = 0;
  bool handled = false;  // set by the callback to keep a key that reached a page from going further

  // 0 if the value is no number.
  uint64_t Number() const {
    const auto* number = std::get_if<uint64_t>(&value);
    return number ? *number : 0;
  }
};

// The item is null for a widget that has none. The callback may destroy the widget.
using WidgetCallback = std::function<void(WidgetItem* item, WidgetEvent& event)>;

}  // namespace ui
