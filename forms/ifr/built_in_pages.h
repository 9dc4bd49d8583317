// Binds the built-in pages to the live form package that they were compiled from. They know what the package cannot
// say, such as what the user password gives access to.
#pragma once

#include "forms/ifr/form_package.h"

namespace forms {

// Whether any built-in page belongs to the formset.
bool IsBuiltInFormSet(const Guid& formSet);

// False, with nothing changed, when no built-in page waits for this package, or when the package is no longer the one
// they were compiled from.
bool BindBuiltInPages(efi::HiiHandle handle, const FormPackage::Shared& package);

// Gives the root page its built-in controls, and an entry for each bound page that the board shows as a tab.
void BindBuiltInRootPage(efi::HiiHandle handle);

}  // namespace forms
