/*
 * Shows a switch with two halves, either through pictures on the face or as a knob drawn over one
 * half, and HasPictures chooses between the two looks in layout, colors and drawing alike. Clicks
 * and Enter lead to Activate, which reports the opposite of checked_ and leaves the flag as it is.
 * The flag changes in OnValueChanged, which then refreshes both looks.
 */
#include "ui/widgets/check_box.h"

#include "ui/canvas.h"
#include "ui/screen_scale.h"
#include "ui/text_label.h"

namespace ui {
namespace {

constexpr int kFontSize = 14;
// Between the frame and the knob that covers the half in force.
constexpr int kKnobGap = 2;
constexpr uint8_t kIdleLabelAlpha = 0x90;

}  // namespace

CCheckBox::CCheckBox(CElement& parent)
    : CWidget(parent),
      face_(GetContent().AddChild()),
      onLabel_(face_.Add<CTextLabel>()),
      offLabel_(face_.Add<CTextLabel>()) {
  Style().text.size = ScaleY(kFontSize);
  UseFieldFrame();
}

// Gives the slot that a picture attribute is stored in, or null for other attributes, so that
// ApplyAttribute can do with a single assignment.
OptionalPicture* CCheckBox::FindPicture(Attribute id) {
  switch (id) {
    case Attribute::CheckedPicture:
      return &checkedPicture_.normal;
    case Attribute::UncheckedPicture:
      return &uncheckedPicture_.normal;
    case Attribute::FocusedCheckedPicture:
      return &checkedPicture_.focused;
    case Attribute::FocusedUncheckedPicture:
      return &uncheckedPicture_.focused;
    case Attribute::DisabledCheckedPicture:
      return &checkedPicture_.disabled;
    case Attribute::DisabledUncheckedPicture:
      return &uncheckedPicture_.disabled;
    case Attribute::HoverCheckedPicture:
      return &checkedPicture_.hover;
    case Attribute::HoverUncheckedPicture:
      return &uncheckedPicture_.hover;
    case Attribute::HoverFocusedCheckedPicture:
      return &checkedPicture_.hoverFocused;
    case Attribute::HoverFocusedUncheckedPicture:
      return &uncheckedPicture_.hoverFocused;
    default:
      return nullptr;
  }
}

void CCheckBox::ApplyAttribute(const AttributeRecord& record) {
  if (OptionalPicture* picture = FindPicture(record.id)) *picture = record.value.AsPicture();
  if (record.id == Attribute::SwitchLabels) labels_ = record.value.As<SwitchLabels>();
  if (record.id == Attribute::CheckedColor) checkedColor_ = record.value.AsColor();
  if (record.id == Attribute::UncheckedColor) uncheckedColor_ = record.value.AsColor();
  // The base gets each record too, including those already used above.
  CWidget::ApplyAttribute(record);
}

void CCheckBox::OnAttributesApplied() {
  NameHalvesOnce(u"On", u"Off");
  GetElement().Redraw();
}

void CCheckBox::OnValueChanged() {
  NameHalvesOnce(u"ON", u"OFF");
  const auto* number = std::get_if<uint64_t>(&GetValue());
  // Any nonzero number counts as on, so going from 1 to 5 changes nothing. Values of another type
  // are ignored.
  if (!number || checked_ == (*number != 0)) return;
  checked_ = !checked_;
  UpdateVisualState();
  // UpdateVisualState renews the labels and pictures, but the knob is painted in Draw and needs a
  // redraw of its own.
  GetElement().Redraw();
}

void CCheckBox::NameHalvesOnce(std::u16string_view on, std::u16string_view off) {
  const bool named = labels_ != SwitchLabels::None;
  onLabel_.GetElement().SetVisible(named);
  offLabel_.GetElement().SetVisible(named);
  // The texts are set once, by whichever caller comes first while labels are wanted. If the value
  // arrives before the attributes are done, the halves read ON and OFF and stay so. Visibility,
  // above, follows labels_ on each call.
  if (!named || !onLabel_.GetText().empty()) return;
  onLabel_.SetText(labels_ == SwitchLabels::OnOff ? on : u"PWM");
  offLabel_.SetText(labels_ == SwitchLabels::OnOff ? off : u"DC");
}

void CCheckBox::Arrange() {
  const Size size = GetContent().GetSize();
  // Keeps the labels within the space the knob can cover. With a width of 100 and a frame inset of
  // 2 the margin is 4, so the labels span 4 to 50 and 50 to 96.
  const int margin = HasPictures() ? 0 : GetFrame().inset + kKnobGap;
  face_.SetSize(size);
  for (CTextLabel* label : {&onLabel_, &offLabel_}) {
    StyleLabel(*label, Alignment::Center, Alignment::Center);
    label->GetElement().SetSize({size.width / 2 - margin, size.height});
  }
  onLabel_.GetElement().SetX(margin);
  offLabel_.GetElement().SetX(size.width / 2);
}

void CCheckBox::UpdateVisualState() {
  CWidget::UpdateVisualState();
  const VisualState state = GetVisualState();
  const OptionalPicture& checked = checkedPicture_.For(state);
  // A checked box without a checked picture for this state falls back to the unchecked one.
  ShowPicture(face_, checked_ && checked ? checked : uncheckedPicture_.For(state));

  const Color color = Style().textColor.For(state);
  // Pictures show by themselves which half is in force. Without them the label of the other half
  // is dimmed.
  const Color idle = HasPictures() ? color : WithAlpha(color, kIdleLabelAlpha);
  onLabel_.SetColor(checked_ ? color : idle);
  offLabel_.SetColor(checked_ ? idle : color);
}

void CCheckBox::Draw(Canvas& canvas) {
  if (HasPictures()) return;
  DrawFrame(canvas);
  // Starts as the whole inside of the frame, then has its inner edge pulled to the middle: at a
  // width of 100 with no padding and an inset of 2, 4 to 96 becomes 4 to 50 when on and 50 to 96
  // when off.
  Rect knob = Rect::At(GetPadding(), GetContent().GetSize()).Grown(-GetFrame().inset - kKnobGap);
  (checked_ ? knob.right : knob.left) = GetElement().GetWidth() / 2;
  Color color = checked_ ? checkedColor_ : uncheckedColor_;
  if (GetVisualState() == VisualState::Disabled) color = Style().stroke.disabled;
  // The knob lies inside the frame and is rounded a little less. A square frame would give -1,
  // hence the lower bound.
  canvas.FillRoundRect(knob, std::max(GetFrame().cornerRadius - 1, 0), color);
}

void CCheckBox::Activate() {
  // Sent as a uint64_t, the type that OnValueChanged expects back.
  if (IsEnabled() && GetElement().IsInteractive()) Report(ItemEvent::Activated, uint64_t{!checked_});
}

void CCheckBox::OnClick(const PointerEvent& event) {
  const int middle = GetElement().GetWidth() / 2;
  // Only a click on the half not in force counts. At a width of 100, x = 50 does nothing in either
  // state.
  if (checked_ ? event.x > middle : event.x < middle) Activate();
}

void CCheckBox::OnPointerEnter(const PointerEvent& event) {
  // Read before the base call, so that a repeated enter is not reported twice.
  if (IsHovered() || !IsEnabled()) return;
  CWidget::OnPointerEnter(event);
  if (IsLive()) Report(ItemEvent::PointerEntered);
}

void CCheckBox::OnPointerLeave(const PointerEvent& event) {
  // The base learns of the leaving even if the box was disabled while hovered. Only the report
  // depends on that.
  CWidget::OnPointerLeave(event);
  if (IsEnabled() && IsLive()) Report(ItemEvent::PointerLeft);
}

bool CCheckBox::OnKey(KeyAction action) {
  if (action != KeyAction::Enter) return CWidget::OnKey(action);
  Activate();
  // Enter counts as handled even when Activate had nothing to report.
  return true;
}

}  // namespace ui
