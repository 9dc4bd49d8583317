#include "tests/forms/values_fixture.h"

#include "engine/boot/legacy_groups.h"
#include "engine/post/boot_console.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "engine/variables/default_sets.h"
#include "forms/ifr/hii_parse.h"
#include "forms/values/question_callbacks.h"
#include "resources/strings/package_list.h"

namespace forms {

ValuesTest::ValuesTest() {
  firmware.variables.Put(engine::kPlatformLangCodes, BytesOf("en-US;fr-FR;chs"));
  NameEngineVariables();
}

void ValuesTest::NameEngineVariables() {
  const std::pair<VariableIndex, VariableId> names[] = {
      {engine::kLanguageVariable, engine::kPlatformLang}, {engine::kTimeoutVariable, kTimeout},
      {engine::kUserDefaultsVariable, kUserDefaults},     {engine::kPasswordVariable, kPasswords},
      {engine::kBootOrderVariable, kBootOrder},           {engine::kLegacyDevOrderVariable, engine::kLegacyDevOrder},
      {engine::kDriverOrderVariable, kDriverOrder},
  };
  for (const auto& [index, id] : names) BuiltIn().variables[index] = {.guid = id.vendor, .name = id.name};
  ResetTablesToBuiltIn();
  engine::BuildLanguageTable();
  engine::BootConsole().ShowMessageBox = Locate<efi::BootConsoleServices>()->ShowMessageBox;
}

efi::HiiHandle ValuesTest::LoadDriver(const ifr::Ops& forms, Bytes values) {
  driver.buffer = std::move(values);
  const auto size = static_cast<uint16_t>(driver.buffer.size());
  const efi::HiiHandle handle = Publish(ifr::FormSet(ifr::VarStore("Data", size) + forms), driver.handle);
  EnterSetup();
  return handle;
}

void ValuesTest::EnterSetup() {
  ASSERT_EQ(ParseHiiDatabase(), Status::Success);
  RunFormCallbacksForAllPages(CallbackReason::FormOpen);
  ASSERT_EQ(engine::LoadDefaultSets(), Status::Success);
  ASSERT_EQ(engine::LoadWorkingVariables(&engine::StdDefaultVariables()), Status::Success);
  RunFormCallbacksForAllPages(CallbackReason::Retrieve);
}

void ValuesTest::Reboot() {
  const SetupData builtIn = BuiltIn();
  DropModuleStates();
  firmware.variables.DropVolatile();
  engine::RegisterOwnStrings(reinterpret_cast<const efi::PackageListHeader*>(DriverStringPackageList().data()));
  BuiltIn() = builtIn;
  NameEngineVariables();
}

Status ValuesTest::Set(const ControlRecord& control, uint64_t value) {
  return ChangeQuestionValue(control, BytesOf(value));
}

}  // namespace forms
