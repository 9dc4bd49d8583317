// The upper half of the network stack: IPv4, DHCP, UDP and TCP.
#pragma once

#include "uefi/protocols/network.h"

namespace efi {

// Only ever looked for. The first was withdrawn from the standard in favour of the second.
inline constexpr Guid kIp4ConfigGuid = "3B95AA31-3793-434B-8667-C8070892E05E"_guid;
inline constexpr Guid kIp4Config2Guid = "5B446ED1-E30B-4FAA-871A-3654ECA36080"_guid;

// Only ever held open.
struct Ip4 {
  static constexpr Guid kGuid = "41D94CD2-35B6-455A-8258-D4E51334AADD"_guid;
  static constexpr Guid kServiceGuid = "C51711E7-B4BF-404A-BFB8-0A048EF1FFE4"_guid;

  UnusedService services[8];
};

struct Dhcp4 {
  static constexpr Guid kGuid = "8A219718-4EF5-4761-91C8-C0F04BDA9E56"_guid;
  static constexpr Guid kServiceGuid = "9D9A39D8-BD42-4A73-A4D5-8EE94BE11380"_guid;

  enum class State : uint32_t { Stopped, Init, Selecting, Requesting, Bound };
  enum class Step : uint32_t { SendDiscover = 1, ReceivedOffer, SelectOffer, SendRequest, ReceivedAck, ReceivedNak };

  // The fixed header of a message, as the packet that the driver hands to the callback begins with it.
  struct Packet {
    uint32_t size;
    uint32_t length;
    uint8_t opCode, hardwareType, hardwareAddressLength, hops;
    uint32_t transactionId;
    uint16_t seconds, reserved;
    Ipv4Address clientAddress, yourAddress, serverAddress, gatewayAddress;
  } __attribute__((packed));

  // On an offer, success takes it at once and NotReady waits for more; the driver's own choice, without a callback,
  // waits for the retransmission timer.
  using Callback = Status(EFIAPI*)(Dhcp4* self, void* context, State state, Step step, Packet* packet,
                                   Packet** replacement);

  // Zero leaves a choice to the driver.
  struct Config {
    uint32_t discoverTryCount;
    const uint32_t* discoverTimeouts;  // In seconds, one for each try.
    uint32_t requestTryCount;
    const uint32_t* requestTimeouts;
    Ipv4Address clientAddress;
    Callback callback;
    void* callbackContext;
    uint32_t optionCount;
    const uint8_t* const* options;  // Each is a code, a length and its data.
  };

  struct Mode {
    State state;
    Config config;
    Ipv4Address clientAddress;
    MacAddress clientMacAddress;
    Ipv4Address serverAddress;
    Ipv4Address routerAddress;
    Ipv4Address subnetMask;
    uint32_t leaseTime;
    void* replyPacket;
  };

  Status(EFIAPI* GetModeData)(Dhcp4* self, Mode* mode);
  Status(EFIAPI* Configure)(Dhcp4* self, const Config* config);
  Status(EFIAPI* Start)(Dhcp4* self, Event completion);
  UnusedService renewRebind;
  UnusedService release;
  Status(EFIAPI* Stop)(Dhcp4* self);
  UnusedService packetServices[3];
};
static_assert(sizeof(Dhcp4::Config) == 72 && sizeof(Dhcp4::Mode) == 144 && sizeof(Dhcp4::Packet) == 36);

struct Udp4 {
  static constexpr Guid kGuid = "3AD9DF29-4501-478D-B1F8-7F7FE70E50F3"_guid;
  static constexpr Guid kServiceGuid = "83F01464-99BD-45E5-B383-AF6305D8E9E6"_guid;

  struct Config {
    Boolean acceptBroadcast;
    Boolean acceptPromiscuous;
    Boolean acceptAnyPort;
    Boolean allowDuplicatePort;
    uint8_t typeOfService;
    uint8_t timeToLive;
    Boolean doNotFragment;
    uint32_t receiveTimeout;
    uint32_t transmitTimeout;
    Boolean useDefaultAddress;
    Ipv4Address stationAddress;
    Ipv4Address subnetMask;
    uint16_t stationPort;
    Ipv4Address remoteAddress;
    uint16_t remotePort;
  };

