// The standard and the manufacturing defaults. Each is built in layers: the stored values, then the defaults of the
// forms, then the firmware's default image.
#pragma once

#include "engine/variables/variable_set.h"
#include "uefi/variable.h"

namespace engine {

// The orders that loading the defaults goes back to.
inline constexpr VariableId kDefaultBootOrder{u"DefaultBootOrder", "45CF35F6-0D6E-4D04-856A-0370A5B16F53"_guid};
inline constexpr VariableId kDefaultDriverOrder{u"DefaultDriverOrder", "DE788BED-B6E2-4290-BDC8-2ABB65D62178"_guid};
inline constexpr VariableId kDefaultLegacyDevOrder{u"DefaultLegacyDevOrder",
                                                   "3C4EAD08-45AE-4315-8D15-A60EAA8CAF69"_guid};

VariableSet& StdDefaultVariables();
VariableSet& MfgDefaultVariables();

// Builds both sets from the live tables over `stored`, what the stores hold now, and remembers the stored language.
Status LoadDefaultSets(const VariableSet& stored);
Status LoadDefaultSets();

// The defaults and a fresh working copy, with what is stored read only once for both. Drivers answer every read of
// their varstores through their own configuration routing, and that is most of the time that setup takes to open.
Status LoadDefaultAndWorkingVariables();

// The language to go back to when changes are discarded: the one at the entry of setup, or at the last save.
Bytes& StoredLanguageValue();

// After the variable table has changed: the variables from `oldCount` on start with their stored values, in the
// working copy and in both default sets.
void ResizeVariableCaches(VariableIndex oldCount);

// Adds the defaults of a page that arrived at run time. Variables from `oldCount` on came with it.
void CopyPageControlDefaults(const forms::PageRecord& page, VariableIndex oldCount);

enum class DefaultKind { Standard, Manufacturing };

}  // namespace engine
