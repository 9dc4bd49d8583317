#include "engine/security/passwords.h"

#include "engine/hooks/hooks.h"
#include "engine/variables/variable_store.h"
#include "engine/variables/variables.h"
#include "uefi/text.h"
#include "uefi/variable.h"

namespace engine {
namespace {

constexpr VariableId kSystemAccess{u"SystemAccess", "E770BB69-BCB4-4D04-9E97-23FF9456FEAC"_guid};

// Set by the build. The forms take a field that starts with zero for empty, so no typed character may encode to zero.
constexpr uint16_t kMultiplier = PASSWORD_MULTIPLIER;
static_assert(kMultiplier > 0xFF);

struct Login {
  AccessLevel level = AccessLevel::None;
};

// A copy of the record that does not outlive its use.
class StoredPasswords {
 public:
  StoredPasswords() {
    Buffer value = ReadWorkingOrStoredVariable(kPasswordVariable).ValueOr({});
    if (value.size() != sizeof(PasswordRecord)) {
      Wipe(value.span());
      value = ReadVariableByIndex(kPasswordVariable).ValueOr({});
    }
    if (value.size() == sizeof(PasswordRecord)) CopyBytes(MutableBytesOf(record_), value);
    Wipe(value.span());
  }
  ~StoredPasswords() { Wipe(MutableBytesOf(record_)); }

  const PasswordRecord* operator->() const { return &record_; }

 private:
  PasswordRecord record_{};
};

bool IsSet(const PasswordRecord::Field& field) { return field != PasswordRecord::Field{}; }

// Factory tools may store the plain text.
bool Matches(const PasswordRecord::Field& field, std::u16string_view typed) {
  SecretText plain(kMaxPasswordLength, typed);
  ToUpperWideChars(plain.field());
  return IsSet(field) &&
         (SameBytes(field, plain.bytes()) || SameBytes(field, DuplicateEncodedPassword(typed, field.size()).bytes()));
}

}  // namespace

InstalledPasswords GetInstalledPasswords() {
  const StoredPasswords stored;
  return {.user = IsSet(stored->user), .administrator = IsSet(stored->administrator)};
}

AccessLevel CheckSetupPassword(std::u16string_view typed) {
  const StoredPasswords stored;
  if (Matches(stored->administrator, typed)) return AccessLevel::Administrator;
  if (!Matches(stored->user, typed)) return AccessLevel::None;
  return IsSet(stored->administrator) ? AccessLevel::User : AccessLevel::Administrator;
}

AccessLevel SystemAccessLevel() { return ModuleState<Login>().level; }

Status SetSystemAccessLevel(AccessLevel level) {
  ModuleState<Login>().level = level;
  if (level == AccessLevel::None) return Status::Success;
  const uint8_t restricted = level == AccessLevel::User;
  return WriteVariable(kSystemAccess, kVolatileBootOnly, BytesOf(restricted));
}

void ToUpperWideChars(std::span<char16_t> text) {
  for (char16_t& character : text) character = ToUpperAscii(character);
}

void ScramblePasswordHook(std::span<char16_t> field) {
  ToUpperWideChars(field);
  uint16_t key = 0;
  for (char16_t& character : field) {
    key += kMultiplier;
    character ^= key;
  }
}

SecretText DuplicateEncodedPassword(std::u16string_view text, size_t fieldSize) {
  SecretText encoded(fieldSize / sizeof(char16_t), text);
  if (!text.empty()) RunPasswordEncodeHook(encoded.field());
  return encoded;
}

}  // namespace engine
