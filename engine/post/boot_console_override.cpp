#include "engine/base/engine_state.h"
#include "engine/boot/boot_options.h"
#include "engine/graphics/boot_logo_table.h"
#include "engine/graphics/screen.h"
#include "engine/post/boot_console.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "uefi/protocol.h"
#include "uefi/text.h"

namespace engine {
namespace {

// What the engine does not keep in the form in which the override reads it.
struct SharedData {
  efi::HiiHandle strings = nullptr;
  std::vector<LanguageTableEntry> languageCopies;
  std::vector<std::u16string> wideCodes;
  std::vector<efi::LanguageEntry> languages;
  efi::LanguageEntry* firstLanguage = nullptr;
  size_t languageCount = 0;
};

SharedData& RefreshSharedData() {
  SharedData& shared = ModuleState<SharedData>() = {};
  shared.strings = OwnHiiHandle();
  shared.languageCopies = LanguageTable();
  shared.wideCodes.reserve(shared.languageCopies.size());
  for (const LanguageTableEntry& language : shared.languageCopies) {
    const std::u16string& wideCode = shared.wideCodes.emplace_back(Widen(language.code));
    shared.languages.push_back(
        {language.code.c_str(), wideCode.c_str(), language.displayName.c_str(), language.nameToken});
  }
  shared.firstLanguage = shared.languages.data();
  shared.languageCount = shared.languages.size();
  return shared;
}

}  // namespace

efi::BootConsoleOverride* ConnectBootConsoleOverride() {
  auto* platform = Locate<efi::BootConsoleOverride>();
  if (!platform) return nullptr;

  using efi::EngineData;
  const auto share = [platform](EngineData which, void* first, void* second) {
    platform->SetEngineData(which, true, first, second);
  };
  SharedData& shared = RefreshSharedData();
  EngineStatus& engine = Engine();
  share(EngineData::HiiHandle, &shared.strings, nullptr);
  share(EngineData::Languages, &shared.firstLanguage, &shared.languageCount);
  share(EngineData::GraphicsOutput, &GraphicsOutputInterface(), nullptr);
  if (!engine.flags.overrideAnswersState) share(EngineData::State, nullptr, &engine.state);
  share(EngineData::GraphicalPostActive, nullptr, &engine.graphicalPostActive);
  share(EngineData::Flags, nullptr, &engine.flags);
  share(EngineData::DisabledBootMarker, nullptr, &BootOptions().disabledMarker);
  share(EngineData::DisabledDriverMarker, nullptr, &DriverOptions().disabledMarker);
  share(EngineData::BootLogoTable, nullptr, &BootLogo().published);
  share(EngineData::BootLogoTableKey, nullptr, &BootLogo().key);
  return Failed(platform->Init(ImageHandle(), &SystemTable())) ? nullptr : platform;
}

}  // namespace engine
