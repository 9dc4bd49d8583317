// The base of all widgets. A page makes one with `parent.Add<CButton>()`, gives it attributes, an item, a callback, a
// value domain and a value, and from then on hears of what the user does through the callback.
//
// A class of widget overrides up to four steps, which the base runs whenever their inputs change: ApplyAttribute takes
// the attributes that only this class knows, OnValueChanged reads the value, Arrange sizes and places the parts, and
// UpdateVisualState colours them.
#pragma once

#include "ui/styled_control.h"
#include "ui/widgets/attributes.h"
#include "ui/widgets/value_domain.h"
#include "ui/widgets/widget_event.h"
#include "ui/widgets/widget_style.h"
#include "ui/widgets/widget_value.h"

namespace ui {

class CTextLabel;

enum class EnableState : uint8_t { Normal, Disabled, Hidden };

// A widget is an item too: one that is built from other widgets stands behind its parts.
class CWidget : public CStyledControl, public WidgetItem {
 public:
  explicit CWidget(CElement& parent);
  ~CWidget() override;

  // A later record overrides an earlier one, and what the list does not name stays as it is.
  void ApplyAttributes(AttributeSpan attributes);
  void ApplyAttributes(std::initializer_list<AttributeRecord> attributes) {
    ApplyAttributes(AttributeSpan(attributes));
  }

  WidgetItem* GetItem() const { return item_; }
  void SetItem(WidgetItem* item) { item_ = item; }
  void SetCallback(WidgetCallback callback) { callback_ = std::move(callback); }

  // The kind comes first: it says how the next value is read.
  ValueKind GetValueKind() const { return valueKind_; }
  void SetValueKind(ValueKind kind) { valueKind_ = kind; }
  const WidgetValue& GetValue() const { return value_; }
  void SetValue(WidgetValue value);
  const ValueDomainRecord& GetValueDomain() const { return domain_; }
  void SetValueDomain(ValueDomainRecord domain);

  EnableState GetEnableState() const { return enableState_; }
  bool IsEnabled() const { return enableState_ == EnableState::Normal; }
  virtual void SetEnableState(EnableState state);
  // Looks disabled, but goes on working.
  void SetGrayed(bool grayed);

  void SetWidgetInteractive(bool on) { GetElement().SetInteractive(on); }
  // Lists an interactive widget with the focus manager, enabled or not as it is itself.
  void RegisterFocus();
  bool IsFocused() const { return focused_; }
  bool IsHovered() const { return hovered_; }
  VisualState GetVisualState() const;

  // Where child widgets go.
  virtual CElement& GetInnerContainer() { return GetContent(); }
  // What a click or Enter does.
  virtual void Activate() {}
  virtual void UpdateVisualState();

  void OnPointerEnter(const PointerEvent& event) override;
  void OnPointerLeave(const PointerEvent& event) override;
  // Leaves the keys that move the focus to the container, as events.
  bool OnKey(KeyAction action) override;
  void OnFocusIn() override;
  void OnFocusOut() override;
  void OnEvent(UiEvent event) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 protected:
  // An override hands what it does not know to its base.
  virtual void ApplyAttribute(const AttributeRecord& record);
  virtual void OnAttributesApplied() {}
  virtual void OnValueChanged() {}
  virtual void OnValueDomainChanged() {}
  // May resize the widget, and then does so before it places the parts: it is not called again for that.
  virtual void Arrange() {}
  // Runs Arrange.
  void Rearrange();

  WidgetStyle& Style() { return style_; }
  const WidgetStyle& Style() const { return style_; }
  // Gives the widget the outlined box of something that holds a value.
  void UseFieldFrame();
  // The font and alignment that the attributes ask for, else the given alignment.
  void StyleLabel(CTextLabel& label, Alignment align, Alignment verticalAlign) const;
  // The colour of the text and the background of the widget, in the present state.
  void ShowStateColors(CTextLabel& label);
  void SetHovered(bool hovered);
  void SetFocused(bool focused);

  // Calls the callback, if there is one. The widget may have left the tree afterwards: outside an event of its own, the
  // caller holds KeepAlive().
  void Report(WidgetEvent& event);
  void Report(ItemEvent code, WidgetValue value = {});
  // Whether the widget has a callback and an item and is interactive, which most reports require.
  bool IsLive() const { return callback_ && item_ && GetElement().IsInteractive(); }

  // How a container answers UiEvent::FocusIn: it links to the child that the focus came through and tells its own
  // container in turn.
  void PassFocusUp();

 private:
  void ShowHandPointer(bool on);
  void WipePassword();

  WidgetStyle style_;
  WidgetItem* item_ = nullptr;
  WidgetCallback callback_;
  WidgetValue value_;
  ValueDomainRecord domain_;
  ValueKind valueKind_ = ValueKind::None;
  EnableState enableState_ = EnableState::Normal;
  bool hovered_ = false;
  bool focused_ = false;
  bool grayed_ = false;
  bool showsHand_ = false;
  bool arranging_ = false;
};

// While UiEvent::FocusIn climbs the tree, the element of the widget that has just passed it on. Afterwards, that of the
// outermost one that did.
CElement* MostRecentlyFocusedElement();

// The widget at the end of the chain of links that starts at `container`; null if the focus has never been inside it.
CWidget* FindLastFocusedWidget(const CElement& container);

// The key that a widget has turned into this event.
std::optional<KeyAction> KeyOfEvent(UiEvent event);

// Shows the picture on the element, or none.
void ShowPicture(CElement& element, const OptionalPicture& picture);

// A row with an action icon keeps this many pixels free at the right end of its content, and a click there is the
// icon's.
inline constexpr int kRightActionZoneWidth = 23;

}  // namespace ui
