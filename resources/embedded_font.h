// The TrueType font in the driver's own data: Latin, Greek and Cyrillic.
#pragma once

#include <cstdint>
#include <span>

std::span<const uint8_t> EmbeddedFont();
