// The Human Interface Infrastructure: package lists, and the database, string, routing, access and browser protocols.
#pragma once

#include "uefi/types.h"

namespace efi {

using HiiHandle = struct OpaqueHiiHandle*;
using StringId = uint16_t;
using QuestionId = uint16_t;
using FormId = uint16_t;

enum class PackageType : uint8_t {
  All = 0x00,
  Guid = 0x01,
  Forms = 0x02,
  Strings = 0x04,
  Fonts = 0x05,
  Images = 0x06,
  SimpleFonts = 0x07,
  DevicePath = 0x08,
  End = 0xDF,
};

#pragma pack(push, 1)
// An image that carries a package list finds it on its own handle under this GUID.
struct PackageListHeader {
  static constexpr Guid kGuid = "6A1EE763-D47A-43B4-AABE-EF1DE2AB56FC"_guid;

  Guid guid;
  uint32_t length;
};
static_assert(sizeof(PackageListHeader) == 20);

struct PackageHeader {
  uint32_t length : 24;
  PackageType type : 8;
};
static_assert(sizeof(PackageHeader) == 4);

// A string package holds the strings of one language. Its blocks start at `blocksOffset`; the language tag, in ASCII,
// follows this header.
struct StringPackageHeader {
  PackageHeader header;
  uint32_t headerSize;
  uint32_t blocksOffset;
  char16_t languageWindow[16];
  StringId languageName;
} __attribute__((packed));
static_assert(sizeof(StringPackageHeader) == 46);
#pragma pack(pop)

// The kinds of block in a string package. Each string block takes the next id; a skip block leaves ids out.
enum class StringBlock : uint8_t {
  End = 0x00,
  Scsu = 0x10,
  ScsuWithFont = 0x11,
  ScsuRun = 0x12,
  ScsuRunWithFont = 0x13,
  Ucs2 = 0x14,
  Ucs2WithFont = 0x15,
  Ucs2Run = 0x16,
  Ucs2RunWithFont = 0x17,
  Duplicate = 0x20,
  Skip2 = 0x21,
  Skip1 = 0x22,
  Extended1 = 0x30,
  Extended2 = 0x31,
  Extended4 = 0x32,
};

enum class PackageNotifyType : size_t { New = 1, Remove = 2, Export = 4, Add = 8 };

struct HiiDatabase {
  static constexpr Guid kGuid = "EF9FC172-A1B2-4693-B327-6D32FC416042"_guid;
  using Notify = Status(EFIAPI*)(PackageType type, const Guid* packageGuid, const PackageHeader* package,
                                 HiiHandle handle, PackageNotifyType notifyType);

  Status(EFIAPI* NewPackageList)(HiiDatabase* self, const PackageListHeader* list, Handle driver, HiiHandle* handle);
  Status(EFIAPI* RemovePackageList)(HiiDatabase* self, HiiHandle handle);
  Status(EFIAPI* UpdatePackageList)(HiiDatabase* self, HiiHandle handle, const PackageListHeader* list);
  Status(EFIAPI* ListPackageLists)(HiiDatabase* self, PackageType type, const Guid* packageGuid, size_t* size,
                                   HiiHandle* handles);
  Status(EFIAPI* ExportPackageLists)(HiiDatabase* self, HiiHandle handle, size_t* size, void* buffer);
  Status(EFIAPI* RegisterPackageNotify)(HiiDatabase* self, PackageType type, const Guid* packageGuid, Notify notify,
                                        PackageNotifyType notifyType, Handle* registration);
  Status(EFIAPI* UnregisterPackageNotify)(HiiDatabase* self, Handle registration);
  UnusedService findKeyboardLayouts;
  UnusedService getKeyboardLayout;
  UnusedService setKeyboardLayout;
  Status(EFIAPI* GetPackageListHandle)(HiiDatabase* self, HiiHandle handle, Handle* driver);
};
static_assert(sizeof(HiiDatabase) == 88);

struct HiiString {
  static constexpr Guid kGuid = "0FD96974-23AA-4CDC-B9CB-98D17750322A"_guid;

