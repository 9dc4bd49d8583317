// The whole driver on the fake firmware, with the board's factory settings.
#pragma once

#include <csetjmp>

#include "tests/driver/fake_font.h"
#include "tests/firmware/fixture.h"
#include "uefi/load_option.h"
#include "uefi/platform/boot_console.h"
#include "uefi/platform/setup_variable.h"

class DriverTest : public FirmwareTest {
 protected:
  static constexpr VariableId kTimeout{u"Timeout", efi::kGlobalVariableGuid};
  static constexpr VariableId kPasswords{u"QELNIMBETSetup", "C811FA38-42C8-4579-A9BB-60E94EDDFB34"_guid};

  DriverTest();

  // Runs the entry with everything bound as it is in the image.
  Status StartDriver();

  // The same, but a run of the graphical setup only notes itself in `trail` and calls `onSetup`.
  void StartDriverWithoutSetupScreens();

  efi::BootConsoleServices& Services() { return *Locate<efi::BootConsoleServices>(); }

  // Runs firmware code that may never return. False when Halt ended it, or `patience` of virtual time had passed.
  bool Run(const std::function<void()>& code, Microseconds patience = 30s);
  [[noreturn]] void Halt();

  // Calls service 0, as the boot manager does. No status unless it hands control back.
  std::optional<Status> RunBootFlow(Microseconds patience = 30s);

  // Stores an option whose loader notes the name in `trail`. With a result it then returns; without, it keeps running.
  void AddOption(uint16_t number, const std::string& name, std::optional<Status> result = std::nullopt,
                 uint32_t attributes = LoadOption::kActive);
  void AddLoader(const DevicePath& path, const std::string& name, std::optional<Status> result = std::nullopt);
  void StoreOption(uint16_t number, const LoadOption& option);
  void SetBootOrder(const std::vector<uint16_t>& order);

  // Changes the stored Setup variable.
  void ChangeSetup(const std::function<void(efi::SetupVariable&)>& change);
  void InstallPasswords(std::u16string_view user, std::u16string_view administrator);

  // What was started, in order: loaders by name, "setup" and "popup".
  std::vector<std::string> trail;
  std::function<Status()> onSetup = [] { return Status::Success; };

 private:
  efi::HiiFont font_ = MakeFakeFont();
  void HaltOutsideNotifications(unsigned run);

  std::jmp_buf halted_;
  unsigned runs_ = 0;
};
