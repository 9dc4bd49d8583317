#include "pages/favorites/tree_map_page.h"

#include "forms/tables/form_tables.h"
#include "pages/advanced/advanced_mode.h"
#include "pages/advanced/page_navigation.h"
#include "pages/advanced/page_path.h"
#include "pages/advanced/question.h"
#include "pages/board_pages.h"
#include "pages/favorites/favorite_list.h"
#include "pages/favorites/question_tree.h"
#include "pages/page_layout.h"
#include "pages/run_state.h"
#include "pages/screen_stack.h"
#include "pages/theme/tree_map_styles.h"
#include "uefi/log.h"
#include "ui/widgets/vertical_list_container.h"

namespace pages {
namespace {

using forms::ControlRecord;
using forms::PageIndex;

enum class Row {
  PagePanel,
  Pages,
  TreePanel,
  Tree,
  Tools,
  Expand,
  ExpandLabel,
  FavoritesPanel,
  Favorites,
  Buttons,
};

struct PageButton {
  PageIndex page;
  PageItemNode* node;
};

struct TreeMap {
  PageTree root;
  std::vector<PageButton> pageButtons;
};

// Outlasts a run of setup.
struct ExpandState {
  bool expanded = false;
};

TreeMap& State() { return RunState<TreeMap>(); }
PageItemNode& Item(Row row) { return (*State().root)[row]; }

void ScrollToTop(Row list) { Item(list).GetWidget<ui::CVerticalListContainer>()->GetScrollHelper().ScrollTo({}); }

void CloseTreeMapPage() {
  ReturnToCurrentPage();
  if (TakeFavoritesChanged()) FollowFavorites();
}

// The favourites

void GoToQuestion(const ControlRecord& question) {
  CloseTreeMapPage();
  ShowQuestionUnderItsTab(question);
}

void RemoveFocusedFavorite(PageItemNode& row, const ControlRecord& question) {
  const auto& rows = Item(Row::Favorites).GetChildren();
  const size_t position = std::find(rows.begin(), rows.end(), PageTree(&row)) - rows.begin();
  RemoveFavoriteEntry(question);
  row.Remove();
  FocusItem(rows.empty() ? Item(Row::Buttons) : *rows[std::min(position, rows.size() - 1)]);
  Log("favourite removed: {}", GetFormText(question.handle, question.prompt));
}

PageItemNode& AddFavoriteRow(const ControlRecord& question) {
  PageItemNode& row = Item(Row::Favorites).AppendChild(WidgetKind::LabeledValue, style::kFavoriteRow);
  row.SetText(GetFormText(question.handle, question.prompt));
  row.record.onActivate = [&row, question](const ui::WidgetEvent& event) {
    static_cast<ui::RowAction>(event.Number()) == ui::RowAction::Open ? GoToQuestion(question)
                                                                      : RemoveFocusedFavorite(row, question);
  };
  return row;
}

void AddFavoriteRows() {
  for (const ControlRecord* question : GetFavoriteQuestions()) AddFavoriteRow(*question);
}

void RebuildFavoriteRows() {
  Item(Row::Favorites).RemoveChildren();
  AddFavoriteRows();
  Item(Row::Favorites).Refresh();
  ScrollToTop(Row::Favorites);
  RebuildFocusList();
}

void AddToFavorites(const ControlRecord& question) {
  if (!AddFavoriteEntry(question)) return;
  PageItemNode& row = AddFavoriteRow(question);
  row.Refresh();
  row.RegisterFocus();
  ui::DeliverPendingNotifications();
  Item(Row::Favorites)
      .GetWidget<ui::CVerticalListContainer>()
      ->GetScrollHelper()
      .ScrollChildImmediate(*row.GetElement(), 0);
  Log("favourite added: {}", GetFormText(question.handle, question.prompt));
}

void OnDeleteAll() {
  DeleteAllFavorites();
  RebuildFavoriteRows();
}

void OnRecoverDefault() {
  RecoverDefaultFavorites();
  RebuildFavoriteRows();
}

// The tree

void ShowExpandState() {
  const bool expanded = ModuleState<ExpandState>().expanded;
  Item(Row::Expand).Restyle(expanded ? style::kCollapseAllButton : style::kExpandAllButton);
  Item(Row::ExpandLabel).SetText(expanded ? Str::CollapseAll : Str::ExpandAll);
  {
    const ui::LayoutBatch batch;
    Item(Row::Tree).GetElement()->BroadcastEvent(expanded ? ui::UiEvent::ExpandAll : ui::UiEvent::CollapseAll);
  }
  ScrollToTop(Row::Tree);
}

void ToggleExpandAll() {
  bool& expanded = ModuleState<ExpandState>().expanded;
  expanded = !expanded;
  ShowExpandState();
}

void TurnTreePage(ui::KeyAction key) {
  if (ui::CWidget* row = ui::FindLastFocusedWidget(*Item(Row::Tree).GetElement())) row->OnKey(key);
}

void ScrollTreeMapPageUp() { TurnTreePage(ui::KeyAction::PageUp); }
void ScrollTreeMapPageDown() { TurnTreePage(ui::KeyAction::PageDown); }

void ShowTreeMapPage(PageIndex index) {
  const forms::PageRecord& page = *forms::GetPageRecord(index);
  for (const PageButton& button : State().pageButtons) {
    button.node->Restyle(button.page == index ? Style(style::kCurrentPageButton) : style::kPageButton);
  }
  PageItemNode& tree = Item(Row::Tree);
  tree.RemoveChildren();
  if (page.handle) AddTreeMapQuestionRows(tree, page, AddToFavorites);
  tree.Refresh();
  ShowExpandState();
  RebuildFocusList();
  FocusItem(tree);
  Log("tree map shown: {}", GetFormText(page.handle, page.title));
}

void AddPageButtons() {
  const forms::PageRecord* favorites = FindPageRecordById(efi::BoardForm::Favorites);
  for (const forms::PageRecord* page : GetTopLevelPages()) {
    if (page == favorites || page->formSet.guid != efi::kBoardFormSetGuid) continue;
    PageItemNode& button = Item(Row::Pages).AppendChild(WidgetKind::Button, style::kPageButton);
    button.SetText(GetFormText(page->handle, page->title)).OnClick([index = page->index] { ShowTreeMapPage(index); });
    State().pageButtons.push_back({page->index, &button});
  }
}

constexpr PageLayoutEntry ListPanel(Row id, Place place) {
  return {.id = id, .kind = WidgetKind::Page, .place = place, .style = style::kTreeMapPanel};
}

constexpr PageLayoutEntry ListIn(Row panel, Row id, Place place) {
  return {.id = id, .parent = panel, .kind = WidgetKind::VerticalList, .place = place, .style = style::kTreeMapList};
}

constexpr PageLayoutEntry Tool(LayoutId id, int x, Style style, void (*action)()) {
  return {
      .id = id, .parent = Row::Tools, .kind = WidgetKind::Button, .place = {x, 4}, .style = style, .action = action};
}

constexpr PageLayoutEntry Command(int x, Str text, void (*action)()) {
  return {.parent = Row::Buttons,
          .kind = WidgetKind::Button,
          .place = {x, 0, 126, 35},
          .style = style::kButton,
          .text = text,
          .action = action};
}

constexpr PageLayoutEntry kLayout[] = {
    {.kind = WidgetKind::Page, .place = kWholeScreen, .style = style::kTreeMapPage},
    // Covers what the band would leave of the top bar.
    {.kind = WidgetKind::StateImage, .place = {0, 43, 1024, 10}, .style = style::kBackdrop},
    {.kind = WidgetKind::StateImage, .place = kWholeScreen, .style = style::kDimming},
    {.kind = WidgetKind::StateImage, .place = {0, 54, 1024, 649}, .style = style::kDialogBand},
    {.kind = WidgetKind::StateImage, .place = {0, 53, 1024, 1}, .style = style::kAccentLine},
    {.kind = WidgetKind::StaticText, .place = {14, 82, 598}, .style = style::kTitle, .text = Str::TreeMapTitle},
    {.kind = WidgetKind::StaticText, .place = {624, 82, 382}, .style = style::kTitle, .text = Str::FavoritesTitle},

    ListPanel(Row::PagePanel, {15, 108, 127, 550}),
    ListIn(Row::PagePanel, Row::Pages, {2, 2, 123, 546}),
    ListPanel(Row::TreePanel, {143, 108, 469, 516}),
    ListIn(Row::TreePanel, Row::Tree, {5, 2, 459, 512}),

    {.id = Row::Tools, .kind = WidgetKind::Page, .place = {143, 626, 469, 32}, .style = style::kTreeMapTools},
    Tool({}, 9, style::kPageUpButton, ScrollTreeMapPageUp),
    Tool({}, 48, style::kPageDownButton, ScrollTreeMapPageDown),
    Tool(Row::Expand, 90, style::kExpandAllButton, ToggleExpandAll),
    {.id = Row::ExpandLabel,
     .parent = Row::Tools,
     .kind = WidgetKind::StaticText,
     .place = {122, 4, 340, 24},
     .style = style::kTreeMapNote,
     .text = Str::ExpandAll},

    ListPanel(Row::FavoritesPanel, {624, 108, 382, 357}),
    ListIn(Row::FavoritesPanel, Row::Favorites, {5, 2, 372, 353}),
    {.kind = WidgetKind::StateImage, .place = {624, 466, 382, 32}, .style = style::kPanel},
    {.kind = WidgetKind::StateImage, .place = {623, 515, 26, 26}, .picture = Picture::HelpIcon},
    {.kind = WidgetKind::StaticText, .place = {657, 516, 349}, .style = style::kTreeMapHelp, .text = Str::TreeMapHelp},

    {.id = Row::Buttons, .kind = WidgetKind::Page, .place = {623, 624, 384, 35}, .style = style::kTreeMapButtons},
    Command(0, Str::RecoverDefault, OnRecoverDefault),
    Command(129, Str::DeleteAll, OnDeleteAll),
    Command(258, Str::ExitEsc, CloseTreeMapPage),
};

}  // namespace

void OpenTreeMapPage() {
  State() = {.root = BuildPageTree(kLayout), .pageButtons = {}};
  State().root->record.onCancel = CloseTreeMapPage;
  AddPageButtons();
  AddFavoriteRows();
  ShowPopup(*State().root);
  if (const forms::PageRecord* main = FindPageRecordById(efi::BoardForm::Main)) ShowTreeMapPage(main->index);
}

void OnFavoritesKey() {
  if (IsAdvancedModeOnScreen()) OpenTreeMapPage();
}

}  // namespace pages
