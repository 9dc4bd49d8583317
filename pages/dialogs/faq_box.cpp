#include "pages/dialogs/faq_box.h"

#include "pages/page_layout.h"
#include "pages/theme/common_styles.h"

namespace pages {
namespace {

enum class Row { Card };

constexpr auto kText = style::Label(font_size::kBody);

constexpr PageLayoutEntry kLayout[] = {
    {.id = Row::Card, .kind = WidgetKind::Page, .place = {714, 612, 300, 92}},
    {.parent = Row::Card, .kind = WidgetKind::StateImage, .place = {0, 0, 300, 92}, .picture = Picture::FaqCard},
    {.parent = Row::Card,
     .kind = WidgetKind::StaticText,
     .place = {84, 6, 204, 72},
     .style = kText,
     .text = Str::FaqText},
};

}  // namespace

void BindFaqButton(PageItemNode& button) {
  PageItemNode& card = AppendLayout(button.GetRoot(), kLayout);
  const auto show = [&card](bool shown) {
    card.record.access = [shown] { return shown ? ui::EnableState::Normal : ui::EnableState::Hidden; };
    if (card.GetElement()) card.Refresh();
  };
  show(false);
  button.SetText(Str::FaqButton).Restyle({{Attribute::ReportHover, true}}).OnClick([show] { show(true); });
  button.record.onEvent = [show](ui::WidgetEvent& event) {
    using enum ui::ItemEvent;
    if (event.code == PointerEntered || event.code == PointerLeft || event.code == FocusLost) {
      show(event.code == PointerEntered);
    }
  };
}

}  // namespace pages
