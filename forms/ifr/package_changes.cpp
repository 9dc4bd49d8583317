#include "forms/ifr/package_changes.h"

#include <algorithm>
#include <map>

#include "engine/variables/default_sets.h"
#include "forms/ifr/control_pool.h"
#include "forms/ifr/form_sets.h"
#include "forms/ifr/hii_parse.h"
#include "forms/ifr/root_page.h"
#include "forms/ifr/var_stores.h"
#include "forms/tables/form_tables.h"
#include "forms/tables/op_accessors.h"
#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"

namespace forms {
namespace {

// All that happened to one handle folds into one change: its formset is replaced by whatever the database holds when
// the change is applied, which may be nothing.
struct PackageChange {
  efi::HiiHandle handle;
  bool newList;
};

struct PackageNotifications {
  ~PackageNotifications() { Unregister(); }

  void Unregister() {
    for (efi::Handle registration : std::exchange(registrations, {})) {
      database->UnregisterPackageNotify(database, registration);
    }
  }

  efi::HiiDatabase* database = nullptr;
  std::vector<efi::Handle> registrations;
  std::vector<PackageChange> queue;
};

PackageNotifications& Notifications() { return ModuleState<PackageNotifications>(); }

Status EFIAPI QueuePackageNotification(efi::PackageType, const Guid*, const efi::PackageHeader*, efi::HiiHandle handle,
                                       efi::PackageNotifyType type) {
  const TplGuard noOtherDriver(efi::Tpl::Notify);
  std::vector<PackageChange>& queue = Notifications().queue;
  auto change = std::find_if(queue.begin(), queue.end(), [&](auto& queued) { return queued.handle == handle; });
  if (change == queue.end()) change = queue.insert(change, {handle, false});
  change->newList |= type == efi::PackageNotifyType::New;
  return Status::Success;
}

std::vector<PackageChange> TakeQueue() {
  const TplGuard noOtherDriver(efi::Tpl::Notify);
  return std::exchange(Notifications().queue, {});
}

std::vector<PageIndex> PagesOf(efi::HiiHandle handle) {
  std::vector<PageIndex> pages;
  for (const PageRecord& page : Tables().pages) {
    if (page.handle == handle && page.index != kRootPage) pages.push_back(page.index);
  }
  return pages;
}

bool Contains(const std::vector<PageIndex>& pages, PageIndex page) {
  return std::binary_search(pages.begin(), pages.end(), page);
}

// What was decided about a formset outside its package, and so must outlive a new version of it: where its entry pages
// hang, and what the user password gives access to.
class Placement {
 public:
  explicit Placement(const std::vector<PageIndex>& pages) {
    for (PageIndex index : pages) {
      const PageRecord& page = Tables().pages[index];
      const bool hangsOutside = !Contains(pages, page.parent);
      pages_[index] = {hangsOutside ? std::optional(page.parent) : std::nullopt, page.unlisted, page.dynamic};
      for (const ControlRecord* control : page.controls) {
        if (IsQuestionOp(control->op)) access_[control->questionId] = control->userAccess;
      }
    }
  }

  void Restore(PageRecord& page) const {
    if (const auto former = pages_.find(page.index); former != pages_.end()) {
      page.parent = former->second.parent.value_or(page.parent);
      page.unlisted = former->second.unlisted;
      page.dynamic = former->second.dynamic;
    }
    if (page.dynamic && page.parent == kRootPage) page.parent = Tables().defaultParentPage;
    for (ControlRecord* control : page.controls) {
      const auto access = access_.find(control->questionId);
      if (IsQuestionOp(control->op) && access != access_.end()) control->userAccess = access->second;
    }
  }

 private:
  struct PagePlacement {
    std::optional<PageIndex> parent;
    bool unlisted;
    bool dynamic;
  };

  std::map<PageIndex, PagePlacement> pages_;
  std::map<efi::QuestionId, UserAccess> access_;
};

void RemoveFormSetAtRunTime(efi::HiiHandle handle, const std::vector<PageIndex>& pages) {
  for (PageIndex index : pages) {
    if (FormPageViews* views = Seam<FormPageViews>::Get()) views->DropPage(index);
  }
  // Last first, so that a formset that comes back with the same controls finds each in its old record.
  for (auto index = pages.rbegin(); index != pages.rend(); ++index) {
    PageRecord& page = Tables().pages[*index];
    page.handle = nullptr;
    for (; !page.controls.empty(); page.controls.pop_back()) ReleaseControlRecord(*page.controls.back());
  }
  RetireRootEntries(handle);
  std::erase_if(FormSetEntries(), [&](const FormSetEntry& entry) { return entry.handle == handle; });
}

// Returns whether the page on screen was among those that went.
bool ReplaceFormSet(efi::HiiHandle handle) {
  const size_t formerVariableCount = Tables().variables.size();
  const std::vector<PageIndex> formerPages = PagesOf(handle);
  const bool wasOnScreen = Contains(formerPages, Tables().currentPage);
  const Placement placement(formerPages);
  RemoveFormSetAtRunTime(handle, formerPages);

  const Result<FormSetEntry*> entry = AddFormSetEntry(handle);
  if (entry) ParseFormSetIntoTables(**entry, formerPages);
  const std::vector<PageIndex> pages = PagesOf(handle);
  for (PageIndex index : pages) placement.Restore(Tables().pages[index]);
  engine::ResizeVariableCaches(formerVariableCount);
  FinishTableChanges();
  if (!entry) ReleaseVariables(handle);

  for (PageIndex index : pages) engine::CopyPageControlDefaults(Tables().pages[index], formerVariableCount);
  for (PageIndex index : pages) {
    if (FormPageViews* views = Seam<FormPageViews>::Get()) views->BuildPage(index);
  }
  Log("forms changed: {} pages went, {} came", formerPages.size(), pages.size());
  return wasOnScreen;
}

}  // namespace

void ApplyPendingPackageNotifications() {
  if (Notifications().queue.empty()) return;

  bool pageOnScreenWent = false;
  for (const PackageChange& change : TakeQueue()) {
    // A caller of SendForm does not want to see the formsets that it left out just because they change.
    const bool wanted = change.newList || !CurrentSendFormScope();
    if (FindFormSetEntry(change.handle) || (wanted && HasFormPackage(change.handle))) {
      pageOnScreenWent |= ReplaceFormSet(change.handle);
    }
  }

  FormPageViews* views = Seam<FormPageViews>::Get();
  if (!pageOnScreenWent || !views) return;
  const FormTables& tables = Tables();
  views->ShowPage(tables.pages[tables.currentPage].handle ? tables.currentPage : tables.defaultParentPage);
}

void DiscardPendingPackageNotifications() { TakeQueue(); }

Status StartPackageNotifications() {
  PackageNotifications& notifications = Notifications();
  efi::HiiDatabase* database = notifications.database = Locate<efi::HiiDatabase>();
  if (!database) return Status::NotFound;

  using Type = efi::PackageNotifyType;
  for (Type type : {Type::New, Type::Remove, Type::Add}) {
    efi::Handle registration = nullptr;
    TRY(database->RegisterPackageNotify(database, efi::PackageType::Forms, nullptr, QueuePackageNotification, type,
                                        &registration));
    notifications.registrations.push_back(registration);
  }
  return Status::Success;
}

void StopPackageNotifications() {
  Notifications().Unregister();
  DiscardPendingPackageNotifications();
}

}  // namespace forms
