#include "forms/expression/question_operands.h"

#include <algorithm>

#include "engine/variables/variables.h"
#include "forms/tables/form_tables.h"
#include "forms/tables/op_accessors.h"
#include "uefi/byte_reader.h"

namespace forms {
namespace {

bool HasFormSet(PageIndex index) {
  const PageRecord* page = GetPageRecord(index);
  return page && page->handle;
}

size_t OperandWidth(const ControlRecord* question) {
  return question ? std::min(GetQuestionStorageWidth(question->op), sizeof(ExpressionValue::number)) : 0;
}

}  // namespace

Result<ExpressionValue> GetQuestionValueById(efi::QuestionId id, PageIndex page) {
  if (!HasFormSet(page)) return Status::NotFound;
  const ControlRecord* question = FindQuestion(page, id);
  ExpressionValue value = ExpressionValue::Number(0);
  if (const size_t width = OperandWidth(question)) {
    TRY(engine::GetVariableValue(question->variable, question->varOffset, MutableBytesOf(value.number).first(width)));
    if (question->op.Is(efi::IfrOpcode::Checkbox)) value.type = efi::IfrType::Boolean;
  }
  return value;
}

Status SetQuestionValueById(efi::QuestionId id, PageIndex page, const ExpressionValue& value) {
  if (!HasFormSet(page)) return Status::NotFound;
  const ControlRecord* question = FindQuestion(page, id);
  const size_t width = OperandWidth(question);
  if (width == 0) return Status::Success;
  return engine::SetVariableValue(question->variable, question->varOffset, BytesOf(value.number).first(width));
}

Result<ExpressionValue> GetOwnQuestionValue(const ControlRecord& control) {
  const bool isCheck = control.type == ControlType::InconsistentIf || control.type == ControlType::NoSubmitIf;
  const ControlRecord* question = FindQuestion(control.page, control.questionId);
  if (!isCheck || !question || !question->op.Is(efi::IfrOpcode::String)) {
    return GetQuestionValueById(control.questionId, control.page);
  }
  Bytes stored(GetQuestionStorageWidth(question->op));
  TRY(engine::GetVariableValue(question->variable, question->varOffset, stored));
  return ExpressionValue::String(WideTextOf(stored));
}

}  // namespace forms
