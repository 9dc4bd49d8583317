#include "forms/ifr/control_options.h"

#include "engine/strings/hii_strings.h"
#include "forms/expression/condition_state.h"
#include "forms/ifr/condition_scope.h"

namespace forms {
namespace {

ControlOption ReadOption(IfrOp op) {
  const auto header = op.As<efi::IfrOption>();
  const size_t width = header.type <= efi::IfrType::U64 ? GetIfrTypeWidth(header.type) : sizeof(uint8_t);
  ControlOption option{header.text};
  CopyBytes(MutableBytesOf(option.value).first(width), op.Body(sizeof(header)));
  return option;
}

void CollectOneOfOptions(const ControlRecord& control, IfrOp scope, std::vector<IfrOp>& conditions,
                         std::vector<ControlOption>& options) {
  for (IfrOp op : scope.Children()) {
    const ConditionScope condition(conditions, op);
    if (!op.Is(efi::IfrOpcode::OneOfOption)) {
      CollectOneOfOptions(control, op, conditions, options);
    } else if (GetConditionStateAt(control, conditions) != ConditionState::Suppressed) {
      options.push_back(ReadOption(op));
    }
  }
}

}  // namespace

OptionList GetControlOptionList(const ControlRecord& control) {
  if (control.runtimeOptions) return {control.handle, *control.runtimeOptions};
  if (control.op.Is(efi::IfrOpcode::Checkbox)) {
    return {engine::OwnHiiHandle(), {{efi::StringId(Str::Disabled), false}, {efi::StringId(Str::Enabled), true}}};
  }
  OptionList list{control.handle, {}};
  std::vector<IfrOp> conditions;
  CollectOneOfOptions(control, control.op, conditions, list.options);
  return list;
}

}  // namespace forms
