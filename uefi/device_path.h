// Device paths: the nodes that we know, and an owning path that was validated once and can be walked safely.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "uefi/byte_reader.h"
#include "uefi/types.h"

namespace efi {

struct NodeKind {
  DevicePathType type;
  uint8_t subtype;

  friend constexpr bool operator==(NodeKind, NodeKind) = default;
};

// Nodes whose data has no fixed layout, or none that we look into.
inline constexpr NodeKind kHardwareVendorNode{DevicePathType::Hardware, 4};
inline constexpr NodeKind kIpv4Node{DevicePathType::Messaging, 12};
inline constexpr NodeKind kIpv6Node{DevicePathType::Messaging, 13};
inline constexpr NodeKind kUsbWwidNode{DevicePathType::Messaging, 16};
inline constexpr NodeKind kNvmeNode{DevicePathType::Messaging, 23};
inline constexpr NodeKind kUriNode{DevicePathType::Messaging, 24};
inline constexpr NodeKind kMediaVendorNode{DevicePathType::Media, 3};
inline constexpr NodeKind kFilePathNode{DevicePathType::Media, 4};
inline constexpr NodeKind kEndInstanceNode{DevicePathType::End, 0x01};
inline constexpr NodeKind kEndNode{DevicePathType::End, 0xFF};

// The data of a node, without its header.
#pragma pack(push, 1)
struct PciNode {
  static constexpr NodeKind kKind{DevicePathType::Hardware, 1};
  uint8_t function;
  uint8_t device;
};

struct AcpiNode {
  static constexpr NodeKind kKind{DevicePathType::Acpi, 1};
  uint32_t hid;
  uint32_t uid;
};

struct AtapiNode {
  static constexpr NodeKind kKind{DevicePathType::Messaging, 1};
  uint8_t primarySecondary;
  uint8_t slaveMaster;
  uint16_t lun;
};

struct ScsiNode {
  static constexpr NodeKind kKind{DevicePathType::Messaging, 2};
  uint16_t target;
  uint16_t lun;
};

struct UsbNode {
  static constexpr NodeKind kKind{DevicePathType::Messaging, 5};
  uint8_t parentPort;
  uint8_t interface;
};

struct MacAddressNode {
  static constexpr NodeKind kKind{DevicePathType::Messaging, 11};
  static constexpr size_t kEthernetAddressSize = 6;  // The part of the address that an Ethernet card fills.
  uint8_t address[32];
  uint8_t interfaceType;
};

struct UsbClassNode {
  static constexpr NodeKind kKind{DevicePathType::Messaging, 15};
  uint16_t vendorId;
  uint16_t productId;
  uint8_t deviceClass;
  uint8_t deviceSubclass;
  uint8_t deviceProtocol;
};

struct SataNode {
  static constexpr NodeKind kKind{DevicePathType::Messaging, 18};
  uint16_t port;
  uint16_t multiplierPort;
  uint16_t lun;
};

struct HardDriveNode {
  static constexpr NodeKind kKind{DevicePathType::Media, 1};
  enum class SignatureType : uint8_t { None, Mbr, Guid };
  uint32_t partitionNumber;
  uint64_t partitionStart;
  uint64_t partitionSize;
  Guid signature;  // An MBR signature is its first four bytes.
  uint8_t partitionFormat;
  SignatureType signatureType;
};
static_assert(sizeof(HardDriveNode) == 38);

struct CdRomNode {
  static constexpr NodeKind kKind{DevicePathType::Media, 2};
  uint32_t bootEntry;
  uint64_t partitionStart;
  uint64_t partitionSize;
};

struct FirmwareFileNode {
  static constexpr NodeKind kKind{DevicePathType::Media, 6};
  Guid name;
};

struct FirmwareVolumeNode {
  static constexpr NodeKind kKind{DevicePathType::Media, 7};
  Guid name;
};

// An 8-bit description follows.
struct BbsNode {
  static constexpr NodeKind kKind{DevicePathType::Bbs, 1};
  uint16_t deviceType;
  uint16_t statusFlag;
};

// The platform's own node, ending the path of a drive that only its option ROM reaches.
struct RomDriveNode {
  static constexpr NodeKind kKind{DevicePathType::Bbs, 9};
  uint8_t bus;
  uint8_t device;
  uint8_t function;
  uint64_t driveNumber;
};
static_assert(sizeof(RomDriveNode) == 11);
#pragma pack(pop)

}  // namespace efi

// A view of one node, valid while its path lives.
struct DevicePathNode {
  efi::NodeKind kind;
  ByteSpan data;

  // The node's data, if it is of that kind and long enough.
  template <typename Node>
  std::optional<Node> As() const {
    if (kind != Node::kKind || data.size() < sizeof(Node)) return std::nullopt;
    return *ByteReader(data).Read<Node>();
  }
};

class DevicePath {
 public:
  // The path that is only an end node.
  DevicePath();

  // Takes the bytes up to the first end node; every node must lie inside `bytes`.
  static Result<DevicePath> Parse(ByteSpan bytes);
  // Copies a path from another driver, which comes without a size.
  static Result<DevicePath> Copy(const efi::DevicePathHeader* raw);
  static Result<DevicePath> Of(efi::Handle handle);

  // With the end node.
  ByteSpan bytes() const { return bytes_; }
  const efi::DevicePathHeader* raw() const { return reinterpret_cast<const efi::DevicePathHeader*>(bytes_.data()); }
  bool empty() const { return Body().empty(); }

  // Without the end node.
  std::vector<DevicePathNode> Nodes() const;

  template <typename Node>
  std::optional<Node> Find() const {
    for (const DevicePathNode& node : Nodes()) {
      if (auto found = node.As<Node>()) return found;
    }
    return std::nullopt;
  }
  bool Contains(efi::NodeKind kind) const;
  bool StartsWith(const DevicePath& prefix) const;

  // The first `count` nodes, and what follows them.
  DevicePath First(size_t count) const;
  DevicePath After(size_t count) const;

  DevicePath& Append(const DevicePathNode& node);
  DevicePath& Append(const DevicePath& tail);
  DevicePath& AppendFilePath(std::u16string_view fileName);

  template <typename Node>
  DevicePath& AppendNode(const Node& node) {
    return Append(DevicePathNode{Node::kKind, BytesOf(node)});
  }

  // The handle with `protocol` that is closest to the end of this path, and the part of the path beyond it.
  struct Match;
  Result<Match> Locate(const Guid& protocol) const;

  friend bool operator==(const DevicePath&, const DevicePath&) = default;

 private:
  ByteSpan Body() const { return bytes().first(bytes_.size() - sizeof(efi::DevicePathHeader)); }
  void AppendBytes(ByteSpan nodes);

  Bytes bytes_;
};

struct DevicePath::Match {
  efi::Handle handle;
  DevicePath remaining;
};
