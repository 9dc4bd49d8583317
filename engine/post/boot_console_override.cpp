#include "engine/base/engine_state.h"
#include "engine/boot/boot_options.h"
#include "engine/graphics/boot_logo_table.h"
#include "engine/graphics/screen.h"
#include "engine/post/boot_console.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "uefi/protocol.h"

namespace engine {

efi::BootConsoleOverride* ConnectBootConsoleOverride() {
  auto* platform = Locate<efi::BootConsoleOverride>();
  if (!platform) return nullptr;

  using efi::EngineData;
  const auto share = [platform](EngineData which, void* first, void* second) {
    platform->SetEngineData(which, true, first, second);
  };
  EngineStatus& engine = Engine();
  SharedLanguageTable& languages = LanguageTableForOverride();
  share(EngineData::HiiHandle, &OwnHiiHandleLocation(), nullptr);
  share(EngineData::Languages, &languages.first, &languages.count);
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
