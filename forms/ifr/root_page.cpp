#include "forms/ifr/root_page.h"

#include <algorithm>

#include "forms/ifr/control_pool.h"
#include "forms/tables/form_tables.h"

namespace forms {
namespace {

// A second separator sets the entries after these apart.
constexpr ptrdiff_t kLeadingEntries = 7;

bool IsEntry(const ControlRecord* control) { return control->type == ControlType::Reference; }

}  // namespace

void AddRootEntry(const PageRecord& entryPage) {
  PageRecord& root = Tables().pages[kRootPage];
  for (ControlRecord* control : root.controls) {
    if (!IsEntry(control) || control->destinationPage != entryPage.index) continue;
    control->handle = entryPage.handle;
    return;
  }

  AppendControlRecord(root, {});
  if (std::count_if(root.controls.begin(), root.controls.end(), IsEntry) == kLeadingEntries) {
    AppendControlRecord(root, {});
  }
  AppendControlRecord(root, {.handle = entryPage.handle,
                             .type = ControlType::Reference,
                             .prompt = entryPage.title,
                             .destinationPage = entryPage.index});
}

void RetireRootEntries(efi::HiiHandle handle) {
  for (ControlRecord* control : Tables().pages[kRootPage].controls) {
    if (control->handle == handle) control->handle = nullptr;
  }
}

}  // namespace forms
