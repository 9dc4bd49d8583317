// The lower half of the network stack: addresses, service bindings, and the protocols that carry Ethernet frames.
#pragma once

#include <array>

#include "uefi/types.h"

namespace efi {

// In network byte order.
using Ipv4Address = std::array<uint8_t, 4>;
using EthernetAddress = std::array<uint8_t, 6>;

inline constexpr EthernetAddress kEthernetBroadcast{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

enum class EtherType : uint16_t { Ipv4 = 0x0800, Arp = 0x0806, PppoeDiscovery = 0x8863, PppoeSession = 0x8864 };

struct MacAddress {
  EthernetAddress ethernet;
  uint8_t unused[26];
};
static_assert(sizeof(MacAddress) == 32);

// Makes a handle with a private instance of a protocol. Each protocol names its binding in kServiceGuid.
struct ServiceBinding {
  Status(EFIAPI* CreateChild)(ServiceBinding* self, Handle* child);
  Status(EFIAPI* DestroyChild)(ServiceBinding* self, Handle child);
};

// A request that completes later: the driver stores the status and signals the event.
struct CompletionToken {
  Event event;
  Status status;
};

struct Fragment {
  uint32_t length;
  void* buffer;
};

struct SimpleNetworkMode {
  uint32_t state;
  uint32_t hardwareAddressSize;
  uint32_t mediaHeaderSize;
  uint32_t maxPacketSize;
  uint32_t nvRamSize;
  uint32_t nvRamAccessSize;
  uint32_t receiveFilterMask;
  uint32_t receiveFilterSetting;
  uint32_t maxMulticastFilterCount;
  uint32_t multicastFilterCount;
  MacAddress multicastFilter[16];
  MacAddress currentAddress;
  MacAddress broadcastAddress;
  MacAddress permanentAddress;
  uint8_t interfaceType;
  Boolean macAddressChangeable;
  Boolean multipleTransmitSupported;
  Boolean mediaPresentSupported;
  Boolean mediaPresent;
};
static_assert(sizeof(SimpleNetworkMode) == 656);

struct SimpleNetwork {
  static constexpr Guid kGuid = "A19832B9-AC25-11D3-9A2D-0090273FC14D"_guid;

  uint64_t revision;
  UnusedService setUpServices[10];
  // Gives back one transmitted buffer per call, or null.
  Status(EFIAPI* GetStatus)(SimpleNetwork* self, uint32_t* interrupts, void** transmitted);
  // With a header size, the card fills in the header from the last three arguments.
  Status(EFIAPI* Transmit)(SimpleNetwork* self, size_t headerSize, size_t size, void* buffer, MacAddress* source,
                           MacAddress* destination, EtherType* type);
  Status(EFIAPI* Receive)(SimpleNetwork* self, size_t* headerSize, size_t* size, void* buffer, MacAddress* source,
                          MacAddress* destination, EtherType* type);
  Event waitForPacket;
  SimpleNetworkMode* mode;
};
static_assert(sizeof(SimpleNetwork) == 128);

struct ManagedNetwork {
  static constexpr Guid kGuid = "7AB33A91-ACE5-4326-B572-E7EE33D39F16"_guid;
  static constexpr Guid kServiceGuid = "F36FF770-A7E1-42CF-9ED2-56F0F271F44C"_guid;

  struct Config {
    uint32_t receiveQueueTimeout;
    uint32_t transmitQueueTimeout;
    EtherType typeFilter;
    Boolean receiveUnicast;
    Boolean receiveMulticast;
    Boolean receiveBroadcast;
    Boolean promiscuous;
    Boolean flushQueuesOnReset;
    Boolean receiveTimestamps;
    Boolean disableBackgroundPolling;
  };

  struct ReceiveData {
    Time timestamp;
    Event recycleEvent;
    uint32_t packetLength;
    uint32_t headerLength;
    uint32_t addressLength;
    uint32_t dataLength;
    Boolean broadcast;
    Boolean multicast;
    Boolean promiscuous;
    EtherType type;
    const void* destination;
    const void* source;
    const void* mediaHeader;
    const void* data;
  };

  struct TransmitData {
    MacAddress* destination;  // Null when the frame brings its own header.
    MacAddress* source;
    EtherType type;
    uint32_t dataLength;
    uint16_t headerLength;
    uint16_t fragmentCount;
    Fragment fragment;
  };

  struct Token : CompletionToken {
    union {
      ReceiveData* received;
      TransmitData* toSend;
    };
  };

  Status(EFIAPI* GetModeData)(ManagedNetwork* self, Config* config, SimpleNetworkMode* mode);
  // A null configuration resets the instance and aborts its tokens.
  Status(EFIAPI* Configure)(ManagedNetwork* self, const Config* config);
  UnusedService multicastIpToMac;
  UnusedService groups;
  Status(EFIAPI* Transmit)(ManagedNetwork* self, Token* token);
  Status(EFIAPI* Receive)(ManagedNetwork* self, Token* token);
  Status(EFIAPI* Cancel)(ManagedNetwork* self, Token* token);
  Status(EFIAPI* Poll)(ManagedNetwork* self);
};
static_assert(sizeof(ManagedNetwork::ReceiveData) == 80 && sizeof(ManagedNetwork::TransmitData) == 48);

}  // namespace efi
