/*
 * Drives the easy mode page through key presses, clicks and simulated time, then judges it by the
 * texts and pixels it shows and by the variables it stores. A fake board kept in module state
 * answers the sensor and memory profile calls, so a test changes a reading there and lets time run
 * until the page's timer fetches it. Tests that need the board install its protocols before they
 * open Setup; the others show the page without them. Everything inside the InSetup callback acts
 * on the open page, while checks after it see what was left in storage.
 */
#include <set>

#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "forms/ifr/form_package.h"
#include "pages/advanced/advanced_mode.h"
#include "pages/board/easy_mode_page.h"
#include "pages/screen_stack.h"
#include "tests/pages/setup_fixture.h"
#include "uefi/platform/board_readings.h"
#include "uefi/platform/tuning_variables.h"
#include "uefi/protocol.h"
#include "uefi/text.h"

namespace {

using efi::ScanCode;
using efi::Sensor;
using testing::Contains;
using testing::ElementsAre;

// IsInk compares for equality, so at least one pixel of the glyphs must carry this exact value,
// unblended with the background.
constexpr ui::Color kAlertRed = 0xFFFF1010;
// The colour escapes with which the board's readers begin a line: grey for "N/A", red out of range.
constexpr std::u16string_view kGrey = u"\x1B[;37;m";
constexpr std::u16string_view kRed = u"\x1B[;42;m";

// The escape is part of the text that a label holds, so a grey "N/A" and a plain one are two
// different texts to the lookups.
std::u16string Grey(std::u16string_view text) { return std::u16string(kGrey) + std::u16string(text); }

// The board's sensors and memory profiles, as the test sets them.
struct FakeBoard {
  FakeBoard() {
    // The protocol holds plain function pointers, so these lambdas cannot capture the board and
    // reach it through ModuleState instead. A sensor without an entry in the map reads as 0,
    // because operator[] inserts one.
    sensors.ReadTenthsOfDegrees = [](Sensor sensor) EFIAPI { return ModuleState<FakeBoard>().readings[sensor]; };
    // One function serves all three calls since the Sensor value alone picks the entry; the unit
    // is whatever the test had in mind for that sensor.
    sensors.ReadMillivolts = sensors.ReadTenthsOfDegrees;
    sensors.ReadRevolutionsPerMinute = sensors.ReadTenthsOfDegrees;
    profiles.GetSupport = []() EFIAPI { return efi::MemoryProfileSupport::Both; };
    // Notes the index it is given, which counts from zero: choosing "Profile#2" is expected to
    // leave a 1 here.
    profiles.Select = [](uint8_t index) EFIAPI {
      ModuleState<FakeBoard>().selected.push_back(index);
      return Status::Success;
    };
    profiles.GetCurrent = [](uint8_t* index) EFIAPI {
      *index = efi::kNoMemoryProfile;
      return Status::Success;
    };
    // Fifteen units are the fourteen characters and the terminating zero.
    std::copy_n(u"DDR4-3600 CL16", 15, profiles.description);
  }

  efi::SensorProtocol sensors{};
  efi::MemoryProfileProtocol profiles{};
  // Temperatures are in tenths of a degree and voltages in millivolts, so 420 appears as 42°C and
  // 1250 as 1.250 V. The second chassis fan starts at 0 RPM, which the page shows as "N/A".
  std::map<Sensor, int32_t> readings = {{Sensor::CpuTemperature, 420}, {Sensor::BoardTemperature, 310},
                                        {Sensor::CoreVoltage, 1250},   {Sensor::CpuFan, 1500},
                                        {Sensor::ChassisFan1, 900},    {Sensor::ChassisFan2, 0}};
  std::vector<uint8_t> selected;
};

// The constructor changes the stored setup before a test opens Setup, so that the easy mode comes
// up first. Installing the board is left to each test, because some examine the page without it.
class EasyModeTest : public SetupTest {
 protected:
  EasyModeTest() {
    ChangeSetup([](efi::SetupVariable& setup) { setup.startInEasyMode = true; });
  }

