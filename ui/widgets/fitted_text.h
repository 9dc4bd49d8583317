// Text for a label that cannot grow. Translations and the strings of other drivers are often longer than the box that
// was drawn for them.
#pragma once

#include <string_view>

#include "ui/text_label.h"

namespace ui {

// Shows the text at `fontSize` if it fits the label's element, wrapped or not; else in a somewhat smaller font; else
// cut short with an ellipsis. Wrapped lines keep `edge` pixels from the top and the bottom, where a frame may run.
void ShowFittedText(CTextLabel& label, std::u16string_view text, int fontSize, int edge = 0);

// The height that the label's element needs for all its lines at its present width.
int GetWantedHeight(const CTextLabel& label);

}  // namespace ui
