#include "forms/ifr/form_controls.h"

#include <array>

#include "forms/ifr/condition_scope.h"
#include "forms/ifr/control_pool.h"
#include "forms/ifr/parse_limits.h"
#include "forms/ifr/question_scope.h"
#include "forms/tables/op_accessors.h"
#include "uefi/scope.h"

namespace forms {
namespace {

using Opcode = efi::IfrOpcode;

constexpr struct {
  Opcode opcode;
  ControlType type;
} kControlTypes[] = {
    {Opcode::Ref, ControlType::Reference},
    {Opcode::Text, ControlType::Text},
    {Opcode::Date, ControlType::Date},
    {Opcode::Time, ControlType::Time},
    {Opcode::OneOf, ControlType::OneOf},
    {Opcode::Subtitle, ControlType::Subtitle},
    {Opcode::InconsistentIf, ControlType::InconsistentIf},
    {Opcode::Checkbox, ControlType::Checkbox},
    {Opcode::Numeric, ControlType::Numeric},
    {Opcode::Password, ControlType::Password},
    {Opcode::OrderedList, ControlType::OrderedList},
    {Opcode::String, ControlType::String},
    {Opcode::NoSubmitIf, ControlType::NoSubmitIf},
    {Opcode::Action, ControlType::Action},
    {Opcode::ResetButton, ControlType::ResetButton},
    {Opcode::Rule, ControlType::Rule},
    {Opcode::Locked, ControlType::Placeholder},
    {Opcode::ModalTag, ControlType::Placeholder},
};

// Every op of a form is looked up, so by its opcode.
constexpr uint8_t kNoControl = 0xFF;
constexpr size_t kOpcodeValues = UINT8_MAX + 1;
constexpr auto kControlTypeByOpcode = [] {
  std::array<uint8_t, kOpcodeValues> types{};
  types.fill(kNoControl);
  for (const auto& row : kControlTypes) types[uint8_t(row.opcode)] = uint8_t(row.type);
  return types;
}();

std::optional<ControlType> ControlTypeOf(IfrOp op) {
  const uint8_t type = kControlTypeByOpcode[uint8_t(op.opcode())];
  return type == kNoControl ? std::nullopt : std::optional(ControlType{type});
}

class FormBuilder {
 public:
  FormBuilder(PageRecord& page, std::vector<IfrOp> conditions, const FormPackage::Shared& package,
              VarStoreBindings& varStores)
      : page_(page), package_(package), varStores_(varStores), conditions_(std::move(conditions)) {}

  void AddStatements(IfrOp scope) {
    for (IfrOp op : scope.Children()) {
      const ConditionScope condition(conditions_, op);
      const std::optional<ControlType> type = ControlTypeOf(op);
      if (IsVarStoreOp(op)) {
        varStores_.BindVarStore(op);
      } else if (!type) {
        AddStatements(op);
      } else if (IsCheckOp(op)) {
        AddCheck(*type);
        CountScope(op);
      } else if (op.Is(Opcode::Subtitle, Opcode::Locked, Opcode::ModalTag)) {
        AddHeading(op, *type);
      } else {
        AddControl(op, *type);
      }
    }
  }

 private:
  ControlRecord NewControl(IfrOp op, ControlType type) const {
    ControlRecord control;
    control.handle = page_.handle;
    control.type = type;
    control.ordinal = ordinal_;
    control.readOnly = locked_;
    control.op = op;
    control.conditions = conditions_;
    control.package = package_;
    if (IsQuestionOp(op) || op.Is(Opcode::Text, Opcode::Subtitle, Opcode::ResetButton)) {
      control.prompt = op.As<efi::IfrStatement>().prompt;
      control.help = GetQuestionHelpId(op);
    }
    return control;
  }

  // The scope of these holds further statements of the form, not details of their own.
  void AddHeading(IfrOp op, ControlType type) {
    locked_ |= op.Is(Opcode::Locked);
    page_.modal |= op.Is(Opcode::ModalTag);
    AppendControlRecord(page_, NewControl(op, type));
    if (op.Is(Opcode::Subtitle) && op.Next().Is(Opcode::End)) CountScope(op);
    AddStatements(op);
  }

  void AddControl(IfrOp op, ControlType type) {
    ControlRecord control = NewControl(op, op.Is(Opcode::Checkbox) ? GetCheckboxControlType(op) : type);
    ReadQuestionScope(control);
    if (IsQuestionOp(op)) varStores_.BindQuestion(control);
    if (op.Is(Opcode::Rule)) control.questionId = op.As<uint8_t>();
    control.mapped = page_.mapped && op.Scope().Find(Opcode::Map, Opcode::Read, Opcode::Write);
    lastQuestion_ = IsQuestionOp(op) ? control.questionId : 0;
    AppendControlRecord(page_, std::move(control));

    // A question's checks hold even while the conditions around the question hide it.
    const ScopedValue ownConditionsOnly(conditions_, {});
    AddChecks(op);
    CountScope(op);
  }

  void AddChecks(IfrOp scope) {
    for (IfrOp op : scope.Children()) {
      const ConditionScope condition(conditions_, op);
      if (IsCheckOp(op)) {
        AddCheck(*ControlTypeOf(op));
      } else {
        AddChecks(op);
      }
    }
  }

  void AddCheck(ControlType type) {
    ControlRecord check = NewControl({}, type);
    check.questionId = lastQuestion_;
    AppendControlRecord(page_, std::move(check));
  }

  void CountScope(IfrOp op) {
    for ([[maybe_unused]] IfrOp inner : op.Scope()) ++ordinal_;
  }

  PageRecord& page_;
  const FormPackage::Shared& package_;
  VarStoreBindings& varStores_;
  std::vector<IfrOp> conditions_;
  uint16_t ordinal_ = 0;
  efi::QuestionId lastQuestion_ = 0;
  bool locked_ = false;
};

}  // namespace

void BuildFormControls(PageRecord& page, IfrOp form, std::vector<IfrOp> conditions, const FormPackage::Shared& package,
                       VarStoreBindings& varStores) {
  FormBuilder(page, std::move(conditions), package, varStores).AddStatements(form);
  CheckControlLimit(page.controls.size());
}

}  // namespace forms