  static FakeBoard& Board() { return ModuleState<FakeBoard>(); }
  void InstallBoard() {
    ASSERT_TRUE(InstallProtocol(Board().sensors));
    ASSERT_TRUE(InstallProtocol(Board().profiles));
  }

  // The page timer reads one sensor a second, and each of them within five.
  void NextReading() { RunFor(1100ms); }
  // Five ticks of a second and 100 ms to spare, so that every line has been read once whatever the
  // tick at which the round began.
  void NextRound() { RunFor(5100ms); }

  // Whether some pixel of the text's label has the colour, as the core of a glyph has.
  bool IsInk(std::u16string_view text, ui::Color color) {
    const ui::CElement* label = FindText(text);
    // A missing label counts as not having the colour. Callers that expect false therefore check
    // with Shows as well, or a lost text would pass for a text that is not red.
    if (!label) return false;
    const ui::Rect area = label->GetBounds();
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        if (ColorAt({x, y}) == color) return true;
      }
    }
    return false;
  }

  // Looks at the top screen alone, so the texts of a page lying beneath another are not included.
  static std::vector<std::u16string> ShownTexts() { return TextsIn(*pages::TopScreen()->GetElement()); }

  // Clicked by position because the text in the list changes with the choice, and the same text
  // can stand in the line under it.
  static constexpr ui::Point kProfileList{627, 269};
  // The fan icons stand in a column on the left of the fan card.
  static constexpr ui::Rect kLowerCorner = ui::Rect::At({0, 688}, {370, 80});
  static constexpr ui::Rect kUpperCorner = ui::Rect::At({654, 0}, {370, 80});
  // Rows are 44 pixels apart: fan 0 has its icon at y 462, fan 2 at 462 + 88 = 550.
  static ui::Rect FanIcon(size_t fan) { return ui::Rect::At({22, 462 + 44 * static_cast<int>(fan)}, {31, 31}); }
  static constexpr ui::Rect kTemperatureGraph = ui::Rect::At({330, 120}, {200, 80});

  std::vector<ui::Color> PixelsIn(const ui::Rect& area) const {
    std::vector<ui::Color> pixels;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) pixels.push_back(ColorAt({x, y}));
    }
    return pixels;
  }
  // Lets 100 ms of simulated time pass, so checks joined in one expression look at successive
  // moments. That is about three steps of a fan turning every 33 ms, enough for a moving icon to
  // differ.
  bool Moves(const ui::Rect& area) {
    const std::vector<ui::Color> before = PixelsIn(area);
    RunFor(100ms);
    return PixelsIn(area) != before;
  }
};

// More than any package here has.
constexpr efi::StringId kMostStringIds = 0x1000;

// The texts that some language has and the chosen one lacks, in the driver's strings and the board's forms alike: what
// a change of language left behind.
std::vector<std::u16string> LeftFromOtherLanguages(std::string_view language, std::vector<std::u16string> shown) {
  // A text may land in both sets when two languages spell it alike, which is why membership in the
  // second set alone proves nothing.
  std::set<std::u16string> chosen, others;
  for (efi::HiiHandle handle : forms::ListHiiHandles()) {
    for (const engine::LanguageTableEntry& entry : engine::LanguageTable()) {
      // The list is exported again for each language because ReadPackageStrings is handed the
      // buffer by move.
      Result<Buffer> list = engine::ExportPackageList(handle);
      if (!list) continue;
      const engine::StringTable table = engine::ReadPackageStrings(*std::move(list), entry.code);
      // Identifiers start at 1, and those without a string in this language are passed over.
      for (efi::StringId id = 1; id < kMostStringIds; ++id) {
        if (auto text = table.Find(id)) (entry.code == language ? chosen : others).insert(*std::move(text));
      }
    }
  }
  std::vector<std::u16string> left;
  for (std::u16string& text : shown) {
    // Readings such as "42°C" are in neither set and so are not reported; neither is a word that
    // the chosen language shares with another.
    if (others.contains(text) && !chosen.contains(text)) left.push_back(std::move(text));
  }
  return left;
}

