// The board's readings as the easy mode and the monitor get them, with and without the board's protocols.
#include "pages/board/system_info.h"

#include "board/hardware/hardware_monitor.h"
#include "engine/base/format.h"
#include "pages/board/board_values.h"
#include "pages/board/fan_control.h"
#include "tests/pages/setup_fixture.h"
#include "uefi/platform/board_readings.h"
#include "uefi/platform/fan_programming.h"
#include "uefi/platform/memory_controller.h"
#include "uefi/platform/tuning_variables.h"
#include "uefi/protocol.h"
#include "uefi/protocols/block_io.h"

namespace pages {
namespace {

using efi::Sensor;

// These sequences stand in front of the part of a line that they colour. One line can hold
// several, such as a grey label followed by a white value.
constexpr std::u16string_view kGrey = u"\x1b[;37;m";
constexpr std::u16string_view kWhite = u"\x1b[;45;m";
constexpr std::u16string_view kRed = u"\x1b[;42;m";

std::u16string Join(std::u16string_view a, std::u16string_view b) { return std::u16string(a) + std::u16string(b); }

// What the board's sensors read; a test sets them.
struct Readings {
  // A sensor that no test has set reads 0, because the map's index operator adds a missing entry
  // with that value.
  std::map<Sensor, int32_t> values;
  // The tests below see the last four as a base clock of 100.0 MHz (1000 tenths), a ratio of 36x,
  // memory at 2666 MHz and 16384 MB.
  efi::BoardInfoProtocol info{3600, 1000, 36000, 2666, 16384};
  // Plain function pointers cannot capture anything, so the lambdas reach the readings through
  // ModuleState. All three answer from the same map, so it makes no difference through which of
  // them a sensor is read.
  efi::SensorProtocol protocol{
      [](Sensor sensor) EFIAPI { return ModuleState<Readings>().values[sensor]; },
      [](Sensor sensor) EFIAPI { return ModuleState<Readings>().values[sensor]; },
      [](Sensor sensor) EFIAPI { return ModuleState<Readings>().values[sensor]; },
  };
};

// The sensors are not installed by the fixture itself, so a test that leaves out InstallSensors
// runs on a board without these protocols.
class SystemInfoTest : public SetupTest {
 protected:
  static Readings& Board() { return ModuleState<Readings>(); }
  static void InstallSensors() {
    ASSERT_TRUE(InstallProtocol(Board().protocol));
    ASSERT_TRUE(InstallProtocol(Board().info));
  }
  static std::u16string Line(InfoLine line) {
    // A line that has no value becomes "none", which lets a test compare it like any other text.
    return FormatSystemInfoLine(line).value_or(SystemInfoLine{u"none"}).text;
  }
};

TEST_F(SystemInfoTest, WithoutTheBoardEveryReadingIsEmptyAndNothingFails) {
  InSetup([] {
    // Goes by number through the values up to and including SpareFan3Speed, and the message tells
    // which of them failed.
    for (int value = 0; value <= static_cast<int>(BoardValue::SpareFan3Speed); ++value) {
      EXPECT_EQ(ReadBoardValue(static_cast<BoardValue>(value)), 0) << value;
    }
    EXPECT_EQ(Line(InfoLine::ProcessorName), u" ");
    EXPECT_EQ(Line(InfoLine::Memory), u"0 MB (DDR4 0MHz)");
    EXPECT_EQ(Line(InfoLine::CpuFan), Join(kGrey, u"N/A"));
    EXPECT_EQ(Line(InfoLine::Unused19), u"none");
    EXPECT_EQ(FormatMemorySlotLine(0), Join(kGrey, Join(u"DIMM_A1: ", kWhite)));
    EXPECT_EQ(FormatBoardValueText(static_cast<efi::StringId>(efi::BoardPrompt::CoreVoltage), BoardValueKind::Voltage),
              u"0.000V");
    EXPECT_FALSE(IsBoardValueKey(static_cast<efi::StringId>(efi::BoardPrompt::CasLatency)));

    BuildStorageList();
    EXPECT_EQ(GetStorageLine(0), Join(kGrey, Join(u"SATA6G_1: ", Join(kWhite, u"N/A"))));
    EXPECT_EQ(GetStorageLine(6), Join(kGrey, Join(u"M.2: ", Join(kWhite, u"N/A"))));
    // The M.2 slot at index 6 is the last entry, and an index behind it gives an empty text, not
    // N/A.
    EXPECT_EQ(GetStorageLine(7), u"");
  });
}

TEST_F(SystemInfoTest, LinesMarkWhatIsOutOfItsRange) {
  InstallSensors();
  // Temperatures are in tenths of a degree and are cut, not rounded: 849 shows as 84°C. The limit
  // itself is already red, so 850 is marked. Voltages are in millivolts, and there the upper limit
  // still passes: 3.3 V plus ten percent is 3630, which is plain, while 3631 is red. Ten percent
  // below is 2970, and 2969 is red.
  const struct {
    InfoLine line;
    Sensor sensor;
    int32_t reading;
    std::u16string_view text;
    bool red;
  } kCases[] = {
      {InfoLine::ProcessorTemperature, Sensor::CpuTemperature, 849, u"84°C", false},
      {InfoLine::ProcessorTemperature, Sensor::CpuTemperature, 850, u"85°C", true},
      {InfoLine::BoardTemperature, Sensor::BoardTemperature, 599, u"59°C", false},
      {InfoLine::BoardTemperature, Sensor::BoardTemperature, 600, u"60°C", true},
      {InfoLine::Rail3V3, Sensor::Rail3V3, 3630, u"3.630 V", false},
      {InfoLine::Rail3V3, Sensor::Rail3V3, 3631, u"3.631 V", true},
      {InfoLine::Rail3V3, Sensor::Rail3V3, 2969, u"2.969 V", true},
      {InfoLine::Rail12V, Sensor::Rail12V, 12096, u"12.096 V", false},
      {InfoLine::CoreVoltage, Sensor::CoreVoltage, 1631, u"1.631 V", true},
  };
  InSetup([&] {
    for (const auto& test : kCases) {
      // The reading changes while setup is running, so the formatter has to ask the sensor anew
      // for each line.
      Board().values[test.sensor] = test.reading;
      EXPECT_EQ(Line(test.line), test.red ? Join(kRed, test.text) : std::u16string(test.text)) << test.reading;
    }
  });
}

TEST_F(SystemInfoTest, RatiosDropTheirTrailingZeros) {
  InstallSensors();
  // Zeros go only from the end, and the point goes with them when nothing is left behind it: 36000
  // gives 36x and 36500 gives 36.5x, but 36050 keeps its inner zero as 36.05x.
  const std::pair<uint32_t, std::u16string_view> kCases[] = {
      {36000, u"36x"}, {36500, u"36.5x"}, {36250, u"36.25x"}, {36125, u"36.125x"}, {36050, u"36.05x"}};
  InSetup([&] {
    for (const auto& [thousandths, text] : kCases) {
      // The installed protocol is this very object, so the new ratio is seen without installing it
      // again.
      Board().info.ratioThousandths = thousandths;
      EXPECT_EQ(Line(InfoLine::ProcessorRatio), text);
    }
    EXPECT_EQ(Line(InfoLine::BaseClock), u"100.0 MHz");
    EXPECT_EQ(Line(InfoLine::Memory), u"16384 MB (DDR4 2666MHz)");
  });
}

TEST_F(SystemInfoTest, TheMonitorPanelShowsItsReadingsAtOnceAndWaitsWhileThePointerMoves) {
  constexpr auto kWholeRound = 5s;  // Longer than the panel takes to read each of its rows once.
  InstallSensors();
  Board().values[Sensor::CpuTemperature] = 420;
  InSetup([&] {
    const std::u16string before = Line(InfoLine::ProcessorTemperature);
    ASSERT_TRUE(Shows(before)) << "from the first frame";

    Board().values[Sensor::CpuTemperature] = 610;
    // Fifty steps of 100 ms make 5 s of movement, as long as kWholeRound. The old reading can
    // therefore not be left over merely because too little time has passed.
    for (int step = 0; step < 50; ++step) {
      MoveTo({100 + 10 * step, 300});
      RunFor(100ms);
    }
    EXPECT_TRUE(Shows(before));
    // The pointer now rests for the same length of time, and the panel has to go from 42°C to
    // 61°C.
    RunFor(kWholeRound);
    EXPECT_FALSE(Shows(before));
    EXPECT_TRUE(Shows(Line(InfoLine::ProcessorTemperature)));
  });
}

TEST_F(SystemInfoTest, TheMonitorPanelListsTheProcessorRowsInItsOrder) {
  InSetup([&] {
    std::vector<int> tops;
    for (const std::u16string_view label :
         {u"CPU", u"Temperature", u"APU Freq", u"Ratio", u"Core Voltage", u"Memory"}) {
      const ui::CElement* text = FindText(label);
      ASSERT_TRUE(text) << testing::PrintToString(std::u16string(label));
      tops.push_back(CenterOf(*text).y);
    }
    // Equal heights count as sorted too, so labels that share a line do not fail the test.
    EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end())) << testing::PrintToString(tops);
  });
}

