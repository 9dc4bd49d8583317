#include "pages/advanced/form_page.h"

#include <algorithm>

#include "pages/advanced/advanced_mode.h"
#include "pages/advanced/list_expansion.h"
#include "pages/advanced/question_rows.h"
#include "pages/screen_stack.h"
#include "pages/theme/form_styles.h"
#include "uefi/log.h"

namespace pages {
namespace {

// Rules, and the checks that a form makes of its values, are controls too but have nothing to show.
bool HasRow(const forms::ControlRecord& control) {
  return control.op && control.type != forms::ControlType::Rule && control.type != forms::ControlType::Placeholder;
}

// The group action of a row: the help of its question shows while the row has the focus, and the page keeps the row's
// position for its return.
void ShowFocusedItemHelp(const ui::WidgetEvent& event, const QuestionPtr& question, size_t position,
                         std::optional<size_t>& lastFocusedRow) {
  if (event.code == ui::ItemEvent::GroupFocusLost) ShowHelp({});
  if (event.code != ui::ItemEvent::GroupFocusGained) return;
  lastFocusedRow = position;
  if (question) ShowHelp(question->GetHelp());
  Log("row focused: {}", question ? question->GetPrompt() : u"back");
}

}  // namespace

FormPage::FormPage(PageItemNode& area, forms::PageIndex index)
    : index_(index),
      node_(&area.AppendChild(WidgetKind::Page, style::kFormPage)),
      body_(node_->AppendChild(WidgetKind::VerticalList, style::kFormBody)) {}

void FormPage::FollowFocus(PageItemNode& row, const QuestionPtr& question) {
  row.record.onEvent = [question, position = questions_.size(), last = lastFocusedRow_](ui::WidgetEvent& event) {
    ShowFocusedItemHelp(event, question, position, *last);
  };
  questions_.push_back(question);
}

void FormPage::AddBackRow(std::u16string path, void (*goBack)()) {
  FollowFocus(pages::AddBackRow(body_, std::move(path), goBack), nullptr);
}

void FormPage::AddQuestion(const QuestionPtr& question) { FollowFocus(BuildQuestionGroup(body_, question), question); }

void FormPage::AddControls(const forms::PageRecord& page) {
  ExpectFormTexts(page.handle, std::count_if(page.controls.begin(), page.controls.end(),
                                             [](const forms::ControlRecord* control) { return HasRow(*control); }));
  for (const forms::ControlRecord* control : page.controls) {
    if (!HasRow(*control)) continue;
    if (!IsListTemplate(*control)) {
      AddQuestion(std::make_shared<Question>(*control));
      continue;
    }
    for (const QuestionPtr& entry : ExpandListControlItems(*control)) AddQuestion(entry);
  }
}

size_t FormPage::FindRow(uint16_t ordinal) const {
  // A statement has the ordinal of the question after it.
  for (size_t row = questions_.size(); row-- > 0;) {
    const QuestionPtr& question = questions_[row];
    if (question && question->control.ordinal == ordinal && question->control.questionId != 0) return row;
  }
  return 0;
}

bool FormPage::FocusNear(size_t row) {
  // A copy, since an edit box that loses the focus commits, and that may replace this page.
  const std::vector<PageTree> rows = body_.GetChildren();
  const auto start = rows.begin() + std::min(row, rows.size());
  const auto focus = [](const PageTree& candidate) { return FocusItem(*candidate); };
  return std::any_of(start, rows.end(), focus) || std::any_of(std::make_reverse_iterator(start), rows.rend(), focus);
}

void FormPage::Tick() {
  // Held, since a driver that is called may ask for another page.
  const PageTree page = node_;
  for (const PageTree& row : body_.GetChildren()) {
    if (page->GetParent() && row->record.onTick) row->record.onTick();
  }
}

}  // namespace pages
