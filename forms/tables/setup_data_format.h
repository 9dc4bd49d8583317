// The stored layout of the built-in setup data, as the firmware build writes it. A table is a 32-bit count followed by
// that many 32-bit offsets.
#pragma once

#include <cstdint>

#include "uefi/guid.h"

namespace forms {

// The sub-type GUID of the freeform section. The payload follows it.
inline constexpr Guid kSetupDataSectionGuid = "FE612B72-203C-47B1-8560-A66D946EB371"_guid;

#pragma pack(push, 1)

// The offsets count from the start of the payload.
struct SetupDataHeader {
  uint8_t reserved[20];
  Guid engineFormSet;
  uint32_t reserved2;
  uint32_t settings;
  uint32_t pageTable;  // Its offsets count from the start of the payload; those of the other tables from the table.
  uint32_t controlArea;
  uint32_t variableTable;
  uint32_t packageLengths;  // One entry for each formset but the first; the listed variables follow at once.
  uint32_t listedVariableTable;
  uint32_t formSetTable;
};
static_assert(sizeof(SetupDataHeader) == 68);

struct StoredPackageLength {
  uint32_t length;
  uint32_t reserved;
};

struct StoredFormSet {
  Guid guid;
  uint16_t formSetClass;
  uint16_t subclass;
};
static_assert(sizeof(StoredFormSet) == 20);

// Followed by the 32-bit offsets of its controls in the control area.
struct StoredPage {
  static constexpr uint32_t kUnlisted = 0x01;
  static constexpr uint32_t kModal = 0x10;
  static constexpr uint32_t kDynamic = 0x20;
  static constexpr uint32_t kMapped = 0x40;

  uint64_t handle;
  uint16_t formSet;
  uint16_t formId;
  uint16_t reserved;
  uint16_t title;
  uint16_t index;
  uint16_t parent;
  uint32_t flags;
  uint32_t reserved2;
  uint32_t controlCount;
};
static_assert(sizeof(StoredPage) == 32);

// Followed by the manufacturing default, the standard default and the extra defaults, each of those behind its 16-bit
// default id. Every value is `defaultWidth` bytes.
struct StoredControl {
  static constexpr uint16_t kTypeMask = 0x0FFF;
  static constexpr uint32_t kUserAccessMask = 0x06;
  static constexpr int kUserAccessShift = 1;
  static constexpr uint32_t kResetRequired = 0x08;
  static constexpr uint32_t kReadOnly = 0x10;
  static constexpr uint32_t kCallback = 0x20;
  static constexpr uint32_t kComputedDefault = 0x40;
  static constexpr int kRefreshIntervalShift = 8;
  static constexpr uint32_t kRefreshedByEvent = 0x10000;
  static constexpr uint32_t kMapped = 0x20000;

  uint64_t handle;
  uint32_t variable;
  uint16_t questionId;
  uint16_t devicePath;
  uint8_t extraDefaultCount;
  uint8_t reserved;
  uint16_t destinationQuestion;
  uint16_t type;
  uint16_t page;
  uint16_t destinationPage;
  uint16_t reserved2;
  uint32_t flags;
  uint16_t help;
  uint16_t reserved3;
  uint16_t ordinal;
  uint16_t reserved4;
  uint64_t opOffset;
  uint64_t conditionOffset;
  uint16_t valueWidth;
  uint16_t defaultWidth;
  uint16_t prompt;
  uint16_t reserved5;
};
static_assert(sizeof(StoredControl) == 64);

struct StoredVariable {
  static constexpr uint32_t kNeverWritten = 0x0002;
  static constexpr uint32_t kWorkingCopyOnly = 0x0004;
  static constexpr uint32_t kEfi = 0x1000;
  static constexpr uint32_t kNameValue = 0x2000;

  Guid guid;
  char16_t name[40];
  uint32_t attributes;  // 0 for the default.
  uint32_t varStoreId;
  uint32_t flags;
  uint16_t lastVarOffset;
  uint16_t reserved;
  uint64_t owner;
  uint16_t size;
  uint8_t reserved2[6];
};
static_assert(sizeof(StoredVariable) == 128);

struct StoredListedVariable {
  static constexpr uint32_t kRunsAction = 0x01;
  static constexpr uint32_t kStartsFirmwareFile = 0x02;
  static constexpr uint32_t kStartsPath = 0x04;
  static constexpr uint32_t kNotifiesBeforeExpansion = 0x08;

  Guid guid;
  char16_t paths[40];
  uint32_t flags;
  uint32_t kind;
  uint8_t reserved[24];
};
static_assert(sizeof(StoredListedVariable) == 128);

#pragma pack(pop)

}  // namespace forms
