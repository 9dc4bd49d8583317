// LegacyDevOrder, the user's order of the devices in each legacy boot group. What is read must be written back the
// same, group by group.
#include "engine/boot/legacy_groups.h"
#include "tests/fuzz/shared_firmware.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::UseSharedFirmware();
  const ByteSpan order(data, size);
  const Result<std::vector<engine::LegacyGroup>> groups = engine::ReadLegacyGroups(order);
  if (!groups) return 0;
  ByteWriter again;
  for (const engine::LegacyGroup& group : *groups) engine::AppendLegacyGroup(again, group);
  if (!SameBytes(again.span(), order.first(again.span().size()))) __builtin_trap();
  return 0;
}
