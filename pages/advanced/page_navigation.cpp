#include "pages/advanced/page_navigation.h"

#include <map>

#include "engine/boot/boot_flow.h"
#include "forms/expression/condition_state.h"
#include "forms/ifr/hii_parse.h"
#include "forms/tables/form_tables.h"
#include "pages/advanced/advanced_mode.h"
#include "pages/advanced/form_page.h"
#include "pages/board_pages.h"
#include "pages/dialogs/setup_actions.h"
#include "pages/favorites/favorite_list.h"
#include "pages/item_events.h"
#include "pages/run_state.h"
#include "pages/screen_stack.h"
#include "pages/theme/advanced_styles.h"
#include "pages/working_settings.h"
#include "uefi/log.h"
#include "ui/widgets/page_container.h"

namespace pages {
namespace {

using forms::PageIndex;
using forms::PageRecord;

struct Tab {
  PageIndex page;
  PageIndex shownPage;  // The page itself, or the sub-page that was open when the tab was left.
  PageItemNode* button;
};

struct Navigation {
  std::vector<Tab> tabs;
  std::optional<size_t> currentTab;
  std::optional<FormPage> form;
  PageTree leavingForm;  // It fades while the next one slides in.
  std::map<PageIndex, size_t> rememberedRows;
  std::optional<PageIndex> pageToReopen;
  // While the favourites tab is open, the page that a favourite's link has led to counts as a sub-page of that tab.
  bool inFavorites = false;
  PageIndex favoriteLinkTarget = forms::kNoPage;
};

Navigation& State() { return RunState<Navigation>(); }

enum class Arrival { Link, Return, Tab };

PageRecord* FindShowablePage(PageIndex index) {
  PageRecord* page = forms::GetPageRecord(index);
  return page && page->handle ? page : nullptr;
}

bool IsFavoritesPage(PageIndex index) {
  const PageRecord* favorites = FindPageRecordById(efi::BoardForm::Favorites);
  return favorites && favorites->index == index;
}

const PageRecord* FindParentPage(const PageRecord& page) {
  if (State().inFavorites && page.index == State().favoriteLinkTarget)
    return FindPageRecordById(efi::BoardForm::Favorites);
  return IsTopLevelPage(page) ? nullptr : FindShowablePage(page.parent);
}

// The way from a top-level page to this one. Links may form a cycle, which also ends it.
std::vector<const PageRecord*> GetPagePath(const PageRecord& page) {
  std::vector<const PageRecord*> path{&page};
  while (const PageRecord* parent = FindParentPage(*path.front())) {
    if (std::find(path.begin(), path.end(), parent) != path.end()) break;
    path.insert(path.begin(), parent);
  }
  return path;
}

std::u16string BuildPagePathText(const std::vector<const PageRecord*>& path) {
  std::u16string text;
  for (const PageRecord* page : path) text += (text.empty() ? u"" : u"\\") + GetFormText(page->handle, page->title);
  return text;
}

void SelectTab(PageIndex topLevelPage, PageIndex shownPage) {
  Navigation& state = State();
  for (size_t index = 0; index < state.tabs.size(); ++index) {
    Tab& tab = state.tabs[index];
    if (tab.page != topLevelPage) continue;
    tab.shownPage = shownPage;
    if (state.currentTab != index) {
      if (state.currentTab) state.tabs[*state.currentTab].button->Restyle(style::kTab);
      tab.button->Restyle(style::kCurrentTab);
      state.currentTab = index;
    }
    // Left and Right go on from the tab that had the focus last.
    if (ui::CElement* strip = GetTabStrip().GetElement()) strip->SetLink(tab.button->GetElement());
  }
}

void StopPageSlideIn() {
  Navigation& state = State();
  if (std::exchange(state.leavingForm, nullptr))
    state.form->GetNode().GetWidget<ui::CPageContainer>()->FinishTransition();
}

void StartPageSlideIn(PageItemNode& leaving, PageItemNode& arriving) {
  State().leavingForm = &leaving;
  leaving.GetWidget<ui::CPageContainer>()->StartFadeOut();
  arriving.GetWidget<ui::CPageContainer>()->StartSlideIn();
}

bool AreAnimationsOn() {
  const efi::SetupVariable* setup = WorkingSettings<efi::SetupVariable>();
  return !setup || !setup->animationsOff;
}

void PlaceFocus(FormPage& form, Arrival arrival, std::optional<uint16_t> ordinal) {
  if (!IsAdvancedModeOnScreen()) return;
  RebuildFocusList();
  Navigation& state = State();
  const auto remembered = state.rememberedRows.find(form.GetIndex());
  const bool returns = arrival == Arrival::Return && remembered != state.rememberedRows.end();
  const size_t row = ordinal ? form.FindRow(*ordinal) : returns ? remembered->second : 0;
  if (!form.FocusNear(row) && state.currentTab) FocusItem(*state.tabs[*state.currentTab].button);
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
  const bool slides = previous && previous->GetElement() && !samePage && arrival == Arrival::Tab && AreAnimationsOn();
  if (previous) slides ? previous->Retire() : previous->Remove();

  const auto path = GetPagePath(*page);
  const std::u16string pathText = BuildPagePathText(path);
  state.inFavorites = IsFavoritesPage(path.front()->index);
  forms::Tables().currentPage = index;
  FormPage& form = state.form.emplace(GetPageArea(), index);
  if (path.size() > 1) form.AddBackRow(pathText, LeaveForParent);
  IsFavoritesPage(index) ? BuildFavoritesBody(form, *page) : form.AddControls(*page);
  form.GetNode().Refresh();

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
  const Tab tab = State().tabs[index];
  const PageIndex page = FindShowablePage(tab.shownPage) ? tab.shownPage : tab.page;
  if (State().form && State().form->GetIndex() != page && !MayLeaveSetupPage()) return;
  State().inFavorites = IsFavoritesPage(tab.page);
  OpenPage(page, Arrival::Tab);
}

void BuildTopPageTabs() {
  Navigation& state = State();
  const PageRecord* root = FindPageRecordById(efi::BoardForm::Root);
  forms::Tables().defaultParentPage = root ? root->index : forms::kRootPage;

  const std::vector<PageRecord*> pages = GetTopLevelPages();
  const auto isFor = [](const Tab& tab, const PageRecord* page) { return tab.page == page->index; };
  if (std::equal(state.tabs.begin(), state.tabs.end(), pages.begin(), pages.end(), isFor)) return;

  GetTabStrip().RemoveChildren();
  state.tabs.clear();
  state.currentTab.reset();
  for (const PageRecord* page : pages) {
    PageItemNode& button = GetTabStrip().AppendChild(WidgetKind::Button, style::kTab);
    button.ShowText([page] { return GetFormText(page->handle, page->title); });
    button.OnClick([index = state.tabs.size()] { OnTopTabButton(index); });
    state.tabs.push_back({page->index, page->index, &button});
  }
  GetTabStrip().Refresh();
}

const PageRecord* FindStartPage() {
  if (const PageRecord* requested = FindShowablePage(engine::Flow().startPageIndex)) {
    if (requested->index != forms::kRootPage) return requested;
  }
  const PageRecord* main = forms::CurrentSendFormScope() ? nullptr : FindPageRecordById(efi::BoardForm::Main);
  const auto& tabs = State().tabs;
  return main || tabs.empty() ? main : forms::GetPageRecord(tabs.front().page);
}

}  // namespace

bool IsTopLevelPage(const PageRecord& page) {
  return page.parent == forms::kRootPage || page.parent == forms::Tables().defaultParentPage;
}

std::vector<PageRecord*> GetTopLevelPages() {
  // The board's forms list the other drivers' formsets themselves. Without the board's, each gets a tab.
  const PageRecord* root = FindPageRecordById(efi::BoardForm::Root);
  std::vector<PageRecord*> pages;
  for (PageRecord& page : forms::Tables().pages) {
    if (!page.handle || &page == root || page.index == forms::kRootPage || !IsTopLevelPage(page)) continue;
    if (page.dynamic ? !root : !page.unlisted) pages.push_back(&page);
  }
  return pages;
}

void StartPageNavigation() {
  BuildTopPageTabs();
  if (const PageRecord* page = FindStartPage()) OpenPage(page->index, Arrival::Link);
}

void ShowSetupPage(PageIndex page, std::optional<uint16_t> focusOrdinal) {
  if (State().form && IsFavoritesPage(State().form->GetIndex())) State().favoriteLinkTarget = page;
  OpenPage(page, Arrival::Link, focusOrdinal);
}

bool MayLeaveSetupPage() {
  const PageRecord* page = State().form ? FindShowablePage(State().form->GetIndex()) : nullptr;
  return !page || !forms::CheckInconsistentIfOnPage(*page);
}

void ShowQuestionUnderItsTab(const forms::ControlRecord& question) {
  if (State().form && State().form->GetIndex() != question.page && !MayLeaveSetupPage()) return;
  State().inFavorites = false;
  OpenPage(question.page, Arrival::Link, question.ordinal);
}

void FollowFavorites() {
  for (Tab& tab : State().tabs) {
    if (!IsFavoritesPage(tab.page)) continue;
    tab.shownPage = tab.page;
    if (State().inFavorites) return OpenPage(tab.page, Arrival::Return);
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
  BuildTopPageTabs();
  const PageRecord* page = FindShowablePage(*index);
  if (!page || page == FindPageRecordById(efi::BoardForm::Root)) {
    const Navigation& state = State();
    page = state.currentTab ? FindShowablePage(state.tabs[*state.currentTab].page) : FindStartPage();
  }
  if (page) OpenPage(page->index, Arrival::Return);
}

void GoBackOrAskToQuit() { FindPageToGoBackTo() ? LeaveForParent() : OpenExitWithoutSavingDialog(); }
void NavigateBackOrExit() { FindPageToGoBackTo() ? GoBack() : ReopenSetupPage(); }

void TickRefreshIntervals() {
  if (!IsPeriodicRefreshAllowed() || !State().form) return;
  State().form->Tick();
}

}  // namespace pages
