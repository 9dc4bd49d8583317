#include "forms/values/question_callbacks.h"

#include <algorithm>

#include "engine/base/wide_string.h"
#include "engine/security/passwords.h"
#include "engine/strings/hii_strings.h"
#include "engine/variables/config_strings.h"
#include "engine/variables/driver_call.h"
#include "engine/variables/variables.h"
#include "forms/tables/form_tables.h"
#include "forms/tables/op_accessors.h"
#include "forms/values/page_actions.h"
#include "forms/values/question_values.h"
#include "forms/values/runtime_strings.h"

namespace forms {
namespace {

using efi::BrowserAction;
using efi::BrowserActionRequest;
using efi::IfrOpcode;
using efi::IfrType;

// Any question may be a password, so no value is freed without being wiped.
class WipedBytes : public Bytes {
 public:
  WipedBytes() = default;
  WipedBytes(Bytes&& bytes) : Bytes(std::move(bytes)) {}
  WipedBytes(WipedBytes&&) = default;
  WipedBytes& operator=(WipedBytes other) {
    swap(other);
    return *this;
  }
  ~WipedBytes() { Wipe(*this); }
};

// What an editor has prepared for the callback of one question.
struct PendingEdit {
  efi::HiiHandle handle = nullptr;
  efi::QuestionId question = 0;
  WipedBytes previous;
  WipedBytes typedText;

  bool IsFor(const ControlRecord& control) const { return handle == control.handle && question == control.questionId; }
};

PendingEdit& PendingEditFor(const ControlRecord& control) {
  auto& edit = ModuleState<PendingEdit>();
  if (!edit.IsFor(control)) edit = {control.handle, control.questionId, {}, {}};
  return edit;
}

// The driver may start another edit before this one is over, so the edit leaves the module's state first.
PendingEdit TakePendingEdit(const ControlRecord& control) { return std::exchange(PendingEditFor(control), {}); }

constexpr BrowserAction ActionFor(CallbackReason reason) {
  switch (reason) {
    case CallbackReason::Change:
      return BrowserAction::Changing;
    case CallbackReason::Retrieve:
      return BrowserAction::Retrieve;
    case CallbackReason::FormOpen:
      return BrowserAction::FormOpen;
    case CallbackReason::FormClose:
      return BrowserAction::FormClose;
    case CallbackReason::StandardDefault:
      return BrowserAction::DefaultStandard;
    case CallbackReason::ManufacturingDefault:
      return BrowserAction::DefaultManufacturing;
  }
  return BrowserAction::Retrieve;
}

// Nothing for a statement, which has no value to send.
std::optional<IfrType> ValueTypeOf(IfrOp op) {
  switch (op.opcode()) {
    case IfrOpcode::OneOf:
    case IfrOpcode::Numeric:
      return op.As<efi::IfrNumeric>().type();
    case IfrOpcode::Checkbox:
      return IfrType::Boolean;
    case IfrOpcode::Password:
    case IfrOpcode::String:
      return IfrType::String;
    case IfrOpcode::Action:
      return IfrType::Other;
    case IfrOpcode::Ref:
      return IfrType::Ref;
    case IfrOpcode::Date:
      return IfrType::Date;
    case IfrOpcode::Time:
      return IfrType::Time;
    case IfrOpcode::OrderedList:
      return IfrType::Buffer;
    default:
      return std::nullopt;
  }
}

// A driver may treat any value as the whole union, and that of an ordered list may be longer still.
struct TypedValue {
  TypedValue(IfrType type, ByteSpan content) : type(type), bytes(std::max(content.size(), sizeof(efi::IfrTypeValue))) {
    CopyBytes(bytes, content);
  }

  efi::IfrTypeValue* raw() { return reinterpret_cast<efi::IfrTypeValue*>(bytes.data()); }

  IfrType type;
  Bytes bytes;
};

struct DriverAnswer {
  Status status;
  BrowserActionRequest request = BrowserActionRequest::None;

