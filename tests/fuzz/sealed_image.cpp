// The board's sealed update and the identity inside its seal. Without the private key the search cannot pass the
// signature, so the identity's text is searched on its own as well.
#include "board/flash/sealed_image.h"

#include "tests/fuzz/shared_firmware.h"

namespace {

constexpr size_t kKeySize = 2048 / 8;
constexpr uint8_t kKeyByte = 0xC5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::UseSharedFirmware();
  const ByteSpan input(data, size);
  const Bytes modulus(kKeySize, kKeyByte);
  if (board::AuthenticateImage(input, modulus)) __builtin_trap();
  (void)ParseFirmwareIdentity(input);
  return 0;
}