  Status(EFIAPI* NewString)(HiiString* self, HiiHandle handle, StringId* id, const char* language,
                            const char16_t* languageName, const char16_t* text, const void* font);
  Status(EFIAPI* GetString)(HiiString* self, const char* language, HiiHandle handle, StringId id, char16_t* text,
                            size_t* size, void** font);
  Status(EFIAPI* SetString)(HiiString* self, HiiHandle handle, StringId id, const char* language, const char16_t* text,
                            const void* font);
  Status(EFIAPI* GetLanguages)(HiiString* self, HiiHandle handle, char* languages, size_t* size);
  UnusedService getSecondaryLanguages;
};

// Results are pool memory for the caller to free.
struct HiiConfigRouting {
  static constexpr Guid kGuid = "587E72D7-CC50-4F79-8209-CA291FC1A10F"_guid;

  Status(EFIAPI* ExtractConfig)(HiiConfigRouting* self, const char16_t* request, const char16_t** progress,
                                char16_t** results);
  Status(EFIAPI* ExportConfig)(HiiConfigRouting* self, char16_t** results);
  Status(EFIAPI* RouteConfig)(HiiConfigRouting* self, const char16_t* configuration, const char16_t** progress);
  Status(EFIAPI* BlockToConfig)(HiiConfigRouting* self, const char16_t* request, const uint8_t* block, size_t blockSize,
                                char16_t** configuration, const char16_t** progress);
  Status(EFIAPI* ConfigToBlock)(HiiConfigRouting* self, const char16_t* configuration, uint8_t* block,
                                size_t* blockSize, const char16_t** progress);
  UnusedService getAltConfig;
};

enum class BrowserAction : size_t {
  Changing,
  Changed,
  Retrieve,
  FormOpen,
  FormClose,
  Submitted,
  DefaultStandard = 0x1000,
  DefaultManufacturing,
};

enum class BrowserActionRequest : size_t {
  None,
  Reset,
  Submit,
  Exit,
  FormSubmitExit,
  FormDiscardExit,
  FormApply,
  FormDiscard,
  Reconnect,
};

enum class IfrType : uint8_t { U8, U16, U32, U64, Boolean, Time, Date, String, Other, Undefined, Action, Buffer, Ref };

#pragma pack(push, 1)
struct HiiTime {
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
};

struct HiiDate {
  uint16_t year;
  uint8_t month;
  uint8_t day;
};

struct HiiRef {
  QuestionId questionId;
  FormId formId;
  Guid formSetGuid;
  StringId devicePath;
};

// The first member is the largest, so that {} clears all of it.
union IfrTypeValue {
  HiiRef ref;
  uint8_t u8;
  uint16_t u16;
  uint32_t u32;
  uint64_t u64;
  Boolean boolean;
  HiiTime time;
  HiiDate date;
  StringId string;
};
static_assert(sizeof(IfrTypeValue) == 22);
#pragma pack(pop)

struct HiiConfigAccess {
  static constexpr Guid kGuid = "330D4706-F2A0-4E4F-A369-B66FA8D54385"_guid;

  Status(EFIAPI* ExtractConfig)(HiiConfigAccess* self, const char16_t* request, const char16_t** progress,
                                char16_t** results);
  Status(EFIAPI* RouteConfig)(HiiConfigAccess* self, const char16_t* configuration, const char16_t** progress);
  Status(EFIAPI* Callback)(HiiConfigAccess* self, BrowserAction action, QuestionId question, IfrType type,
                           IfrTypeValue* value, BrowserActionRequest* request);
};

struct ScreenDescriptor {
  size_t leftColumn;
  size_t rightColumn;
  size_t topRow;
  size_t bottomRow;
};

struct FormBrowser2 {
  static constexpr Guid kGuid = "B9D4C360-BCFB-4F9B-9298-53C136982258"_guid;

  Status(EFIAPI* SendForm)(FormBrowser2* self, const HiiHandle* handles, size_t handleCount, const Guid* formSetGuid,
                           FormId formId, const ScreenDescriptor* screen, BrowserActionRequest* request);
  Status(EFIAPI* BrowserCallback)(FormBrowser2* self, size_t* resultsSize, char16_t* results, Boolean retrieve,
                                  const Guid* variableGuid, const char16_t* variableName);
};

}  // namespace efi
