#include "ui/widgets/progress_line.h"

namespace ui {
namespace {

constexpr int kEdge = 1;
constexpr int kStubWidth = 2;
constexpr uint64_t kFull = 100;

}  // namespace

CProgressLine::CProgressLine(CElement& parent) : CWidget(parent), bar_(GetContent().AddChild()) {
  Style().background.normal = GetWidgetColors().progressLine.track;
  Style().fill = GetWidgetColors().progressLine.bar;
  bar_.SetPosition({kEdge, kEdge});
}

int CProgressLine::GetPercent() const {
  uint64_t percent = kFull;
  if (const auto* number = std::get_if<uint64_t>(&GetValue())) percent = *number;
  if (const auto* progress = std::get_if<Progress>(&GetValue())) {
    percent = progress->total != 0 ? progress->done * kFull / progress->total : progress->done;
  }
  return static_cast<int>(std::min(percent, kFull));
}

void CProgressLine::OnValueChanged() {
  if (std::holds_alternative<std::monostate>(GetValue())) return;
  extent_ = Extent::Percent;
  percent_ = GetPercent();
  Rearrange();
}

void CProgressLine::OnWidthChanged() {
  extent_ = Extent::Whole;
  CWidget::OnWidthChanged();
}

// The track's edge is left at the top, the bottom and the left; a whole bar runs to the right end.
void CProgressLine::Arrange() {
  const Size content = GetContent().GetSize();
  const int percentOf = GetElement().GetWidth() - 2 * kEdge;
  const int width = extent_ == Extent::Whole     ? content.width - kEdge
                    : extent_ == Extent::Percent ? percentOf * percent_ / static_cast<int>(kFull)
                                                 : kStubWidth;
  bar_.SetSize({std::max(0, width), content.height - 2 * kEdge});
}

void CProgressLine::UpdateVisualState() {
  bar_.SetBackgroundColor(Style().fill.For(IsEnabled() ? VisualState::Normal : VisualState::Disabled));
}

}  // namespace ui
