#include "ui/widgets/fitted_text.h"

#include <string>

namespace ui {
namespace {

constexpr std::u16string_view kEllipsis = u"...";
constexpr int kSmallestFontPercent = 80;
// Keeps accents and descenders off the edges.
constexpr int kTextSlack = 4;

bool Fits(const CTextLabel& label, int edge) {
  return label.GetLines().size() <= 1 || label.GetTextHeight() + 2 * edge <= label.GetElement().GetHeight();
}

void ShowLongestFittingStart(CTextLabel& label, std::u16string_view text, int edge) {
  const auto show = [&](size_t length) { label.SetText(std::u16string(text.substr(0, length)).append(kEllipsis)); };
  size_t fitting = 0;
  size_t tooLong = text.size();
  while (tooLong - fitting > 1) {
    const size_t length = (fitting + tooLong) / 2;
    show(length);
    (Fits(label, edge) ? fitting : tooLong) = length;
  }
  show(fitting);
}

}  // namespace

void ShowFittedText(CTextLabel& label, std::u16string_view text, int fontSize, int edge) {
  label.SetFontSize(fontSize);
  label.SetText(text);
  const int smallest = fontSize * kSmallestFontPercent / 100;
  while (!Fits(label, edge) && label.GetFontSize() > std::max(smallest, 1)) label.SetFontSize(label.GetFontSize() - 1);
  if (!Fits(label, edge)) ShowLongestFittingStart(label, text, edge);
}

int GetWantedHeight(const CTextLabel& label) { return label.GetTextHeight() + kTextSlack; }

}  // namespace ui
