// Reads strings through the real HII database: from the package list that the image carries, and from one without
// English.
#include "engine/strings/hii_strings.h"
#include "runtime/entry.h"
#include "uefi/log.h"
#include "uefi/protocol.h"

namespace {

// The smallest list that the database accepts: a header whose length covers the whole struct, then
// the end package.
struct EmptyPackageList {
  efi::PackageListHeader header{"3B9F27C4-5E61-4A08-B7D2-90C84F1E6A35"_guid, sizeof(EmptyPackageList)};
  efi::PackageHeader end{sizeof(efi::PackageHeader), efi::PackageType::End};
};

Status ReadFromRussianPackage() {
  auto* database = Locate<efi::HiiDatabase>();
  auto* strings = Locate<efi::HiiString>();
  const EmptyPackageList list;
  efi::HiiHandle handle = nullptr;
  efi::StringId id = 0;
  // Has to come first, because NewString adds to the list behind this handle. The new string's
  // number then arrives in `id`.
  TRY(database->NewPackageList(database, &list.header, nullptr, &handle));
  TRY(strings->NewString(strings, handle, &id, "ru-RU", u"Русский", u"Привет", nullptr));
  // The string exists only in Russian, so asking for French shows what GetHiiString falls back to.
  Log("only in Russian: {}", engine::GetHiiString(handle, id, "fr-FR"));
  return Status::Success;
}

}  // namespace

Status ModuleMain() {
  // The image's own strings must be registered before the lookups by Str below.
  TRY(engine::RegisterOwnStrings(ProtocolOn<efi::PackageListHeader>(ImageHandle())));
  Log("in French: {}", engine::GetHiiString(Str::LanguageName, "fr-FR"));
  Log("in Italian: {}", engine::GetHiiString(Str::LanguageName, "it-IT"));
  return ReadFromRussianPackage();
}