  bool DiscardsForm() const {
    return request == BrowserActionRequest::FormDiscard || request == BrowserActionRequest::FormDiscardExit;
  }
  bool KeepsValue() const { return (Succeeded(status) || status == Status::NotFound) && !DiscardsForm(); }
};

DriverAnswer CallDriver(engine::DriverCall call, efi::QuestionId id, BrowserAction action, TypedValue& value) {
  const Result<efi::HiiConfigAccess*> access = engine::FindConfigAccess(call.handle);
  if (!access) return {access.status()};

  const auto scope = engine::EnterDriverCall(call);
  auto request = BrowserActionRequest::None;
  const Status status = (*access)->Callback(*access, action, id, value.type, value.raw(), &request);
  return Failed(status) ? DriverAnswer{status} : DriverAnswer{status, request};
}

DriverAnswer AskAbout(const ControlRecord& control, BrowserAction action, TypedValue& value) {
  return CallDriver({control.handle, control.callbackVariable}, control.questionId, action, value);
}

// What the driver asks for may fail, as a refused commit does, and that is then the answer.
Status CarryOut(DriverAnswer& answer) {
  if (const Status status = DispatchBrowserActionRequest(answer.request); Failed(status)) answer.status = status;
  return answer.status;
}

// A driver that has nothing to say about a step answers that it does not take part in it.
bool Refuses(Status status) { return Failed(status) && status != Status::Unsupported && status != Status::NotFound; }

// Asks the driver, has `store` take what it left in the value, carries out what the driver asks of the form, and
// confirms a change that it has agreed to. The form that a request commits, and the checks that it runs, see the
// accepted value. A driver that refuses the confirmation gets `standing` back into the working copy, as one that
// refuses the change finds it there already.
template <typename Store>
Status Negotiate(const ControlRecord& control, BrowserAction action, TypedValue value, Store store,
                 ByteSpan standing = {}) {
  DriverAnswer answer = AskAbout(control, action, value);
  if (answer.KeepsValue()) TRY(store(value));
  const Status status = CarryOut(answer);
  // A warning is no agreement.
  if (action != BrowserAction::Changing || status != Status::Success || value.type == IfrType::Ref) return status;

  const DriverAnswer confirmation = AskAbout(control, BrowserAction::Changed, value);
  if (Refuses(confirmation.status)) {
    if (!standing.empty()) TRY(SetQuestionBytes(control, standing));
    return confirmation.status;
  }
  return DispatchBrowserActionRequest(confirmation.request);
}

Status StoreText(const ControlRecord& control, std::u16string_view text) {
  if (control.type != ControlType::Password || !IsEncodedPasswordControl(control)) {
    return SetQuestionBytes(control, ElementBytes(text));
  }
  return SetQuestionBytes(control, engine::DuplicateEncodedPassword(text, GetQuestionStorageWidth(control.op)).bytes());
}

// A text travels as a string of the driver's package. `typed` tells a password in the clear from a stored one.
Status NegotiateText(const ControlRecord& control, BrowserAction action, ByteSpan content, bool typed,
                     ByteSpan standing) {
  std::u16string sent = WideTextOf(content);
  std::u16string returned;
  const ScopeExit wipe([&] {
    engine::WipeAndFreeWideString(sent);
    engine::WipeAndFreeWideString(returned);
  });

  const TemporaryString string(control.handle, sent);
  return Negotiate(
      control, action, {IfrType::String, BytesOf(string.id())},
      [&](TypedValue& value) {
        Result<std::u16string> text = engine::FindHiiString(control.handle, value.raw()->string);
        if (text) returned.swap(*text);
        if (text && returned != sent) return StoreText(control, returned);
        return typed ? StoreText(control, sent) : SetQuestionBytes(control, content);
      },
      standing);
}

Status NegotiateValue(const ControlRecord& control, BrowserAction action, IfrType type, const PendingEdit& edit) {
  const bool typed = control.type == ControlType::Password && !edit.typedText.empty();
  const WipedBytes content = typed ? ToBytes(edit.typedText) : TRY(GetQuestionBytes(control));

  // The new value travels in the call, while BrowserCallback shows the old one. That is also what a refusal leaves.
  if (!edit.previous.empty()) TRY(SetQuestionBytes(control, edit.previous));

  if (type == IfrType::String) return NegotiateText(control, action, content, typed, edit.previous);
  return Negotiate(
      control, action, {type, content}, [&](TypedValue& value) { return SetQuestionBytes(control, value.bytes); },
      edit.previous);
}

Status StoreNothing(TypedValue&) { return Status::Success; }

Status Answer(const ControlRecord& control, BrowserAction action, const PendingEdit& edit) {
  const std::optional<IfrType> type = ValueTypeOf(control.op);
  if (!type) return Status::Success;
  if (control.op.Is(IfrOpcode::Ref)) return Negotiate(control, action, {*type, {}}, StoreNothing);
  if (control.op.Is(IfrOpcode::Action)) {
    const efi::StringId configuration = control.op.As<efi::IfrAction>().configuration;
    return Negotiate(control, action, {*type, BytesOf(configuration)}, StoreNothing);
  }
  return NegotiateValue(control, action, *type, edit);
}

// A driver may store settings of its own while it answers, as one does that turns a choice off when the key that it
// needs is deleted. What it changed in its stores follows into the working copy, so that a save does not write the old
// value back over it and the review tells it as stored; the user's other edits stay as they are.
class DriverStores {
 public:
  explicit DriverStores(efi::HiiHandle handle) : handle_(handle) {
    const auto& variables = Tables().variables;
    for (VariableIndex index = 0; index < variables.size(); ++index) {
      const VariableRecord& variable = variables[index];
      if (variable.owner != handle || variable.neverWritten || variable.workingCopyOnly) continue;
      if (Result<Buffer> held = engine::ReadVariableByIndex(index)) before_.emplace_back(index, *std::move(held));
    }
  }

