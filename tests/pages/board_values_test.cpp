// The readouts beside the tuning questions, over the board's model of its memory controller, and the tuning mode.
#include "pages/board/board_values.h"

#include "board/hardware/memory_controller.h"
#include "engine/variables/variables.h"
#include "forms/values/changes.h"
#include "tests/pages/setup_fixture.h"
#include "uefi/platform/board_readings.h"
#include "uefi/protocol.h"

namespace pages {
namespace {

using efi::BoardPrompt;

// Readouts are looked up by the string id of a question's prompt, and each BoardPrompt value is
// that id.
efi::StringId Key(BoardPrompt prompt) { return static_cast<efi::StringId>(prompt); }

// The state behind the fake hardware. The protocol functions and register hooks capture nothing
// and reach it through ModuleState, so a test can change a value while Setup is running.
struct Board {
  std::optional<board::MemoryControllerModel> memory;
  bool fabricAnswers = true;
  uint8_t platformCode = static_cast<uint8_t>(efi::PlatformCode::Window);
  uint64_t millivolts = 0;
  // Answers with the platform code whatever register is asked for.
  efi::BoardRegisterProtocol registers{nullptr, [](efi::BoardRegisterProtocol*, uint16_t, uint8_t* value) EFIAPI {
                                         *value = ModuleState<Board>().platformCode;
                                         return Status::Success;
                                       }};
  efi::MemoryVoltageProtocol rail{[](uint64_t* millivolts) EFIAPI {
    *millivolts = ModuleState<Board>().millivolts;
    return Status::Success;
  }};
};

class BoardValuesTest : public SetupTest {
 protected:
  // Only channel A has modules.
  void InstallBoard(const efi::MemorySettingsVariable& stored) {
    Board& board = ModuleState<Board>();
    // The model has to exist before the hooks are set, because they use the optional without
    // checking it. The array says which channels have modules: A does, B does not.
    board.memory.emplace(stored, std::array{true, false});
    firmware.registers.onRead = [](efi::AddressSpace space, uint64_t address) -> std::optional<uint64_t> {
      Board& board = ModuleState<Board>();
      // Addresses below the configuration window, and other address spaces, get no value from the
      // model. Inside the window the model is given offsets from its start.
      if (space != efi::AddressSpace::Memory || address < efi::kConfigurationWindow) return std::nullopt;
      const auto value = board.memory->Read(static_cast<uint32_t>(address - efi::kConfigurationWindow));
      // When the fabric is to stay silent, just the ready bit is taken out of its register. The
      // rest of the value and all other registers read as usual.
      const bool busy = address == efi::kConfigurationWindow + efi::kFabricAddress && !board.fabricAnswers;
      return value && busy ? *value & ~efi::kFabricReady : value;
    };
    firmware.registers.onWrite = [](const fake::Registers::Access& access) {
      if (access.space == efi::AddressSpace::Memory && access.address >= efi::kConfigurationWindow) {
        // Writes go to the same model that the reads come from, so what the code under test writes
        // can affect what it reads next.
        ModuleState<Board>().memory->Write(static_cast<uint32_t>(access.address - efi::kConfigurationWindow),
                                           static_cast<uint32_t>(access.value));
      }
    };
    ASSERT_TRUE(InstallProtocol(board.registers));
    ASSERT_TRUE(InstallProtocol(efi::kMemoryActivationVoltageRail, &board.rail));
  }
};

TEST_F(BoardValuesTest, TimingsShowWhatTheControllerRunsAtOnEachChannelWithModules) {
  efi::MemorySettingsVariable stored{};
  stored.timings.casLatency = 16;
  stored.timings.refreshCycle = 560;
  stored.timings.commandRate = 2;
  stored.driveStrengths.data = 40;
  stored.driveStrengths.termination = 60;  // Not one that the controller can encode.
  InstallBoard(stored);
  InSetup([] {
    // Returns the kind of readout, not a yes or no. Prompts shown per channel give ChannelB, and
    // one without a readout gives nothing.
    EXPECT_EQ(IsBoardValueKey(Key(BoardPrompt::CasLatency)), BoardValueKind::ChannelB);
    EXPECT_EQ(IsBoardValueKey(Key(BoardPrompt::DataDriveStrength)), BoardValueKind::ChannelB);
    EXPECT_EQ(IsBoardValueKey(Key(BoardPrompt::MemoryActivationVoltage)), BoardValueKind::Voltage);
    EXPECT_EQ(IsBoardValueKey(Key(BoardPrompt::MemoryProfile)), std::nullopt);

    // Texts are right-aligned in five places. Values that were stored come back as they are, such
    // as 16, 560 and 40, but the termination of 60 shows as 80. The profile prompt has no readout
    // of its own and gives five x characters.
    const std::pair<BoardPrompt, std::u16string_view> kChannelA[] = {
        {BoardPrompt::CasLatency, u"   16"},         {BoardPrompt::RasToCasRead, u"   19"},
        {BoardPrompt::RefreshCycle, u"  560"},       {BoardPrompt::CommandRate, u"    2"},
        {BoardPrompt::DataDriveStrength, u"   40"},  {BoardPrompt::ProcessorTermination, u"   80"},
        {BoardPrompt::ClockDriveStrength, u"   24"}, {BoardPrompt::MemoryProfile, u"xxxxx"},
    };
    for (const auto& [prompt, text] : kChannelA) {
      EXPECT_EQ(FormatBoardValueText(Key(prompt), BoardValueKind::ChannelA), text) << Key(prompt);
      // Channel B has no modules, so its text is empty instead of repeating channel A.
      EXPECT_EQ(FormatBoardValueText(Key(prompt), BoardValueKind::ChannelB), u"");
    }
    EXPECT_EQ(FormatBoardValueText(Key(BoardPrompt::CasLatency), BoardValueKind::Zero), u"  0");
  });
}

TEST_F(BoardValuesTest, TheTuningPagesShowLiveReadoutsBesideTheirQuestions) {
  efi::MemorySettingsVariable stored{};
  stored.timings.casLatency = 16;
  InstallBoard(stored);
  ModuleState<Board>().millivolts = 2500;
  InSetup([&] {
    ClickText(u"Tuning");
    EXPECT_THAT(RowOf(u"VPP_MEM Voltage"), testing::Contains(u"2.500V"));
    ModuleState<Board>().millivolts = 2512;
    // No key is pressed, so the new voltage can appear only because the page refreshes its
    // readouts within these four seconds.
    RunFor(4s);
    EXPECT_THAT(RowOf(u"VPP_MEM Voltage"), testing::Contains(u"2.512V"));
    // The exact list shows that a question without a readout gets no extra text in its row.
    EXPECT_THAT(RowOf(u"Overclock Tuner"), testing::ElementsAre(u"Overclock Tuner", u"Auto"));

    OpenRow(u"DRAM Timing Control");
    EXPECT_THAT(RowOf(u"CAS# Latency"), testing::Contains(u"   16"));
  });
}

TEST_F(BoardValuesTest, AFabricThatNeverAnswersIsNotWaitedForLong) {
  InstallBoard({});
  ModuleState<Board>().fabricAnswers = false;
  InSetup([&] {
    // Makes sure that the prompt is a known one, so that the empty text below comes from the
    // silent fabric and not from an unknown key.
    ASSERT_TRUE(IsBoardValueKey(Key(BoardPrompt::StrobeDriveStrength)));
    const auto start = firmware.clock.Now();
    EXPECT_EQ(FormatBoardValueText(Key(BoardPrompt::StrobeDriveStrength), BoardValueKind::ChannelA), u"");
    // Measured on the fake clock: the wait has to give up within 10 ms, as drawing a page would
    // otherwise hang on each such readout.
    EXPECT_LT(firmware.clock.Now() - start, 10ms);
  });
}

TEST_F(BoardValuesTest, VoltagesAreShownInThousandths) {
  InstallBoard({});
  // 1005 and 1050 check the zeros of the fraction: without padding to three digits, 1005 would
  // read 1.5V.
  const std::pair<uint64_t, std::u16string_view> kCases[] = {
      {1234, u"1.234V"}, {1005, u"1.005V"}, {1050, u"1.050V"}, {2500, u"2.500V"}, {0, u"0.000V"}};
  InSetup([&] {
    for (const auto& [millivolts, text] : kCases) {
      ModuleState<Board>().millivolts = millivolts;
      EXPECT_EQ(FormatBoardValueText(Key(BoardPrompt::MemoryActivationVoltage), BoardValueKind::Voltage), text);
    }
    // InstallBoard provides just the rail of the activation voltage. Another voltage still gives a
    // formatted zero, not an empty text.
    EXPECT_EQ(FormatBoardValueText(Key(BoardPrompt::SocVoltage), BoardValueKind::Voltage), u"0.000V");
  });
}

TEST_F(BoardValuesTest, ATuningModePresetsTheMemorySettingsUntilTheyAreChangedByHand) {
  InSetup([] {
    auto& memory = *WorkingSettings<efi::MemorySettingsVariable>();
    SetOcModeSetting(efi::TuningMode::Normal);
    // Choosing Normal at the start changes nothing, so it must not ask for a reset. Optimal does
    // change settings and asks for one.
    EXPECT_FALSE(engine::Changes().resetRequired);

    SetOcModeSetting(efi::TuningMode::Optimal);
    EXPECT_EQ(GetOcModeSetting().value, efi::TuningMode::Optimal);
    EXPECT_EQ(GetOcModeSetting().count, 4);
    EXPECT_EQ(memory.powerSaving, 0);
    EXPECT_EQ(memory.performanceBoost, 1);
    EXPECT_TRUE(engine::Changes().resetRequired);

    // The check compares the memory settings with a baseline. Right after a mode has set them
    // there is no difference and the mode stays; one value changed by hand turns it into
    // Customized.
    CheckOcmrSettingsChanged();
    EXPECT_EQ(GetOcModeSetting().value, efi::TuningMode::Optimal);
    memory.performanceBoost = 0;
    CheckOcmrSettingsChanged();
    EXPECT_EQ(GetOcModeSetting().value, efi::TuningMode::Customized);

    SetOcModeSetting(efi::TuningMode::PowerSaving);
    EXPECT_EQ(memory.powerSaving, 1);
    // Takes the current memory settings as the new baseline, so the check that follows has nothing
    // to report and keeps the mode.
    SaveOcmrBaseline();
    CheckOcmrSettingsChanged();
    EXPECT_EQ(GetOcModeSetting().value, efi::TuningMode::PowerSaving);
  });
}

TEST_F(BoardValuesTest, SavingAMemorySettingChangedByHandStoresTheModeAsCustomized) {
  InSetup([] {
    // Changes the setting without running the check, so it is the save that has to notice the
    // difference and store the mode.
    WorkingSettings<efi::MemorySettingsVariable>()->performanceBoost = 1;
    EXPECT_TRUE(forms::SaveSetupVariables());
    EXPECT_EQ(StoredSetup().tuningMode, efi::TuningMode::Customized);

    // What was saved is the new baseline.
    WorkingSetup().tuningMode = efi::TuningMode::Optimal;
    // The boost is still 1 here. Against the old baseline that would give Customized again, so
    // keeping Optimal proves that the save moved the baseline.
    CheckOcmrSettingsChanged();
    EXPECT_EQ(GetOcModeSetting().value, efi::TuningMode::Optimal);
  });
}

}  // namespace
}  // namespace pages
