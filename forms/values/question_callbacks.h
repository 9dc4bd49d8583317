// The calls through which a driver sees, checks and changes the values of its questions.
#pragma once

#include <string_view>

#include "forms/tables/records.h"

namespace forms {

enum class CallbackReason {
  Change,  // CHANGING, and CHANGED when the driver agrees.
  Retrieve,
  FormOpen,
  FormClose,
  StandardDefault,
  ManufacturingDefault,
};

// A whole edit: writes the value, cut or padded to the question's width, and asks the driver if it wants to be asked.
// After a refusal the working copy holds the old value again. The reset-required flag is left to the caller.
Status ChangeQuestionValue(const ControlRecord& control, ByteSpan value);

// The steps of an edit, for a caller that writes the working copy itself. What the first two keep is used up by the
// next callback; null only drops it. While the driver is asked, the working copy shows the value that was kept.
void SaveControlValueBeforeChange(const ControlRecord* control);
void StorePendingControlText(const ControlRecord* control, std::u16string_view text);
Status InvokeQuestionCallback(const ControlRecord& control, CallbackReason reason);

void RunFormCallbacksForAllPages(CallbackReason reason);

// Runs an action question again for the refresh timer. Nothing is stored.
Status SendActionQuestionCallback(const ControlRecord& control);

// Routes the configuration string of an action question, if it has one.
Status RouteActionQuestionConfig(const ControlRecord& control);

// Sends CHANGED with a 64-bit value.
Status NotifyQuestionChanged(efi::HiiHandle handle, efi::QuestionId id, uint64_t value);

}  // namespace forms
