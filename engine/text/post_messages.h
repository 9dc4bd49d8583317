// The text form of the power-on screen and its scrolling area of messages. Messages collect unseen while the logo is
// up, and appear when the text screen is first shown.
#pragma once

#include <string_view>

#include "engine/text/text_drawing.h"

namespace engine {

struct PostMessageArea {
  int top = 0;
  int bottom = kSmallTextScreen.rows;    // The last row of the area.
  int right = kSmallTextScreen.columns;  // The first column beyond it.
  TextPoint cursor;
  CellAttribute attribute = kKeepAttribute;
  bool visible = false;
};

PostMessageArea& PostMessages();

enum class PostTextMode : uint8_t {
  AtCursor,  // Leaves the cursor behind the text.
  Message,   // Keeps within the area's width, and leaves the cursor at the start of the next row.
};

void WritePostText(std::u16string_view text, PostTextMode mode);

// Shows the messages. The first call moves them down to start at the given row.
void PlacePostMessageArea(int top);

// Lays the messages out for a narrower screen; call it before the screen's size changes.
void NarrowTextRows(int columns);

// How the text screen meets the console's current mode. Without a mode to ask, the screen is kSmallTextScreen; a mode
// that is as large as the screen one way and not the other changes nothing.
struct TextModeFit {
  bool narrowToSmallerMode;   // A mode smaller both ways: the screen takes its size, with the messages laid out anew.
  bool switchFromLargerMode;  // A mode larger both ways: the console goes to the mode of the screen's size.
};
void FitTextScreenToConsole(TextModeFit fit);

void ShowTextPostScreen();

}  // namespace engine
