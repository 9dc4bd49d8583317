// The formsets that the tables were built from: one entry for each package list with forms.
#pragma once

#include <vector>

#include "forms/ifr/form_package.h"

namespace forms {

struct FormSetEntry {
  efi::HiiHandle handle = nullptr;
  FormPackage::Shared package;
  bool dynamic = false;  // Another driver's formset that was parsed successfully.
};

std::vector<FormSetEntry>& FormSetEntries();
FormSetEntry* FindFormSetEntry(efi::HiiHandle handle);

// Exports the handle's forms into a new entry. NotFound when it has none; a malformed package is reported.
Result<FormSetEntry*> AddFormSetEntry(efi::HiiHandle handle);

// Walks the entry's package into the tables; see ParseFormSet.
void ParseFormSetIntoTables(FormSetEntry& entry, const std::vector<PageIndex>& formerPages = {});

// Brings up to date what depends on the tables as a whole, after formsets came or went: the question index, the
// destinations of references and the published count of dynamic pages.
void FinishTableChanges();

}  // namespace forms
