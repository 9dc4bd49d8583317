// Stands in for the early firmware of a real board, which finds a capsule in memory or the recovery jumper set and says
// so in the hand-off block list. Here the launcher asks for either.
#include "board/hand_off/launch_files.h"
#include "runtime/entry.h"
#include "uefi/byte_writer.h"
#include "uefi/configuration_table.h"
#include "uefi/hand_off_block.h"
#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/platform/boot_flow.h"
#include "uefi/platform/hardware.h"

namespace board {
namespace {

constexpr std::string_view kBootModeFile = "opt/velmora/boot-mode";
constexpr std::string_view kCapsuleFile = "opt/velmora/capsule";

constexpr uint16_t kCmosIndexPort = 0x70;
constexpr uint16_t kCmosDataPort = 0x71;
constexpr uint8_t kRequestServedByte = 0x7E;

struct HandOff {
  Buffer capsule;
  Bytes blocks;
};

// The launcher's files outlast a reset, and so does the CMOS memory. Without the mark an update would never end.
bool TakeRequest() {
  Hardware::Out(kCmosIndexPort, kRequestServedByte);
  if (Hardware::In(kCmosDataPort) != 0) return false;
  Hardware::Out(kCmosDataPort, 1);
  return true;
}

// All blocks but the one that ends the list.
Result<ByteSpan> PresentBlocks() {
  const auto* start = static_cast<const uint8_t*>(FindConfigurationTable(efi::kHobListGuid));
  if (!start) return Status::NotFound;
  for (size_t size = 0;;) {
    const auto header = TRY(ByteReader({start + size, sizeof(efi::HobHeader)}).Read<efi::HobHeader>());
    if (header.type == efi::HobType::End) return ByteSpan(start, size);
    size += header.length;
  }
}

Status PublishBlocks(efi::BootMode mode) {
  HandOff& handOff = ModuleState<HandOff>();
  ByteReader present(TRY(PresentBlocks()));
  auto first = TRY(present.Read<efi::PhaseHandOffHob>());
  first.bootMode = static_cast<uint32_t>(mode);

  ByteWriter blocks;
  blocks.Write(first).Append(present.Rest());
  handOff.capsule = ReadLaunchFile(kCapsuleFile).ValueOr({});
  if (!handOff.capsule.empty()) {
    blocks.Write(efi::UefiCapsuleHob{{efi::HobType::UefiCapsule, sizeof(efi::UefiCapsuleHob), 0},
                                     reinterpret_cast<uintptr_t>(handOff.capsule.data()),
                                     handOff.capsule.size()});
  }
  handOff.blocks = blocks.Write(efi::HobHeader{efi::HobType::End, sizeof(efi::HobHeader), 0}).Take();
  return BootServices().InstallConfigurationTable(&efi::kHobListGuid, handOff.blocks.data());
}

Status ServeLaunchRequest() {
  const std::string request = AsciiTextOf(ReadLaunchFile(kBootModeFile).ValueOr({}));
  const bool update = request == "flash-update";
  if ((!update && request != "recovery") || !TakeRequest()) return Status::Success;

  Log("boot mode: {}", request);
  TRY(PublishBlocks(update ? efi::BootMode::FlashUpdate : efi::BootMode::Recovery));
  const efi::BootFlow flow = update ? efi::BootFlow::FlashUpdate : efi::BootFlow::FlashRecovery;
  // Even if this fails the module has to stay, since the new list is in its memory.
  WriteVariable(efi::kBootFlowVariable, kVolatileBootOnly, BytesOf(flow));
  return Status::Success;
}

}  // namespace
}  // namespace board

Status ModuleMain() { return board::ServeLaunchRequest(); }
