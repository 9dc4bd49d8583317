// A machine whose drivers publish hand-written forms, and whose built-in data holds just the root page and the engine's
// variables.
#pragma once

#include "forms/tables/form_tables.h"
#include "forms/tables/setup_data.h"
#include "tests/firmware/fixture.h"
#include "tests/forms/ifr_builder.h"

namespace forms {

class TablesTest : public FirmwareTest {
 protected:
  static constexpr VariableId kValues{u"Values", ifr::kFormSetGuid};
  static constexpr uint16_t kValuesSize = 64;

  TablesTest();

  // To change before the parse.
  static SetupData& BuiltIn() { return ModuleState<SetupData>(); }

  // A formset whose questions are kept in kValues.
  static ifr::Ops FormSetWithValues(const ifr::Ops& forms);

  // Publishes on a new driver handle with a device path of its own, unless one is given.
  efi::HiiHandle Publish(const ifr::Ops& formSet, efi::Handle driver = nullptr);
  static void Update(efi::HiiHandle handle, const ifr::Ops& formSet);
  static void Remove(efi::HiiHandle handle);

  // Parses the database and loads the working copy.
  static void Parse();

  // Publishes the forms over kValues, which starts with `values`, and parses.
  efi::HiiHandle Load(const ifr::Ops& forms, Bytes values = {});

  static PageRecord& Page(efi::FormId formId, const Guid& formSet = ifr::kFormSetGuid);
  static ControlRecord& Control(efi::QuestionId id, efi::FormId formId = 1);

 private:
  uint8_t drivers_ = 0;
};

}  // namespace forms
