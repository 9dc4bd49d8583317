// What the dialogs have in common: a band across the dimmed screen, and the dialog that is mainly a list.
#pragma once

#include "pages/page_layout.h"

namespace pages {

inline constexpr int kDialogTop = 229;

// A popup root with the band and, on it, the rows of the layout. Tab and the arrow keys go round them.
PageTree BuildDialogTree(int bandHeight, PageLayout layout, int bandTop = kDialogTop);

// A title, optionally a line of text, a rule, the list, and "Cancel".
struct ListDialog {
  enum class Row { Column, List, Ok, Cancel };

  Str title;
  std::optional<Str> text = {};
  std::vector<std::u16string> lines;
  bool hasOk = false;  // Its action, and the list's, are the caller's to set.
};

PageTree BuildListDialog(ListDialog dialog);

}  // namespace pages