TEST_F(SystemInfoTest, TheMonitorTabsReadingsAreRewrittenByTheBoardButWaitWhileThePointerMoves) {
  InstallSensors();
  Board().values[Sensor::CpuTemperature] = 420;
  Board().values[Sensor::Rail12V] = 12050;
  InSetup([&] {
    ClickText(u"Monitor");
    // 420 tenths of a degree read as 42°C, and 12050 mV as 12.050 V with all three decimals.
    EXPECT_THAT(RowOf(u"CPU Temperature"), testing::Contains(u"42°C"));
    EXPECT_THAT(RowOf(u"12V Voltage"), testing::Contains(u"12.050 V"));

    Board().values[Sensor::CpuTemperature] = 610;
    // The pointer again moves for 5 s, longer than the 4 s of rest that are enough for the new
    // reading afterwards.
    for (int step = 0; step < 50; ++step) {
      MoveTo({100 + 10 * step, 600});
      RunFor(100ms);
    }
    EXPECT_THAT(RowOf(u"CPU Temperature"), testing::Contains(u"42°C"));
    RunFor(4s);
    EXPECT_THAT(RowOf(u"CPU Temperature"), testing::Contains(u"61°C"));
  });
}

TEST_F(SystemInfoTest, AFanAtOrBelowItsLimitIsRedAndAStillOneIsNotAvailable) {
  InstallSensors();
  InSetup([] {
    // The limits come from the working settings, so they can be set only once setup runs. Entry 0
    // belongs to the processor fan and entry 1 to the first chassis fan.
    auto& fans = WorkingSettings<efi::TavifanVariable>()->fans;
    fans[1].lowSpeedLimit = 4;  // 500 RPM.
    fans[0].lowSpeedLimit = 0;  // No limit.
    const struct {
      InfoLine line;
      Sensor sensor;
      int32_t rpm;
      std::u16string text;
    } kCases[] = {
        {InfoLine::Chassis1Fan, Sensor::ChassisFan1, 500, Join(kRed, u"500 RPM")},
        {InfoLine::Chassis1Fan, Sensor::ChassisFan1, 501, u"501 RPM"},
        {InfoLine::CpuFan, Sensor::CpuFan, 80, u"80 RPM"},
        {InfoLine::CpuFan, Sensor::CpuFan, 0, Join(kGrey, u"N/A")},
    };
    for (const auto& test : kCases) {
      Board().values[test.sensor] = test.rpm;
      const auto line = FormatSystemInfoLine(test.line);
      ASSERT_TRUE(line);
      EXPECT_EQ(line->text, test.text);
      // The number goes along with the text unchanged, so it is 0 where the text says N/A.
      EXPECT_EQ(line->fanSpeed, test.rpm);
    }
  });
}

