// A question or statement as one row of a form shows it, and the values that the row's widgets get.
#pragma once

#include <memory>

#include "forms/tables/records.h"
#include "ui/widgets/widget.h"

namespace pages {

// Reading a string from the HII database is slow, so those of the forms are kept until a driver may have changed them.
std::u16string GetFormText(efi::HiiHandle handle, efi::StringId id);
void ForgetFormTexts();
// Before a form asks for the texts of `count` rows: with as many, the package would be read whole anyway.
void ExpectFormTexts(efi::HiiHandle handle, size_t count);

// Holds a copy of the control, so a row stays harmless when its formset goes away under it.
class Question {
 public:
  explicit Question(forms::ControlRecord record);

  std::u16string GetPrompt() const { return label ? *label : GetFormText(control.handle, control.prompt); }
  std::u16string GetHelp() const { return help ? *help : GetFormText(control.handle, control.help); }

  ui::EnableState ComputeItemAccessState() const;
  ui::ValueKind GetValueKind() const;
  ui::ValueDomainRecord BuildValueDomain() const;
  // A one-of whose value is none of its options is given one that is.
  ui::WidgetValue GetItemDisplayValue() const;

  forms::ControlRecord control;
  // The entries of a list have texts of their own in place of the template's.
  std::optional<std::u16string> label;
  std::optional<std::u16string> help;
};

using QuestionPtr = std::shared_ptr<Question>;

// The questions whose options are the boot or driver options to delete.
bool DeletesOption(const forms::ControlRecord& control);

}  // namespace pages
