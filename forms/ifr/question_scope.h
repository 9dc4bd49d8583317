// Reads what a question's op and scope say about it: its flags, its defaults and how it is refreshed.
#pragma once

#include "forms/tables/records.h"

namespace forms {

// The default ids of the two sets that setup loads.
inline constexpr uint16_t kStandardDefaultId = 0x0000;
inline constexpr uint16_t kManufacturingDefaultId = 0x0020;

// The control has its handle, op and conditions already.
void ReadQuestionScope(ControlRecord& control);

// Checkbox, or TaggedCheckbox when the scope holds the tag.
ControlType GetCheckboxControlType(IfrOp checkbox);

// The bytes that the question stores for a number or a text: as many as fit, padded with zeros.
Bytes StoredValue(IfrOp question, ByteSpan value);

}  // namespace forms
