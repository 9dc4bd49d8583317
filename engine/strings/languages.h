// The languages that the platform offers, the one in use, and the choice among the languages of a string package.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uefi/platform/boot_console.h"
#include "uefi/protocols/hii.h"
#include "uefi/variable.h"

namespace engine {

inline constexpr std::string_view kEnglish = "en-US";
inline constexpr VariableId kPlatformLang{u"PlatformLang", efi::kGlobalVariableGuid};
inline constexpr VariableId kPlatformLangCodes{u"PlatformLangCodes", efi::kGlobalVariableGuid};

struct LanguageTableEntry {
  std::string code;
  std::u16string displayName;  // In the language itself.
  efi::StringId nameToken;     // The same name in the driver's own package, in every language.
};

// One entry for each code of PlatformLangCodes; without that, for the platform language alone.
void BuildLanguageTable();
const std::vector<LanguageTableEntry>& LanguageTable();

// The same table in the form that the boot console override reads. The two words stay where they are for the life of
// the driver, and each build of the table brings them up to date.
struct SharedLanguageTable {
  efi::LanguageEntry* first = nullptr;
  size_t count = 0;
};
SharedLanguageTable& LanguageTableForOverride();

// The language in which strings are read. It starts as PlatformLang and then changes only when it is set.
std::string CurrentLanguage();
void SetCurrentLanguage(std::string_view code);

// PlatformLang as it was first read, or as it is now. English when it cannot be read.
std::string GetCachedPlatformLang(bool refresh = false);

// The codes of a list such as "en-US;fr-FR".
std::vector<std::string> SplitLanguageList(std::string_view list);

// For the first candidate that matches at all: the language that starts with it, else the last one that shares its
// primary tag.
std::optional<std::string> ChooseBestLanguage(const std::vector<std::string>& languages,
                                              std::initializer_list<std::string_view> candidates);

// The first language that starts with the code, else with the code less its last subtag, and so on.
std::optional<std::string> LookUpLanguage(const std::vector<std::string>& languages, std::string_view code);

}  // namespace engine
