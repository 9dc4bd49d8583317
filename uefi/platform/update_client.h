// The five protocols of the online update client, in the order of their use: cable or PPPoE, DNS, HTTP, download.
// Each DeviceHandle member lists the network controllers that its protocol can work on, in pool memory.
#pragma once

#include "uefi/protocols/network.h"

namespace efi {

// Opaque to callers. There is one of each at a time: making the next one ends the one before.
struct DnsInstance {};
struct HttpInstance {};
struct PPPOEService {};

struct RouteEntry {
  Ipv4Address subnetAddress;
  Ipv4Address subnetMask;
  Ipv4Address gatewayAddress;
};
static_assert(sizeof(RouteEntry) == 12);

// The most routes that the two Connect members take; a longer table is refused.
inline constexpr uint32_t kMostRoutes = 16;

// Also serves as the route table of the two Connect members, which read only the routes.
struct CableAddressInfo {
  Ipv4Address stationAddress;
  Ipv4Address subnetMask;
  uint32_t routeTableSize;
  RouteEntry* routes;
};

struct NetCableProtocol {
  static constexpr Guid kGuid = "AD5308BB-8507-4A42-A917-45370EDBCFFB"_guid;

  Handle imageHandle;
  Status(EFIAPI* DeviceHandle)(NetCableProtocol* self, size_t* count, Handle** controllers);
  // Gets a lease by DHCP. The one route is pool memory for the caller to free.
  Status(EFIAPI* Start)(NetCableProtocol* self, Handle controller, CableAddressInfo* lease);
  Status(EFIAPI* Stop)();
};

// The caller zeroes it, fills in the name and the password, and keeps it until Stop. The password is wiped as soon as
// PPPOEInit has taken it.
struct PppoeConfigData {
  static constexpr size_t kLongestLogin = 40;

  const void* serviceName;
  uint32_t serviceNameLength;
  const void* acName;
  uint32_t acNameLength;
  const void* acCookie;
  uint32_t acCookieLength;
  uint32_t discoveryRetries;
  uint16_t currentProtocol;
  uint16_t lcpRequestLength;
  uint16_t mru;
  Boolean accmOption;
  Boolean mruOption;
  uint8_t loginNameLength;
  uint8_t loginPasswordLength;
  char loginName[kLongestLogin + 1];
  char loginPassword[kLongestLogin + 1];
  Ipv4Address peerAddress;
  Ipv4Address primaryDns;
  Ipv4Address secondaryDns;
};

struct NetPppoeProtocol {
  static constexpr Guid kGuid = "22F737C9-F55B-4DAF-AC4E-D75EB60FE65A"_guid;

  Handle imageHandle;
  Handle protocolHandle;
  Status(EFIAPI* DeviceHandle)(NetPppoeProtocol* self, size_t* count, Handle** controllers);
  Status(EFIAPI* PPPOEInit)(NetPppoeProtocol* self, Handle controller, PPPOEService** service, PppoeConfigData* config);
  Status(EFIAPI* Discovery)(NetPppoeProtocol* self, PPPOEService* service);
  Status(EFIAPI* Session)(NetPppoeProtocol* self, PPPOEService* service, Ipv4Address* own, Ipv4Address* primaryDns);
  Status(EFIAPI* Stop)(NetPppoeProtocol* self, PPPOEService* service);
};

struct NetDnsProtocol {
  static constexpr Guid kGuid = "523E5D4F-0EEA-44E3-9513-D15B92D20F96"_guid;

  Handle imageHandle;
  Handle protocolHandle;
  Status(EFIAPI* DNSDeviceHandle)(NetDnsProtocol* self, size_t* count, Handle** controllers);
  Status(EFIAPI* DNSInit)(NetDnsProtocol* self, DnsInstance** instance, Ipv4Address subnetMask);
  Status(EFIAPI* DNSConnect)(NetDnsProtocol* self, Handle controller, const CableAddressInfo* routes,
                             DnsInstance* instance);
  // The address that these two find is the one that HTTPConnect connects to.
  Status(EFIAPI* GetIPbyName)(NetDnsProtocol* self, DnsInstance* instance, const char* host);
  Status(EFIAPI* GetIdxIPbyName)(NetDnsProtocol* self, DnsInstance* instance);
};

// The name of the file that a download writes to the root of USB drives, with its leading backslash.
struct UsbCopyFileName {
  char16_t fileName[16];
};
static_assert(sizeof(UsbCopyFileName) == 32);

// What a request fails with when the server does not deliver the file, for whatever reason.
inline constexpr Status kHttpFailure{~uint64_t{0}};

struct NetHttpProtocol {
  static constexpr Guid kGuid = "91B026B9-6411-4E82-8426-3AB17C27FC56"_guid;

  Handle imageHandle;
  Handle protocolHandle;
  HttpInstance* instance;  // Stored by the caller.
  Status(EFIAPI* DeviceHandle)(NetHttpProtocol* self, size_t* count, Handle** controllers);
  // Always succeeds, and writes only a valid address.
  Status(EFIAPI* ParseIPv4)(const char16_t* text, Ipv4Address* address);
  Status(EFIAPI* HTTPInit)(NetHttpProtocol* self, HttpInstance** instance, Ipv4Address station, Ipv4Address subnetMask);
  Status(EFIAPI* HTTPConnect)(NetHttpProtocol* self, Handle controller, const CableAddressInfo* routes,
                              HttpInstance* instance);
  Status(EFIAPI* GetIdx)(NetHttpProtocol* self, HttpInstance* instance, const char* host, const char* path);
  UnusedService reserved;
  Status(EFIAPI* Disconnect)(NetHttpProtocol* self, HttpInstance* instance);
  UsbCopyFileName* usbCopyFileNames;
  void* reserved2;
};

struct NetDownloadProtocol {
  static constexpr Guid kGuid = "F43B7AC1-F230-4037-B208-095D64858CB6"_guid;

  HttpInstance* instance;  // Stored by the caller.
  // The file is pool memory for the caller to free.
  Status(EFIAPI* Download_File)(NetDownloadProtocol* self, const char* host, const char* path, Boolean unzip,
                                Boolean copyToUsb, uint8_t** file, uint64_t* size);
  // Both are zero while no transfer runs.
  Status(EFIAPI* GetProgress)(NetDownloadProtocol* self, uint64_t* expected, uint64_t* received);
};

}  // namespace efi
