// Turns the statements and questions of one form into the controls of its page.
#pragma once

#include <vector>

#include "forms/ifr/form_package.h"
#include "forms/ifr/var_stores.h"

namespace forms {

// `conditions` are those that the formset puts around the whole form. The references are left for ResolveReferences.
void BuildFormControls(PageRecord& page, IfrOp form, std::vector<IfrOp> conditions, const FormPackage::Shared& package,
                       VarStoreBindings& varStores);

}  // namespace forms
