/*
 * Builds the rows of a form, with a statement, button or setting layout chosen by the control's
 * type. Each row's closures share the question, which keeps it alive as long as they are, and they
 * fetch texts, domain and value anew whenever they are called. Input goes the other way, to
 * ActivateQuestion for buttons and to CommitQuestionValue for editors. BuildQuestionGroup finishes
 * each row with its access state and joins the row's two possible timers, so it has to run after
 * the layout has set its own.
 */
#include "pages/advanced/question_rows.h"

#include "forms/tables/form_tables.h"
#include "forms/tables/op_accessors.h"
#include "pages/advanced/question_edits.h"
#include "pages/advanced/question_refresh.h"
#include "pages/board/board_values.h"
#include "pages/screen_stack.h"
#include "pages/theme/form_styles.h"
#include "ui/application.h"

namespace pages {
namespace {

using forms::ControlType;

constexpr std::u16string_view kSeparatorText = u":--:";
// Page ticks between two readings of the board's values.
constexpr unsigned kReadoutTicks = 3;

// Pairs a control type with the editor for its value. AddSettingRow searches the table, and a type
// without an entry gets a row with a prompt alone.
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
  // Set as a function, so the option texts and limits are worked out when asked for and not fixed
  // when the row is built.
  value.record.domain = [question] { return question->BuildValueDomain(); };
  return value.ShowValue(question->GetValueKind(), [question] { return question->GetItemDisplayValue(); });
}

PageItemNode& AddStatementRow(PageItemNode& body, const QuestionPtr& question) {
  PageItemNode& row = body.AppendChild(WidgetKind::Grid, style::kStatementRow);
  const forms::ControlRecord& control = question->control;
  // This copy decides the layout once. If a driver later turns the prompt into a separator or a
  // blank, the row keeps its layout until the form is built again.
  const std::u16string prompt = question->GetPrompt();
  // Just a Text control can have a value, and a text id of zero means that it has none.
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

// Links, passwords, actions and reset buttons share this layout; a link differs by its marker and
// row style. ActivateQuestion tells them apart when the button is pressed.
PageItemNode& AddButtonRow(PageItemNode& body, const QuestionPtr& question) {
  const bool isLink = question->control.type == ControlType::Reference;
  PageItemNode& row = body.AppendChild(WidgetKind::Grid, isLink ? Style(style::kMarkedRow) : style::kRow);
  if (isLink) row.AppendChild(WidgetKind::StateImage, style::kLinkMarker);
  AddPrompt(row, WidgetKind::Button, style::kPromptButton, question).OnClick([question] {
    ActivateQuestion(*question);
  });
  return row;
}

// The tuning pages show what the hardware runs at beside the settings that change it.
std::optional<BoardValueKind> FindBoardValue(const forms::ControlRecord& control) {
  const forms::PageRecord* page = forms::GetPageRecord(control.page);
  const bool onTuningPage = page && (page->formId == static_cast<efi::FormId>(efi::BoardForm::Tuning) ||
                                     page->formId == static_cast<efi::FormId>(efi::BoardForm::MemoryTimings));
  if (!onTuningPage || (control.type != ControlType::OneOf && control.type != ControlType::String)) return std::nullopt;
  // The prompt's string id is the key, not its text, so the match does not depend on the language.
  // It is empty for a prompt that has no board value.
  return IsBoardValueKey(control.prompt);
}

// A voltage gets one readout. A timing gets one for each channel from 0 up to the kind's own
// number, capped at kLastChannel: kind 1 gives the readouts 0 and 1, if the cap allows both.
void AddBoardReadouts(PageItemNode& row, efi::StringId key, BoardValueKind kind) {
  std::vector<BoardValueKind> shown;
  if (kind == BoardValueKind::Voltage) {
    shown = {kind};
  } else {
    for (int channel = 0; channel <= static_cast<int>(std::min(kind, kLastChannel)); ++channel) {
      shown.push_back(static_cast<BoardValueKind>(channel));
    }
  }
  std::vector<PageItemNode*> readouts;
  for (BoardValueKind each : shown) {
    const Style style = each == BoardValueKind::Voltage ? Style(style::kVoltageReadout) : style::kTimingReadout;
    readouts.push_back(&row.AppendChild(WidgetKind::StaticText, style).ShowText([key, each] {
      return FormatBoardValueText(key, each);
    }));
  }
  // With a pointer, the readouts wait while it moves, and those outside the screen are left until they are back.
  row.record.onTick = [readouts, ticks = 0u]() mutable {
    ui::CApplication& application = ui::GetApplication();
    // The count goes up first and runs on while the pointer moves, so readings fall on ticks 3, 6,
    // 9. One that is skipped at tick 6 is not made up at once but waits for tick 9.
    if (++ticks % kReadoutTicks != 0 || application.IsPointerActive()) return;
    for (PageItemNode* readout : readouts) {
      const ui::CElement* element = readout->GetElement();
      // Without a pointer device every readout is refreshed, on screen or not. With one, a readout
      // that has no element yet is skipped too.
      if (!application.GetPointerDevice() || (element && element->IsOnScreen())) readout->Refresh();
    }
  };
}

PageItemNode& AddSettingRow(PageItemNode& body, const QuestionPtr& question) {
  PageItemNode& row = body.AppendChild(WidgetKind::Grid, style::kRow);
  const auto boardValue = FindBoardValue(question->control);
  Style promptStyle = style::kPrompt;
  if (boardValue) {
    promptStyle = *boardValue == BoardValueKind::Voltage ? Style(style::kPromptBesideVoltage)
                                                         : Style(style::kPromptBesideTimings);
  }
  PageItemNode& prompt = AddPrompt(row, WidgetKind::StaticText, promptStyle, question);
  // Added between prompt and value, as the order of the children is the order of the row's cells.
  if (boardValue) AddBoardReadouts(row, question->control.prompt, *boardValue);
  PageItemNode* value = nullptr;
  for (const ValueWidget& widget : kValueWidgets) {
    if (widget.type != question->control.type) continue;
    value = &AddValue(row, widget.kind, widget.style, question);
    // For a one-of, CommitQuestionValue takes the number as an index into the options, in line
    // with the value that the row displays.
    value->record.onActivate = [question](const ui::WidgetEvent& event) {
      CommitQuestionValue(*question, event.value);
    };
  }
  // A double click on the row of a date or time opens its editor, as Enter does.
  const bool opensEditor = question->control.type == ControlType::Date || question->control.type == ControlType::Time;
  // The row and the editor are held by address, so this handler must not outlive them. For types
  // other than date and time the editor is null, and a double click does nothing more.
  prompt.record.onEvent = [&row, editor = opensEditor ? value : nullptr](ui::WidgetEvent& event) {
    if (event.code == ui::ItemEvent::TextClicked) FocusItem(row);
    // The widget is looked up at the time of the click, since the item may have none.
    if (event.code != ui::ItemEvent::TextDoubleClicked || !editor || !editor->GetWidget()) return;
    FocusItem(*editor);
    editor->GetWidget()->Activate();
  };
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
    case ControlType::ResetButton:
      return AddButtonRow(body, question);
    // Also takes the types that have no editor, whose prompt is then shown without a value.
    default:
      return AddSettingRow(body, question);
  }
}

}  // namespace

