#include "forms/ifr/form_sets.h"

#include <algorithm>

#include "engine/variables/variables.h"
#include "forms/ifr/built_in_pages.h"
#include "forms/ifr/form_set_walk.h"
#include "forms/ifr/references.h"
#include "forms/tables/form_tables.h"
#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/variable.h"

namespace forms {
namespace {

constexpr VariableId kDynamicPageCount{u"DynamicPageCount", "B63BF800-F267-4F55-9217-E97FB3B69846"_guid};

struct FormSets {
  std::vector<FormSetEntry> entries;
};

void PublishDynamicPageCount() {
  const std::vector<FormSetEntry>& entries = FormSetEntries();
  const uint64_t count = std::count_if(entries.begin(), entries.end(), [](auto& entry) { return entry.dynamic; });
  // A parse that comes after a package update mostly finds the count as it was.
  if (!VariableHolds(kDynamicPageCount, kVolatileBootOnly, BytesOf(count)))
    WriteVariable(kDynamicPageCount, kVolatileBootOnly, BytesOf(count));
  engine::RefreshWorkingVariable(engine::kDynamicPageCountVariable);
}

}  // namespace

std::vector<FormSetEntry>& FormSetEntries() { return ModuleState<FormSets>().entries; }

FormSetEntry* FindFormSetEntry(efi::HiiHandle handle) {
  for (FormSetEntry& entry : FormSetEntries()) {
    if (entry.handle == handle) return &entry;
  }
  return nullptr;
}

Result<FormSetEntry*> AddFormSetEntry(efi::HiiHandle handle) {
  const Result<FormPackage::Shared> package = ExportFormPackage(handle);
  if (package) return &FormSetEntries().emplace_back(FormSetEntry{handle, *package});
  if (package.status() != Status::NotFound) Log("form package skipped: {}", package.status());
  return package.status();
}

void ParseFormSetIntoTables(FormSetEntry& entry, const std::vector<PageIndex>& formerPages) {
  const IfrOp formSet = entry.package->formSet();
  const Guid guid = formSet.As<efi::IfrFormSet>().guid;
  const Status status = ParseFormSet(entry.handle, entry.package, formerPages);
  entry.dynamic = Succeeded(status) && !IsBuiltInFormSet(guid);
  // A driver's own dialogs, such as a file chooser, come in a class of their own: not an error, just not setup's.
  if (!HasSetupClass(formSet)) {
    Log("formset of another class: {} {}", guid, formSet.As<Guid>(sizeof(efi::IfrFormSet)));
    return;
  }
  Log("formset parsed: {} {}", guid, status);
}

void FinishTableChanges() {
  IndexQuestions();
  ResolveReferences();
  PublishDynamicPageCount();
}

}  // namespace forms
