// What the engine does to texts beyond the standard library.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Drops every colour escape: from ESC "[", or the same spelled out as \x1b[, up to the next 'm'.
std::u16string StripColorEscapes(std::u16string_view text);

// Overwrites a secret, with whatever a longer text left in its storage, and empties the string.
void WipeAndFreeWideString(std::u16string& secret);

}  // namespace engine
