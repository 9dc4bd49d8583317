#include "engine/base/hand_off.h"

#include "uefi/byte_reader.h"
#include "uefi/hand_off_block.h"
#include "uefi/services.h"

namespace engine {
namespace {

template <typename Hob>
std::vector<Hob> HobsOfType() {
  std::vector<Hob> found;
  for (auto* position = static_cast<const uint8_t*>(FindConfigurationTable(efi::kHobListGuid)); position;) {
    const auto header = *ByteReader({position, sizeof(efi::HobHeader)}).Read<efi::HobHeader>();
    if (header.type == efi::HobType::End || header.length < sizeof(header)) break;
    if (header.type == Hob::kType) {
      if (const auto hob = ByteReader({position, header.length}).Read<Hob>()) found.push_back(*hob);
    }
    position += header.length;
  }
  return found;
}

}  // namespace

BootMode GetBootMode() {
  const auto handOff = HobsOfType<efi::PhaseHandOffHob>();
  return handOff.empty() ? BootMode::FullConfiguration : static_cast<BootMode>(handOff.front().bootMode);
}

std::vector<ByteSpan> FindUefiCapsuleHobs() {
  std::vector<ByteSpan> capsules;
  for (const auto& hob : HobsOfType<efi::UefiCapsuleHob>()) {
    capsules.push_back(ByteSpanAt(reinterpret_cast<const void*>(hob.base), hob.length));
  }
  return capsules;
}

}  // namespace engine
