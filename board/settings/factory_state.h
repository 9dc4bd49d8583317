// The variables with which the board leaves the factory, all taken from the defaults of its formset.
#pragma once

#include "uefi/variable.h"

namespace board {

// Creates the variables that are missing, completes those that an older firmware left shorter, and publishes the
// image of the standard defaults. Goes on after a failure and returns the first.
Status EstablishFactoryState();

// A factory variable's stored bytes at their full size, with the defaults where the store has none.
Bytes StoredOrFactoryValue(const VariableId& variable);

}  // namespace board
