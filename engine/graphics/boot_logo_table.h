// The boot graphics resource table, through which an operating system keeps the logo on the screen.
#pragma once

#include "engine/graphics/image.h"
#include "uefi/module_state.h"

namespace engine {

struct BootLogoTable {
  char signature[4];
  uint32_t length;
  uint8_t revision;
  uint8_t checksum;
  char oemId[6];
  char oemTableId[8];
  uint32_t oemRevision;
  char creatorId[4];
  uint32_t creatorRevision;
  uint16_t version;
  uint8_t displayed;
  uint8_t imageType;
  uint64_t imageAddress;
  uint32_t imageX;
  uint32_t imageY;
};
static_assert(sizeof(BootLogoTable) == 56 && offsetof(BootLogoTable, imageAddress) == 40);

// The boot console override is given the addresses of `published` and `key`.
struct BootLogoState {
  BootLogoTable* published = nullptr;  // Points at `table` while that is installed.
  size_t key = 0;
  BootLogoTable table{};
  Buffer bitmap;
};

inline BootLogoState& BootLogo() { return ModuleState<BootLogoState>(); }

// Publishes what the screen shows in that area.
Status PublishBootLogoTable(PixelRect area);

// For whoever draws over the logo.
void RepublishBootLogoNotDisplayed();

void RemoveBootLogoTable();

}  // namespace engine
