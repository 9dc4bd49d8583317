// What the advanced mode and the easy mode have around their contents: brand, title, clock and two bars of buttons.
#pragma once

#include "pages/page_layout.h"

namespace pages {

struct ModeFrame {
  PageTree root;
  // Holds the language button; the mode appends its own.
  PageItemNode* topButtons;
};

// The root and the top bar. Tab goes round the root's children, so the mode's contents come next.
ModeFrame BuildModeFrame(Str title);
// Whether the node is the root of a tree that BuildModeFrame made: the advanced or the easy mode.
bool IsModeFrame(const PageItemNode& node);

struct BarButton {
  Str text;
  void (*action)();
};

// The given buttons, then the one for the FAQ.
void AddBottomBar(PageItemNode& root, std::initializer_list<BarButton> buttons);

}  // namespace pages
