#include "board/boot_manager/options.h"

#include <algorithm>
#include <map>

#include "board/boot_manager/devices.h"
#include "uefi/file.h"
#include "uefi/load_option.h"
#include "uefi/log.h"
#include "uefi/platform/setup_variable.h"
#include "uefi/protocol.h"
#include "uefi/protocols/load_file.h"
#include "uefi/protocols/loaded_image.h"

namespace board {
namespace {

// Our options carry this as a second path, where no loader sees it.
constexpr Guid kOwnOptionMark = "4E7A91C3-2D58-4B06-A1F7-93C5D08E6B22"_guid;

struct DeviceName {
  efi::NodeKind node;
  const char16_t* name;
};

constexpr DeviceName kDeviceNames[] = {
    {efi::CdRomNode::kKind, u"Optical disc"}, {efi::UsbNode::kKind, u"USB drive"},   {efi::kNvmeNode, u"NVMe drive"},
    {efi::SataNode::kKind, u"SATA drive"},    {efi::ScsiNode::kKind, u"SCSI drive"},
};

Bytes OwnMark() { return ToBytes(DevicePath().Append({efi::kMediaVendorNode, BytesOf(kOwnOptionMark)}).bytes()); }

LoadOption OwnOption(std::u16string description, DevicePath path) {
  return {LoadOption::kActive, std::move(description), std::move(path), OwnMark(), {}};
}

std::u16string KindOfDevice(const DevicePath& path) {
  for (const DeviceName& device : kDeviceNames) {
    if (path.Contains(device.node)) return device.name;
  }
  return u"Drive";
}

Result<LoadOption> FileSystemOption(efi::Handle handle) {
  const File root = TRY(File::OpenVolume(handle));
  TRY(root.Open(kRemovableMediaFile));
  DevicePath path = TRY(DevicePath::Of(handle));
  std::u16string description = KindOfDevice(path);
  if (const auto volume = root.Volume(); volume && !volume->label.empty()) description += u": " + volume->label;
  return OwnOption(std::move(description), std::move(path));
}

Result<LoadOption> ShellOption(efi::Handle handle) {
  auto* volume = ProtocolOn<efi::FirmwareVolume2>(handle);
  size_t size = 0;
  uint8_t type = 0;
  uint32_t attributes = 0, authentication = 0;
  TRY(volume->ReadFile(volume, &kShellFile, nullptr, &size, &type, &attributes, &authentication));
  return OwnOption(u"UEFI Shell", TRY(DevicePath::Of(handle)).AppendNode(efi::FirmwareFileNode{kShellFile}));
}

// The network card's boot over each protocol has a handle of its own, whose path ends in that protocol's node.
struct NetworkBoot {
  efi::NodeKind protocol;
  const char16_t* name;
  uint8_t efi::NetworkStackVariable::*offered;
};

constexpr NetworkBoot kNetworkBoots[] = {
    {efi::kIpv4Node, u"PXE over IPv4", &efi::NetworkStackVariable::ipv4Boot},
    {efi::kIpv6Node, u"PXE over IPv6", &efi::NetworkStackVariable::ipv6Boot},
};

std::u16string MacAddressText(const efi::MacAddressNode& node) {
  constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  constexpr unsigned kBitsPerDigit = 4;
  std::u16string text;
  for (size_t i = 0; i < efi::MacAddressNode::kEthernetAddressSize; ++i) {
    if (i) text += u':';
    text += kDigits[node.address[i] >> kBitsPerDigit];
    text += kDigits[node.address[i] & ((1u << kBitsPerDigit) - 1)];
  }
  return text;
}

Result<LoadOption> NetworkOption(efi::Handle handle, const efi::NetworkStackVariable& settings) {
  DevicePath path = TRY(DevicePath::Of(handle));
  const std::vector<DevicePathNode> nodes = path.Nodes();
  if (nodes.size() < 2) return Status::Unsupported;
  const auto boot = std::find_if(std::begin(kNetworkBoots), std::end(kNetworkBoots),
                                 [&](const NetworkBoot& boot) { return boot.protocol == nodes.back().kind; });
  const auto card = nodes[nodes.size() - 2].As<efi::MacAddressNode>();
  if (boot == std::end(kNetworkBoots) || !card || !(settings.*boot->offered)) return Status::Unsupported;
  return OwnOption(boot->name + (u": " + MacAddressText(*card)), std::move(path));
}

bool IsNetworkPath(const DevicePath& path) { return path.Contains(efi::MacAddressNode::kKind); }

bool IsShellPath(const DevicePath& path) {
  const auto file = path.Find<efi::FirmwareFileNode>();
  return file && file->name == kShellFile;
}

std::vector<LoadOption> FindBootable() {
  std::vector<LoadOption> found;
  for (const efi::Handle handle : HandlesWith(efi::SimpleFileSystem::kGuid)) {
    if (auto option = FileSystemOption(handle)) found.push_back(std::move(*option));
  }
  // A stick that happens to be plugged in does not get ahead of the drives.
  std::stable_partition(found.begin(), found.end(),
                        [](const LoadOption& option) { return !option.path.Contains(efi::UsbNode::kKind); });
  const auto network = ReadStored<efi::NetworkStackVariable>();
  if (network && network->enabled) {
    for (const efi::Handle handle : HandlesWith(efi::LoadFile::kGuid)) {
      if (auto option = NetworkOption(handle, *network)) found.push_back(std::move(*option));
    }
  }
  for (const efi::Handle handle : HandlesWith(efi::FirmwareVolume2::kGuid)) {
    if (auto option = ShellOption(handle)) found.push_back(std::move(*option));
  }
  return found;
}

class StoredOptions {
 public:
  StoredOptions() : order_(ReadVariableArray<uint16_t>(kBootOrder)) {
    for (const ListedVariable& variable : ListVariables()) {
      // One that cannot be read still takes up its number.
      if (const auto number = OptionNumber(variable, kBootOptionPrefix)) {
        options_[*number] = ReadLoadOption(variable.id()).ValueOr({});
      }
    }
  }

