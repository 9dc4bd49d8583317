/*
 * Steps through the tuning presets and draws the current one on the card. State() holds both the
 * current preset, tuning, and the one last drawn, shownTuning. An arrow steps the mode, writes it
 * to the setting and redraws, while ReadTuningProfileState only fills in tuning, so
 * ShowTuningProfile has to follow it before the card changes.
 */
#include "pages/board/easy_mode_tuning.h"

#include <algorithm>

#include "pages/board/board_values.h"
#include "pages/board/easy_mode_screen.h"
#include "pages/theme/easy_styles.h"
#include "uefi/platform/memory_controller.h"
#include "ui/widgets/sliding_image.h"

namespace pages::easy_mode {
namespace {

using efi::TuningMode;

struct TuningProfile {
  Str name;
  std::optional<Str> caption;
  Picture picture;
  ui::Color color;
};

// By TuningMode.
constexpr TuningProfile kProfiles[] = {
    {Str::TuningPowerSaving, Str::PlimEnergySaving, Picture::PowerSavingProfile, color::kEnergySaving},
    {Str::TuningNormal, Str::PlimQuiet, Picture::NormalProfile, color::kText},
    {Str::TuningOptimal, Str::PlimPerformance, Picture::OptimalProfile, color::kAlert},
    {Str::TuningCustomized, std::nullopt, Picture::CustomizedProfile, color::kAccent},
};
// The table is indexed by the mode's number. This catches a missing row, but not rows in the wrong
// order.
static_assert(std::size(kProfiles) == static_cast<size_t>(TuningMode::Customized) + 1);

// Some platforms cannot save power by the memory settings, so their presets start at Normal.
bool IsPowerSavingOffered() {
  const auto platform = ReadBoardPlatformCode();
  return !(platform && platform->code == efi::PlatformCode::NetworkChannelAFirst) && !IsFamily17Model8();
}

// The arrows go round the presets; Customized is only ever reached by changing the memory settings by hand.
constexpr size_t kPresetCount = static_cast<size_t>(TuningMode::Customized);

// From Customized the next preset is the first and the previous one the last.
TuningMode Step(TuningMode mode, int direction) {
  const size_t first = IsPowerSavingOffered() ? 0 : 1;
  const size_t span = kPresetCount - first;
  if (mode >= TuningMode::Customized) return static_cast<TuningMode>(direction > 0 ? first : kPresetCount - 1);
  // A power-saving mode held where it is not offered counts as Normal.
  const size_t current = std::max<size_t>(static_cast<size_t>(mode), first) - first;
  // Adding span keeps a step back from going below zero: with three presets, (0 + 3 - 1) % 3 gives
  // 2, the last. Without power saving, first is 1 and span 2, so Optimal steps on to 1 + (1 + 2 +
  // 1) % 2 = 1, Normal.
  return static_cast<TuningMode>(first + (current + span + direction) % span);
}

void ChooseTuningProfile(int direction) {
  State().tuning = Step(State().tuning, direction);
  SetOcModeSetting(State().tuning);
  ShowTuningProfile();
}

}  // namespace

void ShowTuningProfile() {
  const TuningMode mode = State().tuning;
  const TuningProfile& profile = kProfiles[static_cast<size_t>(mode)];
  // Has to be worked out before shownTuning is overwritten. The first drawing finds it empty and
  // does not slide.
  const bool slides = State().shownTuning && *State().shownTuning != mode;
  State().shownTuning = mode;
  Item(Row::TuningName).SetText(profile.name).Restyle(style::ProfileName(profile.color));
  if (profile.caption) {
    Item(Row::TuningCaption).SetText(*profile.caption);
  } else {
    Item(Row::TuningCaption).SetText(u"");
  }
  Item(Row::TuningPicture).Restyle({{Attribute::NormalPicture, profile.picture}});
  if (auto* picture = Item(Row::TuningPicture).GetWidget<ui::CSlidingImage>(); picture && slides) {
    picture->StartSlide();
  }
}

void NextTuningProfile() { ChooseTuningProfile(1); }
void PreviousTuningProfile() { ChooseTuningProfile(-1); }

void ReadTuningProfileState() {
  CheckOcmrSettingsChanged();
  const OcModeSetting setting = GetOcModeSetting();
  // A value past the options on offer becomes the last one: with four options, 7 becomes 3.
  State().tuning = std::min(setting.value, static_cast<TuningMode>(setting.count - 1));
}

}  // namespace pages::easy_mode
