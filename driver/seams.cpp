// Every interface through which a room calls upwards, bound to what answers it.
#include "driver/wiring.h"
#include "engine/boot/setup_seams.h"
#include "forms/browser/setup_run.h"
#include "forms/browser/setup_teardown.h"
#include "forms/ifr/version_strings.h"
#include "forms/security/password_prompts.h"
#include "forms/text/console_boxes.h"
#include "forms/values/changes.h"

namespace driver {
namespace {

class FormsEngine final : public engine::SetupForms {
 public:
  Status RunSetup() override { return forms::RunSetup(); }
  void SignalSetupEnter() override { forms::SignalSetupEnter(); }
  void FormatVersionStrings() override { forms::FormatVersionStrings(); }

  void RepairPasswordRecord() override {
    forms::InitializePasswordVariable();
    forms::FreeSetupDataAndResetConsole();
  }
};

}  // namespace

void BindSeams() {
  Seam<engine::SetupForms>::Bind<FormsEngine>();
  Seam<engine::TextBoxes>::Bind<forms::ConsoleBoxes>();
  Seam<engine::SecurityPrompts>::Bind<forms::PasswordPrompts>();
  BindPageSeams();
}

}  // namespace driver
