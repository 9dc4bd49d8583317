#include "pages/mode_frame.h"

#include "pages/dialogs/date_time_popup.h"
#include "pages/dialogs/faq_box.h"
#include "pages/dialogs/language_chooser.h"
#include "pages/theme/advanced_styles.h"
#include "uefi/platform/setup_variable.h"

namespace pages {
namespace {

enum class Row { Root, Brand, Title, TopBar, Clock, Buttons, Language };

constexpr int kBottomButtonHeight = 26;

constexpr PageLayoutEntry kLayout[] = {
    {.id = Row::Root, .kind = WidgetKind::Page, .place = kWholeScreen, .style = style::kModePage},
    {.kind = WidgetKind::StateImage, .place = {0, 0, 1024, 78}, .picture = Picture::Header},
    {.id = Row::Brand, .kind = WidgetKind::StateImage, .place = {22, 7, 89, 35}, .picture = Picture::Brand},
    {.id = Row::Title, .kind = WidgetKind::StaticText, .place = {126, 13, 600, 24}, .style = style::kModeTitle},
    {.kind = WidgetKind::StaticText,
     .place = {0, 738, 1024, 26},
     .style = style::kVersionLine,
     .text = Str::VersionLine},
    {.id = Row::TopBar, .kind = WidgetKind::Page, .place = {0, 0, 1024, 75}, .style = style::kTopBar},
    {.id = Row::Clock,
     .parent = Row::TopBar,
     .kind = WidgetKind::Clock,
     .place = {18, 43, 170, 32},
     .style = style::kClock,
     .action = OpenDateTimePopup},
    {.parent = Row::TopBar, .kind = WidgetKind::StateImage, .place = {192, 47, 1, 22}, .style = style::kLine},
    {.id = Row::Buttons,
     .parent = Row::TopBar,
     .kind = WidgetKind::HorizontalList,
     .place = {208, 46, 800, 24},
     .style = style::kButtonRow},
    {.id = Row::Language,
     .parent = Row::Buttons,
     .kind = WidgetKind::Button,
     .place = {.height = 24},
     .style = style::kLanguageButton,
     .hint = Str::LanguageHint},
};

}  // namespace

ModeFrame BuildModeFrame(Str title) {
  const PageTree tree = BuildPageTree(kLayout);
  PageItemNode& root = *tree;
  root[Row::Title].SetText(title);
  BindLanguageButton(root[Row::Language]);
  if (ReadStored<efi::SetupVariable>().ValueOr({}).hideBrandLogo) root[Row::Brand].Remove();
  return {tree, &root[Row::Buttons]};
}

bool IsModeFrame(const PageItemNode& node) { return node.layoutId == Row::Root; }

void AddBottomBar(PageItemNode& root, std::initializer_list<BarButton> buttons) {
  AppendItem(root, {.kind = WidgetKind::StateImage, .place = {0, 700, 1024, 1}, .style = style::kLine});
  PageItemNode& bar =
      AppendItem(root, {.kind = WidgetKind::Grid, .place = {0, 708, 1024, 29}, .style = style::kBottomBar});
  const PageLayoutEntry button{
      .kind = WidgetKind::Button, .place = {.height = kBottomButtonHeight}, .style = style::kBarButton};
  for (const BarButton& entry : buttons) {
    AppendItem(bar, button).SetText(entry.text).OnClick(entry.action);
    AppendItem(
        bar,
        {.kind = WidgetKind::StateImage, .place = {.width = 1, .height = kBottomButtonHeight}, .style = style::kLine});
  }
  BindFaqButton(AppendItem(bar, button));
}

}  // namespace pages
