// The ops of a driver's form package. The HII database has checked the package's frame, not what lies inside it.
// Whatever the parser accepts must be safe to walk and to evaluate: every question's conditions, options and defaults.
#include "engine/variables/variables.h"
#include "forms/expression/condition_state.h"
#include "forms/expression/evaluator.h"
#include "forms/ifr/control_options.h"
#include "forms/ifr/hii_parse.h"
#include "tests/forms/tables_fixture.h"

namespace {

// The tables' machine, outside a test. Each input replaces the one driver's package and the tables are parsed anew,
// as when a driver updates its forms while setup runs; that costs a tenth of a new machine.
class FormsMachine : public forms::TablesTest {
 public:
  static FormsMachine& Get() {
    static FormsMachine& machine = *new FormsMachine;
    return machine;
  }

  void Parse(ByteSpan ops) {
    Update(handle_, ifr::Ops{ToBytes(ops)});
    if (Failed(forms::ParseHiiDatabase()) || Failed(engine::LoadWorkingVariables())) return;
    for (const forms::ControlRecord& control : forms::Tables().controls) {
      forms::GetControlConditionState(control);
      forms::GetControlOptionList(control);
      forms::EvaluateDefaultValueExpression(control);
    }
  }

 private:
  void TestBody() override {}

  efi::HiiHandle handle_ = Publish({});
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FormsMachine::Get().Parse({data, size});
  return 0;
}
