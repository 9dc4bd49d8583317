#include "forms/ifr/built_in_pages.h"

#include <algorithm>

#include "forms/ifr/control_pool.h"
#include "forms/ifr/hii_parse.h"
#include "forms/ifr/question_scope.h"
#include "forms/ifr/root_page.h"
#include "forms/ifr/var_stores.h"
#include "forms/tables/form_tables.h"
#include "forms/tables/op_accessors.h"
#include "forms/tables/setup_data.h"
#include "uefi/log.h"

namespace forms {
namespace {

using Opcode = efi::IfrOpcode;

// Finds ops by their offset in a package, with the conditions around them. An offset is never trusted to be that of an
// op: a package can change and keep its size.
class OpIndex {
 public:
  explicit OpIndex(const FormPackage& package) : package_(package) {
    std::vector<size_t> open;
    for (IfrOp op : package.Ops()) {
      entries_.push_back({op, open.empty() ? kNone : open.back()});
      if (op.opensScope()) open.push_back(entries_.size() - 1);
      if (op.Is(Opcode::End)) open.pop_back();
      if (op.Is(Opcode::Form, Opcode::FormMap)) formIds_.push_back(op.As<efi::IfrForm>().formId);
    }
  }

  bool HasForm(efi::FormId formId) const { return std::count(formIds_.begin(), formIds_.end(), formId) != 0; }

  IfrOp At(uint64_t offset) const {
    const size_t position = PositionOf(offset);
    return position < entries_.size() && OffsetAt(position) == offset ? entries_[position].op : IfrOp();
  }

  // The first op with the opcode at or behind the offset.
  IfrOp FindFrom(uint64_t offset, Opcode opcode) const {
    const auto found = std::find_if(entries_.begin() + PositionOf(offset), entries_.end(),
                                    [&](const Entry& entry) { return entry.op.Is(opcode); });
    return found == entries_.end() ? IfrOp() : found->op;
  }

  // The conditions from the one at `outermost` inwards, up to and including `op`.
  std::vector<IfrOp> ConditionsAround(IfrOp op, uint64_t outermost) const {
    std::vector<IfrOp> conditions;
    size_t position = PositionOf(package_.OffsetOf(op));
    for (; position != kNone && OffsetAt(position) >= outermost; position = entries_[position].parent) {
      if (IsConditionOp(entries_[position].op)) conditions.insert(conditions.begin(), entries_[position].op);
    }
    return conditions;
  }

 private:
  static constexpr size_t kNone = SIZE_MAX;

  struct Entry {
    IfrOp op;
    size_t parent;
  };

  size_t OffsetAt(size_t position) const { return package_.OffsetOf(entries_[position].op); }

  size_t PositionOf(uint64_t offset) const {
    const auto before = [&](const Entry& entry) { return package_.OffsetOf(entry.op) < offset; };
    return std::partition_point(entries_.begin(), entries_.end(), before) - entries_.begin();
  }

  const FormPackage& package_;
  std::vector<Entry> entries_;
  std::vector<efi::FormId> formIds_;
};

bool MatchesPackage(const BuiltInPage& page, const FormPackage& package, const OpIndex& ops) {
  if (page.packageSize != 0 && page.packageSize != package.size()) return false;
  const auto isOp = [&](uint64_t offset) { return offset == 0 || ops.At(offset); };
  return std::all_of(page.controls.begin(), page.controls.end(), [&](const BuiltInControl& control) {
    return isOp(control.opOffset) && isOp(control.conditionOffset);
  });
}

class PageBinder {
 public:
  PageBinder(PageRecord& page, const FormPackage::Shared& package, const OpIndex& ops)
      : page_(page), package_(package), ops_(ops), varStores_(page.handle, page.formSet.guid) {}

