// The push button: of dialogs, tabs, links and tool bars.
#pragma once

#include "ui/widgets/captioned_widget.h"

namespace ui {

class CButton final : public CCaptionedWidget {
 public:
  explicit CButton(CElement& parent);

  void Activate() override;
  void OnClick(const PointerEvent& event) override;
  void OnPointerEnter(const PointerEvent& event) override;
  void OnPointerLeave(const PointerEvent& event) override;
  bool OnKey(KeyAction action) override;
  void OnFocusIn() override;
  void OnFocusOut() override;

 private:
  void ApplyAttribute(const AttributeRecord& record) override;
  void ReportHover(ItemEvent code);

  bool activateOnFocus_ = false;
  bool clickWithoutFocus_ = false;
  bool reportHover_ = false;
};

}  // namespace ui
