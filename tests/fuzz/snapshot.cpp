// The user's own defaults, a snapshot that the operating system can rewrite, restored over a formset's values.
#include "engine/variables/user_defaults.h"
#include "tests/forms/values_fixture.h"

namespace {

// The values' machine, outside a test.
class ValuesMachine : public forms::ValuesTest {
 public:
  ~ValuesMachine() override { TearDown(); }

  void Restore(ByteSpan snapshot) {
    firmware.variables.Put(kUserDefaults, snapshot);
    LoadDriver(ifr::Form(1, ifr::Numeric({}) + ifr::Numeric({.id = 2, .offset = 2})), {1, 2, 3, 4});
    (void)engine::RestoreUserDefaults();
  }

 private:
  void TestBody() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ValuesMachine().Restore({data, size});
  return 0;
}
