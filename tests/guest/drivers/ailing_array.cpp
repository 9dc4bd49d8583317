// A disk array that needs repair. The repair shows its progress, asks for a name, and leaves the array to be configured
// in the driver's own form.
#include "runtime/entry.h"
#include "tests/pages/guest_form_formset.h"
#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/platform/board_service.h"
#include "uefi/platform/boot_console.h"
#include "uefi/protocol.h"
#include "uefi/protocols/component_name.h"
#include "uefi/protocols/driver_health.h"

namespace {

struct Array {
  efi::DriverHealth health{};
  efi::ComponentName names{};
  efi::HiiHandle forms = nullptr;
  efi::StringId message = 0;
  efi::HealthStatus status = efi::HealthStatus::RepairRequired;
};

Array& State() { return ModuleState<Array>(); }

Status EFIAPI GetHealthStatus(efi::DriverHealth*, efi::Handle controller, efi::Handle child, efi::HealthStatus* status,
                              efi::HealthMessage** messages, efi::HiiHandle* form) {
  if (child || (controller && controller != ImageHandle())) return Status::Unsupported;
  *status = State().status;
  const efi::HealthMessage list[] = {{State().forms, State().message, 0}, {}};
  if (messages) *messages = reinterpret_cast<efi::HealthMessage*>(CopyToPool(BytesOf(list)).release());
  if (form) *form = State().forms;
  return Status::Success;
}

void Rebuild() {
  using enum efi::InfoBoxAction;
  const auto showInfoBox = Locate<efi::BootConsoleServices>()->ShowInfoBox;
  void* box = nullptr;
  Status status = showInfoBox(Open, u"Rebuilding", u"Copying the mirror", nullptr, 0, &box, nullptr);
  for (size_t percent = 1; percent <= 100 && Succeeded(status); ++percent) {
    status = showInfoBox(Update, nullptr, nullptr, nullptr, percent, &box, nullptr);
  }
  showInfoBox(Close, nullptr, nullptr, nullptr, 0, &box, nullptr);
  Log("array rebuilt: {}", status);
}

Status EFIAPI Repair(efi::DriverHealth*, efi::Handle, efi::Handle, efi::DriverHealth::RepairProgress) {
  Rebuild();
  char16_t name[9] = u"data";
  Locate<efi::BoardService>()->RunEditBoxDialogService(nullptr, 0, 0, name, std::size(name) - 1);
  Log("array named: {}", name);
  State().status = efi::HealthStatus::ConfigurationRequired;
  return Status::Success;
}

Status EFIAPI GetDriverName(efi::ComponentName*, const char*, const char16_t** name) {
  *name = u"Array Driver";
  return Status::Success;
}

Status EFIAPI GetControllerName(efi::ComponentName*, efi::Handle, efi::Handle, const char*, const char16_t** name) {
  *name = u"Mirror";
  return Status::Success;
}

}  // namespace

Status ModuleMain() {
  auto* database = Locate<efi::HiiDatabase>();
  auto* strings = Locate<efi::HiiString>();
  const auto* packages = reinterpret_cast<const efi::PackageListHeader*>(GuestFormFormSet::PackageList().data());
  Array& array = State();
  TRY(database->NewPackageList(database, packages, ImageHandle(), &array.forms));
  TRY(strings->NewString(strings, array.forms, &array.message, "en-US", nullptr, u"One disk was out of step.",
                         nullptr));
  array.health = {GetHealthStatus, Repair};
  array.names = {GetDriverName, GetControllerName, "en-US"};
  return InstallProtocol(array.names, TRY(InstallProtocol(array.health, ImageHandle()))).status();
}
