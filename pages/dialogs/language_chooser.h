// The list of languages that drops from the language button, and keeping the screens in the language that is set.
#pragma once

#include "pages/page_item.h"

namespace pages {

// Has the button show the current language and open the list.
void BindLanguageButton(PageItemNode& button);

// Makes the language of the working copy the one that texts are read in. Returns whether that was a change.
bool FollowLanguageSetting();

}  // namespace pages
