#include "pages/favorites/question_tree.h"

#include <algorithm>

#include "engine/base/contains.h"
#include "forms/tables/form_tables.h"
#include "pages/advanced/question.h"
#include "pages/favorites/favorite_list.h"
#include "pages/theme/tree_map_styles.h"
#include "uefi/platform/board_forms.h"

namespace pages {
namespace {

using efi::BoardForm;
using forms::ControlRecord;
using forms::PageRecord;

// Their questions guard passwords, or mean something only after the link has chosen a drive, driver or group.
constexpr BoardForm kClosedForms[] = {BoardForm::Security,          BoardForm::DriveSecurity, BoardForm::HealthDrivers,
                                      BoardForm::HealthControllers, BoardForm::BbsOrder,      BoardForm::DeleteOption};
// The ids that a board keeps for further forms of that sort.
constexpr efi::FormId kReservedForms[] = {0, 10005, 10028, 10074, 10252};

// A favourite names its form by the id alone, so only the board's forms can have any.
bool OffersQuestions(const PageRecord& page) {
  const auto isThisForm = [&](auto form) { return static_cast<efi::FormId>(form) == page.formId; };
  return page.handle && page.formSet.guid == efi::kBoardFormSetGuid &&
         std::none_of(std::begin(kClosedForms), std::end(kClosedForms), isThisForm) &&
         std::none_of(std::begin(kReservedForms), std::end(kReservedForms), isThisForm);
}

class TreeBuilder {
 public:
  explicit TreeBuilder(QuestionHandler onChosen) : onChosen_(onChosen) {}

  void AddPage(PageItemNode& parent, const PageRecord& page) {
    path_.push_back(&page);
    for (const ControlRecord* control : page.controls) {
      if (CanBeFavorite(*control)) AddQuestion(parent, *control);
    }
    path_.pop_back();
  }

 private:
  void AddQuestion(PageItemNode& parent, const ControlRecord& question) {
    std::u16string prompt = GetFormText(question.handle, question.prompt);
    if (prompt.empty()) return;
    PageItemNode& row = parent.AppendChild(WidgetKind::TreeNode, style::kQuestionNode);
    row.SetText(std::move(prompt)).OnClick([onChosen = onChosen_, question] { onChosen(question); });
    if (const PageRecord* destination = FindSubPage(question)) AddPage(row, *destination);
    if (!row.GetChildren().empty()) row.Restyle({{Attribute::Expandable, true}});
  }

  const PageRecord* FindSubPage(const ControlRecord& link) const {
    if (link.type != forms::ControlType::Reference) return nullptr;
    const PageRecord* page = forms::GetPageRecord(link.destinationPage);
    const bool leadsBack = engine::Contains(path_, page);
    return page && !leadsBack && OffersQuestions(*page) ? page : nullptr;
  }

  QuestionHandler onChosen_;
  std::vector<const PageRecord*> path_;
};

}  // namespace

void AddTreeMapQuestionRows(PageItemNode& list, const PageRecord& page, QuestionHandler onChosen) {
  TreeBuilder(onChosen).AddPage(list, page);
}

}  // namespace pages
