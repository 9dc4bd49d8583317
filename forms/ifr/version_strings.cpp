#include "forms/ifr/version_strings.h"

#include <set>
#include <string>

#include "engine/base/format.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "uefi/module_state.h"

namespace forms {
namespace {

// The templates print all four in hexadecimal.
constexpr uint32_t kMajorVersion = 0x1;
constexpr uint32_t kMinorVersion = 0x00;
constexpr uint32_t kBuildNumber = 0x0001;
constexpr uint32_t kBuildYear = 0x2018;

Status Complete(Str string, std::string_view language, std::initializer_list<engine::FormatArgument> arguments) {
  const auto id = static_cast<efi::StringId>(string);
  const std::u16string format = TRY(engine::FindHiiString(engine::OwnHiiHandle(), id, language));
  engine::SetHiiStringForLanguage(engine::OwnHiiHandle(), id, language, engine::FormatWideStringV(format, arguments));
  return Status::Success;
}

// The languages whose strings hold their numbers already. Setup completes them again whenever it starts, and a
// completed string stays as it is.
struct CompletedLanguages {
  efi::HiiHandle package = nullptr;
  std::set<std::string, std::less<>> codes;
};

}  // namespace

void FormatVersionStrings() {
  CompletedLanguages& completed = ModuleState<CompletedLanguages>();
  if (completed.package != engine::OwnHiiHandle()) completed = {engine::OwnHiiHandle(), {}};
  for (const engine::LanguageTableEntry& language : engine::LanguageTable()) {
    if (completed.codes.contains(language.code)) continue;
    if (Failed(Complete(Str::VersionLine, language.code, {kMajorVersion, kMinorVersion, kBuildNumber, kBuildYear})) ||
        Failed(Complete(Str::TitleLine, language.code, {kBuildYear}))) {
      return;
    }
    completed.codes.emplace(language.code);
  }
}

}  // namespace forms
