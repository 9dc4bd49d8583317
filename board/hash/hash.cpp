#include "board/hash/hash.h"

#include <bearssl.h>

#include "uefi/module_state.h"
#include "uefi/platform/hash.h"
#include "uefi/protocol.h"

namespace board {
namespace {

Status EFIAPI Compute(efi::Hash*, const Guid* algorithm, size_t pieceCount, const uint8_t* const* pieces,
                      const size_t* pieceSizes, uint8_t* digest) {
  if (!algorithm || !pieces || !pieceSizes || !digest) return Status::InvalidParameter;
  if (*algorithm != efi::Hash::kSha256) return Status::Unsupported;
  br_sha256_context context;
  br_sha256_init(&context);
  for (size_t i = 0; i < pieceCount; ++i) br_sha256_update(&context, pieces[i], pieceSizes[i]);
  br_sha256_out(&context, digest);
  return Status::Success;
}

}  // namespace

Status InstallHash() {
  efi::Hash& protocol = ModuleState<efi::Hash>();
  protocol.Compute = Compute;
  return InstallProtocol(protocol).status();
}

}  // namespace board
