// Copies of the ACPI and SMBIOS entry points below the first megabyte, for loaders that search for them there.
#pragma once

namespace engine {

void PublishLegacyTablesHandler();

// Takes the ACPI copy back before a legacy boot while legacy support is switched off.
void ClearLegacyRsdpCopyHandler();

}  // namespace engine
