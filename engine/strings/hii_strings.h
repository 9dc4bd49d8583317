// Reading and writing HII strings, the driver's own and other drivers', with the engine's language fallbacks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/strings/string_package.h"
#include "resources/strings/strings.h"
#include "uefi/protocols/hii.h"

namespace engine {

// Asks a writer below for a new id.
inline constexpr efi::StringId kNewString = 0;
// What a writer returns when it fails.
inline constexpr efi::StringId kNoString = 0xFFFF;

// Puts the driver's package list into the HII database, where it stays until the module states are dropped. The list
// stays where it is for as long: the strings that the driver has not written since are read from it.
Status RegisterOwnStrings(const efi::PackageListHeader* list);
// Null until then. Wherever a handle is taken here, all ones also stands for this one.
efi::HiiHandle OwnHiiHandle();
// Where that handle is kept, for the boot console override, which reads the live value.
efi::HiiHandle& OwnHiiHandleLocation();

// Empty for a handle without strings.
std::vector<std::string> GetSupportedLanguages(efi::HiiHandle handle);

// The string in the given language, or by default the current one. Where the package lacks it there: in the platform
// language, in English, or in any language that has it.
Result<std::u16string> FindHiiString(efi::HiiHandle handle, efi::StringId id, std::string_view language = {});

// The same for callers to whom a missing string is an empty one.
std::u16string GetHiiString(efi::HiiHandle handle, efi::StringId id, std::string_view language = {});
std::u16string GetHiiString(Str string, std::string_view language = {});

// Every string of the package in the language that FindHiiString reads first, or none where it cannot be exported.
// A string that is missing from the table may still be found by FindHiiString in another language.
StringTable ReadAllHiiStrings(efi::HiiHandle handle);

// Goes by the PlatformLang variable as it is now, not by the current language.
Result<std::u16string> GetStringWithLanguageFallback(efi::HiiHandle handle, efi::StringId id);

// Writes the string in the package's language that is closest to the given one, and returns its id.
efi::StringId SetHiiStringForLanguage(efi::HiiHandle handle, efi::StringId id, std::string_view language,
                                      std::u16string_view text);

// These write in every language of the language table that the package has.
efi::StringId NewStringInAllLanguages(efi::HiiHandle handle, std::u16string_view text);
// A new string of the driver's own package that no other driver is told of. It reads as one written in every language
// of the language table, through these functions; the database itself keeps it in one of them.
efi::StringId NewPrivateString(std::u16string_view text);
// Returns the id that it was given, unless that was kNewString or kNoString.
efi::StringId SetStringInAllLanguages(efi::HiiHandle handle, efi::StringId id, std::u16string_view text);
void ClearStringInAllLanguages(efi::HiiHandle handle, efi::StringId id);
// Whether the string reads so in each of those languages and in the one that FindHiiString reads first, without a
// fallback to another.
bool HoldsInAllLanguages(efi::HiiHandle handle, efi::StringId id, std::u16string_view text);

// Writes in every language of the package, whether the platform offers it or not, and stops at the first failure.
Result<efi::StringId> SetStringInPackageLanguages(efi::HiiHandle handle, efi::StringId id, std::u16string_view text);

}  // namespace engine
