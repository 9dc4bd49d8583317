/*
 * Checks the fan page from the graph on the screen down to the registers it programs. A fake
 * monitor chip keeps register values and a log of writes; tests click presets or drag curve
 * points, then take the log and compare it in order. Working settings change when a preset or
 * curve is applied, whereas the stored variable changes on saving, and tests look at both. The
 * last test covers the conversion between curves and pixels without opening Setup.
 */
#include <map>

#include "pages/board/fan_control.h"
#include "pages/board/fan_plot.h"
#include "pages/screen_stack.h"
#include "tests/pages/setup_fixture.h"
#include "uefi/event.h"
#include "uefi/platform/fan_programming.h"
#include "uefi/protocol.h"

namespace {

using efi::FanControl;
using efi::FanControlMode;
using efi::FanPreset;
using efi::FanType;
using efi::ScanCode;
using pages::ActiveFanSettings;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

// Notes each write as "bank:register=value".
struct FanChip {
  FanChip() {
    // A register that was never set reads as 0 and gets an entry by being read.
    protocol.ReadRegister = [](uint8_t bank, uint8_t index, uint8_t* value) EFIAPI {
      *value = ModuleState<FanChip>().registers[{bank, index}];
      return Status::Success;
    };
    protocol.WriteRegister = [](uint8_t bank, uint8_t index, uint8_t value) EFIAPI {
      FanChip& chip = ModuleState<FanChip>();
      char text[16];
      snprintf(text, sizeof(text), "%s%d:%02X=%02X", chip.writes.empty() ? "" : " ", bank, index, value);
      chip.writes += text;
      // Keeping the value lets the next read see it, which changes of single bits rely on:
      // register 0:0A starts at 05, goes to 85 and returns to 05.
      chip.registers[{bank, index}] = value;
      return Status::Success;
    };
  }

  efi::HardwareMonitorRegisterProtocol protocol{};
  // The strobe and the first header's automatic flag share their registers with other bits.
  std::map<std::pair<int, int>, uint8_t> registers = {{{0, 0x0A}, 0x05}, {{0, 0x15}, 0x01}};
  std::string writes;
};

class FanTest : public SetupTest {
 protected:
  // EXPECT rather than ASSERT, which cannot be used in a constructor because it returns from the
  // function.
  FanTest() { EXPECT_TRUE(InstallProtocol(ModuleState<FanChip>().protocol)); }

  // Empties the log as it returns it, so each check covers just the writes since the last one.
  // Tests also call it to discard what a preparatory step wrote.
  static std::string TakeWrites() { return std::exchange(ModuleState<FanChip>().writes, {}); }
  static efi::FanHeaderSettings& Working(FanType type) {
    return pages::WorkingSettings<efi::TavifanVariable>()->fans[efi::HeaderOf(type)];
  }

  // Turns a curve point into screen coordinates, with 495 pixels for 100 degrees and 246 for 100
  // percent, rounded by the added 50. Percent grows upwards, so it is subtracted: (50, 50) gives x
  // 335 + 248 = 583 and y 500 - 123 = 377.
  static ui::Point OnGraph(int temperature, int percent) {
    return {335 + (495 * temperature + 50) / 100, 500 - (246 * percent + 50) / 100};
  }
  void ClickFanOff() { Click({774, 604}); }

