// Boot#### and Driver#### as the operating system may have written them. What is accepted must be stored again as it
// was read, and its path must be safe to walk and to name.
#include "uefi/load_option.h"

#include "engine/base/device_names.h"
#include "tests/fuzz/shared_firmware.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::UseSharedFirmware();
  const ByteSpan stored(data, size);
  const Result<LoadOption> option = ParseLoadOption(stored);
  if (!option) return 0;

  (void)engine::DevicePathToDisplayText(option->path);
  (void)ExpandHardDriveDevicePath(option->path);
  const Result<LoadOption> again = ParseLoadOption(SerializeLoadOption(*option));
  if (!again || again->description != option->description || !SameBytes(again->path.bytes(), option->path.bytes()) ||
      again->data != option->data || again->furtherPaths != option->furtherPaths) {
    __builtin_trap();
  }
  return 0;
}
