// Keeps track of the calls that are under way into other drivers. BrowserCallback serves a driver only during such a
// call, and takes the formset and the variable from the innermost one.
#pragma once

#include <optional>

#include "engine/variables/variable_index.h"
#include "uefi/scope.h"

namespace engine {

struct DriverCall {
  efi::HiiHandle handle = nullptr;
  // What the driver means when it asks for its data without naming a variable. Nothing when it cannot mean any.
  std::optional<VariableIndex> variable;
};

// Nothing while no driver is being called.
std::optional<DriverCall>& CurrentDriverCall();

// How many calls into other drivers have begun. What a driver holds, its strings included, can have changed only where
// this has grown.
uint64_t& DriverCallsBegun();

// The enclosing calls wait on the machine's stack, so there is no limit to their nesting.
inline ScopedValue<std::optional<DriverCall>> EnterDriverCall(DriverCall call = {}) {
  ++DriverCallsBegun();
  return {CurrentDriverCall(), call};
}

// The driver that published a package list, and its Configuration Access protocol.
Result<efi::Handle> FindPackageListDriver(efi::HiiHandle handle);
Result<efi::HiiConfigAccess*> FindConfigAccess(efi::HiiHandle handle);

}  // namespace engine
