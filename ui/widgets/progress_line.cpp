#include "ui/widgets/progress_line.h"

namespace ui {
namespace {

constexpr int kEdge = 1;
constexpr uint64_t kFull = 100;

}  // namespace

CProgressLine::CProgressLine(CElement& parent) : CWidget(parent), bar_(GetContent().AddChild()) {
  Style().background.normal = kDisabledOutlineColor;
  Style().fill = {.normal = kAccentColor, .disabled = kDisabledTextColor};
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

void CProgressLine::Arrange() {
  const Size room = Rect::Of(GetContent().GetSize()).Grown(-kEdge).GetSize();
  bar_.SetSize({room.width * GetPercent() / static_cast<int>(kFull), room.height});
}

void CProgressLine::UpdateVisualState() {
  bar_.SetBackgroundColor(Style().fill.For(IsEnabled() ? VisualState::Normal : VisualState::Disabled));
}

}  // namespace ui