// The factory's Setup asks for it too, as the end-to-end test shows.
TEST_F(EasyModeTest, SetupOpensWithItWhenSetupSaysSoAndF7GoesToAndFro) {
  InstallBoard();
  InSetup([&] {
    EXPECT_TRUE(pages::IsPlimModeOnScreen());
    EXPECT_TRUE(Shows(u"Boot Priority") && Shows(u"DRAM Status") && Shows(u"SATA Information"));
    EXPECT_TRUE(Moves(kLowerCorner) && Moves(kUpperCorner)) << "the corner lights run";
    Press(ScanCode::F7);
    EXPECT_TRUE(pages::IsAdvancedModeOnScreen());
    EXPECT_FALSE(Moves(kUpperCorner)) << "and stop with the page";
    // Puts the focus on a known row, so that the return by F7 below can show that the page kept
    // its state.
    FocusRow(u"System Date");
    Press(ScanCode::F7);
    EXPECT_TRUE(pages::IsPlimModeOnScreen());
    Press(ScanCode::F7);
    EXPECT_THAT(FocusedTexts(), Contains(u"System Date")) << "the advanced mode is as it was left";
    Press(ScanCode::F7);
    ClickText(u"Advanced Mode(F7)");
    EXPECT_TRUE(pages::IsAdvancedModeOnScreen());
    ClickText(u"PlimMode(F7)");
    EXPECT_TRUE(pages::IsPlimModeOnScreen());
    Press(ScanCode::F6);
    EXPECT_FALSE(pages::IsPlimModeOnScreen()) << "the fan page lies over it";
    // Had this key switched the mode underneath, the Escape that follows would uncover the
    // advanced mode instead of the easy one.
    Press(ScanCode::F7);
    Press(ScanCode::Escape);
    EXPECT_TRUE(pages::IsPlimModeOnScreen()) << "F7 does nothing over the fan page";
  });
}

TEST_F(EasyModeTest, ReadingsMoveAndMarkWhatIsOutOfRange) {
  InstallBoard();
  InSetup([&] {
    // The opening animation has to end first, or its movement would be taken for that of the fans.
    FinishAnimations();
    EXPECT_TRUE(Shows(u"42°C") && Shows(u"31°C") && Shows(u"1.250 V"));
    EXPECT_TRUE(Shows(u"1500 RPM") && Shows(u"900 RPM"));
    EXPECT_TRUE(Moves(FanIcon(0)) && Moves(FanIcon(1)));
    EXPECT_FALSE(Moves(FanIcon(2))) << "a fan at 0 RPM stands still";
    EXPECT_THAT(RowOf(u"CHA2 FAN"), ElementsAre(u"CHA2 FAN", Grey(u"N/A")));

    // Fractions are cut off, not rounded: 849 shows as 84°C and 969 as 96°C. Red begins at exactly
    // 850, and the last case shows that a label turns back to its usual colour.
    const struct {
      int32_t tenths;
      std::u16string_view text;
      bool red;
    } kCases[] = {{849, u"84°C", false}, {850, u"85°C", true}, {969, u"96°C", true}, {500, u"50°C", false}};
    for (const auto& [tenths, degrees, red] : kCases) {
      const std::vector<ui::Color> graph = PixelsIn(kTemperatureGraph);
      Board().readings[Sensor::CpuTemperature] = tenths;
      // A whole round is needed, because the processor's temperature is read at one tick in five.
      NextRound();
      const std::u16string text = (red ? std::u16string(kRed) : u"") + std::u16string(degrees);
      EXPECT_TRUE(Shows(text)) << ToUtf8(text);
      EXPECT_EQ(IsInk(text, kAlertRed), red) << ToUtf8(text);
      EXPECT_NE(PixelsIn(kTemperatureGraph), graph) << "the history moves on";
    }

    Board().readings[Sensor::ChassisFan2] = 2000;
    NextRound();
    EXPECT_TRUE(Shows(u"2000 RPM") && Moves(FanIcon(2)));
    SaveScreenshot("easy_mode");
    // Compares what the many partial updates have left on the screen with a complete repaint,
    // after lines have changed length and colour.
    EXPECT_TRUE(MatchesFullRepaint());
  });
}

