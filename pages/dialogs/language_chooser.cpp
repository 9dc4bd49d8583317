#include "pages/dialogs/language_chooser.h"

#include "engine/strings/languages.h"
#include "engine/variables/variables.h"
#include "pages/advanced/page_navigation.h"
#include "pages/page_layout.h"
#include "pages/screen_stack.h"
#include "pages/theme/common_styles.h"
#include "uefi/log.h"

namespace pages {
namespace {

enum class Row { Root, List };

constexpr int kGapBelowButton = 3;
constexpr auto kList = style::Extend(style::kPopupList, {{Attribute::CancelOnOutsideClick, true}});

constexpr PageLayoutEntry kLayout[] = {
    {.id = Row::Root, .kind = WidgetKind::Page, .place = kWholeScreen},
    {.id = Row::List, .kind = WidgetKind::ListBox, .place = {.width = 170}, .style = kList},
};

size_t SelectedLanguage() { return engine::GetVariableAs<uint16_t>(engine::kLanguageVariable).ValueOr(0); }

void OnLanguageChosen(const ui::WidgetEvent& event) {
  engine::SetVariableAs(engine::kLanguageVariable, static_cast<uint16_t>(event.Number()));
  const bool changed = FollowLanguageSetting();
  CloseTopPopup();
  if (changed) ReopenSetupPage();
}

void OpenLanguageChooser(const PageItemNode& button) {
  std::vector<std::u16string> names;
  for (const engine::LanguageTableEntry& language : engine::LanguageTable()) names.push_back(language.displayName);

  const PageTree chooser = BuildPageTree(kLayout);
  PageItemNode& list = (*chooser)[Row::List];
  list.SetOptions(std::move(names), SelectedLanguage()).record.onActivate = OnLanguageChosen;
  ShowPopup(*chooser);
  const ui::Rect bounds = button.GetElement()->GetBounds();
  list.GetElement()->SetPosition({bounds.left, bounds.bottom + kGapBelowButton});
  Log("language list shown");
}

}  // namespace

void BindLanguageButton(PageItemNode& button) {
  button.SetText(Str::LanguageButton).OnClick([&button] { OpenLanguageChooser(button); });
}

bool FollowLanguageSetting() {
  const std::string code = AsciiTextOf(std::as_const(engine::WorkingVariables())[engine::kLanguageVariable]);
  if (code.empty() || code == engine::CurrentLanguage()) return false;
  engine::SetCurrentLanguage(code);
  Log("language set: {}", code);
  return true;
}

}  // namespace pages
