// Watches configuration routing. Reports every varstore that is read through it, and every formset that the HII
// database holds by then, so that a test can hold the setup's parse against them. Reports, too, each configuration
// that is written through it, whole, so that a test can see what a driver was given to store.
#include <set>

#include "engine/strings/hii_strings.h"
#include "runtime/entry.h"
#include "uefi/byte_reader.h"
#include "uefi/ifr.h"
#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"
#include "uefi/variable.h"

namespace {

constexpr VariableId kPasswordRecord{u"QELNIMBETSetup", "C811FA38-42C8-4579-A9BB-60E94EDDFB34"_guid};

struct Census {
  efi::HiiConfigRouting original;
  std::set<efi::HiiHandle> reported;
};

Status ReportFormSet(efi::HiiDatabase* database, efi::HiiHandle handle) {
  size_t size = 0;
  database->ExportPackageLists(database, handle, &size, nullptr);
  Bytes list(size);
  TRY(database->ExportPackageLists(database, handle, &size, list.data()));

  ByteReader in(list);
  TRY(in.Skip(sizeof(efi::PackageListHeader)));
  while (TRY(in.Peek<efi::PackageHeader>()).type != efi::PackageType::Forms) {
    TRY(in.Skip(in.Peek<efi::PackageHeader>()->length));
  }
  TRY(in.Skip(sizeof(efi::PackageHeader) + sizeof(efi::IfrHeader)));
  const auto formSet = TRY(in.Read<efi::IfrFormSet>());
  Log("published: {} class {} title {}", formSet.guid, TRY(in.Read<Guid>()),
      engine::GetHiiString(handle, formSet.title));
  return Status::Success;
}

void ReportNewFormSets() {
  auto* database = Locate<efi::HiiDatabase>();
  size_t size = 0;
  database->ListPackageLists(database, efi::PackageType::Forms, nullptr, &size, nullptr);
  std::vector<efi::HiiHandle> handles(size / sizeof(efi::HiiHandle));
  database->ListPackageLists(database, efi::PackageType::Forms, nullptr, &size, handles.data());
  for (efi::HiiHandle handle : handles) {
    if (ModuleState<Census>().reported.insert(handle).second) ReportFormSet(database, handle);
  }
}

Status EFIAPI ExtractConfig(efi::HiiConfigRouting* self, const char16_t* request, const char16_t** progress,
                            char16_t** results) {
  ReportNewFormSets();
  const Status status = ModuleState<Census>().original.ExtractConfig(self, request, progress, results);
  const std::u16string_view header(request);
  Log("extracted: {} {}", header.substr(0, header.find(u"&PATH=")), status);
  return status;
}

Status EFIAPI RouteConfig(efi::HiiConfigRouting* self, const char16_t* configuration, const char16_t** progress) {
  const Status status = ModuleState<Census>().original.RouteConfig(self, configuration, progress);
  Log("routed: {} {}", std::u16string_view(configuration ? configuration : u""), status);
  return status;
}

}  // namespace

Status ModuleMain() {
  auto* routing = Locate<efi::HiiConfigRouting>();
  if (!routing) return Status::NotFound;
  ModuleState<Census>().original = *routing;
  routing->ExtractConfig = ExtractConfig;
  routing->RouteConfig = RouteConfig;

  // To repair a short password record the setup parses all forms and reads all values, with no screen to drive.
  return WriteVariable(kPasswordRecord, kPersistentBootOnly, BytesOf(uint8_t{0}));
}