// Each tick renews one line, in the order of the page's table; with the last comes the processor's temperature, and
// its history moves on.
TEST_F(EasyModeTest, EachTickReadsOneLineAndEveryFifthTheTemperature) {
  InstallBoard();
  InSetup([&] {
    FinishAnimations();
    // Each reading differs from the board's initial one, so seeing its text proves that the line
    // has been read since. The order is that of the page, apart from the processor's temperature,
    // which comes last here because it has no tick of its own.
    const struct {
      Sensor sensor;
      int32_t reading;
      std::u16string_view text;
    } kLines[] = {{Sensor::CpuFan, 1600, u"1600 RPM"},      {Sensor::ChassisFan1, 1000, u"1000 RPM"},
                  {Sensor::ChassisFan2, 700, u"700 RPM"},   {Sensor::CoreVoltage, 1300, u"1.300 V"},
                  {Sensor::BoardTemperature, 330, u"33°C"}, {Sensor::CpuTemperature, 450, u"45°C"}};
    // Six lines but five ticks.
    constexpr size_t kCycle = std::size(kLines) - 1;
    for (const auto& line : kLines) Board().readings[line.sensor] = line.reading;
    // Gives the indices of the lines that show their new reading, in ascending order.
    const auto renewed = [&] {
      std::vector<size_t> lines;
      for (size_t line = 0; line < std::size(kLines); ++line) {
        if (Shows(kLines[line].text)) lines.push_back(line);
      }
      return lines;
    };

    // Up to the first tick; from there on each second holds one.
    std::vector<ui::Color> graph = PixelsIn(kTemperatureGraph);
    // Steps of 100 ms stop shortly after the first tick. The later steps of a whole second then
    // keep that distance, and each takes in exactly one tick.
    for (int step = 0; step <= 10 && renewed().empty(); ++step) RunFor(100ms);
    // A single new text also rules out a start at the last line of the table, whose tick would
    // bring two.
    ASSERT_EQ(renewed().size(), 1u);
    const size_t first = renewed().front();
    ASSERT_LT(first, kCycle);
    std::vector<size_t> expected;
    for (size_t tick = 0; tick < kCycle; ++tick) {
      const size_t line = (first + tick) % kCycle;
      expected.push_back(line);
      const bool last = line == kCycle - 1;
      if (last) expected.push_back(kCycle);
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(renewed(), expected) << "tick " << tick;
      // The graph must change at the tick of the last line and stay the same at the other four, so
      // a sample taken too often fails as well.
      EXPECT_EQ(PixelsIn(kTemperatureGraph) != graph, last) << "tick " << tick;
      graph = PixelsIn(kTemperatureGraph);
      RunFor(1000ms);
    }
  });
}

// The fans turn in steps of 33 ms and the graph takes a sample each second; the clock ticks too.
TEST_F(EasyModeTest, WhileItAnimatesNoFrameCopiesMoreThanATenthOfTheScreen) {
  constexpr size_t kScreenPixels = 1024 * 768;
  // Far shorter than the fans' 33 ms step, so that a measurement holds the work of one moment
  // rather than the sum of several steps.
  constexpr auto kFrame = 3ms;
  InstallBoard();
  InSetup([&] {
    FinishAnimations();
    size_t most = 0;
    size_t frames = 0;
    for (auto time = 0ms; time < 3s; time += kFrame) {
      // Varies between 40.0 and 58.0 degrees, so the label and the graph have something new to
      // draw at each reading.
      Board().readings[Sensor::CpuTemperature] = 400 + static_cast<int32_t>(time.count() % 7) * 30;
      // Reset before every step, since the counter adds up all pixels written until Settle has
      // finished the work.
      firmware.display.pixelsWritten = 0;
      firmware.clock.Advance(kFrame);
      Settle();
      frames += firmware.display.pixelsWritten != 0;
      most = std::max(most, firmware.display.pixelsWritten);
    }
    // Three seconds hold about 90 fan steps. Without this check a page that draws nothing would
    // pass the limit below.
    EXPECT_GT(frames, 50u) << "the fans turn";
    EXPECT_LE(most * 10, kScreenPixels) << most << " pixels in one frame";
  });
}

