#include "forms/ifr/version_strings.h"

#include "engine/base/format.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"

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

}  // namespace

void FormatVersionStrings() {
  for (const engine::LanguageTableEntry& language : engine::LanguageTable()) {
    if (Failed(Complete(Str::VersionLine, language.code, {kMajorVersion, kMinorVersion, kBuildNumber, kBuildYear})) ||
        Failed(Complete(Str::TitleLine, language.code, {kBuildYear}))) {
      return;
    }
  }
}

}  // namespace forms
