// The basic types of the firmware interface. Everything in namespace efi has the layout that other drivers see.
#pragma once

#include <cstddef>
#include <cstdint>

#include "uefi/guid.h"
#include "uefi/status.h"

#define EFIAPI __attribute__((ms_abi))

namespace efi {

using Handle = struct OpaqueHandle*;
using Event = struct OpaqueEvent*;
using PhysicalAddress = uint64_t;

// Not bool: another driver may hand us any non-zero byte for true.
using Boolean = uint8_t;

// A member of a table that nothing here calls or provides.
using UnusedService = void*;

inline constexpr size_t kPageSize = 4096;

struct Time {
  uint16_t year;
  uint8_t month;
  uint8_t day;
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint8_t pad1;
  uint32_t nanosecond;
  int16_t timeZone;
  uint8_t daylight;
  uint8_t pad2;
};
static_assert(sizeof(Time) == 16);

enum class DevicePathType : uint8_t { Hardware = 1, Acpi = 2, Messaging = 3, Media = 4, Bbs = 5, End = 0x7F };

// The head of one node of a device path, and by that the Device Path protocol.
struct DevicePathHeader {
  static constexpr Guid kGuid = "09576E91-6D3F-11D2-8E39-00A0C969723B"_guid;

  DevicePathType type;
  uint8_t subtype;
  uint16_t length;
} __attribute__((packed));
static_assert(sizeof(DevicePathHeader) == 4);

}  // namespace efi
