#include "ui/widgets/dial_gauge.h"

#include "ui/canvas.h"
#include "ui/skia_bridge.h"
#include "ui/widgets/fitted_text.h"

namespace ui {
namespace {

constexpr int kFullScale = 900;
constexpr int kFullTurn = 360;
// Everything is drawn at twelve o'clock and turned from there.
constexpr int kQuarterTurn = 90;

constexpr int kMajorStep = 30;
constexpr int kMinorStep = 6;
constexpr int kMajorLength = 8;
constexpr int kMinorLength = 5;
constexpr float kMajorWidth = 3;
constexpr float kMinorWidth = 2;
constexpr int kNumberSize = 10;
constexpr int kNumberDrop = 20;
constexpr int kValueFontSize = 18;

// In percent of the height.
constexpr int kTickTop = 10;
constexpr int kNeedleTip = 27;
constexpr int kValueTop = 57;

// Stands in for a picture.
class CNeedle final : public CControl {
 public:
  using CControl::CControl;

  void Draw(Canvas& canvas) override {
    const CElement& element = GetElement();
    if (element.ShowsPicture()) return;
    const Point center = {element.GetWidth() / 2, element.GetHeight() / 2};
    canvas.DrawLine(center, {center.x, element.GetHeight() * kNeedleTip / 100}, kAccentColor, kMajorWidth);
    canvas.FillCircle(center, 2 * kMajorWidth, kAccentColor);
  }
};

}  // namespace

CDialGauge::CDialGauge(CElement& parent)
    : CWidget(parent),
      needle_(GetContent().Add<CNeedle>().GetElement()),
      secondNeedle_(GetContent().AddChild()),
      label_(GetContent().Add<CTextLabel>()) {
  Style().text.size = kValueFontSize;
}

void CDialGauge::ApplyAttribute(const AttributeRecord& record) {
  const auto& [id, value] = record;
  if (id == Attribute::StartAngle) startAngle_ = value.AsInt();
  if (id == Attribute::EndAngle) endAngle_ = value.AsInt();
  if (id == Attribute::FacePicture) ShowPicture(GetElement(), value.AsPicture());
  if (id == Attribute::NeedlePicture) ShowPicture(needle_, value.AsPicture());
  if (id == Attribute::SecondNeedlePicture) ShowPicture(secondNeedle_, value.AsPicture());
  CWidget::ApplyAttribute(record);
}

void CDialGauge::Arrange() {
  const auto* number = std::get_if<uint64_t>(&GetValue());
  const uint16_t value = number ? static_cast<uint16_t>(*number) : 0;
  const Size size = GetContent().GetSize();
  for (CElement* needle : {&needle_, &secondNeedle_}) {
    needle->SetSize(size);
    needle->SetPivot({size.width / 2, size.height / 2});
    needle->SetRotation((endAngle_ - startAngle_) * value / kFullScale + startAngle_ + kQuarterTurn);
  }

  const auto* range = std::get_if<NumberRange>(&GetValueDomain());
  const NumberBase base = range && IsSigned(GetValueKind()) ? range->base : NumberBase::SignedDecimal;
  StyleLabel(label_, Alignment::Center, Alignment::Start);
  label_.SetText(FormatValueAsText(uint64_t{value}, GetValueKind(), base).value_or(FormatDecimal(value)));
  label_.GetElement().SetY(size.height * kValueTop / 100);
  label_.GetElement().SetWidth(size.width);
  label_.GetElement().SetHeight(GetWantedHeight(label_));
}

void CDialGauge::UpdateVisualState() { ShowStateColors(label_); }

void CDialGauge::Draw(Canvas& canvas) {
  const Size size = GetElement().GetSize();
  const Point top = {size.width / 2, size.height * kTickTop / 100};
  for (int degrees = 0; degrees <= std::min(endAngle_ - startAngle_, kFullTurn); degrees += kMinorStep) {
    const SkAutoCanvasRestore restore(&canvas.Skia(), true);
    canvas.Skia().rotate(kQuarterTurn + startAngle_ + degrees, size.width / 2, size.height / 2);
    if (degrees % kMajorStep == 0) {
      DrawMajorTick(canvas, top, degrees);
    } else {
      canvas.DrawLine(top, top + Point{0, kMinorLength}, colors_.minorTick, kMinorWidth);
    }
  }
}

void CDialGauge::DrawMajorTick(Canvas& canvas, Point top, int degrees) const {
  canvas.DrawLine(top, top + Point{0, kMajorLength}, colors_.majorTick, kMajorWidth);
  // On a whole circle the last number would fall on the first.
  if (degrees == kFullTurn) return;
  const std::u16string number = FormatDecimal(degrees == 0 ? 0 : kFullScale * degrees / (endAngle_ - startAngle_));
  const Point baseline = top + Point{-MeasureText(number, *GetFont(kNumberSize)) / 2, kMajorLength + kNumberDrop};
  canvas.DrawText(number, baseline, kNumberSize, colors_.number);
}

}  // namespace ui
