#include "forms/tables/op_accessors.h"

#include <algorithm>

namespace forms {
namespace {

using Opcode = efi::IfrOpcode;

enum class Limit { Minimum, Maximum, Step };

uint64_t NumericLimit(IfrOp op, Limit limit) {
  const size_t width = op.As<efi::IfrNumeric>().width();
  const auto value = op.As<uint64_t>(sizeof(efi::IfrNumeric) + width * static_cast<size_t>(limit));
  return value & (UINT64_MAX >> (64 - 8 * width));
}

// The first comparison with a constant in the condition's own expression.
IfrOp FindConstantComparison(IfrOp condition) {
  for (IfrOp op = condition.Next(); IsExpressionOp(op); op = op.Next()) {
    if (op.Is(Opcode::EqIdVal)) return op;
  }
  return {};
}

}  // namespace

bool IsQuestionOp(IfrOp op) {
  return op.Is(Opcode::OneOf, Opcode::Checkbox, Opcode::Numeric, Opcode::Password, Opcode::Action, Opcode::Ref,
               Opcode::Date, Opcode::Time, Opcode::String, Opcode::OrderedList);
}

bool IsVarStoreOp(IfrOp op) { return op.Is(Opcode::VarStore, Opcode::VarStoreEfi, Opcode::VarStoreNameValue); }

bool IsCheckOp(IfrOp op) { return op.Is(Opcode::InconsistentIf, Opcode::NoSubmitIf); }

bool IsConditionOp(IfrOp op) {
  return op.Is(Opcode::SuppressIf, Opcode::GrayOutIf, Opcode::DisableIf) || IsCheckOp(op);
}

bool IsExpressionOp(IfrOp op) {
  const auto between = [&](Opcode first, Opcode last) { return op.opcode() >= first && op.opcode() <= last; };
  return between(Opcode::EqIdVal, Opcode::Not) || between(Opcode::ToLower, Opcode::Map) ||
         between(Opcode::Match, Opcode::Set) || between(Opcode::Equal, Opcode::Span) ||
         op.Is(Opcode::Version, Opcode::Catenate, Opcode::Security, Opcode::Match2);
}

efi::StringId GetQuestionPromptId(IfrOp op) {
  return IsQuestionOp(op) || op.Is(Opcode::ResetButton) ? op.As<efi::IfrStatement>().prompt : 0;
}

efi::StringId GetQuestionHelpId(IfrOp op) {
  return IsQuestionOp(op) || op.Is(Opcode::ResetButton, Opcode::Text) ? op.As<efi::IfrStatement>().help : 0;
}

efi::StringId GetFormTitleId(IfrOp op) {
  if (op.Is(Opcode::Form)) return op.As<efi::IfrForm>().title;
  if (op.Is(Opcode::Subtitle)) return op.As<efi::IfrStatement>().prompt;
  return op.Is(Opcode::FormSet) ? op.As<efi::IfrFormSet>().title : 0;
}

uint16_t GetQuestionVarOffset(IfrOp op, const VariableRecord& variable) {
  // In a name/value store the field is the question's name, and the value is a variable of its own.
  if (!IsQuestionOp(op) || variable.kind == VariableKind::NameValue) return 0;
  return op.As<efi::IfrQuestion>().varOffsetOrName;
}

efi::StringId GetTextValueId(IfrOp op) { return op.Is(Opcode::Text) ? op.As<efi::IfrText>().text : 0; }

uint64_t GetQuestionMinimum(IfrOp op) {
  if (op.Is(Opcode::Numeric)) return NumericLimit(op, Limit::Minimum);
  if (op.Is(Opcode::Password)) return op.As<efi::IfrPassword>().minimumLength;
  return op.Is(Opcode::String) ? op.As<efi::IfrString>().minimumLength : 0;
}

uint64_t GetQuestionMaximum(IfrOp op) {
  if (op.Is(Opcode::Numeric)) return NumericLimit(op, Limit::Maximum);
  if (op.Is(Opcode::Password)) return op.As<efi::IfrPassword>().maximumLength;
  return op.Is(Opcode::String) ? op.As<efi::IfrString>().maximumLength : 0;
}

uint64_t GetNumericStep(IfrOp op) { return op.Is(Opcode::Numeric) ? NumericLimit(op, Limit::Step) : 0; }

size_t GetQuestionStorageWidth(IfrOp op) {
  switch (op.opcode()) {
    case Opcode::OneOf:
    case Opcode::Numeric:
      return op.As<efi::IfrNumeric>().width();
    case Opcode::Checkbox:
      return GetIfrTypeWidth(efi::IfrType::Boolean);
    case Opcode::Password:
    case Opcode::String:
      return GetQuestionMaximum(op) * sizeof(char16_t);
    case Opcode::Date:
      return sizeof(efi::HiiDate);
    case Opcode::Time:
      return sizeof(efi::HiiTime);
    case Opcode::OrderedList:
      return op.As<efi::IfrOrderedList>().maxContainers * GetIfrTypeWidth(GetOrderedListElementType(op));
    default:
      return 0;
  }
}

size_t GetControlStorageWidth(const ControlRecord& control) {
  return control.type == ControlType::Text ? sizeof(efi::StringId) : GetQuestionStorageWidth(control.op);
}

size_t GetIfrTypeWidth(efi::IfrType type) {
  switch (type) {
    case efi::IfrType::U8:
    case efi::IfrType::Boolean:
      return sizeof(uint8_t);
    case efi::IfrType::U16:
    case efi::IfrType::String:
      return sizeof(uint16_t);
    case efi::IfrType::U32:
      return sizeof(uint32_t);
    case efi::IfrType::U64:
      return sizeof(uint64_t);
    case efi::IfrType::Time:
      return sizeof(efi::HiiTime);
    case efi::IfrType::Date:
      return sizeof(efi::HiiDate);
    case efi::IfrType::Ref:
      return sizeof(efi::HiiRef);
    default:
      return 0;
  }
}

efi::IfrType GetOrderedListElementType(IfrOp op) {
  // Suppressed options count too: the layout of the stored list cannot depend on what is shown.
  const efi::IfrType type = op.Scope().Find(Opcode::OneOfOption).As<efi::IfrOption>().type;
  return type <= efi::IfrType::U64 ? type : efi::IfrType::U8;
}

std::optional<uint16_t> GetEnclosingSuppressIfValue(const ControlRecord& control) {
  const std::vector<IfrOp>& conditions = control.conditions;
  if (conditions.empty() || !conditions.front().Is(Opcode::SuppressIf)) return std::nullopt;

  const auto innermost =
      std::find_if(conditions.rbegin(), conditions.rend(), [](IfrOp op) { return op.Is(Opcode::SuppressIf); });
  const IfrOp comparison = FindConstantComparison(*innermost);
  if (!comparison) return std::nullopt;
  return uint16_t{comparison.As<efi::IfrEqIdVal>().value};
}

}  // namespace forms
