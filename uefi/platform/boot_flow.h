// The small protocols through which the platform and the setup driver meet between power-on and boot. All that the
// platform offers are optional.
#pragma once

#include "uefi/variable.h"

namespace efi {

// Selects a row of the boot-flow table. Other drivers ask for one through the BootFlow variable.
enum class BootFlow : uint32_t {
  Normal = 0,
  SetupOnly = 1,
  ErrorReport = 2,
  FirmwareUi = 4,
  RetryForever = 5,
  BootMenu = 6,
  FastBoot = 7,  // The platform boots the last device itself, or takes control back.
  PlatformRequest = 9,
  HotKeyOption = 0xA,
  PlatformImage = 0xB,
  Resume = 0x1005,
  FlashUpdate = 0xA001,
  FlashRecovery = 0xA002,
};

inline constexpr VariableId kBootFlowVariable{u"BootFlow", "EF152FB4-7B2F-427D-BDB4-7E0A05826E64"_guid};

// Offered by the setup driver, for whoever draws over the logo.
struct BootLogoStateProtocol {
  static constexpr Guid kGuid = "73905351-EB4D-4637-A83B-D1BF6C1C48EB"_guid;

  Status(EFIAPI* MarkBootLogoNotDisplayed)();
};

// Offered by the setup driver, for a boot manager that may cut the power-on screen short.
struct PostKeyStateProtocol {
  static constexpr Guid kGuid = "42544F90-B0C2-42F2-884D-2769AE6599C5"_guid;

  // NotReady while no hot key has asked for anything.
  Status(EFIAPI* PollPostKeyState)(Boolean* enterSetup, uint32_t* bootFlow);
  void(EFIAPI* StopPostKeyPolling)();
  void(EFIAPI* FreezeDriveSecurity)();
};

struct PostPasswordPolicy {
  static constexpr Guid kGuid = "0302CB4F-AF05-4A16-99A9-31ADCF870890"_guid;

  Boolean maySkipPassword;
  uint8_t reserved[68];
  uint8_t passwordRequired;  // When it is 1.
};
static_assert(offsetof(PostPasswordPolicy, passwordRequired) == 69);

// Reports what the platform found at power-on, and may hold the boot for the user.
struct PostPromptProtocol {
  static constexpr Guid kGuid = "3EBBF3E6-455B-4526-8645-AE5DF327FBCD"_guid;
  static constexpr Status kEnterSetup{0x88000001};

  uint8_t reserved;
  uint8_t reportPending;  // Each asks for the prompt when it is 1.
  uint8_t errorPending;
  Status(EFIAPI* Prompt)(uint8_t* enterSetup);
  UnusedService unused[2];
  void(EFIAPI* CollectReport)();
};
static_assert(offsetof(PostPromptProtocol, CollectReport) == 32);

struct PostPromptCheckProtocol {
  static constexpr Guid kGuid = "E9B69347-0A01-43BE-99C1-85C0E146D4E0"_guid;

  Status(EFIAPI* Check)(PostPromptProtocol* prompt);
};

// A picture that the platform wants shown before it goes on with something of its own.
struct PlatformBootImageProtocol {
  static constexpr Guid kGuid = "8FE545E5-DCA9-4D52-BFCD-8F13E717015F"_guid;

  Status(EFIAPI* Proceed)(PlatformBootImageProtocol* self);
  // A BMP file, which stays the platform's.
  Status(EFIAPI* GetImage)(PlatformBootImageProtocol* self, size_t* x, size_t* y, const uint8_t** file);
};

// Performs a fast boot.
struct PlatformBootProtocol {
  static constexpr Guid kGuid = "30CB7768-ECDE-445A-BAAC-665445095522"_guid;

  Status(EFIAPI* Boot)();
};

}  // namespace efi
