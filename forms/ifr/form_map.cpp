#include "forms/ifr/form_map.h"

namespace forms {
namespace {

constexpr size_t kFirstForm = 0;

}  // namespace

FormMap::FormMap(const Guid& formSet, const std::vector<IfrOp>& forms) : parents_(forms.size()) {
  for (size_t form = 0; form < forms.size(); ++form) {
    positions_.emplace(efi::FormId{forms[form].As<efi::IfrForm>().formId}, form);
  }
  for (size_t form = 0; form < forms.size(); ++form) {
    for (IfrOp op : forms[form].Scope()) {
      if (!op.Is(efi::IfrOpcode::Ref)) continue;
      const auto reference = op.As<efi::IfrRef>();
      if (reference.formSet == Guid{} || reference.formSet == formSet) AddReference(form, reference);
    }
  }
  BreakLoops();
}

std::optional<size_t> FormMap::Find(efi::FormId formId) const {
  const auto found = positions_.find(formId);
  return found == positions_.end() ? std::nullopt : std::optional(found->second);
}

void FormMap::AddReference(size_t form, const efi::IfrRef& reference) {
  const std::optional<size_t> target = Find(reference.formId);
  if (target && *target != kFirstForm && *target != form) parents_[*target] = form;
}

// Each chain is followed once: a form that an earlier chain passed is known to lead out.
void FormMap::BreakLoops() {
  std::vector<std::optional<size_t>> passedFrom(parents_.size());
  for (size_t start = 0; start < parents_.size(); ++start) {
    std::optional<size_t> form = start;
    for (; form && !passedFrom[*form]; form = parents_[*form]) passedFrom[*form] = start;
    if (form && passedFrom[*form] == start) parents_[*form] = kFirstForm;
  }
}

}  // namespace forms
