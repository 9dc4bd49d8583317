// Asks where the flash tool is to take the image from.
#pragma once

#include <functional>

namespace pages {

enum class UpdateMethod { Storage, Internet };

// Returns at once. The popup stays open until the handler or Esc closes it.
void ShowUpdateMethodPopup(std::function<void(UpdateMethod)> onChosen);

}  // namespace pages