  // The driver's answer may have ended setup, or replaced its forms and their variables.
  void FollowIntoWorkingCopy() const {
    if (!engine::WorkingVariablesLoaded()) return;
    for (const auto& [index, before] : before_) {
      const VariableRecord* variable = GetVariableRecord(index);
      if (!variable || variable->owner != handle_) continue;
      const Result<Buffer> after = engine::ReadVariableByIndex(index);
      if (!after) continue;
      const size_t size = std::min({before.size(), after->size(), engine::WorkingVariables()[index].size()});
      for (size_t offset = 0; offset < size; ++offset) {
        if (before.span()[offset] != after->span()[offset])
          engine::WorkingVariables().Write(index, offset, after->span().subspan(offset, 1));
      }
    }
  }

 private:
  efi::HiiHandle handle_;
  std::vector<std::pair<VariableIndex, Buffer>> before_;
};

}  // namespace

Status ChangeQuestionValue(const ControlRecord& control, ByteSpan value) {
  SaveControlValueBeforeChange(&control);
  if (const Status status = SetQuestionBytes(control, value); Failed(status)) {
    SaveControlValueBeforeChange(nullptr);
    return status;
  }
  return control.callback ? InvokeQuestionCallback(control, CallbackReason::Change) : Status::Success;
}

void SaveControlValueBeforeChange(const ControlRecord* control) {
  ModuleState<PendingEdit>().previous = {};
  if (control && control->callback) PendingEditFor(*control).previous = GetQuestionBytes(*control).ValueOr({});
}

void StorePendingControlText(const ControlRecord* control, std::u16string_view text) {
  ModuleState<PendingEdit>().typedText = {};
  if (!control || !control->callback) return;
  WipedBytes& typed = PendingEditFor(*control).typedText = Bytes(GetQuestionStorageWidth(control->op));
  CopyBytes(typed, ElementBytes(text));
}

Status InvokeQuestionCallback(const ControlRecord& question, CallbackReason reason) {
  // What the driver asks for may close the page that holds the caller's record.
  const ControlRecord control = question;
  const PendingEdit edit = TakePendingEdit(control);
  if (control.handle == engine::OwnHiiHandle()) return Status::Success;

  const BrowserAction action = ActionFor(reason);
  if (reason == CallbackReason::FormOpen) return Negotiate(control, action, {IfrType::Undefined, {}}, StoreNothing);
  if (reason != CallbackReason::Change) return Answer(control, action, edit);
  const DriverStores stores(control.handle);
  const Status status = Answer(control, action, edit);
  stores.FollowIntoWorkingCopy();
  return status;
}

void RunFormCallbacksForAllPages(CallbackReason reason) {
  const auto open = engine::EnterDriverCall();
  ModuleState<PendingEdit>() = {};
  ForEachLiveControl([&](const ControlRecord& control) {
    if (control.callback) InvokeQuestionCallback(control, reason);
  });
}

Status SendActionQuestionCallback(const ControlRecord& control) {
  const efi::StringId prompt = GetQuestionPromptId(control.op);
  TypedValue value(IfrType::Other, BytesOf(prompt));
  DriverAnswer answer = AskAbout(control, BrowserAction::Changing, value);
  return CarryOut(answer);
}

Status RouteActionQuestionConfig(const ControlRecord& control) {
  if (!control.op) return Status::Unsupported;
  const efi::StringId id = control.op.Is(IfrOpcode::Action) ? control.op.As<efi::IfrAction>().configuration : 0;
  const std::u16string configuration = id ? engine::GetHiiString(control.handle, id) : u"";
  if (configuration.empty()) return Status::Success;

  const auto call = engine::EnterDriverCall({control.handle, control.callbackVariable});
  return engine::RouteConfiguration(configuration);
}

Status NotifyQuestionChanged(efi::HiiHandle handle, efi::QuestionId id, uint64_t number) {
  TypedValue value(IfrType::U64, BytesOf(number));
  return CallDriver({handle}, id, BrowserAction::Changed, value).status;
}

}  // namespace forms
