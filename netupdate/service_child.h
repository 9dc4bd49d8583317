// A private instance of a network protocol on one controller, which is destroyed with this object.
#pragma once

#include "uefi/protocol.h"
#include "uefi/protocols/network.h"

namespace netupdate {

template <typename Protocol>
class ServiceChild {
 public:
  ServiceChild() = default;
  ServiceChild(const ServiceChild&) = delete;
  ~ServiceChild() { Close(); }

  Status Open(efi::Handle controller) {
    Close();
    binding_ = ProtocolOn<efi::ServiceBinding>(controller, Protocol::kServiceGuid);
    if (!binding_) return Status::Unsupported;
    TRY(binding_->CreateChild(binding_, &child_));
    if (!child_) return Status::LoadError;
    void* interface = nullptr;
    TRY(BootServices().OpenProtocol(child_, &Protocol::kGuid, &interface, ImageHandle(), child_, efi::kOpenByDriver));
    protocol_ = static_cast<Protocol*>(interface);
    return protocol_ ? Status::Success : Status::LoadError;
  }

  // The driver aborts the tokens that it still holds.
  void Close() {
    if (std::exchange(protocol_, nullptr))
      BootServices().CloseProtocol(child_, &Protocol::kGuid, ImageHandle(), child_);
    if (child_) binding_->DestroyChild(binding_, std::exchange(child_, nullptr));
  }

  explicit operator bool() const { return protocol_ != nullptr; }
  Protocol* get() const { return protocol_; }
  Protocol* operator->() const { return protocol_; }

 private:
  efi::ServiceBinding* binding_ = nullptr;
  efi::Handle child_ = nullptr;
  Protocol* protocol_ = nullptr;
};

}  // namespace netupdate
