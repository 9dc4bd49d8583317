// The HII database with its strings, and configuration routing to the drivers that own the package lists.
#pragma once

#include <map>

#include "tests/firmware/service.h"
#include "uefi/protocols/hii.h"

namespace fake {

class HiiDatabase : public Single<HiiDatabase> {
 public:
  HiiDatabase();

  // Registers a whole package list, header included.
  efi::HiiHandle Add(ByteSpan packageList, efi::Handle driver = nullptr);
  // Gives a handle a string, and the language too if it is new.
  void PutString(efi::HiiHandle handle, efi::StringId id, std::u16string text, const std::string& language = "en-US");

  // The string ids in use, over all handles.
  size_t StringIds() const;
  size_t Notifications() const { return listeners_.size(); }
  // NewString and SetString calls, in any language.
  size_t stringWrites = 0;
  // GetString calls.
  size_t stringReads = 0;
  std::vector<efi::Handle> Drivers() const;

 private:
  struct Language {
    std::string tag;
    std::map<efi::StringId, std::u16string> strings = {};
  };
  struct PackageList {
    Guid guid;
    efi::Handle driver;
    std::vector<Bytes> packages = {};
    std::vector<Language> languages = {};
    efi::StringId lastStringId = 0;

    Language* Find(std::string_view tag);
  };
  struct Listener {
    efi::PackageType type;
    efi::HiiDatabase::Notify notify;
    efi::PackageNotifyType when;
  };

  static Status ReadStrings(ByteSpan package, PackageList& list);
  Status AddPackages(efi::HiiHandle handle, const std::vector<Bytes>& packages, efi::PackageNotifyType when);
  void RemovePackages(efi::HiiHandle handle, efi::PackageType type);
  void Notify(efi::HiiHandle handle, const Bytes& package, efi::PackageNotifyType when);

  Status NewPackageList(const efi::PackageListHeader* list, efi::Handle driver, efi::HiiHandle* handle);
  Status RemovePackageList(efi::HiiHandle handle);
  Status UpdatePackageList(efi::HiiHandle handle, const efi::PackageListHeader* list);
  Status ListPackageLists(efi::PackageType type, const Guid*, size_t* size, efi::HiiHandle* handles);
  Status ExportPackageLists(efi::HiiHandle handle, size_t* size, void* buffer);
  Status RegisterPackageNotify(efi::PackageType type, const Guid*, efi::HiiDatabase::Notify notify,
                               efi::PackageNotifyType when, efi::Handle* registration);
  Status UnregisterPackageNotify(efi::Handle registration);
  Status GetPackageListHandle(efi::HiiHandle handle, efi::Handle* driver);

  Status NewString(efi::HiiHandle handle, efi::StringId* id, const char* language, const char16_t*,
                   const char16_t* text, const void*);
  Status GetString(const char* language, efi::HiiHandle handle, efi::StringId id, char16_t* text, size_t* size, void**);
  Status SetString(efi::HiiHandle handle, efi::StringId id, const char* language, const char16_t* text, const void*);
  Status GetLanguages(efi::HiiHandle handle, char* languages, size_t* size);

  efi::HiiDatabase database_{};
  efi::HiiString strings_{};
  uintptr_t lastHandle_ = 0x2000;
  std::map<efi::HiiHandle, PackageList> lists_;
  std::map<efi::Handle, Listener> listeners_;
};

// A request goes to the driver whose device path its PATH names. Like the real one, it also answers for a store that
// is a UEFI variable when that driver has no Configuration Access.
class ConfigRouting : public Single<ConfigRouting> {
 public:
  ConfigRouting();

  // Every request and configuration that came in, in order.
  std::vector<std::u16string> extracted;
  std::vector<std::u16string> routed;
  std::vector<std::u16string> converted;  // The requests of BlockToConfig.

 private:
  Status ExtractConfig(const char16_t* request, const char16_t** progress, char16_t** results);
  Status RouteConfig(const char16_t* configuration, const char16_t** progress);
  Status BlockToConfig(const char16_t* request, const uint8_t* block, size_t blockSize, char16_t** configuration,
                       const char16_t** progress);
  Status Convert(const char16_t* request, const uint8_t* block, size_t blockSize, char16_t** configuration,
                 const char16_t** progress);
  Status ConfigToBlock(const char16_t* configuration, uint8_t* block, size_t* blockSize, const char16_t** progress);

  efi::HiiConfigRouting protocol_{};
};

}  // namespace fake
