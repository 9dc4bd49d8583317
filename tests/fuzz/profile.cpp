// A tuning profile from a stick. The harness seals each input with its checksum, so that the search gets past it to
// the header and the lengths behind.
#include "board/settings/factory_state.h"
#include "board/settings/profile_codec.h"
#include "tests/firmware/firmware.h"
#include "uefi/byte_writer.h"
#include "uefi/protocol.h"
#include "uefi/services.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fake::Firmware firmware;
  if (Failed(board::EstablishFactoryState())) __builtin_trap();
  // The fake's stored variables stand in for the board's working copies.
  efi::BoardService service{.FindSetupVariableByName = fake::FindStoredVariable};
  if (!InstallProtocol(service)) __builtin_trap();

  const ByteSpan content(data, size);
  Bytes profile = ByteWriter().Append(content).U32(Crc32(content)).Take();
  uint64_t profileSize = profile.size();
  void* buffer = profile.data();
  if (board::RunProfileCodec(efi::ProfileMode::Apply, &profileSize, &buffer) != efi::ProfileResult::Done) return 0;

  // Applied whole: the board now makes the very same profile.
  PoolPtr<void> produced;
  const efi::ProfileResult result = board::RunProfileCodec(efi::ProfileMode::Produce, &profileSize, Out(produced));
  if (result != efi::ProfileResult::Done || !SameBytes(ByteSpanAt(produced.get(), profileSize), profile)) {
    __builtin_trap();
  }
  return 0;
}
