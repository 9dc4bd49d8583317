// Started as an operating system's loader: logs the fan chip's registers as the board left them, then returns at the
// next key.
#include "runtime/entry.h"
#include "uefi/log.h"
#include "uefi/platform/fan_chip.h"
#include "uefi/protocol.h"
#include "uefi/protocols/console.h"
#include "uefi/services.h"

namespace {

// Logs two register banks of the chip as one line of hex, then blocks until a key arrives and
// returns the status of reading it. Without the chip's protocol it ends with NotFound before
// logging.
constexpr size_t kRegistersPerBank = 256;
constexpr char kHexDigits[] = "0123456789abcdef";

std::string BankInHex(const efi::HardwareMonitorRegisterProtocol& chip, uint8_t bank) {
  std::string text;
  // Counts in size_t because a uint8_t would wrap from 255 to 0 and never reach 256.
  for (size_t index = 0; index < kRegistersPerBank; ++index) {
    uint8_t value = 0;
    chip.ReadRegister(bank, static_cast<uint8_t>(index), &value);
    // High digit first: 0x3A adds "3", then "a".
    text += kHexDigits[value >> 4];
    text += kHexDigits[value & 0xF];
  }
  return text;
}

}  // namespace

Status ModuleMain() {
  const auto* chip = Locate<efi::HardwareMonitorRegisterProtocol>();
  if (!chip) return Status::NotFound;
  Log("fan registers: {} {}", BankInHex(*chip, efi::kFanCurveBank), BankInHex(*chip, efi::kFanBendBank));

  efi::SimpleTextInput* keyboard = SystemTable().conIn;
  // Drops keys typed earlier, which would otherwise end the wait at once.
  keyboard->Reset(keyboard, false);
  // A timeout of zero turns the watchdog off, so a long wait does not reset the machine.
  BootServices().SetWatchdogTimer(0, 0, 0, nullptr);
  size_t index = 0;
  efi::InputKey key{};
  BootServices().WaitForEvent(1, &keyboard->waitForKey, &index);
  return keyboard->ReadKeyStroke(keyboard, &key);
}
