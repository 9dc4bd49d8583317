// A variable as a board leaves the factory. The formset compiler makes a table of these from a formset's defaults.
#pragma once

#include "uefi/variable.h"

struct FactoryVariable {
  const char16_t* name;
  Guid vendor;
  uint32_t attributes;
  ByteSpan data;

  VariableId id() const { return {name, vendor}; }
};
