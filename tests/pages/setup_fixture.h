// The graphical setup with the board's own forms, on the fake firmware, and a user in front of it.
#pragma once

#include "pages/working_settings.h"
#include "tests/ui/ui_fixture.h"
#include "uefi/load_option.h"

class SetupTest : public UiPlatformTest {
 protected:
  // Starts with the factory settings, but in the advanced mode and without animations.
  SetupTest();

  // Changes the stored Setup variable.
  void ChangeSetup(const std::function<void(efi::SetupVariable&)>& change);
  static efi::SetupVariable StoredSetup() { return *ReadStored<efi::SetupVariable>(); }
  static efi::SetupVariable& WorkingSetup() { return *pages::WorkingSettings<efi::SetupVariable>(); }

  // Appends an option to BootOrder. Its loader notes the name in `started` and returns.
  void AddBootOption(uint16_t number, const std::u16string& name, uint32_t attributes = LoadOption::kActive);

  // What the driver's entry and the boot flow do before setup. The first InSetup does it, if the test has not.
  void StartDriver();
  // Enters setup and runs the steps in its main loop. Returns whether they left setup; if not, it is ended for them.
  bool InSetup(const std::function<void()>& steps);
  // Stands by for a blocking box: runs the action, which opens it, then the steps, which must close it.
  void InModal(const std::function<void()>& action, const std::function<void()>& steps);

  // Answers the boxes that the next action opens, one after the other, by their buttons.
  void ExpectBox(std::u16string text, std::u16string button = u"Ok");

  // These look at the top screen only.
  static bool Shows(std::u16string_view text);
  // The texts of the row that has the prompt; none if that is hidden.
  static std::vector<std::u16string> RowOf(std::u16string_view prompt);
  // The texts of the form's row that has the focus, or outside a form those of the focused widget.
  static std::vector<std::u16string> FocusedTexts();

  // Each fails the test when there is no such text.
  void ClickText(std::u16string_view text);
  // With the Down key, from the top of the form.
  void FocusRow(std::u16string_view prompt);
  void OpenRow(std::u16string_view prompt);
  void Choose(std::u16string_view prompt, std::u16string_view option);

  std::vector<std::u16string> started;

 private:
  bool driverStarted_ = false;
};
