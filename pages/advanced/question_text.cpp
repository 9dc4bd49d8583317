#include "pages/advanced/question_text.h"

#include <algorithm>
#include <bit>

#include "engine/base/format.h"
#include "engine/base/wide_string.h"
#include "engine/strings/hii_strings.h"
#include "forms/ifr/control_options.h"
#include "forms/tables/op_accessors.h"
#include "uefi/byte_reader.h"

namespace pages {
namespace {

using forms::ControlType;

std::u16string FormatOption(const forms::ControlRecord& control, uint64_t value) {
  const forms::OptionList list = forms::GetControlOptionList(control);
  if (list.options.empty()) return {};
  const auto found = std::find_if(list.options.begin(), list.options.end(),
                                  [&](const forms::ControlOption& option) { return option.value == value; });
  return engine::GetHiiString(list.handle, (found == list.options.end() ? list.options.front() : *found).text);
}

std::u16string FormatNumericValueText(const forms::ControlRecord& control, uint64_t value) {
  const NumberFormat format = GetNumberFormat(control);
  if (format.base == ui::NumberBase::Hexadecimal) return engine::FormatWideString(u"%lx", value);
  return ui::FormatValueAsText(value, format.kind, format.base).value_or(u"");
}

}  // namespace

NumberFormat GetNumberFormat(const forms::ControlRecord& control) {
  const auto base = static_cast<ui::NumberBase>(control.op.As<efi::IfrNumeric>().display());
  const auto smallest = base == ui::NumberBase::SignedDecimal ? ui::ValueKind::Signed8 : ui::ValueKind::Unsigned8;
  const int doublings =
      std::countr_zero(std::clamp<size_t>(forms::GetControlStorageWidth(control), 1, sizeof(uint64_t)));
  return {static_cast<ui::ValueKind>(static_cast<int>(smallest) + doublings), base};
}

std::u16string GetTrimmedPrompt(const forms::ControlRecord& control) {
  std::u16string prompt = engine::GetHiiString(control.handle, control.prompt);
  prompt.erase(prompt.find_last_not_of(u' ') + 1);
  return prompt.erase(0, prompt.find_first_not_of(u' '));
}

bool HasValueText(const forms::ControlRecord& control) {
  return control.type == ControlType::OneOf || control.type == ControlType::Checkbox ||
         control.type == ControlType::Numeric || control.type == ControlType::String;
}

std::u16string FormatQuestionValue(const forms::ControlRecord& control, ByteSpan value) {
  if (control.type == ControlType::String) return engine::StripColorEscapes(WideTextOf(value));
  const uint64_t number = ByteReader(value).Unsigned(value.size()).ValueOr(0);
  if (control.type == ControlType::Numeric) return FormatNumericValueText(control, number);
  return engine::StripColorEscapes(FormatOption(control, number));
}

}  // namespace pages
