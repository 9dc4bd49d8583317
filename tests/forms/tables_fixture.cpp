#include "tests/forms/tables_fixture.h"

#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "engine/variables/variables.h"
#include "forms/ifr/hii_parse.h"
#include "resources/strings/package_list.h"
#include "uefi/text.h"

namespace forms {
namespace {

constexpr VariableIndex kEngineVariables = 55;
constexpr Guid kEngineVariableGuid = "E0E0E0E0-0000-4000-8000-000000000000"_guid;

const efi::PackageListHeader* HeaderOf(std::span<const uint8_t> list) {
  return reinterpret_cast<const efi::PackageListHeader*>(list.data());
}

}  // namespace

TablesTest::TablesTest() {
  firmware.variables.Put(engine::kPlatformLang, BytesOf("en-US"));
  engine::RegisterOwnStrings(HeaderOf(DriverStringPackageList()));
  engine::BuildLanguageTable();

  std::vector<VariableRecord>& variables = BuiltIn().variables;
  for (VariableIndex index = 0; index < kEngineVariables; ++index) {
    variables.push_back({.guid = kEngineVariableGuid, .name = Widen("Engine" + std::to_string(index))});
  }
  variables[engine::kDynamicPageCountVariable] = {
      .guid = "B63BF800-F267-4F55-9217-E97FB3B69846"_guid, .name = u"DynamicPageCount", .kind = VariableKind::Efi};
  BuiltIn().pages.push_back({.record = {.unlisted = true}});
  ResetTablesToBuiltIn();
}

ifr::Ops TablesTest::FormSetWithValues(const ifr::Ops& forms) {
  return ifr::FormSet(ifr::EfiVarStore("Values", kValuesSize) + forms);
}

efi::HiiHandle TablesTest::Publish(const ifr::Ops& formSet, efi::Handle driver) {
  if (!driver) driver = firmware.handles.AddDevice(DevicePath().AppendNode(efi::PciNode{0, ++drivers_}));
  const efi::HiiHandle handle = firmware.hii.Add(ifr::PackageList(formSet, ifr::kFormSetGuid), driver);
  firmware.hii.PutString(handle, ifr::kFormSetTitle, u"Test formset");
  return handle;
}

void TablesTest::Update(efi::HiiHandle handle, const ifr::Ops& formSet) {
  auto* database = Locate<efi::HiiDatabase>();
  const Bytes list = ifr::PackageList(formSet, ifr::kFormSetGuid);
  ASSERT_EQ(database->UpdatePackageList(database, handle, HeaderOf(list)), Status::Success);
}

void TablesTest::Remove(efi::HiiHandle handle) {
  auto* database = Locate<efi::HiiDatabase>();
  ASSERT_EQ(database->RemovePackageList(database, handle), Status::Success);
}

void TablesTest::Parse() {
  ASSERT_EQ(ParseHiiDatabase(), Status::Success);
  ASSERT_EQ(engine::LoadWorkingVariables(), Status::Success);
}

efi::HiiHandle TablesTest::Load(const ifr::Ops& forms, Bytes values) {
  values.resize(kValuesSize);
  firmware.variables.Put(kValues, values);
  const efi::HiiHandle handle = Publish(FormSetWithValues(forms));
  Parse();
  return handle;
}

PageRecord& TablesTest::Page(efi::FormId formId, const Guid& formSet) {
  PageRecord* page = FindPageByFormSetAndFormId(formSet, formId);
  if (!page) fake::Fault("no page has form id " + std::to_string(formId));
  return *page;
}

ControlRecord& TablesTest::Control(efi::QuestionId id, efi::FormId formId) {
  ControlRecord* control = FindQuestion(Page(formId).index, id);
  if (!control) fake::Fault("no control has question id " + std::to_string(id));
  return *control;
}

}  // namespace forms
