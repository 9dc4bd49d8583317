#include "forms/ifr/hii_parse.h"

#include "engine/variables/default_sets.h"
#include "forms/ifr/built_in_pages.h"
#include "forms/ifr/control_pool.h"
#include "forms/ifr/form_sets.h"
#include "forms/ifr/package_changes.h"
#include "forms/ifr/var_stores.h"
#include "forms/tables/form_tables.h"
#include "forms/tables/setup_data.h"
#include "uefi/log.h"
#include "uefi/module_state.h"

namespace forms {
namespace {

struct ParseOptions {
  std::optional<SendFormScope> sendFormScope;
};

Status ExportFormSets() {
  const std::optional<SendFormScope>& scope = CurrentSendFormScope();
  // A list without forms would be exported whole for nothing.
  for (efi::HiiHandle handle : scope ? scope->handles : ListHiiHandles(efi::PackageType::Forms)) {
    if (FindFormSetEntry(handle)) continue;
    if (AddFormSetEntry(handle).status() == Status::OutOfResources) return Status::OutOfResources;
  }
  return Status::Success;
}

}  // namespace

Status ParseHiiDatabase() {
  FreeFormTables();
  if (Tables().pages.empty()) return Status::NotReady;
  // Only the built-in variables keep their indices; the values of all others must go.
  engine::ResizeVariableCaches(Tables().variables.size());
  TRY(StartPackageNotifications());
  TRY(ExportFormSets());

  // The built-in pages go first, so that their formset owns the built-in variables.
  std::vector<FormSetEntry>& entries = FormSetEntries();
  std::vector<FormSetEntry*> unbound;
  for (FormSetEntry& entry : entries) {
    if (!BindBuiltInPages(entry.handle, entry.package)) unbound.push_back(&entry);
  }
  BindBuiltInRootPage(entries.empty() ? nullptr : entries.front().handle);
  for (FormSetEntry* entry : unbound) ParseFormSetIntoTables(*entry);

  FinishTableChanges();
  Log("forms parsed: {} formsets, {} pages, {} variables", entries.size(), Tables().pages.size(),
      Tables().variables.size());
  return Status::Success;
}

void FreeFormTables() {
  StopPackageNotifications();
  ResetControlPool();
  ResetPrivateStorage();
  FormSetEntries().clear();
  ResetTablesToBuiltIn();
}

void SetSendFormScope(std::optional<SendFormScope> scope) {
  ModuleState<ParseOptions>().sendFormScope = std::move(scope);
}

const std::optional<SendFormScope>& CurrentSendFormScope() { return ModuleState<ParseOptions>().sendFormScope; }

bool HasFormPackage(efi::HiiHandle handle) { return static_cast<bool>(ExportFormPackage(handle)); }

Result<FormSetTokens> GetFormSetTitleHelpTokens(efi::HiiHandle handle) {
  const FormSetEntry* entry = FindFormSetEntry(handle);
  if (!entry) return Status::InvalidParameter;
  const auto formSet = entry->package->formSet().As<efi::IfrFormSet>();
  return FormSetTokens{formSet.title, formSet.help};
}

}  // namespace forms
