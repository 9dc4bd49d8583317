// Reads a question's texts, limits and storage out of its op, so that nothing else has to decode IFR. An op of
// another kind, or none, gives 0.
#pragma once

#include <optional>

#include "forms/tables/records.h"

namespace forms {

// Whether the op begins with a question header.
bool IsQuestionOp(IfrOp op);

bool IsVarStoreOp(IfrOp op);

// INCONSISTENT_IF or NO_SUBMIT_IF.
bool IsCheckOp(IfrOp op);

// SUPPRESS_IF, GRAY_OUT_IF, DISABLE_IF or a check.
bool IsConditionOp(IfrOp op);

// Whether the op is an operand or an operator of an expression.
bool IsExpressionOp(IfrOp op);

// These four give what the form declares, and fill the members of a ControlRecord. Whoever has a control reads those
// members instead: they also cover statements, and the entries of an expanded list.
efi::StringId GetQuestionPromptId(IfrOp op);
efi::StringId GetQuestionHelpId(IfrOp op);
efi::StringId GetFormTitleId(IfrOp op);
uint16_t GetQuestionVarOffset(IfrOp op, const VariableRecord& variable);

// The second string of a TEXT statement, which is shown as its value.
efi::StringId GetTextValueId(IfrOp op);

// The range of a number, or the range of lengths of a string or password.
uint64_t GetQuestionMinimum(IfrOp op);
uint64_t GetQuestionMaximum(IfrOp op);
uint64_t GetNumericStep(IfrOp op);

// The bytes that the question takes in its variable. An ordered list takes all of its containers.
size_t GetQuestionStorageWidth(IfrOp op);
size_t GetControlStorageWidth(const ControlRecord& control);

// The bytes of a value of the type; 0 for a type without a fixed size.
size_t GetIfrTypeWidth(efi::IfrType type);

// The number type of the elements of an ordered list.
efi::IfrType GetOrderedListElementType(IfrOp op);

// The constant that the innermost SUPPRESS_IF around the control compares a question with.
std::optional<uint16_t> GetEnclosingSuppressIfValue(const ControlRecord& control);

// An action question under a SUPPRESS_IF with this constant is run again by the refresh timer.
inline constexpr uint16_t kTimedActionMarker = 11;

}  // namespace forms
