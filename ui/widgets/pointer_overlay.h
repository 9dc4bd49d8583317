// Hosts the board's on-screen input panel inside the element tree, and shows it while an edit widget is edited. The
// panel believes that it draws on the display and reads the pointer; its drawing lands in a window here
// (overlay_screen.h), and it sees the pointer only while that lies over it (overlay_pointer.h). On a board without a
// panel all of this does nothing.
#pragma once

namespace ui {

// Lets the edit widgets and the event loop reach the panel.
void BindPointerOverlay();

// Shows the panel above everything else, or hides it.
void SetPointerOverlayShown(bool shown);

// Before the desktop is closed: the panel gives up the screen and the pointer that it was lent.
void ReleasePointerOverlay();

}  // namespace ui
