// A Key#### variable, as the operating system may have written it, for the boot option that the seeds name.
#include "engine/post/hot_keys.h"
#include "tests/firmware/firmware.h"
#include "uefi/load_option.h"

namespace {

constexpr uint16_t kBootOption = 1;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fake::Firmware firmware;
  const LoadOption option{.attributes = LoadOption::kActive, .description = u"Disk"};
  firmware.variables.Put(OptionVariable(kBootOptionPrefix, kBootOption).id(), SerializeLoadOption(option));
  firmware.variables.Put(OptionVariable(kKeyOptionPrefix, 0).id(), ByteSpan(data, size));
  engine::LoadHotKeyOptions();
  return 0;
}
