#include "forms/values/option_lists.h"

#include "engine/boot/legacy_groups.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "engine/variables/variable_index.h"
#include "forms/ifr/control_options.h"
#include "forms/values/runtime_strings.h"

namespace forms {
namespace {

void AddOption(ControlRecord& control, std::u16string_view text, uint64_t value) {
  control.runtimeOptions->push_back({InternString(control.handle, text), value});
}

void AddDisabledOption(ControlRecord& control, const engine::OptionTable& table) {
  AddOption(control, engine::GetHiiString(Str::Disabled), table.disabledMarker);
}

efi::StringId CopyToOwnPackage(efi::HiiHandle handle, efi::StringId id) {
  return InternString(engine::OwnHiiHandle(), engine::GetHiiString(handle, id));
}

}  // namespace

void BuildLanguageOneOfOptions(ControlRecord& control) {
  std::vector<ControlOption>& options = control.runtimeOptions.emplace();
  for (const engine::LanguageTableEntry& language : engine::LanguageTable()) {
    options.push_back({language.nameToken, options.size()});
  }
  control.prompt = CopyToOwnPackage(control.handle, control.prompt);
  control.help = CopyToOwnPackage(control.handle, control.help);
  control.handle = engine::OwnHiiHandle();
}

void BuildBootOptionOneOfOptions(ControlRecord& control) {
  control.runtimeOptions.emplace();
  for (const engine::BootOptionRecord& option : engine::BootOptions().options) {
    if (option.IsHidden()) continue;
    AddOption(control, engine::GetBootOptionName(option).value_or(option.description), option.number);
  }
  AddDisabledOption(control, engine::BootOptions());
}

void BuildDriverOptionOneOfOptions(ControlRecord& control) {
  control.runtimeOptions.emplace();
  for (const engine::BootOptionRecord& option : engine::DriverOptions().options) {
    if (!option.IsHidden()) AddOption(control, option.description, option.number);
  }
  AddDisabledOption(control, engine::DriverOptions());
}

void BuildDeletableOneOfOptions(ControlRecord& control) {
  control.runtimeOptions = GetControlOptionList(control).options;
  const bool ofBoot = control.variable == engine::kDeleteBootOptionVariable;
  for (const engine::BootOptionRecord& option : (ofBoot ? engine::BootOptions() : engine::DriverOptions()).options) {
    if (!option.IsHidden()) AddOption(control, option.description, option.number);
  }
}

void BuildBbsDeviceOneOfOptions(ControlRecord& control) {
  control.runtimeOptions.emplace();
  const std::optional<uint16_t> number = engine::CurrentBbsGroupOption();
  if (const engine::BootOptionRecord* option = number ? engine::FindBootOptionByNumber(*number) : nullptr) {
    control.varOffset += option->groupOffset + engine::LegacyGroup::kHeaderSize;
    for (const engine::BbsDeviceEntry& device : option->devices) AddOption(control, device.name, device.bbsIndex);
  }
  AddDisabledOption(control, engine::BootOptions());
}

}  // namespace forms