// A disk on a SATA port, as its controller's driver describes it.
struct Disk {
  uint32_t port;
  bool atapi;
  uint64_t sectors;
  uint8_t pciDevice = 0x11;

  // Fills in the parts of the ATA identify data that the tests depend on: the kind of drive, its
  // model name and its size. All other words stay 0.
  std::array<uint16_t, 256> Identify() const {
    std::array<uint16_t, 256> words{};
    const char model[] = "Virtual Disk    ";
    // Each word holds two characters with the first in the high byte, so "Vi" becomes 0x5669. The
    // sixteen characters fill eight words, and the next loop pads the other twelve of the name
    // with blanks.
    for (size_t word = 0; word < 8; ++word) words[27 + word] = model[2 * word] << 8 | model[2 * word + 1];
    for (size_t word = 8; word < 20; ++word) words[27 + word] = ' ' << 8 | ' ';
    // The top bit of the first word marks an ATAPI drive.
    words[0] = atapi ? 0x8000 : 0;
    // This bit announces 48-bit addressing, which makes the sector count in words 100 to 103
    // valid.
    words[83] = 1 << 10;
    // The lowest 16 bits come first: 3907029168 is 0xE8E088B0, so word 100 gets 0x88B0 and word
    // 101 gets 0xE8E0.
    for (size_t word = 0; word < 4; ++word) words[100 + word] = static_cast<uint16_t>(sectors >> 16 * word);
    return words;
  }
};

struct DiskInfoFake {
  // This has to stay the first member, because the functions below cast the protocol's address
  // back to the whole fake.
  efi::DiskInfo protocol{efi::DiskInfo::kAhciInterface, nullptr, Identify, nullptr, WhichIde};
  Disk disk;

  static Status EFIAPI Identify(efi::DiskInfo* self, void* data, uint32_t* size) {
    const auto words = reinterpret_cast<DiskInfoFake*>(self)->disk.Identify();
    // Copies no more than the caller's buffer holds, even if that is less than the full 512 bytes.
    memcpy(data, words.data(), std::min<size_t>(*size, sizeof(words)));
    return Status::Success;
  }
  static Status EFIAPI WhichIde(efi::DiskInfo* self, uint32_t* channel, uint32_t* device) {
    *channel = reinterpret_cast<DiskInfoFake*>(self)->disk.port;
    *device = 0;
    return Status::Success;
  }
};

