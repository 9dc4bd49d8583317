// The tables that the system table lists by GUID.
#pragma once

#include "uefi/services.h"

// Null when there is none with this GUID.
inline void* FindConfigurationTable(const Guid& guid) {
  for (const auto& table : std::span(SystemTable().configurationTable, SystemTable().numberOfTableEntries)) {
    if (table.vendorGuid == guid) return table.vendorTable;
  }
  return nullptr;
}
