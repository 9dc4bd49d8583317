// What widgets need from the pages above them, and from the on-screen keyboard. Both are reached through `Seam`.
#pragma once

#include <cstdint>

#include "ui/widgets/widget_event.h"

namespace ui {

class IWidgetHost {
 public:
  virtual ~IWidgetHost() = default;

  // Tells the user "Invalid Input Range". The focus comes back to `item` as the message closes, as it does after any
  // popup.
  virtual void ReportInvalidRange(WidgetItem* item) = 0;
  // Tells the user that a text area takes no more lines.
  virtual void ReportLineLimit() = 0;
  // The on-screen keyboard drew part of a picture before it had drawn a whole one: the first state image down the
  // first children of the current page is brought up to date.
  virtual void RefreshFirstStateImage() = 0;
};

enum class InputPanelMode : uint8_t { Decimal = 1, Hexadecimal, Text };

class IInputPanel {
 public:
  virtual ~IInputPanel() = default;

  virtual void ShowOverlayForEditing(InputPanelMode mode) = 0;
  virtual void HideOverlayAfterEditing() = 0;
  virtual bool IsUnderPointer() = 0;
};

}  // namespace ui
