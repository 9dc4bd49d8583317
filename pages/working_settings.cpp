#include "pages/working_settings.h"

#include "engine/variables/variables.h"
#include "forms/tables/form_tables.h"

namespace pages {

MutableByteSpan FindSetupVariableByName(std::u16string_view name, const Guid& vendor) {
  const auto index = forms::FindVariable(
      [&](const forms::VariableRecord& variable) { return variable.name == name && variable.guid == vendor; });
  return index ? engine::WorkingVariables()[*index] : MutableByteSpan();
}

}  // namespace pages
