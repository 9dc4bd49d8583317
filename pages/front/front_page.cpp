#include "pages/front/front_page.h"

#include <algorithm>

#include "engine/boot/start_option.h"
#include "pages/front/device_screens.h"
#include "pages/input_panel.h"
#include "pages/page_layout.h"
#include "pages/run_state.h"
#include "pages/screen_loan.h"
#include "pages/screen_stack.h"
#include "pages/setup_entry.h"
#include "pages/theme/front_styles.h"
#include "uefi/log.h"
#include "ui/application.h"

namespace pages {
namespace {

enum class Row { Tiles };

struct Tile {
  uint16_t number;  // As stored.
  Str name;
  Picture icon;
  void (*action)();
};

void LaunchShellFromFrontPage() {
  const ScreenLoan loan;
  if (Failed(engine::StartFirmwareVolumeFile(kShellFile))) engine::StartFileFromAnyFileSystem(u"shell.efi");
}

constexpr Tile kTiles[] = {
    {5, Str::SetupTile, Picture::SetupTileIcon, [] { EnterSetupUi(); }},
    {6, Str::ExitTile, Picture::ExitTileIcon, [] { ui::GetApplication().Quit(); }},
    {7, Str::ShellTile, Picture::ShellTileIcon, LaunchShellFromFrontPage},
    {8, Str::BootOrder, Picture::BootOrderTileIcon, ShowBootOrderPopup},
    {9, Str::BbsMenu, Picture::BbsMenuTileIcon, ShowBbsMenu},
};

constexpr PageLayoutEntry kLayout[] = {
    {.kind = WidgetKind::ScrollablePage, .place = kWholeScreen, .style = style::kBackdrop},
    {.kind = WidgetKind::StateImage, .place = {0, 535, 1024, 162}, .style = style::kSurface},
    {.kind = WidgetKind::StateImage, .place = {92, 124, 64, 3}, .style = style::kAccentLine},
    {.kind = WidgetKind::StaticText, .place = {90, 50, 600}, .style = style::kFrontTitle, .text = Str::FrontPageStart},
    {.kind = WidgetKind::StaticText, .place = {90, 705, 844}, .style = style::kMutedBody, .text = Str::FrontPageNotice},
    {.id = Row::Tiles, .kind = WidgetKind::ScrollList, .place = {90, 105, 844, 508}, .style = style::kTileRow},
};

// What follows the tiles' numbers in the variable is ignored.
ui::ItemOrder ReadLayoutOrder() {
  ui::ItemOrder standard;
  for (const Tile& tile : kTiles) standard.push_back(tile.number);
  ui::ItemOrder stored = ReadVariableArray<uint16_t>(kFrontPageLayoutOrder);
  stored.resize(standard.size());
  return std::is_permutation(stored.begin(), stored.end(), standard.begin()) ? stored : standard;
}

struct TileOrder {
  ui::ItemOrder order = ReadLayoutOrder();
  bool edited = false;
};

void OnTilesRearranged(const ui::WidgetEvent& event) {
  const ui::ItemOrder& order = *std::get_if<ui::ItemOrder>(&event.value);
  if (order != RunState<TileOrder>().order) RunState<TileOrder>() = {order, true};
}

PageTree BuildFrontPageTree() {
  const PageTree page = BuildPageTree(kLayout);
  PageItemNode& row = (*page)[Row::Tiles];
  row.ShowValue(ValueKind::Order, [] { return RunState<TileOrder>().order; }).record.onActivate = OnTilesRearranged;
  for (const uint16_t number : RunState<TileOrder>().order) {
    const Tile& tile = kTiles[number - kTiles[0].number];
    AppendItem(row, {.kind = WidgetKind::Button, .style = style::kTile, .text = tile.name, .action = tile.action})
        .Restyle({{Attribute::NormalIcon, tile.icon}});
  }
  return page;
}

}  // namespace

void ShowFrontPage() {
  const PageTree page = BuildFrontPageTree();
  ShowInputPanelWith(*page);
  ShowPageTree(*page);
  Log("front page shown");
}

Status SaveFrontPageLayoutOrder() {
  TileOrder& tiles = RunState<TileOrder>();
  if (tiles.edited) TRY(WriteVariable(kFrontPageLayoutOrder, kPersistentRuntime, ElementBytes(tiles.order)));
  tiles.edited = false;
  return Status::Success;
}

}  // namespace pages
