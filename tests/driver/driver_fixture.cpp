#include "tests/driver/driver_fixture.h"

#include <sanitizer/lsan_interface.h>

#include "board/settings/board_formset.h"
#include "driver/entry.h"
#include "engine/base/engine_state.h"
#include "engine/boot/setup_seams.h"
#include "engine/security/passwords.h"
#include "resources/strings/package_list.h"
#include "uefi/byte_writer.h"
#include "uefi/scope.h"
#include "uefi/text.h"

namespace {

// How often a halt that is due looks again whether the code under test has left its notifications.
constexpr Microseconds kHaltRetry = 1ms;
constexpr Guid kSetupDataSection = "FE612B72-203C-47B1-8560-A66D946EB371"_guid;

class ScriptedSetup final : public engine::GraphicalSetup {
 public:
  explicit ScriptedSetup(std::function<Status()> run) : run_(std::move(run)) {}
  Status Run() override { return run_(); }

 private:
  std::function<Status()> run_;
};

}  // namespace

DriverTest::DriverTest() {
  firmware.handles.AddDevice(DevicePath().AppendNode(efi::PciNode{}), firmware.system.consoleOutHandle);
  (void)InstallProtocol(font_);
  for (const FactoryVariable& variable : BoardFormSet::FactoryVariables()) {
    firmware.variables.Put(variable.id(), variable.data, variable.attributes);
  }
}

Status DriverTest::StartDriver() {
  firmware.images.AddSection(fake::Images::kOwnFile, efi::SectionType::FreeformSubtypeGuid,
                             ByteWriter().Write(kSetupDataSection).Append(BoardFormSet::SetupData()).span());
  (void)InstallProtocol(efi::PackageListHeader::kGuid, const_cast<uint8_t*>(DriverStringPackageList().data()),
                        ImageHandle());
  return driver::EngineEntry();
}

void DriverTest::StartDriverWithoutSetupScreens() {
  ASSERT_EQ(StartDriver(), Status::Success);
  Seam<engine::GraphicalSetup>::Bind<ScriptedSetup>([this] {
    trail.push_back(engine::Engine().state == engine::EngineState::BootPopupRequested ? "popup" : "setup");
    return onSetup();
  });
}

bool DriverTest::Run(const std::function<void()>& code, Microseconds patience) {
  // A halt abandons the stack with all that it owns, as a kernel does.
  const __lsan::ScopedDisabler abandonedMemoryIsNoLeak;
  firmware.clock.After(patience, [this, run = runs_] { HaltOutsideNotifications(run); });
  const ScopeExit cancelTimeLimit([this] { ++runs_; });
  if (setjmp(halted_) != 0) return false;
  code();
  return true;
}

void DriverTest::Halt() { std::longjmp(halted_, 1); }

void DriverTest::HaltOutsideNotifications(unsigned run) {
  if (run != runs_) return;
  // A notification that is cut short keeps its event's handler alive for ever, which the leak check rightly reports.
  // The halt therefore waits for the code to be back at application level, where a looping loader would be caught.
  if (firmware.clock.Priority() != efi::Tpl::Application) {
    firmware.clock.After(kHaltRetry, [this, run] { HaltOutsideNotifications(run); });
    return;
  }
  Halt();
}

std::optional<Status> DriverTest::RunBootFlow(Microseconds patience) {
  std::optional<Status> status;
  Run([&] { status = Services().RunPostSetupAndBoot(); }, patience);
  return status;
}

void DriverTest::AddOption(uint16_t number, const std::string& name, std::optional<Status> result,
                           uint32_t attributes) {
  const DevicePath path = DevicePath().AppendFilePath(Widen(name));
  AddLoader(path, name, result);
  StoreOption(number, {attributes, Widen(name), path, {}, {}});
}

void DriverTest::AddLoader(const DevicePath& path, const std::string& name, std::optional<Status> result) {
  firmware.images.Add(path, [this, name, result](efi::LoadedImage&) {
    trail.push_back(name);
    if (!result) Halt();
    firmware.clock.Advance(10ms);
    return *result;
  });
}

void DriverTest::StoreOption(uint16_t number, const LoadOption& option) {
  firmware.variables.Put(OptionVariable(kBootOptionPrefix, number).id(), SerializeLoadOption(option));
}

void DriverTest::SetBootOrder(const std::vector<uint16_t>& order) {
  firmware.variables.Put(kBootOrder, ElementBytes(order));
}

void DriverTest::ChangeSetup(const std::function<void(efi::SetupVariable&)>& change) {
  uint32_t attributes = 0;
  efi::SetupVariable setup = *ReadStored<efi::SetupVariable>(&attributes);
  change(setup);
  firmware.variables.Put(kVariableOf<efi::SetupVariable>, BytesOf(setup), attributes);
}

void DriverTest::InstallPasswords(std::u16string_view user, std::u16string_view administrator) {
  auto record = *ReadVariableAs<engine::PasswordRecord>(kPasswords);
  CopyBytes(record.user, engine::DuplicateEncodedPassword(user, record.user.size()).bytes());
  CopyBytes(record.administrator, engine::DuplicateEncodedPassword(administrator, record.administrator.size()).bytes());
  firmware.variables.Put(kPasswords, BytesOf(record), kPersistentBootOnly);
}
