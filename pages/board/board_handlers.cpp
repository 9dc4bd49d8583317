#include "pages/board/board_handlers.h"

#include "engine/boot/boot_options.h"
#include "uefi/log.h"
#include "uefi/platform/reset_request.h"
#include "uefi/protocol.h"
#include "uefi/protocols/legacy_bios.h"

namespace pages {
namespace {

bool HasBbsTable(efi::LegacyBios& legacyBios) {
  uint16_t driveCount = 0;
  void* drives = nullptr;
  uint16_t entryCount = 0;
  efi::BbsTableEntry* entries = nullptr;
  return Succeeded(legacyBios.GetBbsInfo(&legacyBios, &driveCount, &drives, &entryCount, &entries));
}

}  // namespace

void ProcessBbsBootCurrent() {
  auto* legacyBios = Locate<efi::LegacyBios>();
  if (!legacyBios || !HasBbsTable(*legacyBios)) return;
  const auto current = ReadVariableAs<uint16_t>(kBootCurrent);
  const engine::BootOptionRecord* option = current ? engine::FindBootOptionByNumber(*current) : nullptr;
  if (!option || !option->IsLegacy()) return;
  for (size_t tried = 1; tried < option->devices.size(); ++tried) {
    legacyBios->LegacyBoot(legacyBios, option->path.raw(), 0, nullptr);
  }
}

void ApplyPendingResetRequest() {
  auto* request = Locate<efi::ResetRequest>();
  if (!request || !std::exchange(request->pending, false)) return;
  Log("resetting on request");
  RuntimeServices().ResetSystem(static_cast<efi::ResetType>(request->type), Status::Success, 0, nullptr);
  for (;;) Stall(1s);
}

}  // namespace pages
