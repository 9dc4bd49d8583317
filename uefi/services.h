// The way to the firmware: the tables that the image was started with, priority, and pool memory that is shared with
// other drivers.
#pragma once

#include <chrono>
#include <memory>
#include <string_view>

#include "uefi/bytes.h"
#include "uefi/system_table.h"

// Called once by the image's entry, before anything is allocated.
void AttachFirmware(efi::Handle image, efi::SystemTable* systemTable);

efi::Handle ImageHandle();
efi::SystemTable& SystemTable();
inline efi::BootServices& BootServices() { return *SystemTable().bootServices; }
inline efi::RuntimeServices& RuntimeServices() { return *SystemTable().runtimeServices; }

using namespace std::chrono_literals;
using Microseconds = std::chrono::microseconds;
using Milliseconds = std::chrono::milliseconds;

inline void Stall(Microseconds time) { BootServices().Stall(static_cast<size_t>(time.count())); }

Result<efi::Time> CurrentTime();
uint32_t Crc32(ByteSpan bytes);

// Raises the task priority for the length of a scope.
class [[nodiscard]] TplGuard {
 public:
  explicit TplGuard(efi::Tpl level) : previous_(BootServices().RaiseTpl(level)) {}
  TplGuard(const TplGuard&) = delete;
  ~TplGuard() { BootServices().RestoreTpl(previous_); }

  efi::Tpl Previous() const { return previous_; }

 private:
  efi::Tpl previous_;
};

// Lowers the task priority to application level for the length of a scope. Pending notifications run at once.
class [[nodiscard]] ApplicationTpl {
 public:
  ApplicationTpl() : previous_(BootServices().RaiseTpl(efi::Tpl::HighLevel)) {
    BootServices().RestoreTpl(efi::Tpl::Application);
  }
  ApplicationTpl(const ApplicationTpl&) = delete;
  ~ApplicationTpl() { BootServices().RaiseTpl(previous_); }

 private:
  efi::Tpl previous_;
};

inline efi::Tpl CurrentTpl() { return TplGuard(efi::Tpl::HighLevel).Previous(); }

struct PoolDeleter {
  void operator()(const void* memory) const { BootServices().FreePool(const_cast<void*>(memory)); }
};

// Pool memory that another driver gave us, or that we will give away with release(). Never memory from `new`.
template <typename T>
using PoolPtr = std::unique_ptr<T, PoolDeleter>;

// Lets a PoolPtr receive what a firmware function allocates: routing->ExportConfig(routing, Out(results)).
template <typename T>
class Out {
 public:
  explicit Out(PoolPtr<T>& owner) : owner_(owner) {}
  Out(const Out&) = delete;
  ~Out() { owner_.reset(raw_); }

  operator typename PoolPtr<T>::pointer *() { return &raw_; }

 private:
  PoolPtr<T>& owner_;
  typename PoolPtr<T>::pointer raw_ = nullptr;
};

// Bytes of a size from outside, in pool memory that can be given away as it is. Allocate leaves them as the pool
// hands them out, for an owner that fills every byte before any is read: a large body is not written twice.
class PoolBuffer : public HeldBytes<PoolPtr<uint8_t>> {
 public:
  PoolBuffer() = default;
  PoolBuffer(PoolBuffer&&) noexcept = default;
  PoolBuffer& operator=(PoolBuffer&&) noexcept = default;

  // Nothing is allocated for no bytes.
  static Result<PoolBuffer> Allocate(uint64_t size);
  static Result<PoolBuffer> Copy(ByteSpan bytes);

  // Keeps the first `size` bytes; the memory stays as it was allocated.
  void Truncate(size_t size) { size_ = size < size_ ? size : size_; }

  // For whoever frees the memory; null when empty.
  PoolPtr<uint8_t> Release() {
    size_ = 0;
    return std::move(data_);
  }
};

// Copies for another driver to free; null when the pool is exhausted. The text gets its NUL.
PoolPtr<uint8_t> CopyToPool(ByteSpan bytes, efi::MemoryType type = efi::MemoryType::BootServicesData);
PoolPtr<char16_t> CopyTextToPool(std::u16string_view text);