  // A disabled button does not take the focus.
  bool CanApply() {
    // Finds the label, then climbs to the element that takes input, since the text itself is not
    // the button. "Apply" must be on the screen.
    const ui::CElement* element = FindText(u"Apply");
    while (!element->IsInteractive()) element = element->GetParent();
    return element->IsFocusable();
  }
};

TEST_F(FanTest, EachPresetWritesItsRegistersInOrder) {
  // The cases run in this order on one chip, and each log shows the sequence of writes as well as
  // their values.
  const struct {
    std::u16string_view preset;
    const char* writes;
  } kCases[] = {
      {u"Silent",
       "2:11=00 0:60=80 0:61=23 0:62=44 0:63=33 0:64=1B 0:65=00 2:10=44 2:13=00 2:11=CA 2:15=00 2:19=00 "
       "0:15=81 0:0A=85 0:0A=05"},
      {u"Standard",
       "2:11=00 0:60=80 0:61=14 0:62=3C 0:63=33 0:64=17 0:65=00 2:10=3C 2:13=00 2:11=B0 2:15=00 2:19=00 "
       "0:15=81 0:0A=85 0:0A=05"},
      {u"Manual",
       "2:11=00 0:61=1E 0:62=46 0:63=33 0:64=1E 2:10=32 2:13=00 2:11=94 2:15=00 2:19=00 "
       "0:15=81 0:0A=85 0:0A=05 0:60=80"},
      {u"Turbo",
       "2:11=00 0:60=80 0:61=0F 0:62=2D 0:63=33 0:64=1E 0:65=00 2:10=2D 2:13=00 2:11=91 2:15=00 2:19=00 "
       "0:15=81 0:0A=85 0:0A=05"},
      {u"Full Speed", "0:60=80 0:63=FF 2:11=00 2:15=00 2:19=00"},
  };
  InSetup([&] {
    Press(ScanCode::F6);
    EXPECT_THAT(FocusedTexts(), ElementsAre(u"Standard"));
    EXPECT_FALSE(Shows(u"PWM"));
    // Opening the page must not program the chip.
    EXPECT_EQ(TakeWrites(), "");
    SaveScreenshot("fan_tuning");
    for (const auto& [preset, writes] : kCases) {
      ClickText(preset);
      EXPECT_EQ(TakeWrites(), writes);
    }
    // "Full Speed" is kept as a control mode of its own, and the preset chosen before it stays in
    // the settings.
    EXPECT_EQ(Working(FanType::Cpu).control, FanControl::Off);
    EXPECT_EQ(Working(FanType::Cpu).preset, efi::StoredFanPreset::Turbo);

    Press(ScanCode::Escape);
    Press(ScanCode::F6);
    EXPECT_THAT(FocusedTexts(), ElementsAre(u"Full Speed"));
    ClickText(u"Exit (ESC)");
    EXPECT_EQ(pages::TopScreen(), pages::CurrentPage());
  });
}

TEST_F(FanTest, ADraggedCurveWaitsForApplyAndIsStoredOnSaving) {
  InSetup([&] {
    Press(ScanCode::F6);
    ClickText(u"Manual");
    // Choosing "Manual" has already programmed the chip; its writes are dropped here so that the
    // drags can be shown to make none.
    TakeWrites();
    EXPECT_FALSE(CanApply());

    Drag(OnGraph(50, 50), OnGraph(60, 40));
    EXPECT_TRUE(CanApply());
    // Back at its starting place the curve equals the applied one, so there is nothing to apply:
    // the button follows the difference, not the fact of a drag.
    Drag(OnGraph(60, 40), OnGraph(50, 50));
    EXPECT_FALSE(CanApply());

    Drag(OnGraph(50, 50), OnGraph(40, 90));
    ClickText(u"Undo");
    EXPECT_FALSE(CanApply());
    EXPECT_EQ(TakeWrites(), "");

    // The point is where it was, or this would miss it.
    Drag(OnGraph(50, 50), OnGraph(60, 40));
    EXPECT_TRUE(MatchesFullRepaint());
    ClickText(u"Apply");
    // The fourth value fits the slope in eighths of a duty step per degree: from 51 at 30 degrees
    // to 102 at 60 is 51 * 8 / 30 = 13, or 0D.
    EXPECT_EQ(TakeWrites(),
              "2:11=00 0:61=1E 0:62=46 0:63=33 0:64=0D 2:10=3C 2:13=00 2:11=ED 2:15=00 2:19=00 "
              "0:15=81 0:0A=85 0:0A=05 0:60=80");
    // Applying reaches the chip but not yet the stored variable, which still has the old 50
    // degrees.
    EXPECT_EQ(ReadStored<efi::TavifanVariable>()->fans[0].middleTemperature[0], 50);

    Press(ScanCode::Escape);
    Press(ScanCode::F10);
    Press(fake::kEnter);
  });
  const efi::FanHeaderSettings stored = ReadStored<efi::TavifanVariable>()->fans[0];
  EXPECT_EQ(stored.preset, efi::StoredFanPreset::Manual);
  EXPECT_THAT(stored.middleTemperature, ElementsAre(60, 55));
  EXPECT_THAT(stored.middleDuty, ElementsAre(40, 75));
}

TEST_F(FanTest, AChassisHeaderSwitchesToDcAndMayThenStopItsFan) {
  const auto writesTo = [&](uint64_t word) { return firmware.registers.WritesTo(efi::AddressSpace::Memory, word); };
  // These starting values make the single bit visible that changes with the mode: 01 becomes 11 in
  // the first word and FF becomes EF in the second.
  firmware.registers.Preset(efi::AddressSpace::Memory, 0xFEC30000, 0x01);
  firmware.registers.Preset(efi::AddressSpace::Memory, 0xFEC30008, 0xFF);
  InSetup([&] {
    Press(ScanCode::F6);
    ClickText(u"CHA2 FAN");
    EXPECT_FALSE(Shows(u"Fan off"));
    ClickText(u"DC");
    EXPECT_THAT(writesTo(0xFEC30000), ElementsAre(0x11));
    EXPECT_THAT(writesTo(0xFEC30008), ElementsAre(0xEF));
    EXPECT_EQ(TakeWrites(),
              "0:70=80 0:71=28 0:72=46 0:73=99 0:74=1B 0:75=00 2:31=00 2:35=00 2:39=00 0:17=80 0:0A=85 0:0A=05");
    EXPECT_EQ(Working(FanType::Chassis2).control, FanControl::Dc);

    ClickText(u"Manual");
    ClickFanOff();
    // After the undo, choosing "Manual" again must end with 80 in register 0:70, the value without
    // "Fan off"; the applied choice further down ends with 28.
    ClickText(u"Undo");
    ClickText(u"Manual");
    EXPECT_THAT(TakeWrites(), EndsWith("0:70=80"));
    ClickFanOff();
    Drag(OnGraph(55, 75), OnGraph(60, 70));
    SaveScreenshot("fan_tuning_manual");
    ClickText(u"Apply");
    EXPECT_THAT(TakeWrites(), EndsWith("0:70=28"));
    EXPECT_TRUE(Working(FanType::Chassis2).fanOff);

    // Returning to PWM takes the choice away and must also undo its effect on the register,
    // although the fan was set to stop.
    ClickText(u"PWM");
    EXPECT_EQ(writesTo(0xFEC30000).back(), 0x01u);
    EXPECT_THAT(TakeWrites(), EndsWith("0:70=80"));
    EXPECT_FALSE(Shows(u"Fan off"));
    EXPECT_EQ(Working(FanType::Chassis1).control, FanControl::Auto);
  });
}

TEST_F(FanTest, TheKeyboardAloneChoosesAFanAndAPreset) {
  InSetup([&] {
    Press(ScanCode::F6);
    Press(ScanCode::Up);
    // Stops at the first failure too, since a key that does not move the focus would otherwise
    // keep the loop going for ever.
    while (FocusedTexts() != std::vector<std::u16string>{u"CHA1 FAN"} && !HasFailure()) {
      const auto before = FocusedTexts();
      Press(before[0] == u"CHA2 FAN" ? ScanCode::Up : ScanCode::Down);
      EXPECT_NE(FocusedTexts(), before);
    }
    EXPECT_FALSE(CanApply());
    SaveScreenshot("fan_tuning_choosing");
    Press(fake::kEnter);
    Press(ScanCode::Right);
    Press(fake::kEnter);
    EXPECT_EQ(Working(FanType::Chassis1).preset, efi::StoredFanPreset::Silent);
    EXPECT_EQ(Working(FanType::Cpu).preset, efi::StoredFanPreset::Standard);
  });
}

TEST_F(FanTest, OptimizeAllAsksTheBoardEachTimeAndTakesItsLowestDuties) {
  int requests = 0;
  // Plays the board's part: each request is answered by writing the calibration results. The event
  // must be kept in a variable for as long as requests are expected.
  const auto listener = Event::OnProtocol(efi::kFanCalibrationRequest, [&] {
    ++requests;
    firmware.variables.Put(efi::kFanCalibrateData, Bytes{40, 30, 30});
    using enum efi::CalibratedMode;
    firmware.variables.Put(efi::kFanCalibrateFlag, BytesOf(efi::FanCalibrateFlag{Pwm, Dc, None}));
  });
  InSetup([&] {
    Press(ScanCode::F6);
    ClickText(u"Manual");
    ClickText(u"Optimize All");
    ClickText(u"Optimize All");
    EXPECT_EQ(requests, 2);
    EXPECT_THAT(FocusedTexts(), ElementsAre(u"Manual"));
    const efi::FanSettingsBlock* published = Locate<efi::FanSettingsProtocol>()->active;
    // The first header takes its calibrated 40 percent, which is a duty of 102; the other two are
    // expected at 51, or 20 percent, not at the 30 in the data.
    EXPECT_THAT((std::array{published[0].minimumDuty, published[1].minimumDuty, published[2].minimumDuty}),
                ElementsAre(102, 51, 51));
    // Two calibrations must not leave two published protocols behind.
    EXPECT_EQ(HandlesWith(efi::FanSettingsProtocol::kGuid).size(), 1u);

    // The lower point has been raised to the new limit, and cannot be dragged below it.
    Drag(OnGraph(30, 40), OnGraph(25, 10));
    ClickText(u"Apply");
    // The temperature follows the drag to 25 while the duty stays at the limit of 40 instead of
    // 10.
    EXPECT_EQ(Working(FanType::Cpu).lowerTemperature[0], 25);
    EXPECT_EQ(Working(FanType::Cpu).lowerDuty[0], 40);
  });
}

TEST_F(FanTest, LoadingFollowsDetectionAndPutsStoredTemperaturesInOrder) {
  firmware.variables.Put(efi::kSetupHwmFeatures, Bytes{0, 0, 1, 1, 0, 0, 0});
  InSetup([&] {
    // An explicit mode holds against detection, while the first chassis header, left on automatic,
    // takes the detected DC.
    Working(FanType::Chassis2).control = FanControl::Pwm;
    efi::FanHeaderSettings& cpu = Working(FanType::Cpu);
    cpu.lowerTemperature[0] = 20;
    // The middle point collides with the upper one at 30, and loading is expected to move it to
    // 25, halfway between 20 and 30.
    cpu.middleTemperature[0] = cpu.upperTemperature = 30;
    pages::LoadFanSettings();
    EXPECT_THAT(ActiveFanSettings(FanType::Cpu).manual.temperatures, ElementsAre(0, 20, 25, 30, 75));
    EXPECT_EQ(ActiveFanSettings(FanType::Chassis1).controlMode, FanControlMode::Dc);
    EXPECT_EQ(ActiveFanSettings(FanType::Chassis2).controlMode, FanControlMode::Pwm);
  });
}

TEST_F(FanTest, OddCurvesAreStoredAndProgrammedWithinLimits) {
  const auto apply = [](FanPreset preset, efi::FanCurve curve) {
    pages::ApplyFanSettings(FanType::Cpu, {preset, curve, FanControlMode::Fixed, true});
    return TakeWrites();
  };
  InSetup([&] {
    // A curve that flattens becomes one straight line: 204 in 40 degrees.
    EXPECT_THAT(apply(FanPreset::Manual, {{0, 40, 50, 80, 75}, {51, 51, 204, 255, 255}}),
                HasSubstr("0:64=28 2:10=32 2:13=00 2:11=80"));
    // The curve gave 80 degrees for this point; what is stored is held to 75.
    EXPECT_EQ(Working(FanType::Cpu).upperTemperature, 75);

    EXPECT_THAT(apply(FanPreset::Manual, {{0, 20, 30, 40, 75}, {51, 10, 20, 30, 255}}), EndsWith("0:60=80"));
    // A duty of 10 lies below the minimum of 51, so 20 percent is stored.
    EXPECT_EQ(Working(FanType::Cpu).lowerDuty[0], 20);
    EXPECT_EQ(Working(FanType::Cpu).upperDuty, 100);

    pages::WorkingSettings<efi::TavifanConfigVariable>()->standard[0][0].temperatures[1] = 20;
    pages::LoadFanSettings();
    // Both points now lie at 20 degrees, 14 in hexadecimal. A slope over no distance has to come
    // out as the largest value, 7F, and not as a division by zero.
    EXPECT_THAT(apply(FanPreset::Standard, {}), HasSubstr("0:61=14 0:62=14 0:63=33 0:64=7F"));
  });
}

TEST(FanPlotTest, EveryDegreeAndPercentSurvivesTheWayToPixelsAndBack) {
  constexpr ui::Size kPlot{495, 246};
  // 50 degrees are 247.5 pixels, rounded to 248; a duty of 153 is 60 percent or 148 pixels,
  // counted from the bottom, hence 246 - 148 = 98.
  EXPECT_THAT(pages::FanCurveToPixels({{0, 50, 100, 100, 100}, {0, 153, 255, 255, 255}}, kPlot),
              ElementsAre(ui::Point{0, 246}, ui::Point{248, 98}, ui::Point{495, 0}, testing::_, testing::_));
  for (uint32_t value = 0; value <= 100; ++value) {
    // Only the first point is given; the rest of the curve is zero and must survive the way back
    // as well.
    const efi::FanCurve curve{{value}, {efi::PercentToDuty(value)}};
    EXPECT_EQ(pages::PixelsToFanCurve(pages::FanCurveToPixels(curve, kPlot), kPlot), curve) << value;
  }
}

}  // namespace
