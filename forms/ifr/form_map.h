// Works out from the references between the forms of a formset which form hangs under which.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "forms/tables/records.h"

namespace forms {

// Forms are named by their position in the formset.
class FormMap {
 public:
  FormMap(const Guid& formSet, const std::vector<IfrOp>& forms);

  std::optional<size_t> Find(efi::FormId formId) const;

  // The last other form that refers to this one. The first form has none, and no chain of parents is a loop.
  std::optional<size_t> ParentOf(size_t form) const { return parents_[form]; }

 private:
  void AddReference(size_t form, const efi::IfrRef& reference);
  void BreakLoops();

  std::map<efi::FormId, size_t> positions_;
  std::vector<std::optional<size_t>> parents_;
};

}  // namespace forms
