// The ops of a driver's form package. The HII database has checked the package's frame, not what lies inside it.
// Whatever the parser accepts must be safe to walk and to evaluate: every question's conditions, options, defaults,
// mapping expressions and value.
#include "engine/variables/variables.h"
#include "forms/expression/condition_state.h"
#include "forms/expression/evaluator.h"
#include "forms/expression/map_evaluator.h"
#include "forms/ifr/control_options.h"
#include "forms/ifr/hii_parse.h"
#include "forms/values/question_values.h"
#include "tests/forms/tables_fixture.h"
#include "tests/fuzz/fixture_machine.h"

namespace {

// Each input replaces the one driver's package and the tables are parsed anew, as when a driver updates its forms while
// setup runs.
class FormsMachine : public fuzz::FixtureMachine<FormsMachine, forms::TablesTest> {
 public:
  void Parse(ByteSpan ops) {
    Update(handle_, ifr::Ops{ToBytes(ops)});
    if (Failed(forms::ParseHiiDatabase()) || Failed(engine::LoadWorkingVariables())) return;
    for (const forms::ControlRecord& control : forms::Tables().controls) {
      forms::GetControlConditionState(control);
      forms::GetControlOptionList(control);
      forms::EvaluateDefaultValueExpression(control);
      forms::RunMapExpressions(control);
      (void)forms::GetQuestionBytes(control);
    }
  }

 private:
  efi::HiiHandle handle_ = Publish({});
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FormsMachine::ForInput().Parse({data, size});
  return 0;
}
