#include "ui/widgets/widget.h"

#include "engine/base/wide_string.h"
#include "uefi/module_state.h"
#include "uefi/scope.h"
#include "ui/desktop.h"
#include "ui/focus_manager.h"
#include "ui/text_label.h"

namespace ui {
namespace {

constexpr FrameStyle kNoFrame = {.fillColor = kTransparent, .borderColor = kTransparent, .cornerRadius = 0, .inset = 3};
constexpr int kFieldCornerRadius = 4;

struct KeyEvent {
  KeyAction key;
  UiEvent event;
};

constexpr KeyEvent kKeyEvents[] = {
    {KeyAction::Left, UiEvent::Left}, {KeyAction::Right, UiEvent::Right},   {KeyAction::Up, UiEvent::Up},
    {KeyAction::Down, UiEvent::Down}, {KeyAction::PageUp, UiEvent::PageUp}, {KeyAction::PageDown, UiEvent::PageDown},
    {KeyAction::Home, UiEvent::Home}, {KeyAction::End, UiEvent::End},       {KeyAction::Tab, UiEvent::Tab},
};

struct FocusPath {
  WeakRef<CElement> element;
};

void AnnounceFocus(CElement& element) {
  ModuleState<FocusPath>().element = &element;
  element.SendEventUp(UiEvent::FocusIn);
}

}  // namespace

CWidget::CWidget(CElement& parent) : CStyledControl(parent, Point{}, kNoFrame) {
  CElement& element = GetElement();
  element.SetAcceptsPointer(true);
  element.SetFillEnabled(false);
  element.SetStrokeEnabled(false);
}

CWidget::~CWidget() {
  ShowHandPointer(false);
  WipePassword();
}

void CWidget::ApplyAttributes(AttributeSpan attributes) {
  const LayoutBatch batch;
  {
    // Half a style is not worth arranging for.
    const ScopedValue postponed(arranging_, true);
    for (const AttributeRecord& record : attributes) ApplyAttribute(record);
    GetElement().SetBackgroundColor(style_.background.normal);
    OnAttributesApplied();
  }
  Rearrange();
  UpdateVisualState();
}

void CWidget::ApplyAttribute(const AttributeRecord& record) {
  CElement& element = GetElement();
  const AttributeValue& value = record.value;
  FrameStyle frame = GetFrame();
  switch (record.id) {
    case Attribute::X:
      return element.SetX(value.AsInt());
    case Attribute::Y:
      return element.SetY(value.AsInt());
    case Attribute::Width:
      return element.SetWidth(value.AsInt());
    case Attribute::Height:
      return element.SetHeight(value.AsInt());
    case Attribute::PaddingX:
      return SetPadding({value.AsInt(), GetPadding().y});
    case Attribute::PaddingY:
      return SetPadding({GetPadding().x, value.AsInt()});
    case Attribute::Alpha:
      return element.SetAlpha(value.As<uint8_t>());
    case Attribute::Interactive:
      return element.SetInteractive(value.AsBool());
    case Attribute::MarkLastFocused:
      return element.SetChainMarking(value.AsBool());
    case Attribute::ForwardKeys:
      return element.SetForwardKeys(value.AsBool());
    case Attribute::FrameFill:
      return element.SetFillEnabled(value.AsBool());
    case Attribute::FrameStroke:
      return element.SetStrokeEnabled(value.AsBool());
    case Attribute::FrameGlow:
      return element.SetGlowEnabled(value.AsBool());
    case Attribute::CornerRadius:
      frame.cornerRadius = value.AsInt();
      return SetFrame(frame);
    case Attribute::FrameInset:
      frame.inset = value.AsInt();
      return SetFrame(frame);
    default:
      return style_.Apply(record);
  }
}

void CWidget::SetValue(WidgetValue value) {
  WipePassword();
  value_ = std::move(value);
  OnValueChanged();
}

void CWidget::WipePassword() {
  auto* text = std::get_if<std::u16string>(&value_);
  if (text && valueKind_ == ValueKind::Password) engine::WipeAndFreeWideString(*text);
}

void CWidget::SetValueDomain(ValueDomainRecord domain) {
  domain_ = std::move(domain);
  OnValueDomainChanged();
}

void CWidget::SetEnableState(EnableState state) {
  enableState_ = state;
  GetElement().SetVisible(state != EnableState::Hidden);
  GetElement().SetFocusable(IsEnabled());
  UpdateVisualState();
}

void CWidget::SetGrayed(bool grayed) {
  grayed_ = grayed;
  UpdateVisualState();
}

void CWidget::RegisterFocus() {
  if (GetElement().IsInteractive()) GetFocusManager().AddFocusable(GetElement(), IsEnabled());
}

VisualState CWidget::GetVisualState() const {
  if (enableState_ == EnableState::Disabled || grayed_) return VisualState::Disabled;
  if (hovered_) return focused_ ? VisualState::HoverFocused : VisualState::Hover;
  return focused_ ? VisualState::Focused : VisualState::Normal;
}

void CWidget::UpdateVisualState() {
  FrameStyle frame = GetFrame();
  frame.borderColor = style_.stroke.For(GetVisualState());
  frame.fillColor = style_.fill.For(GetVisualState());
  SetFrame(frame);
}

void CWidget::OnPointerEnter(const PointerEvent&) {
  if (hovered_ || !IsEnabled()) return;
  SetHovered(true);
  ShowHandPointer(IsLive());
  GetElement().SendEventUp(UiEvent::PointerEnter);
}

void CWidget::OnPointerLeave(const PointerEvent&) {
  SetHovered(false);
  ShowHandPointer(false);
  GetElement().SendEventUp(UiEvent::PointerLeave);
}

bool CWidget::OnKey(KeyAction action) {
  for (const KeyEvent& entry : kKeyEvents) {
    if (entry.key != action) continue;
    GetElement().SendEventUp(entry.event);
    return true;
  }
  return false;
}

void CWidget::OnFocusIn() {
  SetFocused(true);
  AnnounceFocus(GetElement());
}

void CWidget::OnFocusOut() {
  SetFocused(false);
  GetElement().SendEventUp(UiEvent::FocusOut);
}

void CWidget::OnEvent(UiEvent event) {
  if (event == UiEvent::KeepFocusVisible || event == UiEvent::FocusIn || event == UiEvent::FocusOut) {
    GetElement().SendEventUp(event);
  }
}

void CWidget::OnWidthChanged() {
  CStyledControl::OnWidthChanged();
  Rearrange();
}

void CWidget::OnHeightChanged() {
  CStyledControl::OnHeightChanged();
  Rearrange();
}

void CWidget::Rearrange() {
  if (arranging_) return;
  const ScopedValue once(arranging_, true);
  Arrange();
}

void CWidget::UseFieldFrame() {
  style_.stroke = {kOutlineColor, kAccentColor, kDisabledOutlineColor, kHoverOutlineColor};
  style_.fill = {.normal = kFieldColor, .disabled = kDisabledFieldColor};
  FrameStyle frame = GetFrame();
  frame.cornerRadius = kFieldCornerRadius;
  SetFrame(frame);
  GetElement().SetFillEnabled(true);
  GetElement().SetStrokeEnabled(true);
}

void CWidget::StyleLabel(CTextLabel& label, Alignment align, Alignment verticalAlign) const {
  label.SetFontFile(style_.text.font);
  label.SetFontSize(style_.text.SizeOrDefault());
  label.SetHorizontalAlignment(style_.text.align.value_or(align));
  label.SetVerticalAlignment(style_.text.verticalAlign.value_or(verticalAlign));
}

void CWidget::ShowStateColors(CTextLabel& label) {
  label.SetColor(style_.textColor.For(GetVisualState()));
  GetElement().SetBackgroundColor(style_.background.For(GetVisualState()));
}

void CWidget::SetHovered(bool hovered) {
  if (std::exchange(hovered_, hovered) != hovered) UpdateVisualState();
}

void CWidget::SetFocused(bool focused) {
  if (std::exchange(focused_, focused) != focused) UpdateVisualState();
}

void CWidget::ShowHandPointer(bool on) {
  if (std::exchange(showsHand_, on) != on) SetPointerShape(on ? PointerShape::Hand : PointerShape::Arrow);
}

void CWidget::Report(WidgetEvent& event) {
  // A copy, since the callback may replace itself.
  if (const WidgetCallback callback = callback_) callback(item_, event);
}

void CWidget::Report(ItemEvent code, WidgetValue value) {
  WidgetEvent event{.code = code, .value = std::move(value)};
  Report(event);
}

void CWidget::PassFocusUp() {
  GetElement().SetLink(MostRecentlyFocusedElement());
  AnnounceFocus(GetElement());
  GetElement().MarkChainEnd();
}

CElement* MostRecentlyFocusedElement() { return ModuleState<FocusPath>().element.get(); }

CWidget* FindLastFocusedWidget(const CElement& container) {
  CElement* element = container.GetLink();
  while (element && element->GetLink()) element = element->GetLink();
  // Only widgets announce the focus, so only their elements are ever linked to.
  return element ? static_cast<CWidget*>(element->GetOwner()) : nullptr;
}

std::optional<KeyAction> KeyOfEvent(UiEvent event) {
  for (const KeyEvent& entry : kKeyEvents) {
    if (entry.event == event) return entry.key;
  }
  return std::nullopt;
}

void ShowPicture(CElement& element, const OptionalPicture& picture) {
  element.SetShowPicture(picture.has_value());
  if (picture) element.SetImageByResource(*picture);
}

}  // namespace ui
