// The board's update format: one page, the seal, and then the contents of the code flash. The seal starts with a
// header and the firmware's identity, and ends with an RSA signature (PKCS #1 v1.5, SHA-256) of everything else.
// tools/make_capsule.py writes it.
#pragma once

#include "uefi/platform/firmware_identity.h"

namespace board {

struct SealedImage {
  FirmwareIdentity identity;
  ByteSpan code;
};

// `modulus` is the public key, most significant byte first. Only zeros may follow the image in `buffer`, so that
// whoever searches the buffer afterwards finds nothing that was not signed.
Result<SealedImage> AuthenticateImage(ByteSpan buffer, ByteSpan modulus);

}  // namespace board