// The access state is computed anew at each call, so a row can be hidden, greyed out or brought
// back without being rebuilt.
PageItemNode& BuildQuestionGroup(PageItemNode& body, const QuestionPtr& question) {
  PageItemNode& row = AddRow(body, question);
  row.record.access = [question] { return question->ComputeItemAccessState(); };
  // The row may tick for its board readouts already.
  if (auto refresh = MakePeriodicRefresh(row, question)) {
    // Assigning the refresh alone would drop the readouts' timer. The old handler is moved into
    // the new one first, and may be empty, hence the test before it is called.
    row.record.onTick = [readouts = std::move(row.record.onTick), refresh = std::move(refresh)] {
      if (readouts) readouts();
      refresh();
    };
  }
  return row;
}

// Has no question behind it, so the path is a fixed text and the row gets neither an access state
// nor a timer.
PageItemNode& AddBackRow(PageItemNode& body, std::u16string path, void (*goBack)()) {
  PageItemNode& row = body.AppendChild(WidgetKind::Grid, style::kMarkedRow);
  row.AppendChild(WidgetKind::StateImage, style::kBackMarker);
  row.AppendChild(WidgetKind::Button, style::kBackButton).SetText(std::move(path)).OnClick(goBack);
  return row;
}

}  // namespace pages
