// The platform's hash protocol.
#pragma once

#include <array>

#include "uefi/types.h"

namespace efi {

using Sha256Digest = std::array<uint8_t, 32>;

struct Hash {
  static constexpr Guid kGuid = "5F87BA17-957D-433D-9E15-C0E7C8798899"_guid;
  static constexpr Guid kSha256 = "51AA59DE-FDF2-4EA3-BC63-875FB7842EE9"_guid;

  // The digest is that of the pieces one after the other.
  Status(EFIAPI* Compute)(Hash* self, const Guid* algorithm, size_t pieceCount, const uint8_t* const* pieces,
                          const size_t* pieceSizes, uint8_t* digest);
};

}  // namespace efi
