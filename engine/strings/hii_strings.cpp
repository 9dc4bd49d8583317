#include "engine/strings/hii_strings.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/base/wide_string.h"
#include "engine/strings/languages.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"
#include "uefi/scope.h"

namespace engine {
namespace {

// Some packages name their fallback language with the very name of the macro that was meant to supply it.
constexpr char kDefaultLanguageTag[] = "DEFAULT_LANGUAGE_CODE";

// A table of one language of our own package costs about as much as a few reads from the database. It is made for a
// language that is read often, and not for each language that is only named in itself.
constexpr size_t kReadsBeforeTable = 4;

// The database searches a package from its start on every call, so the first call brings room for most answers.
constexpr size_t kUsualLength = 128;

// The texts of the strings that this driver adds to its own package for itself alone, in each language that they were
// written in. Nobody else writes that package, and every write to it walks the whole of it in the database, so such a
// string is written there in one language only and read from here in all of them.
using AddedTexts = std::map<efi::StringId, std::map<std::string, std::u16string, std::less<>>>;

struct HiiStrings {
  ~HiiStrings() {
    for (auto& [id, texts] : added) {
      for (auto& [language, text] : texts) WipeAndFreeWideString(text);
    }
    if (auto* database = own ? Locate<efi::HiiDatabase>() : nullptr) database->RemovePackageList(database, own);
  }

  efi::HiiString* protocol = nullptr;
  efi::HiiHandle own = nullptr;
  AddedTexts added;

