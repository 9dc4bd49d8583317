#include "board/settings/profile_codec.h"

#include <array>

#include "uefi/platform/hardware.h"
#include "uefi/platform/identity.h"
#include "uefi/platform/tuning_variables.h"
#include "uefi/protocol.h"

namespace board {
namespace {

using efi::ProfileResult;

// Changes with the list of variables below.
constexpr uint32_t kSignature = 0x314F4D43;  // "CMO1"

constexpr uint32_t kCpuidSignatureLeaf = 0x80000001;
constexpr uint32_t kFamilyBits = 0x0FF00F00;

constexpr VariableId kVariables[] = {kVariableOf<efi::SetupVariable>, kVariableOf<efi::MemorySettingsVariable>,
                                     kVariableOf<efi::TavifanVariable>, kVariableOf<efi::NetworkStackVariable>,
                                     kVariableOf<efi::SecureBootSetupVariable>};

// The variables follow in the order above, and then the CRC-32 of everything before it.
struct ProfileHeader {
  uint32_t signature;
  uint32_t processorFamily;
  std::array<uint8_t, 32> model;
};
static_assert(sizeof(ProfileHeader) == 40);

ProfileHeader HeaderOfThisMachine() {
  ProfileHeader header{kSignature, Hardware::Cpuid(kCpuidSignatureLeaf).eax & kFamilyBits, {}};
  CopyBytes(header.model, ElementBytes(kBoardModel));
  return header;
}

Result<std::vector<MutableByteSpan>> WorkingCopies() {
  auto* service = Locate<efi::BoardService>();
  if (!service) return Status::NotFound;
  std::vector<MutableByteSpan> copies;
  for (const VariableId& variable : kVariables) {
    void* buffer = nullptr;
    size_t size = 0;
    TRY(service->FindSetupVariableByName(variable.name, &variable.vendor, &buffer, &size));
    copies.emplace_back(static_cast<uint8_t*>(buffer), size);
  }
  return copies;
}

Bytes Produce(std::span<const MutableByteSpan> copies) {
  Bytes profile = ToBytes(BytesOf(HeaderOfThisMachine()));
  const auto append = [&](ByteSpan bytes) { profile.insert(profile.end(), bytes.begin(), bytes.end()); };
  for (ByteSpan copy : copies) append(copy);
  append(BytesOf(Crc32(profile)));
  return profile;
}

ProfileResult Apply(ByteSpan profile, std::span<const MutableByteSpan> copies) {
  if (profile.size() < sizeof(ProfileHeader) + sizeof(uint32_t)) return ProfileResult::Damaged;
  const ByteSpan content = profile.first(profile.size() - sizeof(uint32_t));
  if (*ByteReader(profile.subspan(content.size())).U32() != Crc32(content)) return ProfileResult::Damaged;

  ByteReader in(content);
  const auto header = *in.Read<ProfileHeader>();
  const ProfileHeader own = HeaderOfThisMachine();
  if (header.signature != own.signature) return ProfileResult::Damaged;
  if (header.model != own.model) return ProfileResult::OtherBoard;
  if (header.processorFamily != own.processorFamily) return ProfileResult::OtherProcessor;

  size_t expected = 0;
  for (ByteSpan copy : copies) expected += copy.size();
  if (in.Remaining() != expected) return ProfileResult::Failed;
  for (MutableByteSpan copy : copies) CopyBytes(copy, *in.Bytes(copy.size()));
  return ProfileResult::Done;
}

}  // namespace

ProfileResult EFIAPI RunProfileCodec(efi::ProfileMode mode, uint64_t* size, void** buffer) {
  if (mode == efi::ProfileMode::Produce) {
    *buffer = nullptr;
    *size = 0;
  }
  const auto copies = WorkingCopies();
  if (!copies) return ProfileResult::Failed;
  if (mode == efi::ProfileMode::Apply) return Apply(ByteSpanAt(*buffer, *size), *copies);

  const Bytes profile = Produce(*copies);
  *buffer = CopyToPool(profile).release();
  if (!*buffer) return ProfileResult::Failed;
  *size = profile.size();
  return ProfileResult::Done;
}

}  // namespace board
