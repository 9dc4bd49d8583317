#include "forms/security/drive_table.h"

#include <algorithm>
#include <vector>

#include "engine/base/format.h"
#include "engine/strings/hii_strings.h"
#include "uefi/device_path.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"
#include "uefi/protocols/block_io.h"

namespace forms {
namespace {

constexpr std::u16string_view kNumberedName = u"%s%d:%s";
constexpr std::u16string_view kPortPrefix = u"P";

struct DriveTable {
  std::vector<DriveSecurityRecord> drives;
  std::vector<efi::Handle> listed;  // Every handle with the protocol when the table was built, taken or not.

  // The platform has the addresses of these two.
  uint16_t count = 0;
  const DriveSecurityRecord* first = nullptr;
};

const efi::DriveName* NameOf(const efi::DriveSecurity& drive) {
  if (!drive.device) return nullptr;
  switch (drive.bus) {
    case efi::DriveBus::Ide:
      return static_cast<const efi::IdeDriveRecord*>(drive.device)->name;
    case efi::DriveBus::Ahci:
      return static_cast<const efi::AhciDriveRecord*>(drive.device)->name;
    case efi::DriveBus::Other: {
      const auto* controller = static_cast<const efi::OtherDriveRecord*>(drive.device)->controller;
      return controller ? controller->name : nullptr;
    }
    default:
      return static_cast<const efi::DriveName*>(drive.device);
  }
}

std::u16string GetDriveModelName(const efi::DriveSecurity& drive) {
  const efi::DriveName* name = NameOf(drive);
  if (!name || !name->model) return {};
  std::u16string model(name->model, std::find(name->model, name->model + efi::kDriveModelLength, 0));
  model.erase(model.find_last_not_of(u' ') + 1);
  return model;
}

efi::StringId AddDriveNameString(std::u16string_view text) {
  const Result<efi::StringId> id =
      engine::SetStringInPackageLanguages(engine::OwnHiiHandle(), engine::kNewString, text);
  return id ? *id : engine::NewStringInAllLanguages(engine::OwnHiiHandle(), text);
}

Result<std::u16string> DisplayNameOf(efi::Handle handle, const efi::DriveSecurity& drive, std::u16string model,
                                     size_t position) {
  if (drive.bus == efi::DriveBus::Other) return model;
  if (drive.bus == efi::DriveBus::Ahci) {
    auto* info = ProtocolOn<efi::DiskInfo>(handle);
    if (!info) return Status::Unsupported;
    uint32_t port = 0;
    uint32_t device = 0;
    if (Succeeded(info->WhichIde(info, &port, &device))) {
      return engine::FormatWideString(kNumberedName, kPortPrefix, port, model);
    }
  }
  return engine::FormatWideString(kNumberedName, engine::GetHiiString(Str::DriveNamePrefix), position, model);
}

Result<DriveSecurityRecord> OpenDrive(efi::Handle handle, efi::DriveSecurity& drive, size_t position) {
  if (!TRY(DevicePath::Of(handle)).Contains(efi::PciNode::kKind)) return Status::Unsupported;
  const std::u16string model = GetDriveModelName(drive);
  const std::u16string displayName = TRY(DisplayNameOf(handle, drive, model, position));

  drive.setupDriveCount = &ModuleState<DriveTable>().count;
  drive.setupDriveTable = &ModuleState<DriveTable>().first;
  const uint16_t status = TRY(ReadSecurityStatus(drive));
  return DriveSecurityRecord{.security = &drive,
                             .strings = engine::OwnHiiHandle(),
                             .modelName = AddDriveNameString(model),
                             .displayName = AddDriveNameString(displayName),
                             .locked = (status & efi::kDriveLocked) != 0,
                             .handle = handle};
}

// The same handles, each with the interface that its record was opened on.
bool IsUnchanged(const DriveTable& table, const std::vector<efi::Handle>& handles) {
  return table.listed == handles && std::all_of(table.drives.begin(), table.drives.end(), [](const auto& drive) {
           return ProtocolOn<efi::DriveSecurity>(drive.handle) == drive.security;
         });
}

}  // namespace

std::span<DriveSecurityRecord> RefreshDriveTable() {
  DriveTable& table = ModuleState<DriveTable>();
  std::vector<efi::Handle> handles = HandlesWith(efi::DriveSecurity::kGuid);
  // The records stay where they are, so that whoever holds one can go on using it.
  if (IsUnchanged(table, handles)) return table.drives;

  std::vector<DriveSecurityRecord> drives;
  for (const efi::Handle handle : handles) {
    auto* security = ProtocolOn<efi::DriveSecurity>(handle);
    if (!security) continue;
    const auto known = std::find_if(table.drives.begin(), table.drives.end(), [&](const DriveSecurityRecord& drive) {
      return drive.handle == handle && drive.security == security;
    });
    if (known != table.drives.end()) {
      drives.push_back(*known);
    } else if (const Result<DriveSecurityRecord> opened = OpenDrive(handle, *security, drives.size())) {
      drives.push_back(*opened);
    }
  }
  table.drives = std::move(drives);
  table.listed = std::move(handles);
  table.count = static_cast<uint16_t>(table.drives.size());
  table.first = table.drives.data();
  return table.drives;
}

DriveSecurityRecord* GetDriveRecord(size_t index) {
  // A drive that has gone takes its interface with it, so the table follows the handles; it is built again only when
  // they have changed.
  const std::span<DriveSecurityRecord> drives = RefreshDriveTable();
  return index < drives.size() ? &drives[index] : nullptr;
}

Result<uint16_t> ReadSecurityStatus(efi::DriveSecurity& drive) {
  uint16_t status = 0;
  TRY(drive.GetStatus(&drive, &status));
  return status;
}

}  // namespace forms
