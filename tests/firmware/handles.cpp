/*
 * Keeps a database of handles and their protocols behind the boot services table, so that code
 * calling through the table ends up in these methods. Install and Reinstall pass through Announce,
 * which logs the protocol, queues the handle for matching registrations and signals their events;
 * the signalled code can then fetch the handle through Search, which takes it off the queue. The
 * four Locate methods share Search, and HandleProtocol is the common test of whether a handle
 * carries a protocol. Announce needs a current Clock.
 */
#include "tests/firmware/handles.h"

#include <algorithm>

#include "tests/firmware/clock.h"

namespace fake {

// The boot services table must already hang on the system table, since its entries are filled in
// here.
Handles::Handles(efi::SystemTable& system) : system_(system) {
  efi::BootServices& boot = *system.bootServices;
  boot.InstallProtocolInterface = Service<&Handles::Install>::Call;
  boot.ReinstallProtocolInterface = Service<&Handles::Reinstall>::Call;
  boot.UninstallProtocolInterface = Service<&Handles::Uninstall>::Call;
  boot.HandleProtocol = Service<&Handles::HandleProtocol>::Call;
  boot.OpenProtocol = Service<&Handles::OpenProtocol>::Call;
  boot.CloseProtocol = Service<&Handles::CloseProtocol>::Call;
  boot.OpenProtocolInformation = Service<&Handles::OpenProtocolInformation>::Call;
  boot.ProtocolsPerHandle = Service<&Handles::ProtocolsPerHandle>::Call;
  boot.RegisterProtocolNotify = Service<&Handles::RegisterProtocolNotify>::Call;
  boot.LocateHandle = Service<&Handles::LocateHandle>::Call;
  boot.LocateHandleBuffer = Service<&Handles::LocateHandleBuffer>::Call;
  boot.LocateProtocol = Service<&Handles::LocateProtocol>::Call;
  boot.LocateDevicePath = Service<&Handles::LocateDevicePath>::Call;
  boot.ConnectController = Service<&Handles::ConnectController>::Call;
  boot.DisconnectController = Service<&Handles::DisconnectController>::Call;
  boot.InstallConfigurationTable = Service<&Handles::InstallConfigurationTable>::Call;
  system.configurationTable = nullptr;
  system.numberOfTableEntries = 0;
}

// The path is copied into a std::list, whose elements never move, so the installed pointer
// survives later additions. The handle must not have a device path yet: Install refuses a second
// one, and the result is used without a check.
efi::Handle Handles::AddDevice(const DevicePath& path, efi::Handle handle) {
  auto* raw = const_cast<efi::DevicePathHeader*>(paths_.emplace_back(path).raw());
  return *InstallProtocol(*raw, handle);
}

// Counts what is installed now, so it falls again after an Uninstall, unlike Installations, which
// counts in the history.
size_t Handles::InstalledProtocols() const {
  size_t count = 0;
  for (const auto& [handle, protocols] : handles_) count += protocols.size();
  return count;
}

size_t Handles::Installations(const Guid& protocol) const {
  return std::count(history.begin(), history.end(), protocol);
}

void Handles::Announce(efi::Handle handle, const Guid& protocol) {
  history.push_back(protocol);
  // Raises the priority to Notify, or keeps it where it is already higher, as it must not be
  // lowered here. Notification functions at Notify or below then wait until the guard ends, when
  // all registrations have their news.
  const TplGuard together(std::max(efi::Tpl::Notify, Clock::current->Priority()));
  for (Registration& registration : registrations_) {
    // Registrations are not removed when their event is closed, so a closed event has to be passed
    // over here.
    if (registration.protocol != protocol || !Clock::current->IsOpen(registration.event)) continue;
    // Queued before the signal, so that the notified code finds the handle waiting.
    registration.news.push_back(handle);
    BootServices().SignalEvent(registration.event);
  }
}

Status Handles::Install(efi::Handle* handle, const Guid* protocol, efi::InterfaceType, void* interface) {
  // Tested first because the lookup with [] below would quietly create an unknown handle.
  if (*handle && !handles_.contains(*handle)) return Status::InvalidParameter;
  // Numbers go up and are not reused: the first handle is 0x1001, and an old handle cannot come to
  // mean a new device.
  if (!*handle) *handle = reinterpret_cast<efi::Handle>(++lastHandle_);
  // emplace leaves an existing interface alone and reports false, so a handle holds each protocol
  // at most once.
  if (!handles_[*handle].emplace(*protocol, interface).second) return Status::InvalidParameter;
  Announce(*handle, *protocol);
  return Status::Success;
}

// The caller has to name the interface that is installed now; a mismatch changes nothing. Success
// is announced like a new installation, even when old and replacement are the same pointer.
Status Handles::Reinstall(efi::Handle handle, const Guid* protocol, void* old, void* replacement) {
  void* installed = nullptr;
  if (Failed(HandleProtocol(handle, protocol, &installed)) || installed != old) return Status::NotFound;
  handles_[handle][*protocol] = replacement;
  Announce(handle, *protocol);
  return Status::Success;
}

Status Handles::Uninstall(efi::Handle handle, const Guid* protocol, void* interface) {
  void* installed = nullptr;
  if (Failed(HandleProtocol(handle, protocol, &installed)) || installed != interface) return Status::NotFound;
  handles_[handle].erase(*protocol);
  // A handle lives as long as it has a protocol. After the last one goes, HandleProtocol and
  // Install answer InvalidParameter for it.
  if (handles_[handle].empty()) handles_.erase(handle);
  // Drops the handle from queues that were not read yet. Otherwise LocateProtocol could draw a
  // handle that no longer has the protocol.
  for (Registration& registration : registrations_) {
    if (registration.protocol == *protocol) std::erase(registration.news, handle);
  }
  return Status::Success;
}

// An unknown handle gives InvalidParameter, a known one without the protocol Unsupported. The
// interface is written on success alone, and may be null for a mere test.
Status Handles::HandleProtocol(efi::Handle handle, const Guid* protocol, void** interface) {
  const auto protocols = handles_.find(handle);
  if (protocols == handles_.end()) return Status::InvalidParameter;
  const auto found = protocols->second.find(*protocol);
  if (found == protocols->second.end()) return Status::Unsupported;
  if (interface) *interface = found->second;
  return Status::Success;
}

Status Handles::OpenProtocol(efi::Handle handle, const Guid* protocol, void** interface, efi::Handle agent,
                             efi::Handle controller, uint32_t attributes) {
  TRY(HandleProtocol(handle, protocol, interface));
  // Attributes are recorded, not enforced. Two equal calls leave two entries with a count of one
  // each, not one entry with two.
  openers_[{handle, *protocol}].push_back({agent, controller, attributes, 1});
  return Status::Success;
}

Status Handles::CloseProtocol(efi::Handle handle, const Guid* protocol, efi::Handle, efi::Handle) {
  return HandleProtocol(handle, protocol, nullptr);
}

// The array is a pool copy that passes to the caller. A pair that was never opened yields a count
// of zero, not an error.
Status Handles::OpenProtocolInformation(efi::Handle handle, const Guid* protocol,
                                        efi::OpenProtocolInformationEntry** entries, size_t* count) {
  const auto& openers = openers_[{handle, *protocol}];
  *count = openers.size();
  *entries = reinterpret_cast<efi::OpenProtocolInformationEntry*>(CopyToPool(ElementBytes(openers)).release());
  return Status::Success;
}

Status Handles::ProtocolsPerHandle(efi::Handle handle, Guid*** protocols, size_t* count) {
  if (!handles_.contains(handle)) return Status::InvalidParameter;
  std::vector<const Guid*> guids;
  // Bound by reference, so the pointers lead to the keys in the map itself. The caller owns the
  // array but not the GUIDs, which last until the protocol is uninstalled.
  for (const auto& [guid, interface] : handles_[handle]) guids.push_back(&guid);
  *count = guids.size();
  *protocols = reinterpret_cast<Guid**>(CopyToPool(ElementBytes(guids)).release());
  return Status::Success;
}

// The address of the list element serves as the registration key, which Search casts back. The
// queue starts empty: handles installed earlier are not reported.
Status Handles::RegisterProtocolNotify(const Guid* protocol, efi::Event event, void** registration) {
  *registration = &registrations_.emplace_back(Registration{*protocol, event, {}});
  return Status::Success;
}

std::vector<efi::Handle> Handles::Search(efi::LocateSearchType type, const Guid* protocol, void* key) {
  std::vector<efi::Handle> found;
  // Hands out one handle per call, oldest first, and ignores the protocol argument. With A and B
  // queued, three calls find A, B and nothing.
  if (type == efi::LocateSearchType::ByRegisterNotify) {
    auto& news = static_cast<Registration*>(key)->news;
    if (!news.empty()) {
      found.push_back(news.front());
      news.pop_front();
    }
    return found;
  }
  for (const auto& [handle, protocols] : handles_) {
    // AllHandles is tested first, so the protocol may be null in that case.
    if (type == efi::LocateSearchType::AllHandles || protocols.contains(*protocol)) found.push_back(handle);
  }
  return found;
}

Status Handles::LocateHandle(efi::LocateSearchType type, const Guid* protocol, void* key, size_t* size,
                             efi::Handle* buffer) {
  const auto found = Search(type, protocol, key);
  return found.empty() ? Status::NotFound : Answer(ElementBytes(found), size, buffer);
}

Status Handles::LocateHandleBuffer(efi::LocateSearchType type, const Guid* protocol, void* key, size_t* count,
                                   efi::Handle** buffer) {
  const auto found = Search(type, protocol, key);
  if (found.empty()) return Status::NotFound;
  *count = found.size();
  *buffer = reinterpret_cast<efi::Handle*>(CopyToPool(ElementBytes(found)).release());
  return *buffer ? Status::Success : Status::OutOfResources;
}

Status Handles::LocateProtocol(const Guid* protocol, void* registration, void** interface) {
  // Without a registration the first handle in map order wins, which is the one created first.
  const auto type = registration ? efi::LocateSearchType::ByRegisterNotify : efi::LocateSearchType::ByProtocol;
  const auto found = Search(type, protocol, registration);
  return found.empty() ? Status::NotFound : HandleProtocol(found.front(), protocol, interface);
}

Status Handles::LocateDevicePath(const Guid* protocol, const efi::DevicePathHeader** path, efi::Handle* device) {
  const DevicePath wanted = TRY(DevicePath::Copy(*path));
  size_t longest = 0;
  for (efi::Handle handle : Search(efi::LocateSearchType::ByProtocol, protocol, nullptr)) {
    const auto own = DevicePath::Of(handle);
    // Keeps the longest device path that is a prefix of the wanted one; of two equally long ones
    // the first stays.
    if (!own || !wanted.StartsWith(*own) || own->bytes().size() <= longest) continue;
    longest = own->bytes().size();
    *device = handle;
  }
  if (longest == 0) return Status::NotFound;
  // The length of a path includes its end node, which has no counterpart in the middle of the
  // wanted path. A device path of a 12-byte node and a 4-byte end node has 16 bytes, so the rest
  // starts at offset 12. After a full match it is the end node.
  const auto* rest = reinterpret_cast<const uint8_t*>(*path) + longest - sizeof(efi::DevicePathHeader);
  *path = reinterpret_cast<const efi::DevicePathHeader*>(rest);
  return Status::Success;
}

// The call is recorded before the hook runs, and also when there is no hook and the answer is
// NotFound.
Status Handles::ConnectController(efi::Handle controller, efi::Handle*, const efi::DevicePathHeader*, efi::Boolean) {
  connected.push_back(controller);
  return onConnect ? onConnect(controller) : Status::NotFound;
}

Status Handles::DisconnectController(efi::Handle controller, efi::Handle, efi::Handle) {
  disconnected.push_back(controller);
  return Status::Success;
}

Status Handles::InstallConfigurationTable(const Guid* guid, void* table) {
  // The old entry goes in any case, so a null table deletes and another one replaces, moving to
  // the end.
  std::erase_if(tables_, [&](const efi::ConfigurationTable& entry) { return entry.vendorGuid == *guid; });
  if (table) tables_.push_back({*guid, table});
  // The vector may have moved its elements, so the system table is refreshed after every change.
  system_.configurationTable = tables_.data();
  system_.numberOfTableEntries = tables_.size();
  return Status::Success;
}

}  // namespace fake
