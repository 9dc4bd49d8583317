// Walks the ops of a form package, and adds its pages, controls and variables to the tables.
#pragma once

#include <vector>

#include "forms/ifr/form_package.h"

namespace forms {

// A form takes the place of a page with the same formset GUID and form id that has lost its formset, if there is one,
// and of one of `formerPages` before any other.
//
// Aborted for a formset that setup does not list: one of another class, which gets no pages, or the driver health
// formset in a full parse. InvalidParameter for a FORM_MAP without a method; the pages before it stay.
Status ParseFormSet(efi::HiiHandle handle, const FormPackage::Shared& package,
                    const std::vector<PageIndex>& formerPages = {});

// Setup shows the formsets of the platform-setup and driver-health classes; a driver keeps any other to itself.
bool HasSetupClass(IfrOp formSet);

}  // namespace forms