TEST_F(SystemInfoTest, DrivesGetTheirConnectorAndADiskBeyondTheTablesIsLeftOut) {
  firmware.registers.cpuid[efi::kCpuidSignatureLeaf] = {0x00660F01, 2u << 28, 0, 0};
  firmware.registers.Preset(efi::AddressSpace::PciConfiguration, PciAddress{0, 0x11, 0, 0x0A}.Encoded(), 0x06);
  firmware.registers.Preset(efi::AddressSpace::Memory, efi::kM2StrapNear, 0);
  firmware.registers.Preset(efi::AddressSpace::Memory, efi::kM2StrapShared, 0);
  const Disk kDisks[] = {
      {.port = 0, .atapi = false, .sectors = 3907029168},  // SATA6G_5
      {.port = 1, .atapi = false, .sectors = 250069680},   // Shares its lanes with the M.2 slot.
      {.port = 3, .atapi = true, .sectors = 0},            // SATA6G_6
      {.port = 9, .atapi = false, .sectors = 1},           // No such connector.
      {.port = 2, .atapi = false, .sectors = 1, .pciDevice = 0x12},
  };
  // A deque leaves its elements where they are as it grows. The installed protocols are addressed
  // in place, so a container that moves them would break the earlier ones.
  std::deque<DiskInfoFake> fakes;
  for (const Disk& disk : kDisks) {
    DiskInfoFake& fake = fakes.emplace_back();
    fake.disk = disk;
    // The path names the controller's PCI device and the port, which is how the last disk differs
    // from the others: it sits on device 0x12.
    const efi::Handle handle = firmware.handles.AddDevice(
        DevicePath().AppendNode(efi::PciNode{0, disk.pciDevice}).AppendNode(efi::SataNode{uint16_t(disk.port)}));
    ASSERT_TRUE(InstallProtocol(fake.protocol, handle));
  }
  InSetup([] {
    const auto line = [](std::u16string_view connector, std::u16string_view value) {
      return Join(kGrey, Join(connector, Join(kWhite, value)));
    };
    // Sizes count in powers of ten and are cut after one decimal: 3907029168 sectors of 512 bytes
    // are 2000.39 GB and show as 2000.3GB.
    EXPECT_EQ(GetStorageLine(4), line(u"SATA6G_5: ", u"Virtual Disk (2000.3GB)"));
    EXPECT_EQ(GetStorageLine(6), line(u"M.2: ", u"Virtual Disk (128.0GB)"));
    EXPECT_EQ(GetStorageLine(5), line(u"SATA6G_6: ", u"Virtual Disk ATAPI"));
    // Neither port 9 nor the disk on the other controller may turn up under one of the remaining
    // connectors.
    for (size_t entry : {0, 1, 2, 3}) EXPECT_TRUE(GetStorageLine(entry).ends_with(u"N/A")) << entry;
  });
}

TEST_F(SystemInfoTest, TheBoardsFansFollowWhatTheSetupProgramsAndTheCalibrationFindsTheirLowestDuty) {
  ASSERT_EQ(board::InstallHardwareMonitor(), Status::Success);
  InSetup([&] {
    // Gives the fan time to settle, so that two steady speeds are compared and not two moments of
    // a change.
    RunFor(10s);
    const int64_t gentle = ReadBoardValue(BoardValue::CpuFanSpeed);
    ApplyFanSettings(efi::FanType::Cpu, {.preset = efi::FanPreset::FullSpeed, .mode = efi::FanControlMode::Fixed});
    RunFor(10s);
    const int64_t full = ReadBoardValue(BoardValue::CpuFanSpeed);
    EXPECT_GT(full, gentle + 500);
    EXPECT_EQ(Line(InfoLine::CpuFan), engine::FormatWideString(u"%d RPM", full));
    EXPECT_EQ(Line(InfoLine::Chassis2Fan), Join(kGrey, u"N/A"));

    CalibrateFans();
    // A variable that was not written compares as all zeros here, so the test fails without
    // reading a missing value.
    EXPECT_EQ(ReadVariableAs<efi::FanCalibrateData>(efi::kFanCalibrateData).ValueOr({}),
              (efi::FanCalibrateData{15, 19, 0}));
    // The 15 percent found for the processor fan also has to arrive in its active settings,
    // converted to a duty value.
    EXPECT_EQ(ActiveFanSettings(efi::FanType::Cpu).minimumDuty, efi::PercentToDuty(15));
  });
}

}  // namespace
}  // namespace pages
