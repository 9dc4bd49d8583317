// Finding and installing protocols by their type. A protocol is a struct with a kGuid.
#pragma once

#include <vector>

#include "uefi/services.h"

// The first instance, or null.
template <typename Protocol>
Protocol* Locate(const Guid& guid = Protocol::kGuid) {
  void* interface = nullptr;
  return Failed(BootServices().LocateProtocol(&guid, nullptr, &interface)) ? nullptr
                                                                           : static_cast<Protocol*>(interface);
}

// The instance on a handle, or null.
template <typename Protocol>
Protocol* ProtocolOn(efi::Handle handle, const Guid& guid = Protocol::kGuid) {
  void* interface = nullptr;
  if (!handle || Failed(BootServices().HandleProtocol(handle, &guid, &interface))) return nullptr;
  return static_cast<Protocol*>(interface);
}

// These two also see a protocol whose interface is null.
bool IsInstalled(const Guid& protocol);
bool Supports(efi::Handle handle, const Guid& protocol);

std::vector<efi::Handle> AllHandles();
std::vector<efi::Handle> HandlesWith(const Guid& protocol);

// Who has the protocol on the handle open, and how: drivers, child controllers and plain users alike.
std::vector<efi::OpenProtocolInformationEntry> OpenersOf(efi::Handle handle, const Guid& protocol);

template <typename Protocol>
std::vector<Protocol*> LocateAll(const Guid& guid = Protocol::kGuid) {
  std::vector<Protocol*> instances;
  for (efi::Handle handle : HandlesWith(guid)) {
    if (auto* instance = ProtocolOn<Protocol>(handle, guid)) instances.push_back(instance);
  }
  return instances;
}

// Installs for good, on a new handle unless one is given, and returns the handle.
Result<efi::Handle> InstallProtocol(const Guid& protocol, void* interface, efi::Handle handle = nullptr);

template <typename Protocol>
Result<efi::Handle> InstallProtocol(Protocol& interface, efi::Handle handle = nullptr) {
  return InstallProtocol(Protocol::kGuid, &interface, handle);
}

// A protocol that stays installed for as long as this object lives.
class Installation {
 public:
  Installation() = default;
  Installation(Installation&& other) noexcept { *this = std::move(other); }
  Installation& operator=(Installation&& other) noexcept;
  ~Installation() { Uninstall(); }

  static Result<Installation> Make(const Guid& protocol, void* interface, efi::Handle handle = nullptr);

  template <typename Protocol>
  static Result<Installation> Make(Protocol& interface, efi::Handle handle = nullptr) {
    return Make(Protocol::kGuid, &interface, handle);
  }

  explicit operator bool() const { return handle_ != nullptr; }
  efi::Handle handle() const { return handle_; }
  void Uninstall();

 private:
  efi::Handle handle_ = nullptr;
  Guid protocol_{};
  void* interface_ = nullptr;
};
