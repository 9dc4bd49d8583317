// The easy mode's tuning card: the presets of the processor and memory settings, chosen by the arrows and shown by
// name and picture.
#pragma once

namespace pages::easy_mode {

void NextTuningProfile();
void PreviousTuningProfile();
// Slides the picture over when the preset is another than the one shown before.
void ShowTuningProfile();
// The preset that the working settings hold.
void ReadTuningProfileState();

}  // namespace pages::easy_mode
