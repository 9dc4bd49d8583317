/*
 * Brings a fake machine to the engine's text screen and lets tests ask what that screen shows. The
 * constructor fills the variable store first and then calls StartEngine, which sets up strings,
 * tables and working variables before it clears the screen. A test that calls StartEngine again
 * does so with whatever the variables hold by then.
 */
#include "tests/forms/console_fixture.h"

#include "board/settings/board_formset.h"
#include "engine/base/engine_state.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "engine/variables/variables.h"
#include "forms/tables/setup_data.h"
#include "resources/strings/package_list.h"

namespace forms {

ConsoleTest::ConsoleTest() {
  firmware.variables.Put(engine::kPlatformLang, BytesOf("en-US"));
  for (const auto& variable : BoardFormSet::FactoryVariables()) {
    firmware.variables.Put({variable.name, variable.vendor}, variable.data, variable.attributes);
  }
  StartEngine();
}

void ConsoleTest::StartEngine() {
  engine::RegisterOwnStrings(reinterpret_cast<const efi::PackageListHeader*>(DriverStringPackageList().data()));
  engine::BuildLanguageTable();
  InitSetupDataTables(BoardFormSet::SetupData());
  engine::LoadWorkingVariables();
  Seam<engine::TextBoxes>::Bind<ConsoleBoxes>();

  engine::Engine().state = engine::EngineState::TextPost;
  engine::SelectTextModeForScreenSize();
  engine::ClearTextScreen();
}

efi::StringId ConsoleTest::AddString(std::u16string_view text) {
  return engine::NewStringInAllLanguages(engine::OwnHiiHandle(), text);
}

testing::AssertionResult ConsoleTest::Shows(std::u16string_view text) const {
  return testing::AssertionResult(firmware.console.Shows(text)) << '\n' << firmware.console.Dump();
}

engine::TextPoint ConsoleTest::PositionOf(std::u16string_view text) const {
  for (size_t row = 0; row < firmware.console.size().rows; ++row) {
    const size_t column = firmware.console.Row(row).find(text);
    // The topmost match wins, and the leftmost within its row, so a text that occurs twice gives
    // its first place.
    if (column != text.npos) return {static_cast<int>(column), static_cast<int>(row)};
  }
  // A missing text fails the test with a dump of the screen but doesn't stop it, so ColorsOf goes
  // on with a default point.
  ADD_FAILURE() << Shows(text).message();
  return {};
}

uint8_t ConsoleTest::ColorsOf(std::u16string_view text) const {
  const engine::TextPoint at = PositionOf(text);
  return firmware.console.AttributeAt(at.column, at.row);
}

}  // namespace forms
