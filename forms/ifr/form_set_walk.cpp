#include "forms/ifr/form_set_walk.h"

#include <algorithm>

#include "forms/ifr/built_in_pages.h"
#include "forms/ifr/condition_scope.h"
#include "forms/ifr/form_controls.h"
#include "forms/ifr/form_map.h"
#include "forms/ifr/hii_parse.h"
#include "forms/ifr/root_page.h"
#include "forms/tables/form_tables.h"
#include "uefi/byte_reader.h"

namespace forms {
namespace {

using Opcode = efi::IfrOpcode;

bool LacksMethod(IfrOp form) {
  return form.Is(Opcode::FormMap) && form.Body(sizeof(efi::IfrFormMap)).size() < sizeof(efi::IfrFormMapMethod);
}

void ReadFormMapMethods(PageRecord& page, IfrOp form) {
  ByteReader methods(form.Body(sizeof(efi::IfrFormMap)));
  page.title = methods.Peek<efi::IfrFormMapMethod>()->title;
  while (const auto method = methods.Read<efi::IfrFormMapMethod>()) {
    if (method->guid != efi::kStandardFormMapMethod) continue;
    page.title = method->title;
    page.mapped = true;
    return;
  }
}

// Another driver's formset is entered from the list of dynamic pages; under SendForm, from a tab of its own.
void PlaceFirstLevelPage(PageRecord& page) {
  const Guid& guid = page.formSet.guid;
  const bool reachedElsewhere = guid == efi::kDriverHealthFormSet || guid == efi::kUserCredentialFormSet;
  if (const std::optional<SendFormScope>& scope = CurrentSendFormScope()) {
    page.unlisted = scope->formSet ? guid != *scope->formSet : reachedElsewhere;
    return;
  }
  page.unlisted = true;
  page.dynamic = !reachedElsewhere;
  if (page.dynamic) page.parent = Tables().defaultParentPage;
}

class FormSetWalk {
 public:
  FormSetWalk(efi::HiiHandle handle, const FormPackage::Shared& package, IfrOp formSet)
      : handle_(handle),
        package_(package),
        formSet_(formSet),
        identity_(ReadFormSetClass(formSet)),
        varStores_(handle, identity_.guid) {}

  Status Run(const std::vector<PageIndex>& formerPages) {
    if (!HasSetupClass(formSet_)) return Status::Aborted;
    AddFormSetSetupVariable(identity_.guid);
    const Status collected = CollectForms(formSet_);
    TRY(ClaimPages(formerPages));

    const FormMap map(identity_.guid, forms_);
    for (size_t form = 0; form < forms_.size(); ++form) BuildPage(form, map);
    if (!pages_.empty()) AddRootEntry(*pages_.front());

    const bool healthInFullParse = identity_.guid == efi::kDriverHealthFormSet && !CurrentSendFormScope();
    return healthInFullParse ? Status::Aborted : collected;
  }

 private:
  Status CollectForms(IfrOp scope) {
    for (IfrOp op : scope.Children()) {
      const ConditionScope condition(conditions_, op);
      if (LacksMethod(op)) return Status::InvalidParameter;
      if (op.Is(Opcode::Form, Opcode::FormMap)) {
        forms_.push_back(op);
        formConditions_.push_back(conditions_);
      } else if (IsVarStoreOp(op)) {
        varStores_.BindVarStore(op);
      } else {
        TRY(CollectForms(op));
      }
    }
    return Status::Success;
  }

  // Every form gets its index first, because a reference may point forwards.
  Status ClaimPages(std::vector<PageIndex> vacant) {
    std::deque<PageRecord>& table = Tables().pages;
    if (table.size() + forms_.size() >= kNoPage) return Status::OutOfResources;
    for (const PageRecord& page : table) {
      if (page.index != kRootPage && !page.handle) vacant.push_back(page.index);
    }

    for (IfrOp form : forms_) {
      const efi::FormId formId = form.As<efi::IfrForm>().formId;
      const auto twin = std::find_if(vacant.begin(), vacant.end(), [&](PageIndex index) {
        return !table[index].handle && table[index].formId == formId && table[index].formSet.guid == identity_.guid;
      });
      const auto index = twin != vacant.end() ? *twin : static_cast<PageIndex>(table.size());
      if (twin == vacant.end()) table.emplace_back();
      table[index] = {.handle = handle_, .formSet = identity_, .formId = formId, .index = index};
      pages_.push_back(&table[index]);
    }
    return Status::Success;
  }

  void BuildPage(size_t form, const FormMap& map) {
    PageRecord& page = *pages_[form];
    page.title = GetFormTitleId(forms_[form]);
    if (forms_[form].Is(Opcode::FormMap)) ReadFormMapMethods(page, forms_[form]);
    if (const std::optional<size_t> parent = map.ParentOf(form)) {
      page.parent = pages_[*parent]->index;
    } else if (!IsBuiltInFormSet(identity_.guid)) {
      PlaceParentlessPage(page);
    }

    BuildFormControls(page, forms_[form], std::move(formConditions_[form]), package_, varStores_);
    for (ControlRecord* control : page.controls) {
      if (control->type != ControlType::Reference) continue;
      const std::optional<size_t> destination = map.Find(control->op.As<efi::IfrRef>().formId);
      control->destinationPage = destination ? pages_[*destination]->index : kRootPage;
    }
  }

  void PlaceParentlessPage(PageRecord& page) const {
    // Drivers link many of their forms only later, from a callback. The list of dynamic pages has one row for each
    // formset, so such a form must not pass for a second entry page.
    if (&page != pages_.front() && !CurrentSendFormScope()) {
      page.parent = pages_.front()->index;
      return;
    }
    page.title = GetFormTitleId(formSet_);
    PlaceFirstLevelPage(page);
  }

  efi::HiiHandle handle_;
  const FormPackage::Shared& package_;
  IfrOp formSet_;
  FormSetGuidRecord identity_;
  VarStoreBindings varStores_;
  std::vector<IfrOp> conditions_;

  // These three are in step.
  std::vector<IfrOp> forms_;
  std::vector<std::vector<IfrOp>> formConditions_;
  std::vector<PageRecord*> pages_;
};

}  // namespace

bool HasSetupClass(IfrOp formSet) {
  const auto firstClass = formSet.As<Guid>(sizeof(efi::IfrFormSet));
  return firstClass == efi::kPlatformSetupFormSetClass || firstClass == efi::kDriverHealthFormSet;
}

Status ParseFormSet(efi::HiiHandle handle, const FormPackage::Shared& package,
                    const std::vector<PageIndex>& formerPages) {
  for (IfrOp formSet : package->FormSets()) TRY(FormSetWalk(handle, package, formSet).Run(formerPages));
  return Status::Success;
}

}  // namespace forms
