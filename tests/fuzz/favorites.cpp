// The user's list of favourite settings, as stored in Pinnary, over a formset whose questions it may or may not name.
#include "forms/tables/form_tables.h"
#include "pages/favorites/favorite_list.h"
#include "pages/run_state.h"
#include "tests/forms/values_fixture.h"
#include "tests/fuzz/fixture_machine.h"
#include "uefi/platform/board_forms.h"

namespace {

class FavoritesMachine : public fuzz::FixtureMachine<FavoritesMachine, forms::ValuesTest> {
 public:
  // The list names questions of the board's own formset only.
  FavoritesMachine() {
    using namespace ifr;
    driver.buffer = {1, 2};
    const Ops forms = Form(1, Numeric({}) + Numeric({.id = 2, .offset = 1})) + Form(2, Text(1) + Checkbox({.id = 3}));
    Publish(FormSet(VarStore("Data", 2, kStore, efi::kBoardFormSetGuid) + forms, efi::kBoardFormSetGuid),
            driver.handle);
    EnterSetup();
  }

  // As each entry into setup reads it.
  void Load(ByteSpan favorites) {
    pages::DropRunStates();
    firmware.variables.Put(pages::kPinnary, favorites);
    pages::LoadFavoriteList();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FavoritesMachine::ForInput().Load({data, size});
  for (const forms::ControlRecord* question : pages::GetFavoriteQuestions()) {
    if (!pages::CanBeFavorite(*question) || pages::AddFavoriteEntry(*question)) __builtin_trap();
  }
  (void)pages::SaveFavoriteList();
  return 0;
}
