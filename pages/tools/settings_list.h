// The board's settings as a text for people to read: one "Prompt [Value]" line each, unsaved changes included.
#pragma once

#include <string>

namespace pages {

// With a byte-order mark and a time stamp. Empty when there is no setting to list.
std::u16string BuildSettingsListText();

}  // namespace pages