  bool Has(const DevicePath& path) const {
    return std::any_of(options_.begin(), options_.end(), [&](const auto& entry) { return entry.second.path == path; });
  }

  // A drive that was switched off by the user stays until it comes back; a network boot that was switched off in the
  // settings goes.
  void RemoveOwnExcept(std::span<const LoadOption> present) {
    std::erase_if(options_, [&](const auto& entry) {
      const LoadOption& option = entry.second;
      if (option.furtherPaths != OwnMark() || (!option.IsActive() && !IsNetworkPath(option.path))) return false;
      if (std::any_of(present.begin(), present.end(), [&](auto& other) { return other.path == option.path; }))
        return false;
      std::erase(order_, entry.first);
      return Succeeded(DeleteVariable(OptionVariable(kBootOptionPrefix, entry.first).id()));
    });
  }

  void Add(const LoadOption& option) {
    uint16_t number = 0;
    while (options_.contains(number)) ++number;
    const ListedVariable variable = OptionVariable(kBootOptionPrefix, number);
    if (Failed(WriteVariable(variable.id(), kPersistentRuntime, SerializeLoadOption(option)))) return;
    std::erase(order_, number);
    order_.insert(PlaceForNewOption(option), number);
    options_[number] = option;
  }

  void WriteOrder() const { WriteVariable(kBootOrder, kPersistentRuntime, ElementBytes(order_)); }

 private:
  // Drives come first, then the network, and the shell last: nothing behind the shell would boot by itself.
  enum class Rank { Drive, Network, Shell };

  static Rank RankOf(const LoadOption& option) {
    if (IsShellPath(option.path)) return Rank::Shell;
    return IsNetworkPath(option.path) ? Rank::Network : Rank::Drive;
  }

  // Behind the last active option, unless active options of a later rank end the order: then in front of them.
  std::vector<uint16_t>::iterator PlaceForNewOption(const LoadOption& added) {
    auto inFront = order_.end();
    for (auto place = order_.end(); place != order_.begin(); --place) {
      const auto before = options_.find(place[-1]);
      if (before == options_.end() || !before->second.IsActive()) continue;
      if (RankOf(before->second) <= RankOf(added)) return inFront == order_.end() ? place : inFront;
      inFront = place - 1;
    }
    return inFront == order_.end() ? order_.begin() : inFront;
  }

  std::map<uint16_t, LoadOption> options_;
  std::vector<uint16_t> order_;
};

Status StartDriver(const LoadOption& option) {
  const DevicePath path = TRY(ExpandHardDriveDevicePath(option.path));
  efi::Handle image = nullptr;
  const Status loaded = BootServices().LoadImage(false, ImageHandle(), path.raw(), nullptr, 0, &image);
  if (loaded == Status::SecurityViolation) BootServices().UnloadImage(image);
  TRY(loaded);

  // The driver stays, and so must its options.
  auto* driver = ProtocolOn<efi::LoadedImage>(image);
  if (!option.data.empty() && (driver->loadOptions = CopyToPool(option.data).release())) {
    driver->loadOptionsSize = static_cast<uint32_t>(option.data.size());
  }
  return BootServices().StartImage(image, nullptr, nullptr);
}

}  // namespace

void StartDriverOptions() {
  bool anyStarted = false;
  bool reconnect = false;
  for (const uint16_t number : ReadVariableArray<uint16_t>(kDriverOrder)) {
    const Result<LoadOption> option = ReadLoadOption(OptionVariable(kDriverOptionPrefix, number).id());
    if (!option || !option->IsActive()) continue;
    const Status status = StartDriver(*option);
    Log("driver option {}: {}", option->description, status);
    if (Failed(status)) continue;
    anyStarted = true;
    reconnect |= (option->attributes & LoadOption::kForceReconnect) != 0;
  }
  if (reconnect) DisconnectAllDevices();
  if (anyStarted) ConnectAllDevices();
}

void SyncBootOptions() {
  const std::vector<LoadOption> bootable = FindBootable();
  StoredOptions stored;
  stored.RemoveOwnExcept(bootable);
  for (const LoadOption& option : bootable) {
    if (!stored.Has(option.path)) stored.Add(option);
  }
  stored.WriteOrder();
}

}  // namespace board
