// The two setup passwords as they are stored, and the access level that knowing one of them grants.
#pragma once

#include <array>
#include <span>

#include "engine/security/secret_text.h"
#include "uefi/module_state.h"

namespace engine {

inline constexpr size_t kMaxPasswordLength = 20;
// A password prompt, for the setup or for a locked drive, allows this many tries.
inline constexpr size_t kPasswordTries = 3;

enum class PostDisplay : uint8_t { Text, Logo, NativeLogo };

// A password is encoded over its whole field. A field of zeros holds none.
struct PasswordRecord {
  using Field = std::array<uint8_t, kMaxPasswordLength * sizeof(char16_t)>;

  Field user;
  Field administrator;
  PostDisplay display;
};
static_assert(sizeof(PasswordRecord) == 81);

enum class AccessLevel : uint32_t { None, User, Administrator };

struct InstalledPasswords {
  bool user = false;
  bool administrator = false;
};

// None when the record is missing or has another size.
InstalledPasswords GetInstalledPasswords();

// The level that the text would grant. The user password grants full access while it is the only one.
AccessLevel CheckSetupPassword(std::u16string_view typed);

AccessLevel SystemAccessLevel();
// Also publishes any level but None for the conditions of the forms.
Status SetSystemAccessLevel(AccessLevel level);

void ToUpperWideChars(std::span<char16_t> text);

// The standard encoding. It only keeps a password from being read at a glance: it can be undone.
void ScramblePasswordHook(std::span<char16_t> field);

// The bytes() to store for a password in a field of that many bytes; all zero for an empty password.
SecretText DuplicateEncodedPassword(std::u16string_view text, size_t fieldSize);

// What the boot flow needs of the password prompts.
class SecurityPrompts {
 public:
  virtual ~SecurityPrompts() = default;

  // Sets and returns the level that was granted; None when all tries failed.
  virtual AccessLevel PromptForSetupPassword(size_t tries) = 0;

  // Keeps the operating system from changing the drives' passwords.
  virtual void FreezeDriveSecurity() = 0;
};

inline SecurityPrompts& Security() { return *Seam<SecurityPrompts>::Get(); }

}  // namespace engine
