// The prompt and the value of a question as plain text, for lists and files.
#pragma once

#include <string>

#include "forms/tables/records.h"
#include "ui/widgets/widget_value.h"

namespace pages {

// How a numeric question shows its value.
struct NumberFormat {
  ui::ValueKind kind;
  ui::NumberBase base;
};
NumberFormat GetNumberFormat(const forms::ControlRecord& control);

// Without the blanks around it.
std::u16string GetTrimmedPrompt(const forms::ControlRecord& control);

// True for one-of, check box, numeric and string questions.
bool HasValueText(const forms::ControlRecord& control);

// Without colour escapes. A value that is none of the options counts as the first.
std::u16string FormatQuestionValue(const forms::ControlRecord& control, ByteSpan value);

}  // namespace pages
