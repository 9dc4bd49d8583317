// A store of default settings in the NVAR format, as the firmware image ships it. Its records chain to later versions
// of themselves, and a damaged chain must end the search, not loop or leave the image.
#include "engine/variables/nvar_store.h"
#include "tests/fuzz/shared_firmware.h"
#include "uefi/platform/setup_variable.h"

namespace {

constexpr VariableId kLookedFor[] = {kVariableOf<efi::SetupVariable>, {u"Timeout", efi::kGlobalVariableGuid}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::UseSharedFirmware();
  const ByteSpan image(data, size);
  for (const VariableId& variable : kLookedFor) {
    const std::optional<ByteSpan> value = engine::GetNvarVariable(image, variable.name, variable.vendor);
    if (value && (value->data() < image.data() || value->data() + value->size() > image.data() + image.size())) {
      __builtin_trap();
    }
  }
  return 0;
}
