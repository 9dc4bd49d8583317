#include "pages/dialogs/dialog_frame.h"

#include "pages/screen_stack.h"
#include "pages/theme/common_styles.h"

namespace pages {
namespace {

constexpr int kListBandHeight = 410;
constexpr int kListWidth = 512;
constexpr int kListButtonsTop = 594;

constexpr auto kListColumn = style::Make({{Attribute::VerticalSpacing, 4}});

}  // namespace

PageTree BuildDialogTree(int bandHeight, PageLayout layout, int bandTop) {
  const int width = *kWholeScreen.width;
  const PageLayoutEntry frame[] = {
      {.kind = WidgetKind::ScrollablePage, .place = kWholeScreen},
      {.kind = WidgetKind::StateImage, .place = kWholeScreen, .style = style::kDimming},
      {.kind = WidgetKind::StateImage, .place = {0, bandTop, width, bandHeight}, .style = style::kDialogBand},
      {.kind = WidgetKind::StateImage, .place = {0, bandTop - 1, width, 1}, .style = style::kAccentLine},
  };
  const PageTree root = BuildPageTree(frame);
  AppendLayout(*root, layout);
  return root;
}

PageTree BuildListDialog(ListDialog dialog) {
  using Row = ListDialog::Row;
  const int listHeight = dialog.text ? 240 : 300;
  const PageLayoutEntry layout[] = {
      {.id = Row::Column, .kind = WidgetKind::Grid, .place = {256, 239, kListWidth, 350}, .style = kListColumn},
      {.parent = Row::Column,
       .kind = WidgetKind::StaticText,
       .place = {.width = kListWidth},
       .style = style::kTitle,
       .text = dialog.title},
      {.parent = Row::Column,
       .kind = WidgetKind::StaticText,
       .place = {.width = kListWidth},
       .style = style::kBody,
       .text = dialog.text},
      {.parent = Row::Column,
       .kind = WidgetKind::BackgroundPanel,
       .place = {.width = kListWidth, .height = 10},
       .style = style::kDialogRule},
      {.id = Row::List,
       .parent = Row::Column,
       .kind = WidgetKind::ListBox,
       .place = {.width = kListWidth, .height = listHeight},
       .style = style::kList},
      {.id = Row::Ok,
       .kind = WidgetKind::Button,
       .place = {498, kListButtonsTop},
       .style = style::kButton,
       .text = Str::Ok},
      {.id = Row::Cancel,
       .kind = WidgetKind::Button,
       .place = {638, kListButtonsTop},
       .style = style::kButton,
       .text = Str::Cancel,
       .action = CloseTopPopup},
  };
  const PageTree root = BuildDialogTree(kListBandHeight, layout);
  if (!dialog.hasOk) (*root)[Row::Ok].Remove();
  // A handler of its own makes the list report Esc.
  (*root)[Row::List].SetOptions(std::move(dialog.lines)).record.onCancel = CloseTopPopup;
  return root;
}

}  // namespace pages
