// What widgets need from the pages above them, and from the on-screen keyboard. Both are reached through `Seam`.
#pragma once

#include <cstdint>

#include "ui/widgets/widget_event.h"

namespace ui {

class IWidgetHost {
 public:
  virtual ~IWidgetHost() = default;

  // Tells the user "Invalid Input Range", then shows the current page again with the focus on `item`.
  virtual void ReportInvalidRange(WidgetItem* item) = 0;
  // Tells the user that a text area takes no more lines.
  virtual void ReportLineLimit() = 0;
};

enum class InputPanelMode : uint8_t { Decimal = 1, Hexadecimal, Text };

class IInputPanel {
 public:
  virtual ~IInputPanel() = default;

  virtual void ShowForEditing(InputPanelMode mode) = 0;
  virtual void HideAfterEditing() = 0;
  virtual bool IsUnderPointer() = 0;
};

}  // namespace ui
