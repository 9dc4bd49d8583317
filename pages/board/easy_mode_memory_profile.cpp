#include "pages/board/easy_mode_memory_profile.h"

#include <algorithm>

#include "engine/variables/variables.h"
#include "pages/board/easy_mode_screen.h"
#include "pages/working_settings.h"
#include "uefi/log.h"
#include "uefi/platform/board_readings.h"
#include "uefi/platform/tuning_variables.h"
#include "uefi/protocol.h"

namespace pages::easy_mode {
namespace {

using efi::MemoryProfileSupport;

efi::MemoryProfileProtocol* MemoryProfiles() { return Locate<efi::MemoryProfileProtocol>(); }

std::vector<Str> ProfileOptions(MemoryProfileSupport support) {
  using enum MemoryProfileSupport;
  switch (support) {
    case Profile1:
      return {Str::MemoryProfile1, Str::MemoryProfileDisabled};
    case Profile2:
      return {Str::MemoryProfile2, Str::MemoryProfileDisabled};
    case Both:
      return {Str::MemoryProfile1, Str::MemoryProfile2, Str::MemoryProfileDisabled};
    default:
      return {Str::MemoryProfileDisabled};
  }
}

efi::MemoryProfile StoredProfileOf(Str option) {
  if (option == Str::MemoryProfile1) return efi::MemoryProfile::Profile1;
  if (option == Str::MemoryProfile2) return efi::MemoryProfile::Profile2;
  return efi::MemoryProfile::Auto;
}

// The board describes its active profile; without one the text says that the profiles are off, in the language of
// the moment.
void DescribeMemoryProfile() {
  efi::MemoryProfileProtocol* profiles = MemoryProfiles();
  const bool isOff = State().profileOptions[State().profileIndex] == Str::MemoryProfileDisabled;
  if (isOff || !profiles) {
    State().profileText.reset();
    return;
  }
  const std::u16string_view text(profiles->description, std::size(profiles->description));
  State().profileText = std::u16string(text.substr(0, text.find(u'\0')));
}

}  // namespace

void InitMemoryProfileItem() {
  efi::MemoryProfileProtocol* profiles = MemoryProfiles();
  State().profileOptions = ProfileOptions(profiles ? profiles->GetSupport() : MemoryProfileSupport::None);
  const size_t disabled = State().profileOptions.size() - 1;
  uint8_t current = efi::kNoMemoryProfile;
  if (profiles && Failed(profiles->GetCurrent(&current))) current = efi::kNoMemoryProfile;
  State().profileIndex = current == efi::kNoMemoryProfile ? disabled : std::min<size_t>(current, disabled);
  DescribeMemoryProfile();

  Item(Row::ProfileList).SetOptions(State().profileOptions).record.value = [] {
    return uint64_t{State().profileIndex};
  };
}

void OnMemoryProfileChanged(const ui::WidgetEvent& event) {
  if (event.Number() >= State().profileOptions.size()) return;
  State().profileIndex = event.Number();
  if (efi::MemoryProfileProtocol* profiles = MemoryProfiles()) {
    if (const Status status = profiles->Select(static_cast<uint8_t>(State().profileIndex)); Failed(status)) {
      Log("memory profile not selected: {}", status);
    }
  }
  if (auto* memory = WorkingSettings<efi::MemorySettingsVariable>()) {
    memory->profile = StoredProfileOf(State().profileOptions[State().profileIndex]);
    engine::Changes().settingsChanged = true;
    engine::Changes().resetRequired = true;
  }
  DescribeMemoryProfile();
  State().root->Refresh();
}

}  // namespace pages::easy_mode
