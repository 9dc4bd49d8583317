#include "engine/strings/languages.h"

#include <algorithm>

#include "engine/strings/hii_strings.h"
#include "uefi/module_state.h"
#include "uefi/text.h"

namespace engine {
namespace {

// An operating system can write anything into PlatformLang.
constexpr size_t kMaxCodeLength = 39;

struct Languages {
  std::vector<LanguageTableEntry> table;
  std::vector<std::u16string> wideCodes;
  std::vector<efi::LanguageEntry> entries;
  SharedLanguageTable shared;
  std::string current;
  std::string platform;
};

std::string ReadText(const VariableId& variable) { return AsciiTextOf(ReadVariable(variable).ValueOr({})); }

std::string ReadPlatformLang() { return ReadText(kPlatformLang).substr(0, kMaxCodeLength); }

std::string OrEnglish(const std::string& code) { return code.empty() ? std::string(kEnglish) : code; }

const std::string* BestMatch(const std::vector<std::string>& languages, std::string_view candidate) {
  const std::string* related = nullptr;
  for (const std::string& language : languages) {
    const size_t common =
        std::mismatch(candidate.begin(), candidate.end(), language.begin(), language.end()).first - candidate.begin();
    if (common == 0) continue;
    if (common == candidate.size()) return &language;
    if (candidate.find('-') <= common) related = &language;
  }
  return related;
}

std::optional<efi::StringId> BuiltInName(std::string_view code) {
  for (const auto& [language, name] : kLanguageNameStrings) {
    if (language == code) return ToStringId(name);
  }
  return std::nullopt;
}

void ShareLanguageTable() {
  Languages& languages = ModuleState<Languages>();
  languages.wideCodes.clear();
  languages.entries.clear();
  languages.wideCodes.reserve(languages.table.size());
  for (const LanguageTableEntry& language : languages.table) {
    const std::u16string& wideCode = languages.wideCodes.emplace_back(Widen(language.code));
    languages.entries.push_back(
        {language.code.c_str(), wideCode.c_str(), language.displayName.c_str(), language.nameToken});
  }
  languages.shared = {languages.entries.data(), languages.entries.size()};
}

}  // namespace

void BuildLanguageTable() {
  std::vector<std::string> codes = SplitLanguageList(ReadText(kPlatformLangCodes));
  if (codes.empty()) codes = {OrEnglish(ReadPlatformLang())};

  auto& table = ModuleState<Languages>().table;
  const std::vector<LanguageTableEntry> earlier = std::exchange(table, {});
  for (const std::string& code : codes) table.push_back({code, GetHiiString(Str::LanguageName, code), 0});

  // The boot flow builds the table again. When nothing has changed the names stay as they are: each write makes the
  // HII database copy the whole package, and this is on the way to every boot.
  const auto same = [](const LanguageTableEntry& a, const LanguageTableEntry& b) {
    return a.code == b.code && a.displayName == b.displayName;
  };
  if (std::equal(table.begin(), table.end(), earlier.begin(), earlier.end(), same)) {
    table = earlier;
    ShareLanguageTable();
    return;
  }
  // The package's own languages have their names built in. The others' go into every language of the table, so it
  // must be whole first; a rebuild uses their tokens again.
  std::vector<efi::StringId> spare;
  for (const LanguageTableEntry& entry : earlier) {
    if (!BuiltInName(entry.code)) spare.push_back(entry.nameToken);
  }
  size_t reused = 0;
  for (LanguageTableEntry& entry : table) {
    if (const std::optional<efi::StringId> name = BuiltInName(entry.code)) {
      entry.nameToken = *name;
      continue;
    }
    const efi::StringId token = reused < spare.size() ? spare[reused++] : kNewString;
    entry.nameToken = SetStringInAllLanguages(OwnHiiHandle(), token, entry.displayName);
  }
  ShareLanguageTable();
}

const std::vector<LanguageTableEntry>& LanguageTable() { return ModuleState<Languages>().table; }

SharedLanguageTable& LanguageTableForOverride() { return ModuleState<Languages>().shared; }

std::string CurrentLanguage() {
  std::string& current = ModuleState<Languages>().current;
  if (current.empty()) current = ReadPlatformLang();
  return OrEnglish(current);
}

void SetCurrentLanguage(std::string_view code) {
  ModuleState<Languages>().current = code.substr(0, std::min(code.find('\0'), kMaxCodeLength));
}

std::string GetCachedPlatformLang(bool refresh) {
  std::string& platform = ModuleState<Languages>().platform;
  if (refresh || platform.empty()) platform = OrEnglish(ReadPlatformLang());
  return platform;
}

std::vector<std::string> SplitLanguageList(std::string_view list) {
  std::vector<std::string> codes;
  for (size_t start = 0, end; start < list.size(); start = end + 1) {
    end = std::min(list.find(';', start), list.size());
    if (end > start) codes.emplace_back(list.substr(start, end - start));
  }
  return codes;
}

std::optional<std::string> ChooseBestLanguage(const std::vector<std::string>& languages,
                                              std::initializer_list<std::string_view> candidates) {
  for (std::string_view candidate : candidates) {
    if (const std::string* match = BestMatch(languages, candidate)) return *match;
  }
  return std::nullopt;
}

std::optional<std::string> LookUpLanguage(const std::vector<std::string>& languages, std::string_view code) {
  while (!code.empty()) {
    for (const std::string& language : languages) {
      if (language.starts_with(code)) return language;
    }
    const size_t lastSubtag = code.rfind('-');
    code = code.substr(0, lastSubtag == code.npos ? 0 : lastSubtag);
  }
  return std::nullopt;
}

}  // namespace engine
