#include "forms/expression/evaluator.h"

#include "forms/expression/question_operands.h"
#include "forms/expression/string_operators.h"
#include "forms/ifr/question_scope.h"
#include "forms/ifr/references.h"
#include "forms/tables/form_tables.h"
#include "forms/tables/op_accessors.h"
#include "uefi/scope.h"

namespace forms {
namespace {

using Opcode = efi::IfrOpcode;
using Value = ExpressionValue;

constexpr uint16_t kIfrVersion = 0x0231;

// Rules may refer to rules, themselves included.
constexpr int kMaxRuleDepth = 8;
constexpr int kMaxRuleReferences = 1000;

Result<uint16_t> IdOf(const Value& value) {
  if (!value.isInteger() || value.number > UINT16_MAX) return Status::NotFound;
  return static_cast<uint16_t>(value.number);
}

class Evaluator {
 public:
  explicit Evaluator(const ControlRecord& control) : control_(control) {}

  Result<Value> Evaluate(IfrOp start) {
    OperandStack stack;
    ExpressionCursor cursor(start.Next());
    // An operator that conditions do not have, such as MAP or GET, ends the expression like a statement.
    while (std::optional<Result<Value>> result = Apply(cursor.Take(), stack)) stack.Push(TRY(std::move(*result)));
    Value value = TRY(stack.Pop());
    if (!stack.empty()) return Status::InvalidParameter;
    return value;
  }

 private:
  std::optional<Result<Value>> Apply(IfrOp op, OperandStack& stack) {
    switch (op.opcode()) {
      case Opcode::EqIdVal:
        return EqualsConstant(op.As<efi::IfrEqIdVal>());
      case Opcode::EqIdId:
        return EqualsQuestion(op.As<efi::IfrEqIdId>());
      case Opcode::EqIdValList:
        return EqualsAnyConstant(op);
      case Opcode::QuestionRef1:
        return Question(op.As<efi::QuestionId>());
      case Opcode::QuestionRef2:
        return QuestionOnPage(control_.page, stack);
      case Opcode::QuestionRef3:
        return QuestionInFormSet(op.As<efi::IfrQuestionRef3>(), stack);
      case Opcode::This:
        return GetOwnQuestionValue(control_);
      case Opcode::RuleRef:
        return Rule(op.As<uint8_t>());
      case Opcode::StringRef1:
        return Value{efi::IfrType::String, op.As<efi::StringId>()};
      case Opcode::StringRef2:
        return StringById(stack);
      case Opcode::Version:
        return Value{efi::IfrType::U16, kIfrVersion};
      case Opcode::Undefined:
        return Value();
      case Opcode::Dup:
        return Duplicate(stack);
      default:
        if (auto result = ApplyBasicOperator(op, stack, control_.handle)) return result;
        return ApplyStringOperator(op, stack, control_.handle);
    }
  }

  Result<Value> Question(efi::QuestionId id) const { return GetQuestionValueById(id, control_.page); }

  uint16_t Constant(uint16_t value) const {
    return value == kListPlaceholder ? control_.listIndex.value_or(value) : value;
  }

  Result<Value> EqualsConstant(efi::IfrEqIdVal operands) const {
    return Value::Boolean(TRY(Question(operands.questionId)).number == Constant(operands.value));
  }

  Result<Value> EqualsQuestion(efi::IfrEqIdId operands) const {
    return Value::Boolean(TRY(Question(operands.left)).number == TRY(Question(operands.right)).number);
  }

  Result<Value> EqualsAnyConstant(IfrOp op) const {
    const auto list = op.As<efi::IfrEqIdValList>();
    const auto value = static_cast<uint16_t>(TRY(Question(list.questionId)).number);
    for (size_t i = 0; i < list.count; ++i) {
      if (value == Constant(op.As<uint16_t>(sizeof(list) + i * sizeof(uint16_t)))) return Value::Boolean(true);
    }
    return Value::Boolean(false);
  }

  static Result<Value> QuestionOnPage(PageIndex page, OperandStack& stack) {
    return GetQuestionValueById(TRY(IdOf(TRY(stack.Pop()))), page);
  }

  Result<Value> QuestionInFormSet(const efi::IfrQuestionRef3& target, OperandStack& stack) const {
    const PageRecord* page = target.formSet == Guid{} ? nullptr : FindFormSetPageByGuid(target.formSet);
    if (!page && target.devicePath != 0) {
      const std::u16string path = TRY(TextOf({efi::IfrType::String, target.devicePath}, control_.handle));
      const std::vector<PageRecord*> formSets = FindFormSetsByDevicePath(path);
      if (formSets.size() > 1) return Status::NoMapping;
      if (!formSets.empty()) page = formSets.front();
    }
    return QuestionOnPage(page ? page->index : control_.page, stack);
  }

  Result<Value> Rule(uint8_t id) {
    const ControlRecord* rule = FindRule(control_.page, id);
    if (!rule) return Status::NotFound;
    if (ruleDepth_ == kMaxRuleDepth || ++ruleReferences_ > kMaxRuleReferences) return Status::InvalidParameter;
    const ScopedValue deeper(ruleDepth_, ruleDepth_ + 1);
    return Evaluate(rule->op);
  }

  Result<Value> StringById(OperandStack& stack) const {
    const Value string{efi::IfrType::String, TRY(IdOf(TRY(stack.Pop())))};
    return TextOf(string, control_.handle) ? string : Value::String(u"");
  }

  static Result<Value> Duplicate(OperandStack& stack) {
    const Value value = TRY(stack.Pop());
    stack.Push(value);
    return value;
  }

  const ControlRecord& control_;
  int ruleDepth_ = 0;
  int ruleReferences_ = 0;
};

// The VALUE op of the DEFAULT for the id, or of the standard DEFAULT where there is none for the id; none where that
// DEFAULT holds a constant.
IfrOp FindDefaultExpression(IfrOp question, uint16_t defaultId) {
  std::optional<IfrOp> standard;
  for (IfrOp op : question.Scope()) {
    if (!op.Is(Opcode::Default)) continue;
    const uint16_t id = op.As<efi::IfrDefault>().defaultId;
    const IfrOp value = op.opensScope() && op.Next().Is(Opcode::Value) ? op.Next() : IfrOp();
    if (id == defaultId) return value;
    if (id == kStandardDefaultId && !standard) standard = value;
  }
  return standard.value_or(IfrOp());
}

}  // namespace

Result<ExpressionValue> EvaluateIfrExpression(const ControlRecord& control, IfrOp start) {
  if (!IsConditionOp(start) && !start.Is(Opcode::Value, Opcode::Rule)) return Value();
  return Evaluator(control).Evaluate(start);
}

std::optional<Bytes> EvaluateDefaultValueExpression(const ControlRecord& control, uint16_t defaultId) {
  const IfrOp expression = FindDefaultExpression(control.op, defaultId);
  if (!expression) return std::nullopt;
  const Value value = EvaluateIfrExpression(control, expression).ValueOr({});
  if (value.isNumeric()) return StoredValue(control.op, BytesOf(value.number));
  const Result<std::u16string> text = TextOf(value, control.handle);
  return text ? StoredValue(control.op, ElementBytes(*text)) : Bytes();
}

}  // namespace forms
