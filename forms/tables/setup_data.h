// The built-in setup data: the pages, controls and variables that the firmware build compiled from the board's forms,
// shipped as a section of the driver's own firmware file.
#pragma once

#include <vector>

#include "forms/tables/records.h"
#include "uefi/status.h"

namespace forms {

// A control whose ops are still offsets into its formset's form package; 0 for none.
struct BuiltInControl {
  ControlRecord record;
  uint64_t opOffset = 0;
  uint64_t conditionOffset = 0;
};

struct BuiltInPage {
  PageRecord record;
  std::vector<BuiltInControl> controls;
  uint32_t packageSize = 0;  // Of the form package that the page was compiled from; 0 when it is not recorded.
};

struct SetupData {
  Guid engineFormSet{};
  std::vector<BuiltInPage> pages;  // The root page first.
  std::vector<VariableRecord> variables;
  std::vector<ListedVariableRecord> listedVariables;
};

// The payload of the setup data section in the firmware file that `image` was loaded from.
Result<Buffer> FindSetupDataSection(efi::Handle image);

// Decodes the payload and makes it the content of the live tables. A damaged payload changes nothing.
Status InitSetupDataTables(ByteSpan payload);

const SetupData& BuiltInSetupData();

// Takes the live tables back to the built-in data. A page gets its controls when the parse finds its formset.
void ResetTablesToBuiltIn();

}  // namespace forms
