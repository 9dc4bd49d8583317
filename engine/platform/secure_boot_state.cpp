#include "engine/platform/secure_boot_state.h"

#include <algorithm>
#include <array>

#include "engine/base/browser_data.h"
#include "engine/base/contains.h"
#include "engine/variables/driver_call.h"
#include "engine/variables/variables.h"
#include "forms/tables/form_tables.h"
#include "uefi/platform/hash.h"
#include "uefi/platform/setup_variable.h"
#include "uefi/protocol.h"

namespace engine {
namespace {

constexpr Guid kImageSecurityDatabase = "D719B2CB-3D3A-4596-A3BC-DAD00E67656F"_guid;

struct KeyStore {
  VariableId variable;
  const char16_t* defaultName;
};

// In the order of their bytes in kKeyStoreStates.
constexpr KeyStore kKeyStores[] = {
    {{u"dbx", kImageSecurityDatabase}, u"dbxDefault"},   {{u"dbt", kImageSecurityDatabase}, u"dbtDefault"},
    {{u"dbr", kImageSecurityDatabase}, u"dbrDefault"},   {{u"db", kImageSecurityDatabase}, u"dbDefault"},
    {{u"KEK", efi::kGlobalVariableGuid}, u"KEKDefault"}, {{u"PK", efi::kGlobalVariableGuid}, u"PKDefault"},
};
constexpr VariableId kKeyStoreStates{u"SecureVarPresent", efi::SecureBootSetupVariable::kGuid};
constexpr const char16_t* kModeVariables[] = {u"SetupMode", u"SecureBoot", u"VendorKeys", u"AuditMode",
                                              u"DeployedMode"};

constexpr Guid kX509Certificate = "A5C059A1-94E4-4AA7-87B5-AB155C2BF072"_guid;
constexpr Guid kRsa2048Key = "3C5766E8-269C-4E34-AA14-ED776E85B3B6"_guid;
constexpr Guid kSignatureTypes[] = {
    "3BD2A492-96C0-4079-B420-FCF98EF103ED"_guid,  // The SHA-256 of a certificate,
    "7076876E-80C2-4EE6-AAD2-28B349A6865B"_guid,  // its SHA-384
    "446DBF63-2502-4CDA-BCFA-2465D2B0FE9D"_guid,  // and its SHA-512.
    "C1C41626-504C-4092-ACA9-41F936934328"_guid,  // The SHA-256 of an image.
    kX509Certificate,
    kRsa2048Key,
    "E2B36190-879B-4A3D-AD8D-F2E7BBA32784"_guid,  // An RSA-2048 signature over SHA-256,
    "67F8444F-8743-48F1-A328-1EAAB8736080"_guid,  // and over SHA-1.
    "452E8CED-DFFF-4B8C-AE01-5118862E682C"_guid,  // Kept by an outside service.
};

// The digests of keys that protect nothing: an RSA-2048 key of all zeros, and one of erased flash. A board that has
// development keys lists them here.
constexpr efi::Sha256Digest kPlaceholderKeys[] = {
    {0x53, 0x41, 0xE6, 0xB2, 0x64, 0x69, 0x79, 0xA7, 0x0E, 0x57, 0x65, 0x30, 0x07, 0xA1, 0xF3, 0x10,
     0x16, 0x94, 0x21, 0xEC, 0x9B, 0xDD, 0x9F, 0x1A, 0x56, 0x48, 0xF7, 0x5A, 0xDE, 0x00, 0x5A, 0xF1},
    {0x3D, 0x68, 0x76, 0xA0, 0x14, 0x6D, 0xE8, 0x57, 0x6E, 0xB2, 0x39, 0x5A, 0x85, 0x8D, 0xE1, 0x21,
     0x3D, 0x1B, 0x92, 0xC6, 0x5B, 0x77, 0x9D, 0xF3, 0xA3, 0x31, 0xCF, 0xD5, 0xA4, 0x58, 0x45, 0x46},
};

struct SignatureListHeader {
  Guid type;
  uint32_t listSize;
  uint32_t headerSize;
  uint32_t signatureSize;
};
static_assert(sizeof(SignatureListHeader) == 28);

constexpr size_t kOwnerSize = sizeof(Guid);
constexpr size_t kMinListSize = sizeof(SignatureListHeader) + kOwnerSize + 1;
constexpr size_t kMinKeyListSize = sizeof(SignatureListHeader) + kOwnerSize + sizeof(efi::Sha256Digest);
constexpr size_t kMaxStoreSize = 0x20000;

bool IsWellFormed(const SignatureListHeader& header) {
  return Contains(kSignatureTypes, header.type) && header.listSize >= kMinListSize &&
         header.listSize <= kMaxStoreSize && header.headerSize == 0 && header.signatureSize >= kOwnerSize;
}

bool IsPlaceholderKey(const SignatureList& list) {
  const bool holdsKeys = list.type == kX509Certificate || list.type == kRsa2048Key;
  auto* hash = Locate<efi::Hash>();
  if (!holdsKeys || list.bytes.size() < kMinKeyListSize || !hash) return false;
  const uint8_t* key = list.firstSignature.data();
  const size_t size = list.firstSignature.size();
  efi::Sha256Digest digest{};
  return Succeeded(hash->Compute(hash, &efi::Hash::kSha256, 1, &key, &size, digest.data())) &&
         Contains(kPlaceholderKeys, digest);
}

Result<KeyStoreState> StateOf(const KeyStore& store) {
  const Result<Buffer> keys = ReadVariable(store.variable);
  if (!keys) return KeyStoreState::Absent;
  const std::vector<SignatureList> lists = TRY(ValidateSignatureLists(*keys));
  if (std::any_of(lists.begin(), lists.end(), IsPlaceholderKey)) return KeyStoreState::PlaceholderKey;

  const Result<Buffer> defaults = ReadVariable({store.defaultName, efi::kGlobalVariableGuid});
  if (!defaults) return KeyStoreState::Present;
  if (SameBytes(*keys, *defaults)) return KeyStoreState::Default;
  for (const SignatureList& list : lists) {
    const Result<ByteSpan> part = Slice(keys->span(), list.bytes.data() - keys->data(), defaults->size());
    if (part && SameBytes(*part, *defaults)) return KeyStoreState::DefaultAndMore;
  }
  return KeyStoreState::Present;
}

void PublishSecureBootState(ByteSpan keyStoreStates) {
  // The browser takes data only from a driver that it has called.
  const auto call = EnterDriverCall();
  SetBrowserVariableData(kKeyStoreStates, keyStoreStates);
  for (const char16_t* name : kModeVariables) {
    const VariableId variable{name, efi::kGlobalVariableGuid};
    if (const Result<uint8_t> mode = ReadVariableAs<uint8_t>(variable))
      SetBrowserVariableData(variable, BytesOf(*mode));
  }
}

}  // namespace

Result<std::vector<SignatureList>> ValidateSignatureLists(ByteSpan store) {
  if (store.size() > kMaxStoreSize) return Status::SecurityViolation;
  std::vector<SignatureList> lists;
  for (ByteReader in(store); const Result<SignatureListHeader> header = in.Peek<SignatureListHeader>();) {
    if (!IsWellFormed(*header)) return Status::SecurityViolation;
    const Result<ByteSpan> list = in.Bytes(header->listSize);
    if (!list) break;
    const size_t data = sizeof(SignatureListHeader) + kOwnerSize;
    lists.push_back({header->type, *list, Slice(*list, data, header->signatureSize - kOwnerSize).ValueOr({})});
  }
  if (lists.empty()) return Status::SecurityViolation;
  return lists;
}

void PublishSecureBootStateHandler() {
  std::array<KeyStoreState, std::size(kKeyStores)> states;
  for (size_t i = 0; i < states.size(); ++i) {
    const Result<KeyStoreState> state = StateOf(kKeyStores[i]);
    if (!state) return;
    states[i] = *state;
  }
  WriteVariable(kKeyStoreStates, kVolatileBootOnly, BytesOf(states));
  PublishSecureBootState(BytesOf(states));
}

void RereadSecureBootModeVariables() {
  const auto& variables = forms::Tables().variables;
  for (VariableIndex index = 0; index < variables.size(); ++index) {
    const forms::VariableRecord& variable = variables[index];
    const bool isMode = std::any_of(std::begin(kModeVariables), std::end(kModeVariables),
                                    [&](const char16_t* name) { return variable.name == std::u16string_view(name); });
    if (isMode && variable.neverWritten && variable.guid == efi::kGlobalVariableGuid) RefreshWorkingVariable(index);
  }
}

}  // namespace engine