  struct SessionData {
    Ipv4Address sourceAddress;
    uint16_t sourcePort;
    Ipv4Address destinationAddress;
    uint16_t destinationPort;
  };

  struct ReceiveData {
    Time timestamp;
    Event recycleEvent;
    SessionData session;
    uint32_t dataLength;
    uint32_t fragmentCount;
    Fragment fragment;  // The first; the others follow it.
  };

  struct TransmitData {
    SessionData* session;  // Null for the configured addresses.
    Ipv4Address* gateway;
    uint32_t dataLength;
    uint32_t fragmentCount;
    Fragment fragment;
  };

  struct Token : CompletionToken {
    union {
      ReceiveData* received;
      TransmitData* toSend;
    };
  };

  UnusedService getModeData;
  Status(EFIAPI* Configure)(Udp4* self, const Config* config);
  UnusedService groups;
  Status(EFIAPI* Routes)(Udp4* self, Boolean remove, const Ipv4Address* subnet, const Ipv4Address* mask,
                         const Ipv4Address* gateway);
  Status(EFIAPI* Transmit)(Udp4* self, Token* token);
  Status(EFIAPI* Receive)(Udp4* self, Token* token);
  Status(EFIAPI* Cancel)(Udp4* self, Token* token);
  Status(EFIAPI* Poll)(Udp4* self);
};
static_assert(sizeof(Udp4::Config) == 36 && sizeof(Udp4::ReceiveData) == 64);

struct Tcp4 {
  static constexpr Guid kGuid = "65530BC7-A359-410F-B010-5AADC7EC2B62"_guid;
  static constexpr Guid kServiceGuid = "00720665-67EB-4A99-BAF7-D3C33A1C7CC9"_guid;

  // Times are in seconds.
  struct Options {
    uint32_t receiveBufferSize;
    uint32_t sendBufferSize;
    uint32_t maxSynBacklog;
    uint32_t connectionTimeout;
    uint32_t dataRetries;
    uint32_t finTimeout;
    uint32_t timeWaitTimeout;
    uint32_t keepAliveProbes;
    uint32_t keepAliveTime;
    uint32_t keepAliveInterval;
    Boolean nagle;
    Boolean timestamps;
    Boolean windowScaling;
    Boolean selectiveAck;
    Boolean pathMtuDiscovery;
  };

  struct AccessPoint {
    Boolean useDefaultAddress;
    Ipv4Address stationAddress;
    Ipv4Address subnetMask;
    uint16_t stationPort;
    Ipv4Address remoteAddress;
    uint16_t remotePort;
    Boolean active;
  };

  struct Config {
    uint8_t typeOfService;
    uint8_t timeToLive;
    AccessPoint accessPoint;
    const Options* options;
  };

  // The driver lowers the lengths to what it has delivered.
  struct ReceiveData {
    Boolean urgent;
    uint32_t dataLength;
    uint32_t fragmentCount;
    Fragment fragment;
  };

  struct TransmitData {
    Boolean push;
    Boolean urgent;
    uint32_t dataLength;
    uint32_t fragmentCount;
    Fragment fragment;
  };

  struct IoToken : CompletionToken {
    union {
      ReceiveData* received;
      TransmitData* toSend;
    };
  };

  struct CloseToken : CompletionToken {
    Boolean abort;
  };

  UnusedService getModeData;
  // A null configuration resets the connection and aborts its tokens.
  Status(EFIAPI* Configure)(Tcp4* self, const Config* config);
  Status(EFIAPI* Routes)(Tcp4* self, Boolean remove, const Ipv4Address* subnet, const Ipv4Address* mask,
                         const Ipv4Address* gateway);
  Status(EFIAPI* Connect)(Tcp4* self, CompletionToken* token);
  UnusedService accept;
  Status(EFIAPI* Transmit)(Tcp4* self, IoToken* token);
  Status(EFIAPI* Receive)(Tcp4* self, IoToken* token);
  Status(EFIAPI* Close)(Tcp4* self, CloseToken* token);
  Status(EFIAPI* Cancel)(Tcp4* self, CompletionToken* token);
  Status(EFIAPI* Poll)(Tcp4* self);
};
static_assert(sizeof(Tcp4::Config) == 32 && sizeof(Tcp4::ReceiveData) == 32);

}  // namespace efi
