// The user's list of favourite settings, as stored in Pinnary, over a formset whose questions it may or may not name.
#include "forms/tables/form_tables.h"
#include "pages/favorites/favorite_list.h"
#include "pages/run_state.h"
#include "tests/forms/values_fixture.h"
#include "tests/fuzz/fixture_machine.h"

namespace {

class FavoritesMachine : public fuzz::FixtureMachine<FavoritesMachine, forms::ValuesTest> {
 public:
  FavoritesMachine() {
    LoadDriver(ifr::Form(1, ifr::Numeric({}) + ifr::Numeric({.id = 2, .offset = 1})) + ifr::Form(2, ifr::Text(1)),
               {1, 2});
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
  FavoritesMachine::Shared().Load({data, size});
  for (const forms::ControlRecord* question : pages::GetFavoriteQuestions()) {
    if (!pages::CanBeFavorite(*question) || pages::AddFavoriteEntry(*question)) __builtin_trap();
  }
  (void)pages::SaveFavoriteList();
  return 0;
}
