// Finds the destinations of the references that name more than a form of their own formset.
#pragma once

#include <string_view>
#include <vector>

#include "forms/tables/records.h"

namespace forms {

// For every live page. It runs again after each change, as a destination may arrive later than its reference.
void ResolveReferences();

// The first page of every formset whose driver has the device path with this text.
std::vector<PageRecord*> FindFormSetsByDevicePath(std::u16string_view devicePath);

}  // namespace forms