  // The package list as the driver brought it. The database holds the same strings but where the driver has written
  // since, and asking the database walks the whole package, so the rest are read from here.
  ByteSpan builtIn;
  std::map<std::string, StringTable, std::less<>> builtInTables;
  std::map<std::string, size_t, std::less<>> builtInReads;  // Of languages that have no table yet.
  std::set<efi::StringId> written;
  std::vector<std::string> ownLanguages;  // Empty until asked for.
};

Result<efi::HiiString*> StringProtocol() {
  efi::HiiString*& protocol = ModuleState<HiiStrings>().protocol;
  if (!protocol) protocol = Locate<efi::HiiString>();
  if (!protocol) return Status::NotFound;
  return protocol;
}

efi::HiiHandle Resolve(efi::HiiHandle handle) {
  return reinterpret_cast<uintptr_t>(handle) == UINTPTR_MAX ? OwnHiiHandle() : handle;
}

bool IsOwn(efi::HiiHandle handle) { return handle && OwnHiiHandle() && Resolve(handle) == OwnHiiHandle(); }

// Null where the database holds the text itself.
const std::u16string* FindAddedText(efi::HiiHandle handle, efi::StringId id, std::string_view language) {
  if (!IsOwn(handle)) return nullptr;
  const AddedTexts& added = ModuleState<HiiStrings>().added;
  const auto texts = added.find(id);
  if (texts == added.end()) return nullptr;
  const auto text = texts->second.find(language);
  return text == texts->second.end() ? nullptr : &text->second;
}

void KeepAddedText(efi::StringId id, const std::string& language, std::u16string_view text) {
  std::u16string& kept = ModuleState<HiiStrings>().added[id][language];
  WipeAndFreeWideString(kept);
  kept = text;
}

// A write to the database itself takes over from what was kept here.
void ForgetAddedText(efi::HiiHandle handle, efi::StringId id, const std::string& language) {
  AddedTexts& added = ModuleState<HiiStrings>().added;
  const auto texts = IsOwn(handle) ? added.find(id) : added.end();
  if (texts == added.end()) return;
  if (const auto text = texts->second.find(language); text != texts->second.end()) {
    WipeAndFreeWideString(text->second);
    texts->second.erase(text);
  }
  if (texts->second.empty()) added.erase(texts);
}

// Runs a query of the kind that fills a buffer or reports the size that it needs.
template <typename Char, typename Query>
Result<std::basic_string<Char>> QueryText(Query query) {
  std::basic_string<Char> text(kUsualLength, 0);
  size_t size = text.size() * sizeof(Char);
  Status status = query(text.data(), &size);
  if (status == Status::BufferTooSmall) {
    text.assign(size / sizeof(Char) + 1, 0);
    status = query(text.data(), &size);
  }
  TRY(status);
  text.resize(std::char_traits<Char>::length(text.c_str()));
  return text;
}

// What the database would answer for a string of our own package that we have not written.
std::optional<std::u16string> FindBuiltInText(efi::StringId id, std::string_view language) {
  HiiStrings& strings = ModuleState<HiiStrings>();
  if (strings.builtIn.empty() || strings.written.contains(id)) return std::nullopt;
  auto table = strings.builtInTables.find(language);
  if (table == strings.builtInTables.end()) {
    auto reads = strings.builtInReads.find(language);
    if (reads == strings.builtInReads.end()) reads = strings.builtInReads.emplace(language, 0).first;
    if (++reads->second < kReadsBeforeTable) return std::nullopt;
    table = strings.builtInTables.emplace(language, ReadPackageStringsInPlace(strings.builtIn, language)).first;
  }
  return table->second.Find(id);
}

Result<std::u16string> ReadString(efi::HiiHandle handle, efi::StringId id, const char* language) {
  if (language && IsOwn(handle)) {
    if (const std::u16string* added = FindAddedText(handle, id, language)) return *added;
    if (std::optional<std::u16string> text = FindBuiltInText(id, language)) return *std::move(text);
  }
  efi::HiiString* protocol = TRY(StringProtocol());
  return QueryText<char16_t>([&](char16_t* text, size_t* size) {
    return protocol->GetString(protocol, language, handle, id, text, size, nullptr);
  });
}

// Of the package's languages, the one that is read first for `wanted`. `languages` is not empty.
std::string FirstLanguage(const std::vector<std::string>& languages, std::string_view wanted) {
  return ChooseBestLanguage(languages, {wanted, GetCachedPlatformLang(), kEnglish}).value_or(languages.front());
}

Result<std::u16string> GetStringForLanguage(efi::HiiHandle handle, efi::StringId id, std::string_view language) {
  const std::vector<std::string> languages = GetSupportedLanguages(handle);
  if (languages.empty()) return Status::NotFound;
  Result<std::u16string> text = ReadString(handle, id, FirstLanguage(languages, language).c_str());
  // This status says that the string exists, but in another language.
  for (size_t i = 0; i < languages.size() && text.status() == Status::InvalidLanguage; ++i) {
    text = ReadString(handle, id, languages[i].c_str());
  }
  return text;
}

Result<efi::StringId> WriteString(efi::HiiHandle handle, efi::StringId id, const std::string& language,
                                  std::u16string_view text) {
  efi::HiiString* protocol = TRY(StringProtocol());
  // Passwords travel to a driver's callback as strings.
  std::u16string terminated(text);
  const ScopeExit wipe([&] { WipeAndFreeWideString(terminated); });
  if (IsOwn(handle) && id != kNewString) ModuleState<HiiStrings>().written.insert(id);
  if (id == kNewString) {
    TRY(protocol->NewString(protocol, Resolve(handle), &id, language.c_str(), nullptr, terminated.c_str(), nullptr));
    if (IsOwn(handle)) ModuleState<HiiStrings>().written.insert(id);
  } else {
    TRY(protocol->SetString(protocol, Resolve(handle), id, language.c_str(), terminated.c_str(), nullptr));
    ForgetAddedText(handle, id, language);
  }
  return id;
}

// The package's languages that stand for those of the language table. Failing that, all of them: a string that is
// written must be readable.
std::vector<std::string> LanguagesToWrite(const std::vector<std::string>& supported) {
  std::vector<std::string> chosen;
  for (const LanguageTableEntry& entry : LanguageTable()) {
    const auto language = LookUpLanguage(supported, entry.code);
    if (language && std::count(chosen.begin(), chosen.end(), *language) == 0) chosen.push_back(*language);
  }
  return chosen.empty() ? supported : chosen;
}

std::vector<std::string> LanguagesToWrite(efi::HiiHandle handle) {
  return LanguagesToWrite(GetSupportedLanguages(handle));
}

// Returns the first language that refused, or null. The language in which the string was just created, if any, has
// it already.
const std::string* WriteInEach(efi::HiiHandle handle, efi::StringId id, const std::vector<std::string>& languages,
                               std::u16string_view text, const std::string* created = nullptr) {
  const std::string* refused = nullptr;
  for (const std::string& language : languages) {
    if (&language != created && !WriteString(handle, id, language, text) && !refused) refused = &language;
  }
  return refused;
}

// A string that was added here is kept by the database in the language in which it was made.
void WriteInAllLanguages(efi::HiiHandle handle, efi::StringId id, std::u16string_view text) {
  const std::vector<std::string> languages = LanguagesToWrite(handle);
  if (languages.empty() || !FindAddedText(handle, id, languages.front()) ||
      !WriteString(handle, id, languages.front(), text)) {
    WriteInEach(handle, id, languages, text);
    return;
  }
  for (const std::string& language : languages) KeepAddedText(id, language, text);
}

}  // namespace

Status RegisterOwnStrings(const efi::PackageListHeader* list) {
  auto* database = Locate<efi::HiiDatabase>();
  if (!database || !list) return Status::NotFound;
  HiiStrings& strings = ModuleState<HiiStrings>();
  TRY(database->NewPackageList(database, list, nullptr, &strings.own));
  strings.builtIn = {reinterpret_cast<const uint8_t*>(list), list->length};
  return Status::Success;
}

efi::HiiHandle OwnHiiHandle() { return ModuleState<HiiStrings>().own; }

efi::HiiHandle& OwnHiiHandleLocation() { return ModuleState<HiiStrings>().own; }

std::vector<std::string> GetSupportedLanguages(efi::HiiHandle handle) {
  efi::HiiString* protocol = StringProtocol().ValueOr(nullptr);
  if (!protocol) return {};
  // Our package list gains no packages, so its languages stay.
  std::vector<std::string>& own = ModuleState<HiiStrings>().ownLanguages;
  if (IsOwn(handle) && !own.empty()) return own;
  const auto list = QueryText<char>(
      [&](char* text, size_t* size) { return protocol->GetLanguages(protocol, Resolve(handle), text, size); });
  std::vector<std::string> languages = SplitLanguageList(list.ValueOr({}));
  if (IsOwn(handle)) own = languages;
  return languages;
}

Result<std::u16string> FindHiiString(efi::HiiHandle handle, efi::StringId id, std::string_view language) {
  handle = Resolve(handle);
  if (!handle || id == 0 || id == kNoString) return Status::NotFound;
  if (auto text = GetStringForLanguage(handle, id, language.empty() ? CurrentLanguage() : language)) return text;
  if (auto text = ReadString(handle, id, kDefaultLanguageTag)) return text;
  return ReadString(handle, id, kEnglish.data());
}

StringTable ReadAllHiiStrings(efi::HiiHandle handle) {
  handle = Resolve(handle);
  const std::vector<std::string> languages = GetSupportedLanguages(handle);
  if (languages.empty()) return {};
  Result<Buffer> list = ExportPackageList(handle);
  if (!list) return {};
  const std::string language = FirstLanguage(languages, CurrentLanguage());
  StringTable table = ReadPackageStrings(std::move(*list), language);
  if (IsOwn(handle)) {
    for (const auto& [id, texts] : ModuleState<HiiStrings>().added) {
      if (const auto text = texts.find(language); text != texts.end()) table.Put(id, text->second);
    }
  }
  return table;
}

std::u16string GetHiiString(efi::HiiHandle handle, efi::StringId id, std::string_view language) {
  return FindHiiString(handle, id, language).ValueOr({});
}

std::u16string GetHiiString(Str string, std::string_view language) {
  return GetHiiString(OwnHiiHandle(), ToStringId(string), language);
}

Result<std::u16string> GetStringWithLanguageFallback(efi::HiiHandle handle, efi::StringId id) {
  return GetStringForLanguage(Resolve(handle), id, GetCachedPlatformLang(/*refresh=*/true));
}

efi::StringId SetHiiStringForLanguage(efi::HiiHandle handle, efi::StringId id, std::string_view language,
                                      std::u16string_view text) {
  const auto closest = LookUpLanguage(GetSupportedLanguages(handle), language);
  return closest ? WriteString(handle, id, *closest, text).ValueOr(kNoString) : kNoString;
}

efi::StringId NewStringInAllLanguages(efi::HiiHandle handle, std::u16string_view text) {
  const std::vector<std::string> languages = LanguagesToWrite(handle);
  efi::StringId id = kNoString;
  // A database that numbers each language by itself may not know the id in another one. That one then picks the id.
  const std::string* numbering = languages.data();
  for (size_t attempt = 0; numbering && attempt < languages.size(); ++attempt) {
    const auto created = WriteString(handle, kNewString, *numbering, text);
    if (!created) break;
    id = *created;
    numbering = WriteInEach(handle, id, languages, text, numbering);
  }
  return id;
}

efi::StringId NewPrivateString(std::u16string_view text) {
  const efi::HiiHandle own = OwnHiiHandle();
  const std::vector<std::string> languages = LanguagesToWrite(own);
  if (languages.empty()) return NewStringInAllLanguages(own, text);
  const Result<efi::StringId> created = WriteString(own, kNewString, languages.front(), text);
  if (!created) return NewStringInAllLanguages(own, text);
  for (const std::string& language : languages) KeepAddedText(*created, language, text);
  return *created;
}

efi::StringId SetStringInAllLanguages(efi::HiiHandle handle, efi::StringId id, std::u16string_view text) {
  if (id == kNewString || id == kNoString) return NewStringInAllLanguages(handle, text);
  WriteInAllLanguages(handle, id, text);
  return id;
}

void ClearStringInAllLanguages(efi::HiiHandle handle, efi::StringId id) {
  if (id != kNewString && id != kNoString) WriteInAllLanguages(handle, id, {});
}

bool HoldsInAllLanguages(efi::HiiHandle handle, efi::StringId id, std::u16string_view text) {
  handle = Resolve(handle);
  if (!handle || id == 0 || id == kNoString) return false;
  const std::vector<std::string> supported = GetSupportedLanguages(handle);
  if (supported.empty()) return false;
  std::vector<std::string> languages = LanguagesToWrite(supported);
  std::string first = FirstLanguage(supported, CurrentLanguage());
  if (std::ranges::find(languages, first) == languages.end()) languages.push_back(std::move(first));
  return std::ranges::all_of(languages, [&](const std::string& language) {
    const Result<std::u16string> held = ReadString(handle, id, language.c_str());
    return held && *held == text;
  });
}

Result<efi::StringId> SetStringInPackageLanguages(efi::HiiHandle handle, efi::StringId id, std::u16string_view text) {
  const std::vector<std::string> languages = GetSupportedLanguages(handle);
  if (languages.empty()) return Status::NotFound;
  for (const std::string& language : languages) id = TRY(WriteString(handle, id, language, text));
  return id;
}

}  // namespace engine
