// The root page, which lists the entry page of every formset.
#pragma once

#include "forms/tables/records.h"

namespace forms {

// Lists the page behind a separator, or revives its entry if it was listed before.
void AddRootEntry(const PageRecord& entryPage);

void RetireRootEntries(efi::HiiHandle handle);

}  // namespace forms
