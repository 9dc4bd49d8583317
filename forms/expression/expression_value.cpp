#include "forms/expression/expression_value.h"

#include "engine/strings/hii_strings.h"
#include "forms/tables/op_accessors.h"

namespace forms {
namespace {

using Opcode = efi::IfrOpcode;
using Value = ExpressionValue;

constexpr uint64_t kShiftCountMask = 63;

std::optional<Value> ConstantOf(IfrOp op) {
  switch (op.opcode()) {
    case Opcode::Uint8:
      return Value{efi::IfrType::U8, op.As<uint8_t>()};
    case Opcode::Uint16:
      return Value{efi::IfrType::U16, op.As<uint16_t>()};
    case Opcode::Uint32:
      return Value{efi::IfrType::U32, op.As<uint32_t>()};
    case Opcode::Uint64:
      return Value::Number(op.As<uint64_t>());
    case Opcode::Zero:
    case Opcode::One:
      return Value{efi::IfrType::U8, op.Is(Opcode::One)};
    case Opcode::Ones:
      return Value::Number(UINT64_MAX);
    case Opcode::True:
    case Opcode::False:
      return Value::Boolean(op.Is(Opcode::True));
    default:
      return std::nullopt;
  }
}

Result<bool> TruthOf(const Value& value) {
  if (!value.isBoolean()) return Status::InvalidParameter;
  return value.number != 0;
}

Result<uint64_t> NumberOf(const Value& value) {
  if (!value.isNumeric()) return Status::InvalidParameter;
  return value.number;
}

Result<Value> Logic(Opcode opcode, OperandStack& stack) {
  if (opcode == Opcode::Not) return Value::Boolean(!TRY(TruthOf(TRY(stack.Pop()))));
  const auto [leftValue, rightValue] = TRY(stack.Pop<2>());
  const bool left = TRY(TruthOf(leftValue));
  const bool right = TRY(TruthOf(rightValue));
  return Value::Boolean(opcode == Opcode::And ? left && right : left || right);
}

Result<uint64_t> Calculate(Opcode opcode, OperandStack& stack) {
  if (opcode == Opcode::BitwiseNot) return ~TRY(NumberOf(TRY(stack.Pop())));
  const auto [leftValue, rightValue] = TRY(stack.Pop<2>());
  const uint64_t left = TRY(NumberOf(leftValue));
  const uint64_t right = TRY(NumberOf(rightValue));
  const auto factor = static_cast<uint32_t>(right);
  switch (opcode) {
    case Opcode::BitwiseAnd:
      return left & right;
    case Opcode::BitwiseOr:
      return left | right;
    case Opcode::ShiftLeft:
      return left << (right & kShiftCountMask);
    case Opcode::ShiftRight:
      return left >> (right & kShiftCountMask);
    case Opcode::Add:
      return left + right;
    case Opcode::Subtract:
      return left - right;
    case Opcode::Multiply:
      return left * factor;
    default:
      if (factor == 0) return Status::InvalidParameter;
      return opcode == Opcode::Divide ? left / factor : left % factor;
  }
}

Result<Value> Arithmetic(Opcode opcode, OperandStack& stack) { return Value::Number(TRY(Calculate(opcode, stack))); }

Result<Value> Comparison(Opcode opcode, OperandStack& stack, efi::HiiHandle handle) {
  const auto [left, right] = TRY(stack.Pop<2>());
  if (!right.isInteger() && !right.isBoolean() && !right.isString()) return Status::InvalidParameter;
  const int order = TRY(CompareValues(left, right, handle));
  switch (opcode) {
    case Opcode::Equal:
      return Value::Boolean(order == 0);
    case Opcode::NotEqual:
      return Value::Boolean(order != 0);
    case Opcode::GreaterThan:
      return Value::Boolean(order > 0);
    case Opcode::GreaterEqual:
      return Value::Boolean(order >= 0);
    case Opcode::LessThan:
      return Value::Boolean(order < 0);
    default:
      return Value::Boolean(order <= 0);
  }
}

Result<Value> Conditional(OperandStack& stack) {
  const auto [condition, whenFalse, whenTrue] = TRY(stack.Pop<3>());
  return TRY(TruthOf(condition)) ? whenTrue : whenFalse;
}

Result<int> CompareStrings(const Value& left, const Value& right, efi::HiiHandle handle) {
  const auto isNullId = [](const Value& value) { return !value.text && value.number == 0; };
  if (isNullId(left) || isNullId(right)) return Status::InvalidParameter;
  if (left == right) return 0;
  const Result<std::u16string> leftText = TextOf(left, handle);
  const Result<std::u16string> rightText = TextOf(right, handle);
  if (!leftText || !rightText) return Status::InvalidParameter;
  return leftText->compare(*rightText);
}

}  // namespace

Result<ExpressionValue> OperandStack::Pop() {
  if (values_.empty()) return Status::AccessDenied;
  Value value = std::move(values_.back());
  values_.pop_back();
  return value;
}

IfrOp ExpressionCursor::Take() {
  for (; depth_ > 0 && next_.Is(Opcode::End); next_ = next_.Next()) {
    if (--depth_ == 0 && endsWithScope_) return next_ = {};
  }
  const IfrOp op = next_;
  if (!IsExpressionOp(op)) return {};
  next_ = op.Is(Opcode::Map) ? op.NextSibling() : op.Next();
  depth_ += op.opensScope() && !op.Is(Opcode::Map);
  return op;
}

Result<std::u16string> TextOf(const ExpressionValue& value, efi::HiiHandle handle) {
  if (!value.isString()) return Status::Unsupported;
  if (value.text) return *value.text;
  Result<std::u16string> text = engine::FindHiiString(handle, static_cast<efi::StringId>(value.number));
  return text ? std::move(text) : Status::NotFound;
}

Result<int> CompareValues(const ExpressionValue& left, const ExpressionValue& right, efi::HiiHandle handle) {
  if (left.isString() && right.isString()) return CompareStrings(left, right, handle);
  const auto difference = static_cast<int64_t>(TRY(NumberOf(left)) - TRY(NumberOf(right)));
  return (difference > 0) - (difference < 0);
}

std::optional<Result<ExpressionValue>> ApplyBasicOperator(IfrOp op, OperandStack& stack, efi::HiiHandle handle) {
  const Opcode opcode = op.opcode();
  if (std::optional<Value> constant = ConstantOf(op)) return std::move(*constant);
  if (op.Is(Opcode::And, Opcode::Or, Opcode::Not)) return Logic(opcode, stack);
  if (opcode >= Opcode::Equal && opcode <= Opcode::LessEqual) return Comparison(opcode, stack, handle);
  if (opcode >= Opcode::BitwiseAnd && opcode <= Opcode::Modulo) return Arithmetic(opcode, stack);
  if (opcode == Opcode::Conditional) return Conditional(stack);
  return std::nullopt;
}

}  // namespace forms
