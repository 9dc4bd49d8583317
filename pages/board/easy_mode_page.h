// The easy mode: one screen that sums up the system, its readings and its drives, and offers the common choices: the
// memory profile, a tuning preset, the boot order by dragging, and the fans' curves. It is the factory's start page.
#pragma once

namespace pages {

// The first call of a run builds the screen. The boot order, the memory profile and the preset are read anew at each.
void ShowPlimModePage();
// To the advanced mode, as its button and F7 do.
void LeavePlimModePage();
bool IsPlimModeOnScreen();
// After the working copy has changed wholesale, as by loading the defaults.
void FollowPlimModeSettings();

// F7 toggles between the two modes.
void OnPlimModeKey();

// The mode that the Setup variable asks setup to open with.
void ShowStartMode();

}  // namespace pages