// The virtual board of a bare platform: no sensors, no memory profiles, no module or drive information.
TEST_F(EasyModeTest, WithoutTheBoardsProtocolsEverythingIsNotAvailableAndStillWorks) {
  AddBootOption(1, u"One");
  AddBootOption(2, u"Two");
  InSetup([&] {
    // Lets a tick pass, so that what is checked is the result of a reading and not just the page's
    // initial state.
    NextReading();
    // "CPU FAN" is also the title of the curve, which lies in front.
    for (const std::u16string_view label : {u"CHA1 FAN", u"CHA2 FAN"}) {
      EXPECT_THAT(RowOf(label), ElementsAre(label, Grey(u"N/A")));
    }
    EXPECT_FALSE(Moves(FanIcon(0)));
    EXPECT_FALSE(Shows(u"0°C") || Shows(u"0 MHz") || Shows(u"0.000 V"));
    EXPECT_TRUE(Shows(u"N/A") && Shows(Grey(u"N/A"))) << "the page's own readings and those of the board";
    // Name and value are one text with a second escape in the middle, hence the whole string must
    // match.
    EXPECT_TRUE(Shows(Grey(u"SATA6G_1: \x1B[;45;mN/A")) && Shows(Grey(u"M.2: \x1B[;45;mN/A")));
    EXPECT_TRUE(Shows(Grey(u"DIMM_B2: \x1B[;45;mN/A")));
    SaveScreenshot("easy_mode_bare");

    Click(kProfileList);
    EXPECT_FALSE(Shows(u"Profile#1")) << "a board without profiles offers none";
    // Closes the open list and nothing more, as the next check shows.
    Press(ScanCode::Escape);
    EXPECT_TRUE(pages::IsPlimModeOnScreen());
    ClickText(u"Switch all");
    EXPECT_FALSE(Shows(u"Plim System Tuning"));
    ClickText(u"Switch all");
    EXPECT_TRUE(Shows(u"Plim System Tuning") && Shows(u"One") && Shows(u"Two"));
    Press(ScanCode::F7);
    EXPECT_TRUE(pages::IsAdvancedModeOnScreen());
  });
}

// In RAID mode the connectors say nothing of the disks behind the array.
TEST_F(EasyModeTest, InRaidModeNoDriveIsListed) {
  ChangeSetup([](efi::SetupVariable& setup) { setup.sataMode = efi::SataMode::Raid; });
  InSetup([&] {
    EXPECT_TRUE(Shows(u"SATA Information"));
    // The entries must be absent altogether, not marked "N/A" as they are without RAID.
    EXPECT_FALSE(Shows(Grey(u"SATA6G_1: \x1B[;45;mN/A")) || Shows(Grey(u"M.2: \x1B[;45;mN/A")));
  });
}

TEST_F(EasyModeTest, ADraggedBootEntryAProfileAndAPresetAreStoredByF10) {
  InstallBoard();
  AddBootOption(1, u"One");
  // The last argument, 0, leaves the entry disabled. It is put between the others so that its move
  // to the end of the boot order can be seen.
  AddBootOption(4, u"Off", 0);
  AddBootOption(2, u"Two");
  AddBootOption(3, u"Three");
  InSetup([&] {
    EXPECT_FALSE(Shows(u"Off")) << "only the enabled entries are listed";
    // Dropping 12 pixels above the middle of "One" puts the entry before it. The enabled entries
    // then run 3, 1, 2.
    Drag(CenterOf(*FindText(u"Three")), CenterOf(*FindText(u"One")) - ui::Point{0, 12});

    Click(kProfileList);
    ClickText(u"Profile#2");
    EXPECT_TRUE(Shows(u"DDR4-3600 CL16"));

    EXPECT_TRUE(Shows(u"Normal"));
    // Goes one preset too far and back again, so both arrows are used and the stored result must
    // be that of the last step, not of the first.
    const struct {
      const char* arrow;
      ui::Point at;
      std::u16string_view shown;
    } kSteps[] = {{"next", {978, 218}, u"Velmora Optimal"},
                  {"next", {978, 218}, u"Power Saving"},
                  {"previous", {768, 218}, u"Velmora Optimal"}};
    for (const auto& [arrow, at, shown] : kSteps) {
      Click(at);
      FinishAnimations();
      EXPECT_TRUE(Shows(shown)) << arrow << " to " << ToUtf8(shown);
    }
    Press(ScanCode::F10);
    Press(fake::kEnter);
  });
  EXPECT_EQ(ReadVariableArray<uint16_t>(kBootOrder), (std::vector<uint16_t>{3, 1, 2, 4}))
      << "the disabled entry stays, last as the engine keeps them";
  // Exactly one call is expected, with the zero-based index of the second profile.
  EXPECT_THAT(Board().selected, ElementsAre(1));
  const efi::MemorySettingsVariable memory = *ReadStored<efi::MemorySettingsVariable>();
  EXPECT_EQ(memory.profile, efi::MemoryProfile::Profile2);
  EXPECT_EQ(StoredSetup().tuningMode, efi::TuningMode::Optimal);
  EXPECT_EQ(memory.performanceBoost, 1);
  EXPECT_EQ(memory.powerSaving, 0);
}

