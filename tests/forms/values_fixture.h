// The tables' machine with the engine's real variables, a driver that keeps its own values, and a record of the boxes.
#pragma once

#include "engine/variables/variables.h"
#include "tests/forms/form_driver.h"
#include "tests/forms/recorded_boxes.h"
#include "tests/forms/tables_fixture.h"

namespace forms {

class ValuesTest : public TablesTest {
 protected:
  static constexpr uint8_t kCallback = efi::IfrQuestion::kCallback;
  static constexpr VariableId kTimeout{u"Timeout", efi::kGlobalVariableGuid};
  static constexpr VariableId kPasswords{u"Passwords", ifr::kFormSetGuid};
  static constexpr VariableId kUserDefaults{u"UserDefaults", ifr::kFormSetGuid};

  ValuesTest();

  // Publishes the forms over the driver's buffer "Data", which starts with `values`, and enters setup.
  efi::HiiHandle LoadDriver(const ifr::Ops& forms, Bytes values);

  // The steps that the setup takes before it shows its first page.
  static void EnterSetup();

  // Forgets all but the stores and the published forms.
  void Reboot();

  static Bytes Working(const ControlRecord& control) { return ToBytes(engine::WorkingVariables()[control.variable]); }
  static Status Set(const ControlRecord& control, uint64_t value);

  RecordedBoxes boxes;
  FormDriver driver{0x1F};

 private:
  void NameEngineVariables();
};

}  // namespace forms
