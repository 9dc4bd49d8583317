#include "ui/label_box.h"

#include "ui/screen_scale.h"

namespace ui {
namespace {

constexpr int kBorder = 3;
constexpr int kFontSize = 12;
constexpr Size kInitialSize = {100, 100};

}  // namespace

CLabelBox::CLabelBox(CElement& parent) : CControl(parent), label_(GetElement().Add<CTextLabel>()) {
  label_.SetFontSize(ScaleY(kFontSize));
  label_.SetColor(kBlack);
  label_.GetElement().SetAutoHeight(true);
  label_.GetElement().SetPosition({kBorder, kBorder});

  CElement& box = GetElement();
  box.SetVisible(false);
  box.SetBackgroundColor(kWhite);
  box.SetSize(kInitialSize);
}

void CLabelBox::SetText(std::u16string_view text) {
  label_.SetText(text);
  GetElement().SetHeight(label_.GetElement().GetHeight() + 2 * kBorder);
}

void CLabelBox::Show(Point position, int width, std::u16string_view text) {
  CElement& box = GetElement();
  box.SetPosition(position);
  box.SetWidth(width);
  SetText(text);
  box.KeepInsideClipAncestor();
  box.SetVisible(true);
}

void CLabelBox::OnWidthChanged() { label_.GetElement().SetWidth(GetElement().GetWidth() - 2 * kBorder); }

}  // namespace ui
