#include "forms/values/question_values.h"

#include <algorithm>

#include "engine/variables/config_strings.h"
#include "engine/variables/default_sets.h"
#include "engine/variables/variables.h"
#include "forms/expression/evaluator.h"
#include "forms/tables/form_tables.h"
#include "forms/tables/op_accessors.h"
#include "forms/values/question_callbacks.h"

namespace forms {
namespace {

using efi::IfrClockStorage;

// A computed default that is applied under this id also becomes the standard one. The manufacturing default of a
// DEFAULT op is another id.
constexpr uint16_t kDefaultIdKeptAsStandard = 1;

constexpr uint8_t kLastMonth = 12;
constexpr uint8_t kLastDay = 31;
constexpr uint8_t kLastHour = 23;
constexpr uint8_t kLastMinute = 59;
constexpr uint8_t kLastSecond = 59;

// The place for a board to overrule which of its password questions are stored encoded.
struct EncodedPasswordRule {
  Guid formSet;
  efi::QuestionId question;
  bool encoded;
};
constexpr std::array<EncodedPasswordRule, 0> kEncodedPasswordRules{};

Bytes FitToQuestion(const ControlRecord& control, ByteSpan value) {
  Bytes fitted(GetQuestionStorageWidth(control.op));
  CopyBytes(fitted, value);
  return fitted;
}

MutableByteSpan QuestionBytesOf(uint64_t& number, const ControlRecord& control) {
  return MutableBytesOf(number).first(std::min(sizeof number, GetQuestionStorageWidth(control.op)));
}

IfrClockStorage ClockStorageOf(const ControlRecord& control) {
  return control.op ? control.op.As<efi::IfrDateOrTime>().storage() : IfrClockStorage::RealTimeClock;
}

bool IsDateOrTime(const ControlRecord& control) {
  return control.type == ControlType::Date || control.type == ControlType::Time;
}

// The question's bytes as its store has them.
Result<Buffer> ReadStoredBytes(const ControlRecord& control, size_t width) {
  const VariableRecord* variable = GetVariableRecord(control.variable);
  if (!variable) return Status::NotFound;
  if (variable->workingCopyOnly || engine::IsDirectEfiVariable(control.variable, *variable)) {
    const Buffer whole = TRY(engine::ReadVariableByIndex(control.variable));
    return Buffer::Copy(TRY(Slice(whole.span(), control.varOffset, width)));
  }
  if (control.varOffset + width > variable->size) return Status::NotFound;
  return engine::ReadVariableByConfigRouting(control.variable, control.varOffset, width);
}

uint8_t FirstInRange(uint8_t last, uint8_t wanted, uint8_t stored, uint8_t fallback) {
  return wanted <= last ? wanted : stored <= last ? stored : fallback;
}

Result<efi::Time> ReadWakeupTime() {
  efi::Boolean enabled = false;
  efi::Boolean pending = false;
  efi::Time time{};
  TRY(RuntimeServices().GetWakeupTime(&enabled, &pending, &time));
  return time;
}

Result<efi::Time> ReadDateTimeVariable(const ControlRecord& control) {
  efi::Time time{};
  if (control.type == ControlType::Date) {
    const auto date = TRY(engine::GetVariableAs<efi::HiiDate>(control.variable, control.varOffset));
    time.year = date.year;
    time.month = date.month;
    time.day = date.day;
  } else {
    const auto clock = TRY(engine::GetVariableAs<efi::HiiTime>(control.variable, control.varOffset));
    time.hour = clock.hour;
    time.minute = clock.minute;
    time.second = clock.second;
  }
  return time;
}

Status WriteDateTimeVariable(const ControlRecord& control, const efi::Time& time) {
  const efi::Time stored = ReadDateTimeVariable(control).ValueOr({});
  if (control.type == ControlType::Date) {
    const efi::HiiDate date{time.year, FirstInRange(kLastMonth, time.month, stored.month, 1),
                            FirstInRange(kLastDay, time.day, stored.day, 1)};
    return SetQuestionBytes(control, BytesOf(date));
  }
  const efi::HiiTime clock{FirstInRange(kLastHour, time.hour, stored.hour, 0),
                           FirstInRange(kLastMinute, time.minute, stored.minute, 0),
                           FirstInRange(kLastSecond, time.second, stored.second, 0)};
  return SetQuestionBytes(control, BytesOf(clock));
}

}  // namespace

Result<Bytes> GetQuestionBytes(const ControlRecord& control) {
  Bytes value(GetQuestionStorageWidth(control.op));
  TRY(engine::GetVariableValue(control.variable, control.varOffset, value));
  return value;
}

Result<uint64_t> GetQuestionNumber(const ControlRecord& control) {
  uint64_t number = 0;
  TRY(engine::GetVariableValue(control.variable, control.varOffset, QuestionBytesOf(number, control)));
  return number;
}

Result<uint64_t> GetQuestionNumber(const ControlRecord& control, engine::VariableSet& set) {
  uint64_t number = 0;
  TRY(set.Read(control.variable, control.varOffset, QuestionBytesOf(number, control)));
  return number;
}

Status SetQuestionBytes(const ControlRecord& control, ByteSpan value) {
  Bytes fitted = FitToQuestion(control, value);
  const Status status = engine::SetVariableValue(control.variable, control.varOffset, fitted);
  Wipe(fitted);
  return status;
}

Status RefreshControlValueFromStorage(const ControlRecord& control) {
  if (IsDateOrTime(control) && ClockStorageOf(control) != IfrClockStorage::Variable) return Status::Success;
  const size_t width = GetQuestionStorageWidth(control.op);
  if (width == 0) return Status::Unsupported;

  const Result<Buffer> stored = ReadStoredBytes(control, width);
  if (!stored) return Status::Success;
  if (!SameBytes(*stored, TRY(GetQuestionBytes(control)))) {
    return engine::WorkingVariables().Write(control.variable, control.varOffset, *stored);
  }
  return control.callback ? InvokeQuestionCallback(control, CallbackReason::Retrieve) : Status::Success;
}

Result<efi::Time> GetDateTimeValue(const ControlRecord& control) {
  switch (ClockStorageOf(control)) {
    case IfrClockStorage::Variable:
      return ReadDateTimeVariable(control);
    case IfrClockStorage::RealTimeClock:
      return CurrentTime();
    case IfrClockStorage::WakeupTimer:
      return ReadWakeupTime();
    default:
      return Status::Unsupported;
  }
}

Status SetDateTimeValue(const ControlRecord& control, const efi::Time& time) {
  switch (ClockStorageOf(control)) {
    case IfrClockStorage::Variable:
      return WriteDateTimeVariable(control, time);
    case IfrClockStorage::RealTimeClock:
      return RuntimeServices().SetTime(&time);
    case IfrClockStorage::WakeupTimer:
      return RuntimeServices().SetWakeupTime(true, &time);
    default:
      return Status::Unsupported;
  }
}

Status ApplyDefaultIdToPage(const ControlRecord& control, uint16_t defaultId) {
  const PageRecord* page = GetPageRecord(control.page);
  if (!page || !page->handle) return Status::Unsupported;

  Status status = Status::Success;
  for (const ControlRecord* question : page->controls) {
    for (const ExtraDefault& extra : question->extraDefaults) {
      if (extra.defaultId == defaultId && !extra.value.empty()) status = SetQuestionBytes(*question, extra.value);
    }
    const std::optional<Bytes> computed =
        question->computedDefault ? EvaluateDefaultValueExpression(*question, defaultId) : std::nullopt;
    if (!computed || computed->empty()) continue;
    status = SetQuestionBytes(*question, *computed);
    if (defaultId == kDefaultIdKeptAsStandard) {
      engine::StdDefaultVariables().Write(question->variable, question->varOffset, FitToQuestion(*question, *computed));
    }
  }
  return status;
}

Result<size_t> FindControlIndexOnPage(PageIndex page, efi::QuestionId id) {
  for (size_t position = 0; const ControlRecord* control = GetPageControl(page, position); ++position) {
    if (IsQuestionOp(control->op) && control->questionId == id) return position;
  }
  return Status::NotFound;
}

bool IsEncodedPasswordControl(const ControlRecord& control) {
  const PageRecord* page = GetPageRecord(control.page);
  for (const EncodedPasswordRule& rule : kEncodedPasswordRules) {
    if (page && page->formSet.guid == rule.formSet && control.questionId == rule.question) return rule.encoded;
  }
  return control.variable == engine::kPasswordVariable || control.variable == engine::kDriveSecurityVariable;
}

}  // namespace forms
