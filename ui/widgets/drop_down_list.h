// The current option of a setting, and on demand a list to choose another from. Reports the index that was chosen and
// leaves it to its owner to set the value.
#pragma once

#include <optional>

#include "ui/widgets/list_box.h"
#include "ui/widgets/ui_idle.h"

namespace ui {

class CDropDownList final : public CWidget {
 public:
  explicit CDropDownList(CElement& parent);
  ~CDropDownList() override { RemovePopup(); }

  const std::u16string& GetText() const { return text_; }
  // Null while the list is closed.
  CListBox* GetPopup() const { return popup_.get(); }

  void SetEnableState(EnableState state) override;
  // Opens or closes the list.
  void Activate() override;
  void UpdateVisualState() override;
  void OnPointerUpOutside(const PointerEvent& event) override;
  void OnClick(const PointerEvent&) override { Activate(); }
  bool OnKey(KeyAction action) override;
  void OnFocusOut() override;

 private:
  void ApplyAttribute(const AttributeRecord& record) override;
  void OnValueChanged() override;
  void OnValueDomainChanged() override;
  void Arrange() override;

  const OptionList* GetOptions() const { return std::get_if<OptionList>(&GetValueDomain()); }
  size_t CountChoices() const;
  void ShowSelectedOption();
  void Open();
  void PlacePopup(CElement& popup) const;
  void RemovePopup();
  void OnPopupEvent(const WidgetEvent& event);

  CTextLabel& label_;
  CElement& arrow_;
  std::u16string text_;
  size_t selected_ = 0;
  bool openUpwards_ = true;

  // What the markup of the options asks for; 0 where the style holds.
  bool readOnly_ = false;
  Color markupTextColor_ = kTransparent;
  Color markupFillColor_ = kTransparent;

  // The popup exists only while it is open, as a child of the root so that no list clips it and no row covers it.
  AttributeList popupStyle_;
  WeakRef<CListBox> popup_;
  std::optional<UiActivity> activity_;
};

}  // namespace ui