  void AddControl(const BuiltInControl& builtIn) {
    ControlRecord control = builtIn.record;
    control.handle = page_.handle;
    control.package = package_;
    control.op = ops_.At(builtIn.opOffset);
    if (builtIn.conditionOffset != 0) {
      const IfrOp innermost = control.op ? control.op : TakeCheckOp(builtIn);
      if (innermost) control.conditions = ops_.ConditionsAround(innermost, builtIn.conditionOffset);
    }
    if (control.op.Is(Opcode::Checkbox)) control.type = GetCheckboxControlType(control.op);
    if (IsQuestionOp(control.op)) BindStorage(control);
    AppendControlRecord(page_, std::move(control));
  }

 private:
  // A check names only its outermost condition, which it may share with the checks before it.
  IfrOp TakeCheckOp(const BuiltInControl& check) {
    const Opcode opcode = check.record.type == ControlType::NoSubmitIf ? Opcode::NoSubmitIf : Opcode::InconsistentIf;
    const IfrOp op = ops_.FindFrom(std::max(check.conditionOffset, behindLastCheck_), opcode);
    if (op) behindLastCheck_ = package_->OffsetOf(op.Next());
    return op;
  }

  void BindStorage(ControlRecord& question) const {
    VariableRecord* variable = GetVariableRecord(question.variable);
    if (!variable || question.op.As<efi::IfrQuestion>().varStoreId == 0) {
      return varStores_.BindToPrivateStorage(question);
    }
    question.varOffset = GetQuestionVarOffset(question.op, *variable);
    if (!variable->owner) variable->owner = page_.handle;
  }

  PageRecord& page_;
  const FormPackage::Shared& package_;
  const OpIndex& ops_;
  VarStoreBindings varStores_;
  uint64_t behindLastCheck_ = 0;
};

std::span<const BuiltInPage> FormSetPages() {
  const std::span pages(BuiltInSetupData().pages);
  return pages.empty() ? pages : pages.subspan(kRootPage + 1);
}

}  // namespace

bool IsBuiltInFormSet(const Guid& formSet) {
  const auto pages = FormSetPages();
  return std::any_of(pages.begin(), pages.end(), [&](auto& page) { return page.record.formSet.guid == formSet; });
}

bool BindBuiltInPages(efi::HiiHandle handle, const FormPackage::Shared& package) {
  const FormSetGuidRecord identity = ReadFormSetClass(package->formSet());
  if (!IsBuiltInFormSet(identity.guid)) return false;

  const OpIndex ops(*package);
  std::vector<const BuiltInPage*> waiting;
  for (const BuiltInPage& builtIn : FormSetPages()) {
    const PageRecord& page = Tables().pages[builtIn.record.index];
    if (page.handle || page.formSet != identity || !ops.HasForm(page.formId)) continue;
    if (!MatchesPackage(builtIn, *package, ops)) {
      Log("built-in pages are stale: {}", identity.guid);
      return false;
    }
    waiting.push_back(&builtIn);
  }

  for (const BuiltInPage* builtIn : waiting) {
    PageRecord& page = Tables().pages[builtIn->record.index];
    page.handle = handle;
    PageBinder binder(page, package, ops);
    for (const BuiltInControl& control : builtIn->controls) binder.AddControl(control);
  }
  return !waiting.empty();
}

void BindBuiltInRootPage(efi::HiiHandle handle) {
  PageRecord& root = Tables().pages[kRootPage];
  root.handle = handle;
  for (const BuiltInControl& builtIn : BuiltInSetupData().pages[kRootPage].controls) {
    ControlRecord& control = AppendControlRecord(root, builtIn.record);
    const PageRecord* destination = GetPageRecord(control.destinationPage);
    control.handle = destination ? destination->handle : handle;
    if (const auto tokens = GetFormSetTitleHelpTokens(control.handle); tokens && destination) {
      control.prompt = tokens->title;
      control.help = tokens->help;
    }
  }
  for (const BuiltInPage& builtIn : FormSetPages()) {
    const PageRecord& page = Tables().pages[builtIn.record.index];
    if (page.handle && IsBoardTopLevelPage(page)) AddRootEntry(page);
  }
}

}  // namespace forms
