/*
 * Lays out a caption with an optional icon and colors both to suit the visual state. Attributes
 * and texts are taken in as they come, and Arrange turns them into geometry in a fixed order: the
 * label gets its full text, FitToCaption sizes the element around it, PlaceParts divides the
 * content area, and the fitted text goes in last, when the label has its final size.
 * UpdateVisualState then works on colors and pictures and leaves the geometry to Arrange.
 */
#include "ui/widgets/captioned_widget.h"

#include "ui/widgets/fitted_text.h"

namespace ui {
namespace {

// Beside an icon: from the edge to the first part, and from the width of the first part to the second.
constexpr int kEdgeGap = 2;
constexpr int kSecondPartOffset = 5;
// Takes the place of kSecondPartOffset in the width set aside for the icon, which leaves 9 - 5 = 4
// units free at the right end of a fitted widget.
constexpr int kGapsWhenFitted = 9;

constexpr uint8_t kMarkedBackgroundAlpha = 0x14;

}  // namespace

CCaptionedWidget::CCaptionedWidget(CElement& parent, Alignment align)
    : CWidget(parent),
      icon_(GetContent().AddChild()),
      textPart_(GetContent().AddChild()),
      label_(textPart_.Add<CTextLabel>()),
      defaultAlign_(align) {
  GetElement().SetInteractive(true);
  label_.SetColor(Style().textColor.normal);
}

void CCaptionedWidget::SetText(std::u16string_view text) {
  // An unchanged text stops here, so a value that is set again costs no new arrangement.
  if (text == text_) return;
  text_ = text;
  Rearrange();
}

void CCaptionedWidget::OnValueChanged() {
  // A value that has no text form leaves the previous caption standing.
  if (const std::optional<std::u16string> text = FormatValueAsText(GetValue(), GetValueKind())) SetText(*text);
}

void CCaptionedWidget::ApplyAttribute(const AttributeRecord& record) {
  const AttributeValue& value = record.value;
  switch (record.id) {
    case Attribute::Height:
      // Remembered apart from the element, whose own height FitToCaption overwrites. Zero stands
      // for no given height.
      givenHeight_ = value.AsInt();
      break;
    case Attribute::FitToText:
      fitToText_ = value.AsBool();
      break;
    case Attribute::WrapText:
      wrapText_ = value.AsBool();
      break;
    case Attribute::IconSize:
      icon_.SetSize({value.AsInt(), value.AsInt()});
      break;
    case Attribute::IconPlacement:
      iconPlacement_ = value.As<IconPlacement>();
      break;
    case Attribute::MarkedTextColor:
      markedTextColor_ = value.AsColor();
      break;
    case Attribute::TextBackground:
      textBackground_.normal = value.AsColor();
      break;
    case Attribute::FocusedTextBackground:
      textBackground_.focused = value.AsColor();
      break;
    case Attribute::TextWidth:
      textWidth_ = value.AsInt();
      GetElement().SetWidth(textWidth_);
      break;
    default:
      break;
  }
  CWidget::ApplyAttribute(record);
}

IconPlacement CCaptionedWidget::GetIconPlacement() const {
  // A placement counts only if the style has an icon for one of these two states. Without one, the
  // caption gets the whole width even when a placement was set.
  const bool hasIcon = Style().icon.For(VisualState::HoverFocused) || Style().icon.disabled;
  return hasIcon ? iconPlacement_ : IconPlacement::None;
}

int CCaptionedWidget::GetRoomForIcon() const {
  const IconPlacement placement = GetIconPlacement();
  // An icon above the text takes height, not width, so it needs no room here.
  if (placement != IconPlacement::Left && placement != IconPlacement::Right) return 0;
  return icon_.GetWidth() + (fitToText_ ? kGapsWhenFitted : kSecondPartOffset);
}

int CCaptionedWidget::GetRoomForFrame() const {
  return GetElement().GetStrokeEnabled() || GetElement().GetFillEnabled() ? GetFrame().inset : 0;
}

void CCaptionedWidget::Arrange() {
  // An icon above still leaves the caption alone on its line. One beside it, or a text offset,
  // makes the text start at the left.
  const bool standsAlone = GetRoomForIcon() == 0 && Style().text.x == 0;
  StyleLabel(label_, standsAlone ? defaultAlign_ : Alignment::Start, Alignment::Center);
  label_.SetInsets({GetRoomForFrame(), 0});
  label_.SetText(text_);
  FitToCaption();
  PlaceParts();
  ShowFittedText(label_, text_, Style().text.SizeOrDefault(), GetRoomForFrame());
}

void CCaptionedWidget::FitToCaption() {
  CElement& element = GetElement();
  const bool iconAbove = GetIconPlacement() == IconPlacement::Above;
  const int besideText = GetRoomForIcon() + Style().text.x + reservedWidth_;
  if (iconAbove) {
    element.SetWidth(textWidth_);
  } else if (fitToText_) {
    // Text that may break into lines takes the set width. Other text is measured: 60 wide with a
    // frame inset of 2 gives 64, and a 16 wide icon (16 + 9) and a padding of 4 on both sides make
    // the element 97 wide.
    const int textWidth = wrapText_ || Style().autoHeight ? textWidth_ : label_.GetTextWidth() + 2 * GetRoomForFrame();
    element.SetWidth(textWidth + besideText + 2 * GetPadding().x);
  }

  // The label needs its width before its wanted height is asked for, since wrapping depends on it.
  label_.GetElement().SetWidth(GetContent().GetWidth() - besideText);
  const int height = GetWantedHeight(label_) + 2 * (GetPadding().y + GetRoomForFrame());
  if (iconAbove) {
    element.SetHeight(icon_.GetHeight() + height);
  } else if (Style().autoHeight || wrapText_ || givenHeight_ == 0) {
    // With a given height of 30, a caption that wants 44 gets 44, and a later one that wants 20
    // goes back to 30. With none given, the current height is the lower bound, so the widget grows
    // but does not shrink.
    element.SetHeight(std::max(height, givenHeight_ != 0 ? givenHeight_ : element.GetHeight()));
  }
}

void CCaptionedWidget::PlaceParts() {
  const Size content = GetContent().GetSize();
  const Size icon = icon_.GetSize();
  // An icon taller than the content starts at the top instead of above it: 20 / 2 - 32 / 2 is -6,
  // raised to 0.
  const int iconY = std::max(0, content.height / 2 - icon.height / 2);
  Rect text = Rect::Of({content.width - GetRoomForIcon(), content.height});
  switch (GetIconPlacement()) {
    case IconPlacement::None:
      break;
    case IconPlacement::Left:
      icon_.SetPosition({kEdgeGap, iconY});
      text = text.Moved({icon.width + kSecondPartOffset, 0});
      break;
    case IconPlacement::Right:
      // With a content width of 100 and a 16 wide icon, not fitted, the text is 79 wide and the
      // icon runs from 84 to 100. The text itself runs from 2 to 81.
      icon_.SetPosition({text.Width() + kSecondPartOffset, iconY});
      text = text.Moved({kEdgeGap, 0});
      break;
    case IconPlacement::Above:
      icon_.SetPosition({content.width / 2 - icon.width / 2, 0});
      text.top = icon.height;
      break;
  }
  textPart_.SetPosition(text.Origin());
  textPart_.SetSize(text.GetSize());
  label_.GetElement().SetX(Style().text.x);
  label_.GetElement().SetSize({text.Width() - Style().text.x - reservedWidth_, text.Height()});
}

void CCaptionedWidget::UpdateVisualState() {
  CWidget::UpdateVisualState();
  const WidgetStyle& style = Style();
  const bool marked = LooksMarked();
  const VisualState state = marked ? VisualState::Focused : GetVisualState();

  // A marked widget borrows the focused look, but with a faint background. A transparent color is
  // left out because giving it an alpha would turn no background into a visible one.
  const bool dimmed = marked && style.background.focused != kTransparent;
  GetElement().SetBackgroundColor(dimmed ? WithAlpha(style.background.focused, kMarkedBackgroundAlpha)
                                         : style.background.For(state));
  label_.SetColor(marked && markedTextColor_ != kTransparent ? markedTextColor_ : style.textColor.For(state));
  label_.GetElement().SetBackgroundColor(textBackground_.For(state));
  ShowPicture(textPart_, style.picture.For(state));
  // Without a placement no room was made for an icon, so none is shown even if the style has one.
  ShowPicture(icon_, GetIconPlacement() == IconPlacement::None ? std::nullopt : style.icon.For(state));
}

}  // namespace ui
