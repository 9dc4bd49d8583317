#include "pages/dialogs/selection_popup.h"

#include "engine/strings/hii_strings.h"
#include "pages/dialogs/dialog_frame.h"
#include "pages/dialogs/message_box.h"
#include "pages/input_panel.h"
#include "pages/screen_stack.h"
#include "pages/theme/common_styles.h"
#include "uefi/log.h"

namespace pages {
namespace {

enum class Row { Band, Title, Help, Body, List, Buttons };

constexpr int kWidth = 512;

// The band grows with the two texts at its top.
constexpr auto kBand = style::Extend(
    style::kDialogBand, {{Attribute::AutoHeight, true}, {Attribute::MarginLeft, 256}, {Attribute::MarginTop, 5}});
constexpr auto kBody = style::Make({{Attribute::Navigation, ui::Navigation::Cycle}});
constexpr auto kButtons = style::Make({{Attribute::Navigation, ui::Navigation::Nested}});

constexpr PageLayoutEntry kLayout[] = {
    {.id = Row::Band, .kind = WidgetKind::Grid, .place = {0, kDialogTop, 1024}, .style = kBand},
    {.id = Row::Title,
     .parent = Row::Band,
     .kind = WidgetKind::StaticText,
     .place = {.width = kWidth},
     .style = style::kTitle},
    {.id = Row::Help,
     .parent = Row::Band,
     .kind = WidgetKind::StaticText,
     .place = {.width = kWidth},
     .style = style::kBody},
    {.parent = Row::Band,
     .kind = WidgetKind::BackgroundPanel,
     .place = {.width = kWidth, .height = 10},
     .style = style::kDialogRule},
    {.id = Row::Body, .parent = Row::Band, .kind = WidgetKind::Page, .place = {0, 0, kWidth, 360}, .style = kBody},
    {.id = Row::List,
     .parent = Row::Body,
     .kind = WidgetKind::ListBox,
     .place = {0, 0, kWidth, 300},
     .style = style::kList},
    {.id = Row::Buttons,
     .parent = Row::Body,
     .kind = WidgetKind::Page,
     .place = {0, 300, kWidth, 60},
     .style = kButtons},
    {.parent = Row::Buttons,
     .kind = WidgetKind::Button,
     .place = {240, 15},
     .style = style::kButton,
     .text = Str::Ok,
     .action = CloseTopPopup},
    {.parent = Row::Buttons,
     .kind = WidgetKind::Button,
     .place = {380, 15},
     .style = style::kButton,
     .text = Str::Cancel,
     .action = CloseTopPopup},
};

}  // namespace

std::optional<size_t> RunSelectionPopup(std::u16string title, std::u16string help,
                                        std::vector<std::u16string> entries) {
  if (entries.empty()) {
    ShowNotice({Str::Error, Str::NoValidFile});
    return std::nullopt;
  }
  Log("menu shown: {}", title);
  for (const std::u16string& entry : entries) Log("menu entry: {}", entry);
  std::optional<size_t> chosen;
  const PageTree tree = BuildDialogTree(0, kLayout);
  PageItemNode& popup = *tree;
  popup[Row::Title].SetText(std::move(title));
  popup[Row::Help].SetText(std::move(help));
  popup[Row::List].SetOptions(std::move(entries)).record.onActivate = [&](const ui::WidgetEvent& event) {
    chosen = event.Number();
    ClosePopup(popup);
  };
  ShowInputPanelWith(popup);
  RunModalPopup(popup);
  return chosen;
}

Status EFIAPI ShowMenuPopupService(efi::HiiHandle strings, efi::StringId title, efi::StringId help,
                                   efi::PostMenuItem* items, uint16_t count, uint16_t* selection) {
  if (!items || !selection) return Status::InvalidParameter;
  if (!strings) strings = engine::OwnHiiHandle();

  const std::span<const efi::PostMenuItem> menu(items, count);
  std::vector<efi::StringId> labels;
  std::vector<std::u16string> entries;
  for (const efi::PostMenuItem& item : menu) {
    // A placeholder is offered no more than a hidden item; the caller's items are left as they are.
    if (item.IsHidden() || item.label == efi::PostMenuItem::kPlaceholder) continue;
    labels.push_back(item.label);
    entries.push_back(engine::GetHiiString(strings, item.label));
  }

  const auto chosen =
      RunSelectionPopup(engine::GetHiiString(strings, title), engine::GetHiiString(strings, help), std::move(entries));
  if (!chosen) return Status::Unsupported;
  const auto hasChosenLabel = [&](const efi::PostMenuItem& item) { return item.label == labels[*chosen]; };
  *selection = std::find_if(menu.begin(), menu.end(), hasChosenLabel) - menu.begin();
  return Status::Success;
}

}  // namespace pages
