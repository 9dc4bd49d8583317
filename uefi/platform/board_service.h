// The board service protocol: how the board's other drivers reach the setup while it runs.
#pragma once

#include "uefi/protocols/hii.h"

namespace efi {

// Installed and taken away again once the protocol is there.
inline constexpr Guid kBoardServiceReadyEvent = "56A12F31-1AE8-47E8-AB28-4AAF6BDAA834"_guid;

// The same, the first time in a boot that setup or the boot menu is entered.
inline constexpr Guid kSetupEnterEvent = "71202EEE-5F53-40D9-AB3D-9E0C26D96657"_guid;

struct WorkingCopy {
  void* buffer;
  uint64_t size;
};

struct SetupVariableTables {
  WorkingCopy* workingCopies;
  const void* records;  // A 32-bit count, then the 32-bit offsets of the 128-byte variable records.
};

struct MessageBoxStrings {
  StringId title;
  HiiHandle strings;
  StringId message;
};

enum class ProfileMode : size_t { Apply, Produce };
enum class ProfileResult : int64_t { Done = 0, Damaged = -1, OtherBoard = -2, OtherProcessor = -3, Failed = -4 };

// Apply takes a whole profile file. Produce returns one in pool memory, for the caller to free.
using ProfileCodec = ProfileResult(EFIAPI*)(ProfileMode mode, uint64_t* size, void** buffer);

struct BoardService {
  static constexpr Guid kGuid = "451175CF-377B-4BBC-B0C3-F592C4920871"_guid;

  Status(EFIAPI* GetSetupVariableTables)(SetupVariableTables* tables);
  Status(EFIAPI* WriteVariableByIndex)(uint32_t index, const void* data, size_t size);
  void*(EFIAPI* ReadVariableByIndex)(uint32_t index, size_t* size);
  uint8_t(EFIAPI* ShowMessageBoxByStringIds)(const MessageBoxStrings* request, uint8_t type);
  // The working copy itself, so that the caller sees and makes unsaved changes.
  Status(EFIAPI* FindSetupVariableByName)(const char16_t* name, const Guid* vendor, void** buffer, size_t* size);
  uint64_t(EFIAPI* GetBoardServiceState)();
  Status(EFIAPI* ReturnZero)();
  void*(EFIAPI* RunEditBoxDialogService)(HiiHandle strings, StringId title, StringId prompt, char16_t* text,
                                         size_t maxLength);
  Status(EFIAPI* LaunchOcProfilePage)(ProfileCodec codec);
  void(EFIAPI* LoadStandardDefaultsService)();
};

}  // namespace efi
