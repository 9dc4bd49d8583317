// The user's own defaults, a snapshot that the operating system can rewrite, restored over a formset's values.
#include "engine/variables/user_defaults.h"
#include "engine/variables/variables.h"
#include "tests/forms/values_fixture.h"
#include "tests/fuzz/fixture_machine.h"

namespace {

class SnapshotMachine : public fuzz::FixtureMachine<SnapshotMachine, forms::ValuesTest> {
 public:
  SnapshotMachine() { LoadDriver(ifr::Form(1, ifr::Numeric({}) + ifr::Numeric({.id = 2, .offset = 2})), {1, 2, 3, 4}); }

  void Restore(ByteSpan snapshot) {
    firmware.variables.Put(kUserDefaults, snapshot);
    (void)engine::LoadWorkingVariables();
    (void)engine::RestoreUserDefaults();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SnapshotMachine::ForInput().Restore({data, size});
  return 0;
}
