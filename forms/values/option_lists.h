// Gives a one-of question the options that exist only at run time. Each builder takes a fresh copy of the template.
#pragma once

#include "forms/tables/records.h"

namespace forms {

// Moves the control into the driver's own string package, which has the names of the languages.
void BuildLanguageOneOfOptions(ControlRecord& control);

// The options that are not hidden, then "Disabled".
void BuildBootOptionOneOfOptions(ControlRecord& control);
void BuildDriverOptionOneOfOptions(ControlRecord& control);

// The options that the form declares, then those of the table that can be chosen for deletion.
void BuildDeletableOneOfOptions(ControlRecord& control);

// The devices of the current legacy group, then "Disabled". The control's offset, which counts from the group's first
// slot, is moved to where the group lies in the legacy order.
void BuildBbsDeviceOneOfOptions(ControlRecord& control);

}  // namespace forms
