#include "ui/widgets/background_panel.h"

#include "ui/canvas.h"

namespace ui {
namespace {

constexpr int kLineThickness = 2;

}  // namespace

void CFillPainter::Draw(Canvas& canvas) {
  canvas.FillRect(Rect::Of(GetElement().GetSize()), GetElement().GetForegroundColor());
}

CBackgroundPanel::CBackgroundPanel(CElement& parent)
    : CWidget(parent), line_(GetContent().Add<CFillPainter>().GetElement()) {
  Style().textColor.normal = kTransparent;
}

void CBackgroundPanel::Arrange() {
  const Color color = Style().textColor.normal;
  line_.SetForegroundColor(color != kTransparent ? color : kWhite);
  line_.SetY(GetContent().GetHeight() / 2);
  line_.SetSize({GetContent().GetWidth(), kLineThickness});
}

}  // namespace ui
