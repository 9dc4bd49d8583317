// The operands of IFR expressions, and the operators that conditions and READ and WRITE expressions have in common.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "forms/tables/records.h"
#include "uefi/status.h"

namespace forms {

struct ExpressionValue {
  efi::IfrType type = efi::IfrType::Other;  // Other stands for no value.
  uint64_t number = 0;                      // For a string of the package, its id.

  // A string that an operator computed. It never gets an id: a package has only 65,535, and cannot give one back.
  std::optional<std::u16string> text{};

  static ExpressionValue Number(uint64_t number) { return {efi::IfrType::U64, number}; }
  static ExpressionValue Boolean(bool truth) { return {efi::IfrType::Boolean, truth}; }
  static ExpressionValue String(std::u16string text) { return {efi::IfrType::String, 0, std::move(text)}; }

  bool hasValue() const { return type <= efi::IfrType::String; }
  bool isInteger() const { return type <= efi::IfrType::U64; }
  bool isNumeric() const { return type <= efi::IfrType::Date; }
  bool isBoolean() const { return type == efi::IfrType::Boolean; }
  bool isString() const { return type == efi::IfrType::String; }

  bool operator==(const ExpressionValue&) const = default;
};

class OperandStack {
 public:
  void Push(ExpressionValue value) { values_.push_back(std::move(value)); }
  bool empty() const { return values_.empty(); }

  // AccessDenied when the stack runs out.
  Result<ExpressionValue> Pop();

  // The operands of an operator, in the order in which they were pushed.
  template <size_t kCount>
  Result<std::array<ExpressionValue, kCount>> Pop() {
    std::array<ExpressionValue, kCount> operands;
    for (size_t i = kCount; i > 0; --i) operands[i - 1] = TRY(Pop());
    return operands;
  }

 private:
  std::vector<ExpressionValue> values_;
};

// The ops of the expression that begins at `first`, without the ENDs of the scopes that it opens. It ends with the
// scope of its first op, or else at the first op that is not part of an expression.
class ExpressionCursor {
 public:
  explicit ExpressionCursor(IfrOp first) : next_(first), endsWithScope_(first.opensScope()) {}

  // None at the end. The scope of a MAP belongs to that op, and is stepped over.
  IfrOp Take();

 private:
  IfrOp next_;
  bool endsWithScope_;
  int depth_ = 0;
};

// The characters of a string value. Unsupported for another type, NotFound for an id without a string.
Result<std::u16string> TextOf(const ExpressionValue& value, efi::HiiHandle handle);

// Negative, zero or positive. Numbers compare by the sign of their wrapping difference.
Result<int> CompareValues(const ExpressionValue& left, const ExpressionValue& right, efi::HiiHandle handle);

// Pops the operands of a constant, logical, arithmetic or comparing op or a CONDITIONAL, and returns its result.
// Nothing for any other op.
std::optional<Result<ExpressionValue>> ApplyBasicOperator(IfrOp op, OperandStack& stack, efi::HiiHandle handle);

}  // namespace forms
