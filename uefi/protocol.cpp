#include "uefi/protocol.h"

namespace {

std::vector<efi::Handle> FindHandles(efi::LocateSearchType search, const Guid* protocol) {
  size_t count = 0;
  PoolPtr<efi::Handle> handles;
  if (Failed(BootServices().LocateHandleBuffer(search, protocol, nullptr, &count, Out(handles)))) return {};
  return {handles.get(), handles.get() + count};
}

}  // namespace

bool IsInstalled(const Guid& protocol) {
  void* interface = nullptr;
  return Succeeded(BootServices().LocateProtocol(&protocol, nullptr, &interface));
}

bool Supports(efi::Handle handle, const Guid& protocol) {
  void* interface = nullptr;
  return handle && Succeeded(BootServices().HandleProtocol(handle, &protocol, &interface));
}

std::vector<efi::Handle> AllHandles() { return FindHandles(efi::LocateSearchType::AllHandles, nullptr); }

std::vector<efi::Handle> HandlesWith(const Guid& protocol) {
  return FindHandles(efi::LocateSearchType::ByProtocol, &protocol);
}

std::vector<efi::OpenProtocolInformationEntry> OpenersOf(efi::Handle handle, const Guid& protocol) {
  PoolPtr<efi::OpenProtocolInformationEntry> entries;
  size_t count = 0;
  if (Failed(BootServices().OpenProtocolInformation(handle, &protocol, Out(entries), &count))) return {};
  return {entries.get(), entries.get() + count};
}

Result<efi::Handle> InstallProtocol(const Guid& protocol, void* interface, efi::Handle handle) {
  TRY(BootServices().InstallProtocolInterface(&handle, &protocol, efi::InterfaceType::Native, interface));
  return handle;
}

Result<Installation> Installation::Make(const Guid& protocol, void* interface, efi::Handle handle) {
  Installation installation;
  installation.handle_ = TRY(InstallProtocol(protocol, interface, handle));
  installation.protocol_ = protocol;
  installation.interface_ = interface;
  return installation;
}

Installation& Installation::operator=(Installation&& other) noexcept {
  Uninstall();
  handle_ = std::exchange(other.handle_, nullptr);
  protocol_ = other.protocol_;
  interface_ = other.interface_;
  return *this;
}

void Installation::Uninstall() {
  if (handle_) BootServices().UninstallProtocolInterface(std::exchange(handle_, nullptr), &protocol_, interface_);
}
