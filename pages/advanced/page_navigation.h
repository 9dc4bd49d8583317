// Which form the advanced mode shows, and the ways from one to another: tabs, links and back. A form's rows are built
// each time that it is opened, so its lists and texts are always those of the moment.
#pragma once

#include "forms/tables/records.h"
#include "uefi/platform/board_forms.h"

namespace pages {

// Builds the tabs and opens the start page.
void StartPageNavigation();

// A page that does not exist leaves the screen as it is. The focus goes to the row of the control with that ordinal.
void ShowSetupPage(forms::PageIndex page, std::optional<uint16_t> focusOrdinal = {});
// The same, leaving the favourites tab if that is open.
void ShowQuestionUnderItsTab(const forms::ControlRecord& question);
// The list of favourites has changed.
void FollowFavorites();
// Builds the current form again, with the focus where it was.
void ReopenSetupPage();

// Whether the user may leave the form on screen: a check of the form that fires shows its message and keeps the user
// there, with the edits. Tabs, links, back and the switch to the easy mode ask it.
bool MayLeaveSetupPage();

// Who leaves the form on screen for its parent page.
enum class BackRequest : uint8_t {
  // Esc: a check of the form may keep the user there, and at the top setup asks whether to quit.
  User,
  // A driver that is done with its form, which has been saved or reloaded: no check, and at the top the same page
  // again, with its new values.
  Driver,
};
void NavigateBackOrExit(BackRequest request);

// Formsets have come or gone, and perhaps another page must take the place of the current one. The screen follows
// once all changes are in.
void NoteFormsChanged(std::optional<forms::PageIndex> replacement = {});
void FollowFormChanges();

// Lets the rows that have a refresh interval count one tick.
void TickRefreshIntervals();

}  // namespace pages
