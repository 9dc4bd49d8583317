// One interface of a USB device.
#pragma once

#include "uefi/types.h"

namespace efi {

#pragma pack(push, 1)
struct UsbDeviceDescriptor {
  uint8_t length;
  uint8_t descriptorType;
  uint16_t usbVersion;
  uint8_t deviceClass;
  uint8_t deviceSubclass;
  uint8_t deviceProtocol;
  uint8_t maxPacketSize;
  uint16_t vendorId;
  uint16_t productId;
  uint16_t deviceVersion;
  uint8_t manufacturerString;
  uint8_t productString;
  uint8_t serialNumberString;
  uint8_t configurationCount;
};
static_assert(sizeof(UsbDeviceDescriptor) == 18);

struct UsbInterfaceDescriptor {
  uint8_t length;
  uint8_t descriptorType;
  uint8_t interfaceNumber;
  uint8_t alternateSetting;
  uint8_t endpointCount;
  uint8_t interfaceClass;
  uint8_t interfaceSubclass;
  uint8_t interfaceProtocol;
  uint8_t interfaceString;
};
static_assert(sizeof(UsbInterfaceDescriptor) == 9);

struct UsbEndpointDescriptor {
  uint8_t length;
  uint8_t descriptorType;
  uint8_t address;
  uint8_t attributes;
  uint16_t maxPacketSize;
  uint8_t interval;
};
static_assert(sizeof(UsbEndpointDescriptor) == 7);
#pragma pack(pop)

inline constexpr uint8_t kUsbClassHid = 3;
inline constexpr uint8_t kUsbSubclassBoot = 1;
inline constexpr uint8_t kUsbProtocolKeyboard = 1;

struct UsbIo {
  static constexpr Guid kGuid = "2B2F68D6-0CD2-44CF-8E8B-BBA20B1B5B75"_guid;
  using TransferCallback = Status(EFIAPI*)(void* data, size_t size, void* context, uint32_t errors);

  UnusedService controlTransfer;
  UnusedService bulkTransfer;
  // Starts polling an endpoint every `interval` milliseconds, or ends that.
  Status(EFIAPI* AsyncInterruptTransfer)(UsbIo* self, uint8_t endpoint, Boolean start, size_t interval, size_t size,
                                         TransferCallback callback, void* context);
  UnusedService syncInterruptTransfer;
  UnusedService isochronousTransfer;
  UnusedService asyncIsochronousTransfer;
  Status(EFIAPI* GetDeviceDescriptor)(UsbIo* self, UsbDeviceDescriptor* descriptor);
  UnusedService getConfigDescriptor;
  Status(EFIAPI* GetInterfaceDescriptor)(UsbIo* self, UsbInterfaceDescriptor* descriptor);
  Status(EFIAPI* GetEndpointDescriptor)(UsbIo* self, uint8_t index, UsbEndpointDescriptor* descriptor);
  // The caller frees the text. The table of languages stays with the protocol; its size is in bytes.
  Status(EFIAPI* GetStringDescriptor)(UsbIo* self, uint16_t language, uint8_t index, char16_t** text);
  Status(EFIAPI* GetSupportedLanguages)(UsbIo* self, uint16_t** languages, uint16_t* size);
  UnusedService portReset;
};
static_assert(sizeof(UsbIo) == 13 * 8);

}  // namespace efi
