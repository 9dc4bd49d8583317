// A form gives a control a special meaning by putting it under a condition that compares a listed variable with a
// constant. The variable says what kind of action or list it is, and the constant which one.
#pragma once

#include <optional>

#include "forms/tables/records.h"

namespace forms {

inline constexpr uint16_t kNoCompareValue = 0xFFFE;

struct ListedCondition {
  IfrOp comparison;
  VariableIndex variable;
  const ListedVariableRecord* listed;
  uint16_t value;  // kListPlaceholder in the template of a list, and the entry's number in its copies.
};

// The outermost such condition around the control.
std::optional<ListedCondition> FindControlConditionOp(const ControlRecord& control);

// Its constant, or kNoCompareValue for an ordinary control.
uint16_t GetConditionCompareValue(const ControlRecord& control);

}  // namespace forms
