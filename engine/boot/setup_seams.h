// What the boot flow needs of the rooms above it.
#pragma once

#include "uefi/module_state.h"
#include "uefi/status.h"

namespace engine {

// The forms engine's side of a setup run.
class SetupForms {
 public:
  virtual ~SetupForms() = default;

  virtual Status RunSetup() = 0;
  virtual void SignalSetupEnter() = 0;
  virtual void FormatVersionStrings() = 0;
  // Gives the password record its full size, and frees the tables that this took.
  virtual void RepairPasswordRecord() = 0;
};

inline SetupForms& Forms() { return *Seam<SetupForms>::Get(); }

class GraphicalSetup {
 public:
  virtual ~GraphicalSetup() = default;

  // One whole run, from setting the graphics mode to the reset that a saved change may need.
  virtual Status Run() = 0;
};

// NotFound when setup cannot run: without Graphics Output, a pointer protocol or an interface to show.
inline Status RunGraphicalSetup() {
  GraphicalSetup* setup = Seam<GraphicalSetup>::Get();
  return setup ? setup->Run() : Status::NotFound;
}

}  // namespace engine
