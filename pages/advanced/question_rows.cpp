#include "pages/advanced/question_rows.h"

#include "forms/tables/op_accessors.h"
#include "pages/advanced/question_edits.h"
#include "pages/advanced/question_refresh.h"
#include "pages/screen_stack.h"
#include "pages/theme/form_styles.h"

namespace pages {
namespace {

using forms::ControlType;

constexpr std::u16string_view kSeparatorText = u":--:";

struct ValueWidget {
  ControlType type;
  WidgetKind kind;
  Style style;
};

// An ordered list has no editor.
constexpr ValueWidget kValueWidgets[] = {
    {ControlType::OneOf, WidgetKind::DropDownList, style::kOneOfValue},
    {ControlType::Checkbox, WidgetKind::CheckBox, style::kCheckBoxValue},
    {ControlType::Numeric, WidgetKind::EditBox, style::kEditValue},
    {ControlType::String, WidgetKind::EditBox, style::kEditValue},
    {ControlType::Date, WidgetKind::DatePicker, style::kDateTimeValue},
    {ControlType::Time, WidgetKind::TimePicker, style::kDateTimeValue},
};

PageItemNode& AddPrompt(PageItemNode& row, WidgetKind kind, Style style, const QuestionPtr& question) {
  return row.AppendChild(kind, style).ShowText([question] { return question->GetPrompt(); });
}

PageItemNode& AddValue(PageItemNode& row, WidgetKind kind, Style style, const QuestionPtr& question) {
  PageItemNode& value = row.AppendChild(kind, style);
  value.record.domain = [question] { return question->BuildValueDomain(); };
  return value.ShowValue(question->GetValueKind(), [question] { return question->GetItemDisplayValue(); });
}

PageItemNode& AddStatementRow(PageItemNode& body, const QuestionPtr& question) {
  PageItemNode& row = body.AppendChild(WidgetKind::Grid, style::kStatementRow);
  const forms::ControlRecord& control = question->control;
  const std::u16string prompt = question->GetPrompt();
  const bool hasValue = control.type == ControlType::Text && forms::GetTextValueId(control.op) != 0;
  if (prompt == kSeparatorText) {
    row.AppendChild(WidgetKind::BackgroundPanel, style::kSeparator);
  } else if (hasValue) {
    AddPrompt(row, WidgetKind::StaticText, style::kStatementPrompt, question);
    AddValue(row, WidgetKind::StaticText, style::kStatementValue, question);
  } else if (prompt.find_first_not_of(u' ') == prompt.npos) {
    row.AppendChild(WidgetKind::StateImage, style::kBlankLine);
  } else {
    AddPrompt(row, WidgetKind::StaticText, control.type == ControlType::Text ? Style(style::kRemark) : style::kSubtitle,
              question);
  }
  return row;
}

PageItemNode& AddButtonRow(PageItemNode& body, const QuestionPtr& question) {
  const bool isLink = question->control.type == ControlType::Reference;
  PageItemNode& row = body.AppendChild(WidgetKind::Grid, isLink ? Style(style::kMarkedRow) : style::kRow);
  if (isLink) row.AppendChild(WidgetKind::StateImage, style::kLinkMarker);
  AddPrompt(row, WidgetKind::Button, style::kPromptButton, question).OnClick([question] {
    ActivateQuestion(*question);
  });
  return row;
}

PageItemNode& AddSettingRow(PageItemNode& body, const QuestionPtr& question) {
  PageItemNode& row = body.AppendChild(WidgetKind::Grid, style::kRow);
  AddPrompt(row, WidgetKind::StaticText, style::kPrompt, question).record.onEvent = [&row](ui::WidgetEvent& event) {
    if (event.code == ui::ItemEvent::TextClicked) FocusItem(row);
  };
  for (const ValueWidget& widget : kValueWidgets) {
    if (widget.type != question->control.type) continue;
    AddValue(row, widget.kind, widget.style, question).record.onActivate = [question](const ui::WidgetEvent& event) {
      CommitQuestionValue(*question, event.value);
    };
  }
  return row;
}

PageItemNode& AddRow(PageItemNode& body, const QuestionPtr& question) {
  switch (question->control.type) {
    case ControlType::TextLine:
    case ControlType::Text:
    case ControlType::Subtitle:
      return AddStatementRow(body, question);
    case ControlType::Reference:
    case ControlType::Password:
    case ControlType::Action:
      return AddButtonRow(body, question);
    default:
      return AddSettingRow(body, question);
  }
}

}  // namespace

PageItemNode& BuildQuestionGroup(PageItemNode& body, const QuestionPtr& question) {
  PageItemNode& row = AddRow(body, question);
  row.record.access = [question] { return question->ComputeItemAccessState(); };
  row.record.onTick = MakePeriodicRefresh(row, question);
  return row;
}

PageItemNode& AddBackRow(PageItemNode& body, std::u16string path, void (*goBack)()) {
  PageItemNode& row = body.AppendChild(WidgetKind::Grid, style::kMarkedRow);
  row.AppendChild(WidgetKind::StateImage, style::kBackMarker);
  row.AppendChild(WidgetKind::Button, style::kBackButton).SetText(std::move(path)).OnClick(goBack);
  return row;
}

}  // namespace pages
