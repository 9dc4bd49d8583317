/*
 * Runs two board hooks through the started driver and checks which firmware calls they cause. One
 * test counts the legacy boots that follow a legacy boot, the other sees a pending reset request
 * carried out at the logo hook. The driver has to be started first, and the protocol that a hook
 * consults is installed before the hook runs.
 */
#include "engine/boot/boot_options.h"
#include "engine/hooks/hooks.h"
#include "tests/driver/driver_fixture.h"
#include "uefi/platform/reset_request.h"
#include "uefi/protocol.h"
#include "uefi/protocols/legacy_bios.h"

namespace {

using BoardHandlersTest = DriverTest;

struct CountingLegacyBios : efi::LegacyBios {
  CountingLegacyBios() : efi::LegacyBios{} {
    GetBbsInfo = [](efi::LegacyBios*, uint16_t*, void**, uint16_t*, efi::BbsTableEntry**)
                     EFIAPI { return Status::Success; };
    // Failing keeps the hook going from one device to the next. The cast reaches the counter
    // because the installed protocol is this very struct.
    LegacyBoot = [](efi::LegacyBios* self, const efi::DevicePathHeader*, uint32_t, const void*) EFIAPI {
      ++static_cast<CountingLegacyBios*>(self)->boots;
      return Status::DeviceError;
    };
  }

  size_t boots = 0;
};

TEST_F(BoardHandlersTest, EveryOtherDeviceOfALegacyGroupGetsATry) {
  ASSERT_EQ(StartDriver(), Status::Success);
  auto& legacyBios = ModuleState<CountingLegacyBios>();
  ASSERT_TRUE(InstallProtocol<efi::LegacyBios>(legacyBios));
  engine::BootOptionRecord& option = engine::BootOptions().options.emplace_back();
  option.number = 5;
  option.path.AppendNode(efi::BbsNode{});
  WriteVariable(kBootCurrent, kVolatileRuntime, BytesOf(option.number));

  // The counter is not reset between rounds. One device adds 0 boots and three add 2, so the total
  // is devices - 1 both times.
  for (const size_t devices : {1, 3}) {
    option.devices.resize(devices);
    engine::RunHook(engine::Hook::AfterLegacyBoot);
    EXPECT_EQ(legacyBios.boots, devices - 1);
  }
}

TEST_F(BoardHandlersTest, ARequestedResetHappensAtThePowerOnScreen) {
  ASSERT_EQ(StartDriver(), Status::Success);
  auto& request = ModuleState<efi::ResetRequest>();
  ASSERT_TRUE(InstallProtocol(request));
  const auto showPowerOnScreen = [] { engine::RunHook(engine::Hook::PostLogo); };
  EXPECT_TRUE(Run(showPowerOnScreen));

  request = {true, static_cast<uint8_t>(efi::ResetType::Warm)};
  // A reset does not come back. Leaving at once also keeps the key poll that would run meanwhile off the abandoned
  // stack.
  firmware.onReset = [this] { Halt(); };
  EXPECT_FALSE(Run(showPowerOnScreen));
  EXPECT_THAT(firmware.resets, testing::ElementsAre(efi::ResetType::Warm));
  EXPECT_FALSE(request.pending);
}

}  // namespace
