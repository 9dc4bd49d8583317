// Boot console services that only note the boxes they are asked to show.
#pragma once

#include <string>
#include <vector>

#include "tests/firmware/service.h"
#include "uefi/platform/boot_console.h"
#include "uefi/protocol.h"
#include "uefi/text.h"

namespace forms {

class RecordedBoxes : public fake::Single<RecordedBoxes> {
 public:
  RecordedBoxes() {
    services_.ShowMessageBox = fake::Service<&RecordedBoxes::Record<efi::BoxType, uint8_t*>>::Call;
    services_.DisplayTextBox = fake::Service<&RecordedBoxes::Record<size_t, efi::Event*>>::Call;
    (void)InstallProtocol(services_);
  }

  // Each as "title: message".
  std::vector<std::string> shown;

 private:
  template <typename... Others>
  Status Record(const char16_t* title, const char16_t* message, Others...) {
    shown.push_back(Narrow(title) + ": " + Narrow(message));
    return Status::Success;
  }

  efi::BootConsoleServices services_{};
};

}  // namespace forms
