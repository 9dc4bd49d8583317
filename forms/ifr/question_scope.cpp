#include "forms/ifr/question_scope.h"

#include <algorithm>

#include "engine/strings/hii_strings.h"
#include "forms/tables/op_accessors.h"

namespace forms {
namespace {

using Opcode = efi::IfrOpcode;

constexpr Guid kCheckboxTag = "7FDE1BF0-D936-4E50-AEF6-56A16D461CB6"_guid;

constexpr int kRefreshTicksPerSecond = 5;
constexpr uint8_t kEveryRefreshTick = 1;

Bytes Resized(ByteSpan value, size_t width) {
  Bytes resized(width);
  CopyBytes(resized, value);
  return resized;
}

// The bytes to store for a constant; none for a type that has no value. They never reach past the question.
Bytes ReadTypedValue(const ControlRecord& control, efi::IfrType type, ByteSpan value) {
  const size_t questionWidth = GetQuestionStorageWidth(control.op);
  if (type == efi::IfrType::String && control.op.Is(Opcode::String, Opcode::Password)) {
    efi::StringId id = 0;
    CopyBytes(MutableBytesOf(id), value);
    return StoredValue(control.op, ElementBytes(engine::GetHiiString(control.handle, id)));
  }
  const size_t width = type == efi::IfrType::Buffer ? value.size() : GetIfrTypeWidth(type);
  if (width == 0) return {};
  return Resized(Resized(value, width), questionWidth != 0 ? questionWidth : width);
}

// A DEFAULT that opens a scope holds no constant, whatever type it names: its value is the expression in its scope,
// as for a DEFAULT of the type "other".
bool HoldsItsValueInItsScope(IfrOp op, efi::IfrType type) { return type == efi::IfrType::Other || op.opensScope(); }

// A VALUE expression that is one number needs no evaluation.
Bytes ReadConstantExpression(const ControlRecord& control, IfrOp defaultOp) {
  const IfrOp value = defaultOp.Next();
  if (!defaultOp.opensScope() || !value.Is(Opcode::Value)) return {};
  const IfrOp constant = value.Next();
  if (!constant.Is(Opcode::Uint8, Opcode::Uint16, Opcode::Uint32, Opcode::Uint64)) return {};
  if (IsExpressionOp(constant.Next())) return {};
  return ReadTypedValue(control, efi::IfrType::Buffer, constant.Body());
}

void ReadDefault(ControlRecord& control, IfrOp op) {
  const auto header = op.As<efi::IfrDefault>();
  Bytes value;
  if (HoldsItsValueInItsScope(op, header.type)) {
    value = ReadConstantExpression(control, op);
  } else {
    value = ReadTypedValue(control, header.type, op.Body(sizeof(header)));
  }
  if (value.empty()) {
    control.computedDefault = true;
    return;
  }
  if (header.defaultId == kStandardDefaultId) control.standardDefault = value;
  if (header.defaultId == kManufacturingDefaultId) control.manufacturingDefault = value;
  control.extraDefaults.push_back({header.defaultId, std::move(value)});
}

void ReadOptionDefault(ControlRecord& control, IfrOp op) {
  const auto option = op.As<efi::IfrOption>();
  const auto value = [&] { return ReadTypedValue(control, option.type, op.Body(sizeof(option))); };
  if (option.flags & efi::IfrOption::kStandardDefault) control.standardDefault = value();
  if (option.flags & efi::IfrOption::kManufacturingDefault) control.manufacturingDefault = value();
}

void ReadQuestionHeader(ControlRecord& control) {
  const IfrOp op = control.op;
  const auto question = op.As<efi::IfrQuestion>();
  control.questionId = question.id;
  control.readOnly |= (question.flags & efi::IfrQuestion::kReadOnly) != 0;
  control.callback = question.flags & efi::IfrQuestion::kCallback;
  control.resetRequired = question.flags & efi::IfrQuestion::kResetRequired;

  if (op.Is(Opcode::Checkbox)) {
    const uint8_t flags = op.As<efi::IfrCheckbox>().flags;
    if (flags & efi::IfrCheckbox::kStandardDefault) control.standardDefault = {true};
    if (flags & efi::IfrCheckbox::kManufacturingDefault) control.manufacturingDefault = {true};
  } else if (op.Is(Opcode::Date, Opcode::Time)) {
    const bool ticks = op.As<efi::IfrDateOrTime>().storage() == efi::IfrClockStorage::RealTimeClock;
    if (ticks) control.refreshInterval = kRefreshTicksPerSecond;
  } else if (op.Is(Opcode::Action) && GetEnclosingSuppressIfValue(control) == kTimedActionMarker) {
    control.refreshInterval = kEveryRefreshTick;
  }
}

// A question with any default has both; the one that the form leaves out is zero.
void CompleteDefaults(ControlRecord& control) {
  const size_t width = std::max(control.standardDefault.size(), control.manufacturingDefault.size());
  control.standardDefault.resize(width);
  control.manufacturingDefault.resize(width);
}

}  // namespace

void ReadQuestionScope(ControlRecord& control) {
  if (IsQuestionOp(control.op)) ReadQuestionHeader(control);
  for (IfrOp op : control.op.Scope()) {
    switch (op.opcode()) {
      case Opcode::OneOfOption:
        ReadOptionDefault(control, op);
        break;
      case Opcode::Default:
        ReadDefault(control, op);
        break;
      case Opcode::Locked:
        control.readOnly = true;
        break;
      case Opcode::Refresh:
        control.refreshInterval = static_cast<uint8_t>(std::min(op.As<uint8_t>() * kRefreshTicksPerSecond, UINT8_MAX));
        break;
      case Opcode::RefreshId:
        control.refreshedByEvent = true;
        break;
      case Opcode::VarStoreDevice:
        control.devicePath = op.As<efi::StringId>();
        break;
      default:
        break;
    }
  }
  CompleteDefaults(control);
}

ControlType GetCheckboxControlType(IfrOp checkbox) {
  for (IfrOp op : checkbox.Scope()) {
    if (op.Is(Opcode::Guid) && op.As<Guid>() == kCheckboxTag) return ControlType::TaggedCheckbox;
  }
  return ControlType::Checkbox;
}

Bytes StoredValue(IfrOp question, ByteSpan value) { return Resized(value, GetQuestionStorageWidth(question)); }

}  // namespace forms
