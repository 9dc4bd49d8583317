// An HII Font protocol whose glyphs are all narrow, solid blocks.
#pragma once

#include "uefi/protocols/hii_font.h"

efi::HiiFont MakeFakeFont();
