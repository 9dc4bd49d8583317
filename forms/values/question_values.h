// The value of a single question: in the working copy, in its store, or in the clock.
#pragma once

#include "engine/variables/variable_set.h"
#include "forms/tables/records.h"

namespace forms {

// The working value, as many bytes as the question takes in its variable.
Result<Bytes> GetQuestionBytes(const ControlRecord& control);

// The value of a one-of, check box or numeric question: the working one, or the one in another set.
Result<uint64_t> GetQuestionNumber(const ControlRecord& control);
Result<uint64_t> GetQuestionNumber(const ControlRecord& control, engine::VariableSet& set);

// Cuts or pads the value to the question's width. The driver is not asked: see ChangeQuestionValue.
Status SetQuestionBytes(const ControlRecord& control, ByteSpan value);

// Takes over a value that has changed in its store. When it has not, a question with a callback asks its driver.
Status RefreshControlValueFromStorage(const ControlRecord& control);

// A date or time question keeps its value in its variable, the clock or the wake-up timer. A field that is out of
// range leaves the one in the variable as it is.
Result<efi::Time> GetDateTimeValue(const ControlRecord& control);
Status SetDateTimeValue(const ControlRecord& control, const efi::Time& time);

// Gives the questions on the control's page their defaults from one default store.
Status ApplyDefaultIdToPage(const ControlRecord& control, uint16_t defaultId);

// The position of a question among the controls of a page.
Result<size_t> FindControlIndexOnPage(PageIndex page, efi::QuestionId id);

// Whether a password is encoded before it is stored.
bool IsEncodedPasswordControl(const ControlRecord& control);

}  // namespace forms
