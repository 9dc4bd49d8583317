// How the time to parse a formset and evaluate all its conditions grows with the number of questions:
//
//   parsed <questions> in forms of <questions per form>: <microseconds>
#include <algorithm>

#include "board/settings/board_formset.h"
#include "engine/variables/variables.h"
#include "forms/expression/condition_state.h"
#include "forms/ifr/hii_parse.h"
#include "forms/tables/form_tables.h"
#include "forms/tables/setup_data.h"
#include "runtime/entry.h"
#include "tests/forms/ifr_builder.h"
#include "tests/guest/instead_of_setup.h"
#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"
#include "uefi/variable.h"
#include "ui/clock.h"

namespace forms {
namespace {

using namespace ifr;

constexpr int kRuns = 7;
constexpr VariableId kValues{u"Values", kFormSetGuid};
constexpr uint16_t kValuesSize = 64;

// Each question depends on one far from it, and all lie inside one more condition: the two shapes that would make a
// search or a walk quadratic.
Ops Questions(uint16_t count, uint16_t perForm) {
  Ops forms;
  for (uint16_t first = 1; first <= count; first += perForm) {
    Ops questions = Ref(first + perForm);
    for (uint16_t id = first; id < first + perForm; ++id) {
      const Ops options = Option(1, 0, efi::IfrOption::kStandardDefault) + Option(2, 1);
      questions += SuppressIf(EqIdVal(count + 1 - id, 1), OneOf({id, uint16_t(id % kValuesSize)}, options));
    }
    forms += Form(first, GrayOutIf(EqIdVal(count, 1), questions));
  }
  return FormSet(EfiVarStore("Values", kValuesSize) + forms);
}

void RemoveAllForms(efi::HiiDatabase* database) {
  size_t size = 0;
  database->ListPackageLists(database, efi::PackageType::Forms, nullptr, &size, nullptr);
  std::vector<efi::HiiHandle> handles(size / sizeof(efi::HiiHandle));
  database->ListPackageLists(database, efi::PackageType::Forms, nullptr, &size, handles.data());
  for (efi::HiiHandle handle : handles) database->RemovePackageList(database, handle);
}

// Other forms, built in or published, would add the same time to both sizes and so flatter the ratio.
Result<uint64_t> TimeParse(const Bytes& packages) {
  FreeFormTables();
  auto* database = Locate<efi::HiiDatabase>();
  RemoveAllForms(database);
  efi::HiiHandle handle = nullptr;
  const auto* list = reinterpret_cast<const efi::PackageListHeader*>(packages.data());
  TRY(database->NewPackageList(database, list, nullptr, &handle));

  const uint64_t start = ui::GetTimeInMicroseconds();
  TRY(ParseHiiDatabase());
  const uint64_t parsing = ui::GetTimeInMicroseconds() - start;
  TRY(engine::LoadWorkingVariables());
  const uint64_t loaded = ui::GetTimeInMicroseconds();
  for (const ControlRecord& control : Tables().controls) GetControlConditionState(control);
  return parsing + ui::GetTimeInMicroseconds() - loaded;
}

Status Run() {
  TRY(WriteVariable(kValues, kPersistentRuntime, Bytes(kValuesSize)));
  TRY(InitSetupDataTables(BoardFormSet::SetupData()));
  ModuleState<SetupData>().pages = {{.record = {.unlisted = true}}};

  constexpr std::pair<uint16_t, uint16_t> kShapes[] = {{200, 200}, {2000, 2000}, {200, 20}, {2000, 20}};
  for (int run = 0; run < kRuns; ++run) {
    for (const auto& [count, perForm] : kShapes) {
      const uint64_t time = TRY(TimeParse(PackageList(Questions(count, perForm), kFormSetGuid)));
      if (Tables().controls.size() < count) return Status::Aborted;
      Log("parsed {} in forms of {}: {}", count, perForm, time);
    }
  }
  return Status::Success;
}

}  // namespace
}  // namespace forms

Status ModuleMain() { return RunInsteadOfSetup(forms::Run); }
