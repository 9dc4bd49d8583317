// The options of a selection, as they stand under the current values.
#pragma once

#include <vector>

#include "forms/tables/records.h"

namespace forms {

struct OptionList {
  efi::HiiHandle handle = nullptr;  // The package of the options' texts.
  std::vector<ControlOption> options;
};

// The options that the control offers now: the suppressed ones are left out. A check box offers Disabled and Enabled.
OptionList GetControlOptionList(const ControlRecord& control);

}  // namespace forms
