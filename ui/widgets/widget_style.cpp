#include "ui/widgets/widget_style.h"

#include "uefi/module_state.h"
#include "ui/screen_scale.h"

namespace ui {
namespace {

Color* FindColor(WidgetStyle& style, Attribute id) {
  switch (id) {
    case Attribute::TextColor:
      return &style.textColor.normal;
    case Attribute::FocusedTextColor:
      return &style.textColor.focused;
    case Attribute::DisabledTextColor:
      return &style.textColor.disabled;
    case Attribute::HoverTextColor:
      return &style.textColor.hover;
    case Attribute::HoverFocusedTextColor:
      return &style.textColor.hoverFocused;
    case Attribute::Background:
      return &style.background.normal;
    case Attribute::FocusedBackground:
      return &style.background.focused;
    case Attribute::DisabledBackground:
      return &style.background.disabled;
    case Attribute::HoverBackground:
      return &style.background.hover;
    case Attribute::HoverFocusedBackground:
      return &style.background.hoverFocused;
    case Attribute::StrokeColor:
      return &style.stroke.normal;
    case Attribute::FocusedStrokeColor:
      return &style.stroke.focused;
    case Attribute::DisabledStrokeColor:
      return &style.stroke.disabled;
    case Attribute::HoverStrokeColor:
      return &style.stroke.hover;
    case Attribute::HoverFocusedStrokeColor:
      return &style.stroke.hoverFocused;
    case Attribute::FillColor:
      return &style.fill.normal;
    case Attribute::FocusedFillColor:
      return &style.fill.focused;
    case Attribute::DisabledFillColor:
      return &style.fill.disabled;
    case Attribute::HoverFillColor:
      return &style.fill.hover;
    case Attribute::HoverFocusedFillColor:
      return &style.fill.hoverFocused;
    default:
      return nullptr;
  }
}

OptionalPicture* FindPicture(WidgetStyle& style, Attribute id) {
  switch (id) {
    case Attribute::NormalPicture:
      return &style.picture.normal;
    case Attribute::FocusedPicture:
      return &style.picture.focused;
    case Attribute::DisabledPicture:
      return &style.picture.disabled;
    case Attribute::HoverPicture:
      return &style.picture.hover;
    case Attribute::HoverFocusedPicture:
      return &style.picture.hoverFocused;
    case Attribute::NormalIcon:
      return &style.icon.normal;
    case Attribute::FocusedIcon:
      return &style.icon.focused;
    case Attribute::DisabledIcon:
      return &style.icon.disabled;
    case Attribute::HoverIcon:
      return &style.icon.hover;
    case Attribute::HoverFocusedIcon:
      return &style.icon.hoverFocused;
    default:
      return nullptr;
  }
}

int* FindNumber(WidgetStyle& style, Attribute id) {
  switch (id) {
    case Attribute::FontSize:
      return &style.text.size;
    case Attribute::TextX:
      return &style.text.x;
    case Attribute::TextInset:
      return &style.text.inset;
    case Attribute::ListCrossExtent:
      return &style.metrics.crossExtent;
    case Attribute::MarginLeft:
      return &style.metrics.margin.x;
    case Attribute::MarginTop:
      return &style.metrics.margin.y;
    case Attribute::HorizontalSpacing:
      return &style.metrics.spacing.x;
    case Attribute::VerticalSpacing:
      return &style.metrics.spacing.y;
    case Attribute::ListStart:
      return &style.metrics.listStart;
    case Attribute::ListSpacing:
      return &style.metrics.listSpacing;
    default:
      return nullptr;
  }
}

}  // namespace

const WidgetColors& GetWidgetColors() { return ModuleState<WidgetColors>(); }

void SetWidgetColors(const WidgetColors& colors) { ModuleState<WidgetColors>() = colors; }

int TextStyle::SizeOrDefault() const { return size > 0 ? size : ScaleY(kDefaultSize); }

void WidgetStyle::Apply(const AttributeRecord& record) {
  const auto& [id, value] = record;
  if (Color* color = FindColor(*this, id)) *color = value.AsColor();
  if (OptionalPicture* slot = FindPicture(*this, id)) *slot = value.AsPicture();
  if (int* number = FindNumber(*this, id)) *number = value.AsInt();
  if (id == Attribute::Font) text.font = value.AsFont();
  if (id == Attribute::TextAlign) text.align = value.As<Alignment>();
  if (id == Attribute::TextVerticalAlign) text.verticalAlign = value.As<Alignment>();
  if (id == Attribute::ListDirection) metrics.direction = value.As<ListDirection>();
  if (id == Attribute::AutoWidth) autoWidth = value.AsBool();
  if (id == Attribute::AutoHeight) autoHeight = value.AsBool();
}

}  // namespace ui
