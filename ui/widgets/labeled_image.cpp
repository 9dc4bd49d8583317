#include "ui/widgets/labeled_image.h"

#include "ui/screen_scale.h"
#include "ui/widgets/fitted_text.h"

namespace ui {
namespace {

constexpr int kFontSize = 9;

}  // namespace

CLabeledImage::CLabeledImage(CElement& parent) : CStateImageView(parent), label_(GetContent().Add<CTextLabel>()) {
  Style().text.size = ScaleY(kFontSize);
  Style().textColor.normal = kWhite;
}

void CLabeledImage::ApplyAttribute(const AttributeRecord& record) {
  if (record.id == Attribute::LabelX) labelPosition_.x = record.value.AsInt();
  if (record.id == Attribute::LabelY) labelPosition_.y = record.value.AsInt();
  CStateImageView::ApplyAttribute(record);
}

void CLabeledImage::OnValueChanged() {
  const auto* text = std::get_if<std::u16string>(&GetValue());
  if (!text || text->empty()) return;
  label_.SetText(*text);
  Rearrange();
}

void CLabeledImage::Arrange() {
  CStateImageView::Arrange();
  StyleLabel(label_, Alignment::Center, Alignment::Center);
  label_.SetWrap(Wrap::Characters);
  CElement& label = label_.GetElement();
  label.SetWidth(label_.GetTextWidth());
  label.SetHeight(GetWantedHeight(label_));
  const Size room = GetContent().GetSize();
  const Point center = {(room.width - label.GetWidth()) / 2, (room.height - label.GetHeight()) / 2};
  label.SetPosition(labelPosition_ == kCentered ? center : labelPosition_);
}

void CLabeledImage::UpdateVisualState() {
  CStateImageView::UpdateVisualState();
  label_.SetColor(Style().textColor.For(GetVisualState()));
}

}  // namespace ui
