#include "pages/advanced/page_navigation.h"

#include <map>

#include "engine/boot/boot_flow.h"
#include "engine/platform/secure_boot_state.h"
#include "forms/expression/condition_state.h"
#include "forms/ifr/hii_parse.h"
#include "forms/tables/form_tables.h"
#include "pages/advanced/advanced_mode.h"
#include "pages/advanced/form_page.h"
#include "pages/advanced/page_path.h"
#include "pages/advanced/page_slide_in.h"
#include "pages/advanced/page_tabs.h"
#include "pages/board_pages.h"
#include "pages/dialogs/setup_actions.h"
#include "pages/favorites/favorite_list.h"
#include "pages/item_events.h"
#include "pages/run_state.h"
#include "pages/screen_stack.h"
#include "uefi/log.h"

namespace pages {
namespace {

using forms::PageIndex;
using forms::PageRecord;

struct Navigation {
  std::optional<FormPage> form;
  std::map<PageIndex, size_t> rememberedRows;
  std::optional<PageIndex> pageToReopen;
};

Navigation& State() { return RunState<Navigation>(); }

enum class Arrival { Link, Return, Tab };

void PlaceFocus(FormPage& form, Arrival arrival, std::optional<uint16_t> ordinal) {
  if (!IsAdvancedModeOnScreen()) return;
  RebuildFocusList();
  Navigation& state = State();
  const auto remembered = state.rememberedRows.find(form.GetIndex());
  const bool returns = arrival == Arrival::Return && remembered != state.rememberedRows.end();
  const size_t row = ordinal ? form.FindRow(*ordinal) : returns ? remembered->second : 0;
  const TopPageTabs& tabs = GetTopPageTabs();
  if (!form.FocusNear(row) && tabs.currentTab) FocusItem(*tabs.tabs[*tabs.currentTab].button);
}

// Without favourites the form shows its own text, which says how to get some.
void BuildFavoritesBody(FormPage& form, const PageRecord& page) {
  const std::vector<const forms::ControlRecord*> favorites = GetFavoriteQuestions();
  for (const forms::ControlRecord* control : favorites) form.AddQuestion(std::make_shared<Question>(*control));
  if (favorites.empty()) form.AddControls(page);
}

void GoBack();
void LeaveForParent();

void OpenPage(PageIndex index, Arrival arrival, std::optional<uint16_t> ordinal = {}) {
  const PageRecord* page = FindShowablePage(index);
  if (!page) return;
  Navigation& state = State();
  StopPageSlideIn();
  ForgetFormTexts();
  ShowHelp({});

  PageTree previous;
  const bool samePage = state.form && state.form->GetIndex() == index;
  if (state.form) {
    if (const auto row = state.form->GetLastFocusedRow()) state.rememberedRows[state.form->GetIndex()] = *row;
    previous = &state.form->GetNode();
  }
  const bool slides =
      previous && previous->GetElement() && !samePage && arrival == Arrival::Tab && IsSetupByte439Clear();
  if (previous) slides ? previous->Retire() : previous->Remove();

  const auto path = GetPagePath(*page);
  const std::u16string pathText = BuildPagePathText(path);
  GetFavoritesPath().inFavorites = IsFavoritesPage(path.front()->index);
  forms::Tables().currentPage = index;
  engine::RereadSecureBootModeVariables();
  FormPage& form = state.form.emplace(GetPageArea(), index);
  if (path.size() > 1) form.AddBackRow(pathText, LeaveForParent);
  IsFavoritesPage(index) ? BuildFavoritesBody(form, *page) : form.AddControls(*page);
  form.GetNode().Refresh();
  // Built from the tables as they are, the page follows every change made to them until now.
  state.pageToReopen.reset();

  SelectTab(path.front()->index, index);
  PlaceFocus(form, samePage ? Arrival::Return : arrival, ordinal);
  if (slides) StartPageSlideIn(*previous, form.GetNode());
  Log("page shown: {}", pathText);
}

std::optional<PageIndex> FindPageToGoBackTo() {
  const PageRecord* page = FindShowablePage(forms::Tables().currentPage);
  if (!page) return std::nullopt;
  const auto path = GetPagePath(*page);
  return path.size() > 1 ? std::optional(path[path.size() - 2]->index) : std::nullopt;
}

void GoBack() {
  if (const auto page = FindPageToGoBackTo()) OpenPage(*page, Arrival::Return);
}

void LeaveForParent() {
  if (MayLeaveSetupPage()) GoBack();
}

void OnTopTabButton(size_t index) {
  const Tab tab = GetTopPageTabs().tabs[index];
  const PageIndex page = FindShowablePage(tab.shownPage) ? tab.shownPage : tab.page;
  if (State().form && State().form->GetIndex() != page && !MayLeaveSetupPage()) return;
  GetFavoritesPath().inFavorites = IsFavoritesPage(tab.page);
  OpenPage(page, Arrival::Tab);
}

const PageRecord* FindStartPage() {
  if (const PageRecord* requested = FindShowablePage(engine::Flow().startPageIndex)) {
    if (requested->index != forms::kRootPage) return requested;
  }
  const PageRecord* main = forms::CurrentSendFormScope() ? nullptr : FindPageRecordById(efi::BoardForm::Main);
  const auto& tabs = GetTopPageTabs().tabs;
  return main || tabs.empty() ? main : forms::GetPageRecord(tabs.front().page);
}

}  // namespace

void StartPageNavigation() {
  BuildTopPageTabs(OnTopTabButton);
  if (const PageRecord* page = FindStartPage()) OpenPage(page->index, Arrival::Link);
}

void ShowSetupPage(PageIndex page, std::optional<uint16_t> focusOrdinal) {
  if (State().form && IsFavoritesPage(State().form->GetIndex())) GetFavoritesPath().favoriteLinkTarget = page;
  OpenPage(page, Arrival::Link, focusOrdinal);
}

bool MayLeaveSetupPage() {
  const PageRecord* page = State().form ? FindShowablePage(State().form->GetIndex()) : nullptr;
  return !page || !forms::CheckInconsistentIfOnPage(*page);
}

void ShowQuestionUnderItsTab(const forms::ControlRecord& question) {
  if (State().form && State().form->GetIndex() != question.page && !MayLeaveSetupPage()) return;
  GetFavoritesPath().inFavorites = false;
  OpenPage(question.page, Arrival::Link, question.ordinal);
}

void FollowFavorites() {
  for (Tab& tab : GetTopPageTabs().tabs) {
    if (!IsFavoritesPage(tab.page)) continue;
    tab.shownPage = tab.page;
    if (GetFavoritesPath().inFavorites) return OpenPage(tab.page, Arrival::Return);
  }
}

void ReopenSetupPage() {
  if (!State().form) return;
  OpenPage(State().form->GetIndex(), Arrival::Return);
  GetTabStrip().Refresh();
}

void NoteFormsChanged(std::optional<PageIndex> replacement) {
  Navigation& state = State();
  if (state.form && (replacement || !state.pageToReopen))
    state.pageToReopen = replacement.value_or(state.form->GetIndex());
}

void FollowFormChanges() {
  const auto index = std::exchange(State().pageToReopen, std::nullopt);
  if (!index) return;
  BuildTopPageTabs(OnTopTabButton);
  const PageRecord* page = FindShowablePage(*index);
  if (!page || page == FindPageRecordById(efi::BoardForm::Root)) {
    const TopPageTabs& tabs = GetTopPageTabs();
    page = tabs.currentTab ? FindShowablePage(tabs.tabs[*tabs.currentTab].page) : FindStartPage();
  }
  if (page) OpenPage(page->index, Arrival::Return);
}

void NavigateBackOrExit(BackRequest request) {
  const bool byUser = request == BackRequest::User;
  if (FindPageToGoBackTo()) {
    byUser ? LeaveForParent() : GoBack();
  } else {
    byUser ? OpenExitWithoutSavingDialog() : ReopenSetupPage();
  }
}

void TickRefreshIntervals() {
  if (!IsPeriodicRefreshAllowed() || !State().form) return;
  State().form->Tick();
}

}  // namespace pages
