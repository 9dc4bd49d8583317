#include "forms/expression/map_evaluator.h"

#include "engine/variables/variables.h"
#include "forms/expression/question_operands.h"
#include "forms/tables/form_tables.h"
#include "forms/tables/op_accessors.h"

namespace forms {
namespace {

using Opcode = efi::IfrOpcode;
using Value = ExpressionValue;

class MapEvaluator {
 public:
  explicit MapEvaluator(const ControlRecord& control) : control_(control) {}

  Value Evaluate(IfrOp first) {
    const Value undefined{efi::IfrType::Undefined};
    ExpressionCursor cursor(first);
    while (const IfrOp op = cursor.Take()) {
      if (op.Is(Opcode::Undefined)) return undefined;
      if (Result<Value> result = EvaluateMapOperator(op)) stack_.Push(std::move(*result));
    }
    return stack_.Pop().ValueOr(undefined);
  }

 private:
  Result<Value> EvaluateMapOperator(IfrOp op) {
    switch (op.opcode()) {
      case Opcode::Map:
        return Map(op);
      case Opcode::Get:
        return Get(op.As<efi::IfrStorageAccess>());
      case Opcode::Set:
        return Set(op.As<efi::IfrStorageAccess>());
      case Opcode::This:
        return GetQuestionValueById(control_.questionId, control_.page);
      default:
        return ApplyBasicOperator(op, stack_, control_.handle).value_or(Status::Unsupported);
    }
  }

  // The scope holds pairs of a value to match and its result. With no match, the last value to match is the result.
  Result<Value> Map(IfrOp map) {
    const Value input = TRY(stack_.Pop());
    Result<Value> match = Status::NotFound;
    bool isResult = false;
    for (IfrOp op : map.Children()) {
      if (!isResult) {
        match = EvaluateMapOperator(op);
      } else if (match && CompareValues(input, *match, control_.handle).ValueOr(1) == 0) {
        return EvaluateMapOperator(op);
      }
      isResult = !isResult;
    }
    return match;
  }

  Result<Value> Get(efi::IfrStorageAccess access) const {
    Value value{access.type};
    TRY(engine::GetVariableValue(TRY(VariableOf(access)), access.varOffsetOrName, StoredPart(value, access.type)));
    return value;
  }

  Result<Value> Set(efi::IfrStorageAccess access) {
    Value value = TRY(stack_.Pop());
    const Result<VariableIndex> variable = VariableOf(access);
    if (variable && value.hasValue()) {
      engine::SetVariableValue(*variable, access.varOffsetOrName, StoredPart(value, access.type));
    }
    return value;
  }

  Result<VariableIndex> VariableOf(efi::IfrStorageAccess access) const {
    const std::optional<VariableIndex> variable = FindVariableByVarStoreId(access.varStoreId, control_);
    if (!variable) return Status::NotFound;
    return *variable;
  }

  static MutableByteSpan StoredPart(Value& value, efi::IfrType type) {
    return MutableBytesOf(value.number).first(std::min(GetIfrTypeWidth(type), sizeof(value.number)));
  }

  const ControlRecord& control_;
  OperandStack stack_;
};

}  // namespace

ExpressionValue EvaluateMapCondition(IfrOp first, const ControlRecord& control) {
  return MapEvaluator(control).Evaluate(first);
}

void RunMapExpressions(const ControlRecord& control) {
  for (IfrOp op : control.op.Scope()) {
    if (op.Is(Opcode::Read)) {
      const Value value = EvaluateMapCondition(op.Next(), control);
      if (value.hasValue()) SetQuestionValueById(control.questionId, control.page, value);
    } else if (op.Is(Opcode::Write)) {
      EvaluateMapCondition(op.Next(), control);
    } else if (op.Is(Opcode::Default) && op.Next().Is(Opcode::Value)) {
      EvaluateMapCondition(op.Next().Next(), control);
    }
  }
}

}  // namespace forms
