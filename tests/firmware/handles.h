// The handle database and the configuration tables.
#pragma once

#include <deque>
#include <functional>
#include <list>
#include <map>

#include "tests/firmware/service.h"
#include "uefi/device_path.h"
#include "uefi/protocol.h"

namespace fake {

// Its private methods are reached through the boot services table that the constructor fills. The
// system table must outlive it, because InstallConfigurationTable writes to it.
class Handles : public Single<Handles> {
 public:
  explicit Handles(efi::SystemTable& system);

  // Gives a handle, or a new one, a device path that stays valid.
  efi::Handle AddDevice(const DevicePath& path, efi::Handle handle = nullptr);

  size_t InstalledProtocols() const;
  // How often a protocol was installed, also when it was taken away again at once.
  size_t Installations(const Guid& protocol) const;

  // Every protocol that was installed, in order.
  std::vector<Guid> history;
  // Controllers in the order of the calls, repeated ones included, whatever the outcome.
  std::vector<efi::Handle> connected;
  std::vector<efi::Handle> disconnected;
  // Decides the result of ConnectController and may install protocols from within, as a driver
  // would.
  std::function<Status(efi::Handle)> onConnect;

 private:
  // One call of RegisterProtocolNotify. Its address is the key the caller holds, so it must not
  // move.
  struct Registration {
    Guid protocol;
    efi::Event event;
    // Handles announced but not yet fetched; a handle can stand here twice after a Reinstall.
    std::deque<efi::Handle> news;
  };

  // Not a pure lookup: with ByRegisterNotify it consumes the handle it returns.
  std::vector<efi::Handle> Search(efi::LocateSearchType type, const Guid* protocol, void* key);
  void Announce(efi::Handle handle, const Guid& protocol);

  Status Install(efi::Handle* handle, const Guid* protocol, efi::InterfaceType type, void* interface);
  Status Reinstall(efi::Handle handle, const Guid* protocol, void* old, void* replacement);
  Status Uninstall(efi::Handle handle, const Guid* protocol, void* interface);
  Status HandleProtocol(efi::Handle handle, const Guid* protocol, void** interface);
  Status OpenProtocol(efi::Handle handle, const Guid* protocol, void** interface, efi::Handle, efi::Handle, uint32_t);
  Status CloseProtocol(efi::Handle handle, const Guid* protocol, efi::Handle, efi::Handle);
  Status OpenProtocolInformation(efi::Handle, const Guid*, efi::OpenProtocolInformationEntry** entries, size_t* count);
  Status ProtocolsPerHandle(efi::Handle handle, Guid*** protocols, size_t* count);
  Status RegisterProtocolNotify(const Guid* protocol, efi::Event event, void** registration);
  Status LocateHandle(efi::LocateSearchType type, const Guid* protocol, void* key, size_t* size, efi::Handle* buffer);
  Status LocateHandleBuffer(efi::LocateSearchType type, const Guid* protocol, void* key, size_t* count,
                            efi::Handle** buffer);
  Status LocateProtocol(const Guid* protocol, void* registration, void** interface);
  Status LocateDevicePath(const Guid* protocol, const efi::DevicePathHeader** path, efi::Handle* device);
  Status ConnectController(efi::Handle controller, efi::Handle*, const efi::DevicePathHeader*, efi::Boolean);
  Status DisconnectController(efi::Handle controller, efi::Handle, efi::Handle);
  Status InstallConfigurationTable(const Guid* guid, void* table);

  efi::SystemTable& system_;
  // The number given out last; Install increments before use.
  uintptr_t lastHandle_ = 0x1000;
  // An entry with no protocols is not kept, so being in the map means that the handle is valid.
  std::map<efi::Handle, std::map<Guid, void*>> handles_;
  // Filled by OpenProtocol; HandleProtocol leaves no trace here.
  std::map<std::pair<efi::Handle, Guid>, std::vector<efi::OpenProtocolInformationEntry>> openers_;
  // A list, as callers hold pointers to its elements.
  std::list<Registration> registrations_;
  // Owns the bytes behind the device paths that AddDevice installed.
  std::list<DevicePath> paths_;
  // The system table points straight into this storage.
  std::vector<efi::ConfigurationTable> tables_;
};

}  // namespace fake
