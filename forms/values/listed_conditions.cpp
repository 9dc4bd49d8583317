#include "forms/values/listed_conditions.h"

#include "forms/tables/form_tables.h"
#include "forms/tables/op_accessors.h"

namespace forms {
namespace {

using efi::IfrOpcode;

IfrOp FirstComparison(IfrOp condition) {
  if (!condition.Is(IfrOpcode::SuppressIf, IfrOpcode::GrayOutIf) || !condition.opensScope()) return {};
  for (IfrOp op = condition.Next(); IsExpressionOp(op); op = op.Next()) {
    if (op.Is(IfrOpcode::EqIdVal, IfrOpcode::EqIdValList)) return op;
  }
  return {};
}

// Both kinds of comparison begin with the id of the question.
std::optional<VariableIndex> FindConditionQuestionVariable(const ControlRecord& control, IfrOp comparison) {
  const ControlRecord* question = FindQuestion(control.page, comparison.As<efi::QuestionId>());
  return question ? std::optional(question->variable) : std::nullopt;
}

uint16_t FirstConstant(IfrOp comparison) {
  return comparison.Is(IfrOpcode::EqIdVal) ? comparison.As<efi::IfrEqIdVal>().value
                                           : comparison.As<uint16_t>(sizeof(efi::IfrEqIdValList));
}

}  // namespace

std::optional<ListedCondition> FindControlConditionOp(const ControlRecord& control) {
  for (const IfrOp condition : control.conditions) {
    const IfrOp comparison = FirstComparison(condition);
    const std::optional<VariableIndex> index =
        comparison ? FindConditionQuestionVariable(control, comparison) : std::nullopt;
    const VariableRecord* variable = index ? GetVariableRecord(*index) : nullptr;
    if (const ListedVariableRecord* listed = variable ? FindListedVariable(variable->guid) : nullptr) {
      return ListedCondition{comparison, *index, listed, control.listIndex.value_or(FirstConstant(comparison))};
    }
  }
  return std::nullopt;
}

uint16_t GetConditionCompareValue(const ControlRecord& control) {
  const std::optional<ListedCondition> condition = FindControlConditionOp(control);
  return condition ? condition->value : kNoCompareValue;
}

}  // namespace forms