TEST_F(EasyModeTest, MemorySettingsChangedByHandMakeThePresetCustomizedUntilAnArrowPicksOne) {
  InSetup([&] {
    Press(ScanCode::F7);
    // The presets seen in these tests set one of the two flags: boost for "Velmora Optimal",
    // saving for "Power Saving". Both at once match neither.
    pages::WorkingSettings<efi::MemorySettingsVariable>()->performanceBoost = 1;
    pages::WorkingSettings<efi::MemorySettingsVariable>()->powerSaving = 1;
    // The variable was changed behind the page's back, so it is the return to the easy mode that
    // must notice it.
    Press(ScanCode::F7);
    EXPECT_TRUE(Shows(u"Customized"));
    EXPECT_EQ(WorkingSetup().tuningMode, efi::TuningMode::Customized);
    Click({978, 218});
    EXPECT_TRUE(Shows(u"Power Saving"));
    const efi::MemorySettingsVariable& memory = *pages::WorkingSettings<efi::MemorySettingsVariable>();
    EXPECT_EQ(memory.powerSaving, 1);
    EXPECT_EQ(memory.performanceBoost, 0) << "the preset's pair replaces the one set by hand";
  });
}

TEST_F(EasyModeTest, EveryTextFollowsALanguageChosenFromItsListAlsoWithF7BetweenTheChanges) {
  InstallBoard();
  InSetup([&] {
    // The second pass changes from one language to the next while the easy mode stays open, so no
    // switch of pages can hide a text that was not renewed.
    for (const bool throughAdvancedMode : {true, false}) {
      for (const engine::LanguageTableEntry& language : engine::LanguageTable()) {
        SCOPED_TRACE(language.code + (throughAdvancedMode ? " with F7 between" : ""));
        const auto inLanguage = [&](Str text) { return engine::GetHiiString(text, language.code); };
        // Looked up without a language code, because the button still bears its text in the
        // language used until now.
        ClickText(engine::GetHiiString(Str::LanguageButton));
        ClickText(language.displayName);
        ASSERT_EQ(engine::CurrentLanguage(), language.code);
        EXPECT_THAT(LeftFromOtherLanguages(language.code, ShownTexts()), ElementsAre());
        // The drop-down's choice and the line under it.
        EXPECT_EQ(std::ranges::count(ShownTexts(), inLanguage(Str::MemoryProfileDisabled)), 2);
        // The options are on the screen only while the list is open, so the check above has not
        // covered them.
        Click(kProfileList);
        for (Str option : {Str::MemoryProfile1, Str::MemoryProfile2}) EXPECT_TRUE(FindText(inLanguage(option)));
        Press(ScanCode::Escape);
        if (!throughAdvancedMode) continue;
        Press(ScanCode::F7);
        EXPECT_THAT(LeftFromOtherLanguages(language.code, ShownTexts()), ElementsAre()) << "on the Main tab";
        Press(ScanCode::F7);
        EXPECT_THAT(LeftFromOtherLanguages(language.code, ShownTexts()), ElementsAre());
      }
    }
  });
}

}  // namespace
