// UEFI status codes, the result type that carries either one or a value, and TRY, which returns early on failure.
#pragma once

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

inline constexpr uint64_t kStatusErrorBit = uint64_t{1} << 63;

enum class Status : uint64_t {
  Success = 0,
  WarnUnknownGlyph = 1,
  WarnDeleteFailure,
  WarnWriteFailure,
  WarnBufferTooSmall,

  LoadError = kStatusErrorBit | 1,
  InvalidParameter,
  Unsupported,
  BadBufferSize,
  BufferTooSmall,
  NotReady,
  DeviceError,
  WriteProtected,
  OutOfResources,
  VolumeCorrupted,
  VolumeFull,
  NoMedia,
  MediaChanged,
  NotFound,
  AccessDenied,
  NoResponse,
  NoMapping,
  Timeout,
  NotStarted,
  AlreadyStarted,
  Aborted,
  IcmpError,
  TftpError,
  ProtocolError,
  IncompatibleVersion,
  SecurityViolation,
  CrcError,
  EndOfMedia,
  EndOfFile = kStatusErrorBit | 31,
  InvalidLanguage,
  CompromisedData,
  ConnectionFin = kStatusErrorBit | 104,
  ConnectionReset,
  ConnectionRefused,
};

// A warning is not a failure.
constexpr bool Failed(Status status) { return (static_cast<uint64_t>(status) & kStatusErrorBit) != 0; }
constexpr bool Succeeded(Status status) { return !Failed(status); }

// A value, or the status that says why there is none.
template <typename T>
class [[nodiscard]] Result {
 public:
  constexpr Result(Status failure) : status_(Failed(failure) ? failure : Status::Aborted) {}

  template <typename U = T>
  requires(std::is_convertible_v<U, T> && !std::is_same_v<std::remove_cvref_t<U>, Result> &&
           !std::is_same_v<std::remove_cvref_t<U>, Status>) constexpr Result(U&& value)
      : value_(std::forward<U>(value)) {}

  constexpr explicit operator bool() const { return value_.has_value(); }
  constexpr Status status() const { return status_; }

  constexpr T& operator*() & { return *value_; }
  constexpr const T& operator*() const& { return *value_; }
  constexpr T operator*() && { return std::move(*value_); }
  constexpr T* operator->() { return &*value_; }
  constexpr const T* operator->() const { return &*value_; }

  constexpr T ValueOr(T fallback) const& { return value_ ? *value_ : std::move(fallback); }
  constexpr T ValueOr(T fallback) && { return value_ ? std::move(*value_) : std::move(fallback); }

 private:
  Status status_ = Status::Success;
  std::optional<T> value_;
};

namespace try_detail {
constexpr Status StatusOf(Status status) { return status; }
constexpr void Take(Status) {}

template <typename T>
constexpr Status StatusOf(const Result<T>& result) {
  return result.status();
}

template <typename T>
constexpr T Take(Result<T>& result) {
  return std::move(*result);
}
}  // namespace try_detail

// Takes a Status or a Result. Returns a failure from the enclosing function; otherwise yields the value, if any.
#define TRY(...)                                                   \
  __extension__({                                                  \
    auto tryOutcome = (__VA_ARGS__);                               \
    if (::Failed(::try_detail::StatusOf(tryOutcome))) [[unlikely]] \
      return ::try_detail::StatusOf(tryOutcome);                   \
    ::try_detail::Take(tryOutcome);                                \
  })
