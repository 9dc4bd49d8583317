#include "board/flash/sealed_image.h"

#include <array>

#include <bearssl.h>

#include "uefi/byte_reader.h"
#include "uefi/types.h"

namespace board {
namespace {

using Digest = std::array<uint8_t, br_sha256_SIZE>;

constexpr size_t kSealSize = efi::kPageSize;
constexpr size_t kSmallestKeySize = 2048 / 8;
constexpr size_t kLargestKeySize = 4096 / 8;

struct SealHeader {
  static constexpr Guid kGuid = "D47A0E93-5C18-4B62-9F2D-81E6C3B7A054"_guid;

  Guid guid;
  uint32_t codeSize;
} __attribute__((packed));

Digest Sha256(std::initializer_list<ByteSpan> pieces) {
  br_sha256_context context;
  br_sha256_init(&context);
  for (ByteSpan piece : pieces) br_sha256_update(&context, piece.data(), piece.size());
  Digest digest;
  br_sha256_out(&context, digest.data());
  return digest;
}

bool IsSignatureOf(const Digest& digest, ByteSpan signature, ByteSpan modulus) {
  uint8_t exponent[] = {0x01, 0x00, 0x01};
  const br_rsa_public_key key{const_cast<uint8_t*>(modulus.data()), modulus.size(), exponent, sizeof(exponent)};
  Digest signedDigest;
  return br_rsa_i31_pkcs1_vrfy(signature.data(), signature.size(), BR_HASH_OID_SHA256, signedDigest.size(), &key,
                               signedDigest.data()) &&
         signedDigest == digest;
}

bool IsZero(ByteSpan bytes) {
  uint8_t bits = 0;
  for (uint8_t byte : bytes) bits |= byte;
  return bits == 0;
}

}  // namespace

Result<SealedImage> AuthenticateImage(ByteSpan buffer, ByteSpan modulus) {
  if (modulus.size() < kSmallestKeySize || modulus.size() > kLargestKeySize) return Status::NotReady;
  ByteReader in(buffer);
  const ByteSpan seal = TRY(in.Bytes(kSealSize - modulus.size()));
  const ByteSpan signature = TRY(in.Bytes(modulus.size()));

  ByteReader fields(seal);
  const auto header = TRY(fields.Read<SealHeader>());
  if (header.guid != SealHeader::kGuid) return Status::Unsupported;
  const ByteSpan code = TRY(in.Bytes(header.codeSize));
  if (!IsZero(in.Rest()) || !IsSignatureOf(Sha256({seal, code}), signature, modulus)) return Status::SecurityViolation;
  return SealedImage{TRY(ParseFirmwareIdentity(fields.Rest())), code};
}

}  // namespace board
