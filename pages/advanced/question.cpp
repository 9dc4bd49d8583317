/*
 * Turns a control record into what its row displays: texts, access state, kind, domain and value.
 * Texts come through a cache in the run state, kept per package handle, which asks for strings one
 * by one until a package has had enough of them and then reads it whole. For a one-of, value and
 * domain are built from the same option list, so the value is an index into the domain's texts.
 * Reading that value may also write the question, when its stored number matches no option.
 */
#include "pages/advanced/question.h"

#include <algorithm>
#include <map>

#include "engine/strings/hii_strings.h"
#include "engine/variables/default_sets.h"
#include "forms/expression/condition_state.h"
#include "forms/ifr/control_options.h"
#include "forms/tables/op_accessors.h"
#include "forms/values/option_lists.h"
#include "forms/values/question_values.h"
#include "pages/advanced/question_text.h"
#include "pages/run_state.h"
#include "uefi/byte_reader.h"

namespace pages {
namespace {

using forms::ControlOption;
using forms::ControlType;

// The database walks a package from its start for each string that it is asked for, so past a few hundred texts a page
// reads all the strings of the package at once. Fewer are quicker asked for one by one than the package is exported.
constexpr size_t kTextsAskedSingly = 256;

// The texts that were asked for singly, and once there were enough of those, the whole package's.
struct PackageTexts {
  // Also holds the texts that were asked for singly because the whole table did not have them.
  std::map<efi::StringId, std::u16string> known;
  std::optional<engine::StringTable> whole;
};

struct FormTexts {
  std::map<efi::HiiHandle, PackageTexts> packages;
};

// Gives the position in the list, not the option's value. A value that could not be read matches
// nothing.
std::optional<size_t> FindOption(const std::vector<ControlOption>& options, Result<uint64_t> value) {
  for (size_t index = 0; value && index < options.size(); ++index) {
    if (options[index].value == *value) return index;
  }
  return std::nullopt;
}

// The standard default if that is an option, else the smallest.
size_t ChooseFallbackOption(const forms::ControlRecord& control, const std::vector<ControlOption>& options) {
  // The list must not be empty, or the index returned would lie past its end; GetCurrentOption
  // sees to that. Options valued 5, 2 and 9 without a usable default give index 1.
  if (!control.standardDefault.empty()) {
    const auto standard = FindOption(options, forms::GetQuestionNumber(control, engine::StdDefaultVariables()));
    if (standard) return *standard;
  }
  const auto byValue = [](const ControlOption& a, const ControlOption& b) { return a.value < b.value; };
  return std::min_element(options.begin(), options.end(), byValue) - options.begin();
}

uint64_t GetCurrentOption(const forms::ControlRecord& control) {
  const std::vector<ControlOption> options = forms::GetControlOptionList(control).options;
  // A question that deletes options shows its first entry whatever number is stored, and nothing
  // is written.
  if (options.empty() || DeletesOption(control)) return 0;
  if (const auto current = FindOption(options, forms::GetQuestionNumber(control))) return *current;
  // An order that matches no option shows the first one, but the stored order is left alone. The
  // fallback below would overwrite it.
  if (control.variable == engine::kBootOrderVariable || control.variable == engine::kDriverOrderVariable) return 0;
  const size_t fallback = ChooseFallbackOption(control, options);
  // Writes the option's value, while the index is what the caller gets. From then on the stored
  // number is found in the list.
  forms::SetQuestionBytes(control, BytesOf(options[fallback].value));
  return fallback;
}

// Each text asked for singly costs a walk of the package up to it, so once a package has been asked for enough of them,
// or will be, it is read whole.
void ReadWholeFrom(efi::HiiHandle handle, PackageTexts& package, size_t coming) {
  // With 200 texts known, a form that expects 56 more reaches the 256 and has the package read
  // now. A package that has been read whole is not read again until the texts are forgotten.
  if (!package.whole && package.known.size() + coming >= kTextsAskedSingly)
    package.whole = engine::ReadAllHiiStrings(handle);
}

}  // namespace

void ForgetFormTexts() { RunState<FormTexts>().packages.clear(); }

bool DeletesOption(const forms::ControlRecord& control) {
  return control.variable == engine::kDeleteBootOptionVariable ||
         control.variable == engine::kDeleteDriverOptionVariable;
}

// The count is added to the texts known already, so it may include some of those without harm
// beyond an earlier whole read.
void ExpectFormTexts(efi::HiiHandle handle, size_t count) {
  ReadWholeFrom(handle, RunState<FormTexts>().packages[handle], count);
}

std::u16string GetFormText(efi::HiiHandle handle, efi::StringId id) {
  PackageTexts& package = RunState<FormTexts>().packages[handle];
  if (const auto known = package.known.find(id); known != package.known.end()) return known->second;
  // Nothing is announced as coming, so only the texts known so far count: the 257th different one
  // is what sets off the whole read.
  ReadWholeFrom(handle, package, 0);
  if (package.whole) {
    if (std::optional<std::u16string> text = package.whole->Find(id)) return *std::move(text);
  }
  // Reached before the whole read, or for an id that the table lacks. The answer is kept either
  // way, so the same id is not asked for again.
  return package.known[id] = engine::GetHiiString(handle, id);
}

Question::Question(forms::ControlRecord record) : control(std::move(record)) {
  // Works on the member, as the parameter has been moved from by now.
  if (control.type == ControlType::OneOf && DeletesOption(control)) forms::BuildDeletableOneOfOptions(control);
}

ui::EnableState Question::ComputeItemAccessState() const {
  switch (forms::GetControlConditionState(control)) {
    case forms::ConditionState::Suppressed:
      return ui::EnableState::Hidden;
    case forms::ConditionState::GrayedOut:
      return ui::EnableState::Disabled;
    case forms::ConditionState::Shown:
      // Read-only matters just here: a suppressed question stays hidden even if it is read-only.
      return control.readOnly ? ui::EnableState::Disabled : ui::EnableState::Normal;
    default:
      return ui::EnableState::Normal;
  }
}

ui::ValueKind Question::GetValueKind() const {
  switch (control.type) {
    case ControlType::OneOf:
      return ui::ValueKind::Option;
    case ControlType::Checkbox:
      return ui::ValueKind::Boolean;
    case ControlType::Numeric:
      return GetNumberFormat(control).kind;
    case ControlType::Date:
      return ui::ValueKind::Date;
    case ControlType::Time:
      return ui::ValueKind::Time;
    default:
      return ui::ValueKind::Text;
  }
}

ui::ValueDomainRecord Question::BuildValueDomain() const {
  const uint64_t minimum = forms::GetQuestionMinimum(control.op);
  const uint64_t maximum = forms::GetQuestionMaximum(control.op);
  if (control.type == ControlType::String) return ui::TextLimits{minimum, maximum};
  if (control.type == ControlType::Numeric) {
    return ui::NumberRange{minimum, maximum, forms::GetNumericStep(control.op), GetNumberFormat(control).base};
  }
  if (control.type != ControlType::OneOf) return {};
  // The texts belong to the list's own handle, which is why control.handle is not used for them.
  // They keep the order of the options, on which the index from GetCurrentOption relies.
  const forms::OptionList list = forms::GetControlOptionList(control);
  ui::OptionList domain;
  for (const ControlOption& option : list.options) domain.options.push_back(GetFormText(list.handle, option.text));
  return domain;
}

ui::WidgetValue Question::GetItemDisplayValue() const {
  switch (control.type) {
    case ControlType::Text:
      return GetFormText(control.handle, forms::GetTextValueId(control.op));
    case ControlType::Date:
    case ControlType::Time:
      // A failed read shows a default time here, and zero or an empty text for the types below.
      return forms::GetDateTimeValue(control).ValueOr({});
    case ControlType::OneOf:
      return GetCurrentOption(control);
    case ControlType::Checkbox:
    case ControlType::Numeric:
      return forms::GetQuestionNumber(control).ValueOr(0);
    case ControlType::String:
      return WideTextOf(forms::GetQuestionBytes(control).ValueOr({}));
    default:
      return {};
  }
}

}  // namespace pages
