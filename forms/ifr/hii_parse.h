// Builds the live tables from the forms that drivers have published in the HII database.
#pragma once

#include <optional>
#include <vector>

#include "forms/tables/records.h"
#include "uefi/status.h"

namespace forms {

// Rebuilds the tables, and from then on listens for form packages that come and go. A malformed package is left out.
// Every pointer into the earlier tables becomes invalid.
Status ParseHiiDatabase();

// Stops listening, closes the refresh events and takes the tables back to the built-in data.
void FreeFormTables();

// What a caller of SendForm wants to see.
struct SendFormScope {
  std::vector<efi::HiiHandle> handles;
  std::optional<Guid> formSet;
};

// While a scope is set, the parse reads its handles only.
void SetSendFormScope(std::optional<SendFormScope> scope);
const std::optional<SendFormScope>& CurrentSendFormScope();

// Whether the package list holds a well-formed form package.
bool HasFormPackage(efi::HiiHandle handle);

struct FormSetTokens {
  efi::StringId title = 0;
  efi::StringId help = 0;
};

// InvalidParameter for a handle that the tables do not know.
Result<FormSetTokens> GetFormSetTitleHelpTokens(efi::HiiHandle handle);

}  // namespace forms
