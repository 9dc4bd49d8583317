#include "pages/front/device_screens.h"

#include "engine/boot/boot_entries.h"
#include "engine/boot/boot_now.h"
#include "engine/variables/variables.h"
#include "pages/dialogs/boot_device_popup.h"
#include "pages/dialogs/message_box.h"
#include "pages/front/device_icons.h"
#include "pages/front/front_page.h"
#include "pages/page_layout.h"
#include "pages/run_state.h"
#include "pages/screen_stack.h"
#include "pages/theme/front_styles.h"
#include "uefi/log.h"

namespace pages {
namespace {

enum class Row { Leave, Title };

constexpr Place kListPlace{340, 130, 580, 568};

constexpr PageLayoutEntry kFrameLayout[] = {
    {.kind = WidgetKind::ScrollablePage, .place = kWholeScreen, .style = style::kBackdrop},
    {.kind = WidgetKind::StateImage, .place = {0, 0, 320, 768}, .style = style::kSurface},
    {.id = Row::Leave, .kind = WidgetKind::Button, .place = {40, 80, 48, 48}, .style = style::kRoundButton},
    {.id = Row::Title, .kind = WidgetKind::StaticText, .place = {100, 80, 900}, .style = style::kDeviceScreenTitle},
};

constexpr PageLayoutEntry kBootOrderSection[] = {
    {.kind = WidgetKind::Button, .place = {0, 140, 320, 40}, .style = style::kSectionName, .text = Str::BootOrder},
    {.kind = WidgetKind::StateImage, .place = {0, 140, 3, 40}, .style = style::kAccentLine},
};

struct EditedBootOrder {
  ui::ItemOrder order;
};

// The round button and Esc both ask before they leave.
PageTree BuildDeviceScreen(Str title, Picture leaveIcon, void (*leave)()) {
  const PageTree screen = BuildPageTree(kFrameLayout);
  screen->record.onCancel = [leave] { ShowConfirmation({Str::SaveAndExit, Str::SaveAndExitQuestion}, leave); };
  (*screen)[Row::Leave].Restyle({{Attribute::NormalIcon, leaveIcon}}).OnClick(screen->record.onCancel);
  (*screen)[Row::Title].SetText(title);
  return screen;
}

PageItemNode& AddDeviceRow(PageItemNode& list, std::u16string name, uint16_t optionNumber) {
  return list.AppendChild(WidgetKind::Button, style::kDeviceRow)
      .Restyle({{Attribute::NormalIcon, PictureOf(GetBootOptionIconIndex(optionNumber))}})
      .SetText(std::move(name));
}

void AddBootOrderRows(PageItemNode& list) {
  for (const uint16_t number : RunState<EditedBootOrder>().order) {
    const engine::BootOptionRecord* option = engine::FindBootOptionByNumber(number);
    const auto name = option ? engine::GetBootOptionName(*option) : std::nullopt;
    AddDeviceRow(list, name.value_or(OptionVariable(kBootOptionPrefix, number).name), number);
  }
}

Status WriteBootOrder(const ui::ItemOrder& order) {
  if (order == ReadVariableArray<uint16_t>(kBootOrder)) return Status::Success;
  TRY(WriteVariable(kBootOrder, kPersistentRuntime, ElementBytes(order)));
  // Or the next save would put the old order back.
  engine::RevertWorkingVariable(engine::kBootOrderVariable);
  return Status::Success;
}

void SaveBootOrder() {
  const Status status = WriteBootOrder(RunState<EditedBootOrder>().order);
  ShowFrontPage();
  if (Failed(status)) RunMessageBox({Str::Error, Str::BootOrderNotSaved});
}

}  // namespace

void ShowBootOrderPopup() {
  RunState<EditedBootOrder>().order = ReadVariableArray<uint16_t>(kBootOrder);
  const PageTree screen = BuildDeviceScreen(Str::Boot, Picture::SaveOrderIcon, SaveBootOrder);
  AppendLayout(*screen, kBootOrderSection);
  PageItemNode& list =
      AppendItem(*screen, {.kind = WidgetKind::ScrollList, .place = kListPlace, .style = style::kDeviceList});
  list.ShowValue(ValueKind::Order, [] { return RunState<EditedBootOrder>().order; });
  list.record.onActivate = [](const ui::WidgetEvent& event) {
    RunState<EditedBootOrder>().order = *std::get_if<ui::ItemOrder>(&event.value);
  };
  AddBootOrderRows(list);
  ShowPopup(*screen, &list);
  Log("boot order shown");
}

void ShowBbsMenu() {
  const PageTree screen = BuildDeviceScreen(Str::BbsMenu, Picture::GoBackIcon, ShowFrontPage);
  PageItemNode& list =
      AppendItem(*screen, {.kind = WidgetKind::VerticalList, .place = kListPlace, .style = style::kDeviceList});
  const BootMenuRows rows = ListBootEntries(DisabledEntries::Listed);
  for (size_t row = 0; row < rows.entries.size(); ++row) {
    const uint16_t entry = rows.entries[row];
    const uint16_t option = engine::FindBootEntry(entry, engine::EntryOrder::BootOrder)->option->number;
    AddDeviceRow(list, rows.names[row], option).OnClick([entry] {
      engine::BootNow().selectedEntry = entry;
      ReturnToCurrentPage();
      BootEntryFromSetup(entry);
    });
  }
  ShowPopup(*screen, &list);
  Log("BBS menu shown");
}

}  // namespace pages
