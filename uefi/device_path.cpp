#include "uefi/device_path.h"

#include <algorithm>

#include "uefi/byte_writer.h"
#include "uefi/protocol.h"

namespace {

constexpr size_t kHeaderSize = sizeof(efi::DevicePathHeader);
constexpr size_t kLargestNodeData = UINT16_MAX - kHeaderSize;
// A path without an end must not lead us through all of memory.
constexpr size_t kLongestPath = 64 * 1024;

Result<DevicePathNode> ReadNode(ByteReader& in) {
  const auto header = TRY(in.Read<efi::DevicePathHeader>());
  if (header.length < kHeaderSize) return Status::InvalidParameter;
  return DevicePathNode{{header.type, header.subtype}, TRY(in.Bytes(header.length - kHeaderSize))};
}

Bytes Encode(const DevicePathNode& node) {
  const ByteSpan data = node.data.first(std::min(node.data.size(), kLargestNodeData));
  const efi::DevicePathHeader header{node.kind.type, node.kind.subtype,
                                     static_cast<uint16_t>(kHeaderSize + data.size())};
  return ByteWriter().Write(header).Append(data).Take();
}

DevicePath PathOf(std::span<const DevicePathNode> nodes) {
  DevicePath path;
  for (const DevicePathNode& node : nodes) path.Append(node);
  return path;
}

}  // namespace

DevicePath::DevicePath() : bytes_(Encode({efi::kEndNode, {}})) {}

Result<DevicePath> DevicePath::Parse(ByteSpan bytes) {
  ByteReader in(bytes);
  size_t bodySize = 0;
  while (TRY(ReadNode(in)).kind != efi::kEndNode) bodySize = in.Position();
  DevicePath path;
  path.AppendBytes(bytes.first(bodySize));
  return path;
}

Result<DevicePath> DevicePath::Copy(const efi::DevicePathHeader* raw) {
  if (!raw) return Status::InvalidParameter;
  const auto* start = reinterpret_cast<const uint8_t*>(raw);
  for (size_t size = 0; size < kLongestPath;) {
    const auto& header = *reinterpret_cast<const efi::DevicePathHeader*>(start + size);
    if (header.length < kHeaderSize) break;
    size += header.length;
    if (efi::NodeKind{header.type, header.subtype} == efi::kEndNode) return Parse({start, size});
  }
  return Status::InvalidParameter;
}

Result<DevicePath> DevicePath::Of(efi::Handle handle) {
  const auto* raw = ProtocolOn<efi::DevicePathHeader>(handle);
  if (!raw) return Status::NotFound;
  return Copy(raw);
}

std::vector<DevicePathNode> DevicePath::Nodes() const {
  std::vector<DevicePathNode> nodes;
  for (ByteReader in(Body()); const auto node = ReadNode(in);) nodes.push_back(*node);
  return nodes;
}

bool DevicePath::Contains(efi::NodeKind kind) const {
  const auto nodes = Nodes();
  return std::any_of(nodes.begin(), nodes.end(), [&](const DevicePathNode& node) { return node.kind == kind; });
}

bool DevicePath::StartsWith(const DevicePath& prefix) const {
  return prefix.Body().size() <= Body().size() && SameBytes(Body().first(prefix.Body().size()), prefix.Body());
}

DevicePath DevicePath::First(size_t count) const {
  const auto nodes = Nodes();
  return PathOf(std::span(nodes).first(std::min(count, nodes.size())));
}

DevicePath DevicePath::After(size_t count) const {
  const auto nodes = Nodes();
  return PathOf(std::span(nodes).subspan(std::min(count, nodes.size())));
}

void DevicePath::AppendBytes(ByteSpan nodes) { bytes_.insert(bytes_.end() - kHeaderSize, nodes.begin(), nodes.end()); }

DevicePath& DevicePath::Append(const DevicePathNode& node) {
  AppendBytes(Encode(node));
  return *this;
}

DevicePath& DevicePath::Append(const DevicePath& tail) {
  AppendBytes(ToBytes(tail.Body()));
  return *this;
}

DevicePath& DevicePath::AppendFilePath(std::u16string_view fileName) {
  return Append(DevicePathNode{efi::kFilePathNode, ByteWriter().WideString(fileName).span()});
}

Result<DevicePath::Match> DevicePath::Locate(const Guid& protocol) const {
  const efi::DevicePathHeader* remaining = raw();
  efi::Handle handle = nullptr;
  TRY(BootServices().LocateDevicePath(&protocol, &remaining, &handle));
  return Match{handle, TRY(Copy(remaining))};
}
