#include "engine/variables/driver_call.h"

#include "uefi/module_state.h"
#include "uefi/protocol.h"

namespace engine {

std::optional<DriverCall>& CurrentDriverCall() { return ModuleState<std::optional<DriverCall>>(); }

namespace {

struct DriverCalls {
  uint64_t begun = 0;
  // The platform's, which stays while the driver runs. Finding it walks every protocol there is.
  efi::HiiDatabase* database = nullptr;
};

}  // namespace

uint64_t& DriverCallsBegun() { return ModuleState<DriverCalls>().begun; }

Result<efi::Handle> FindPackageListDriver(efi::HiiHandle handle) {
  efi::HiiDatabase*& database = ModuleState<DriverCalls>().database;
  if (!database) database = Locate<efi::HiiDatabase>();
  if (!database) return Status::NotFound;
  efi::Handle driver = nullptr;
  TRY(database->GetPackageListHandle(database, handle, &driver));
  return driver;
}

Result<efi::HiiConfigAccess*> FindConfigAccess(efi::HiiHandle handle) {
  auto* access = ProtocolOn<efi::HiiConfigAccess>(TRY(FindPackageListDriver(handle)));
  if (!access) return Status::Unsupported;
  return access;
}

}  // namespace engine
