#include "engine/base/format.h"

#include <algorithm>
#include <span>

#include "uefi/text.h"

namespace engine {
namespace {

constexpr uint64_t kOemBit = uint64_t{1} << 62;
constexpr uint64_t kPlatformInitBit = uint64_t{1} << 61;

// A format from outside must not be able to ask for all of memory.
constexpr size_t kMaxWidth = 256;

constexpr const char* kWarningNames[] = {"EFI_SUCCESS", "EFI_WARN_UNKNOWN_GLYPH", "EFI_WARN_DELETE_FAILURE",
                                         "EFI_WARN_WRITE_FAILURE", "EFI_WARN_BUFFER_TOO_SMALL"};
constexpr const char* kPlatformInitWarningNames[] = {"EFI_WARN_INTERRUPT_SOURCE_PENDING",
                                                     "EFI_WARN_INTERRUPT_SOURCE_QUIESCED"};
constexpr const char* kPlatformInitErrorNames[] = {"EFI_INTERRUPT_PENDING", "EFI_REQUEST_UNLOAD_IMAGE",
                                                   "EFI_NOT_AVAILABLE_YET"};
constexpr const char* kOemErrorNames[] = {nullptr, "EFI_DBE_EOF", "EFI_DBE_BOF"};
// clang-format off
constexpr const char* kErrorNames[] = {
    nullptr, "EFI_LOAD_ERROR", "EFI_INVALID_PARAMETER", "EFI_UNSUPPORTED", "EFI_BAD_BUFFER_SIZE",
    "EFI_BUFFER_TOO_SMALL", "EFI_NOT_READY", "EFI_DEVICE_ERROR", "EFI_WRITE_PROTECTED", "EFI_OUT_OF_RESOURCES",
    "EFI_VOLUME_CORRUPTED", "EFI_VOLUME_FULL", "EFI_NO_MEDIA", "EFI_MEDIA_CHANGED", "EFI_NOT_FOUND",
    "EFI_ACCESS_DENIED", "EFI_NO_RESPONSE", "EFI_NO_MAPPING", "EFI_TIMEOUT", "EFI_NOT_STARTED",
    "EFI_ALREADY_STARTED", "EFI_ABORTED", "EFI_ICMP_ERROR", "EFI_TFTP_ERROR", "EFI_PROTOCOL_ERROR",
    "EFI_INCOMPATIBLE_VERSION", "EFI_SECURITY_VIOLATION", "EFI_CRC_ERROR", "EFI_END_OF_MEDIA", "EFI_UNDEFINED_29",
    "EFI_UNDEFINED_30"};
// clang-format on

std::span<const char* const> NamesOfClass(uint64_t status) {
  const bool error = status & kStatusErrorBit;
  if (status & kPlatformInitBit) {
    if (error) return kPlatformInitErrorNames;
    return kPlatformInitWarningNames;
  }
  if (!error) return kWarningNames;
  if (status & kOemBit) return kOemErrorNames;
  return kErrorNames;
}

std::u16string StatusText(uint64_t status) {
  const auto names = NamesOfClass(status);
  const uint64_t index = status & ~(kStatusErrorBit | kOemBit | kPlatformInitBit);
  // An OEM warning with index 0 shares the table with success, but is not success.
  const bool named = index < names.size() && names[index] && status != kOemBit;
  return named ? Widen(names[index]) : FormatWideString(u"Status Code(%X)", status);
}

std::u16string GuidText(const Guid& guid) {
  const uint8_t* tail = guid.data4;
  return FormatWideString(u"%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", +guid.data1, +guid.data2, +guid.data3,
                          tail[0], tail[1], tail[2], tail[3], tail[4], tail[5], tail[6], tail[7]);
}

std::u16string Digits(uint64_t value, unsigned base) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), u"0123456789abcdef"[value % base]);
    value /= base;
  } while (value != 0);
  return digits;
}

std::u16string UpperCased(std::u16string text) {
  std::transform(text.begin(), text.end(), text.begin(), ToUpperAscii<char16_t>);
  return text;
}

std::u16string NumberText(uint64_t value, char16_t conversion, bool isLong) {
  if (conversion == u'd' || conversion == u'i') {
    const int64_t number = isLong ? static_cast<int64_t>(value) : static_cast<int32_t>(value);
    return number < 0 ? u'-' + Digits(-static_cast<uint64_t>(number), 10) : Digits(number, 10);
  }
  const std::u16string digits = Digits(isLong ? value : static_cast<uint32_t>(value), 16);
  return conversion == u'X' ? UpperCased(digits) : digits;
}

class Formatter {
 public:
  Formatter(std::u16string_view format, std::span<const FormatArgument> arguments)
      : format_(format), arguments_(arguments) {}

  std::u16string Run() && {
    while (!format_.empty()) {
      if (!Accept(u'%')) {
        output_ += Take();
      } else if (Accept(u'%')) {
        output_ += u'%';
      } else {
        RunDirective();
      }
    }
    return std::move(output_);
  }

 private:
  bool NextIsOneOf(std::u16string_view characters) const {
    return !format_.empty() && characters.find(format_.front()) != characters.npos;
  }
  bool Accept(char16_t character) { return format_.starts_with(character) && Take() == character; }
  char16_t Take() {
    const char16_t character = format_.front();
    format_.remove_prefix(1);
    return character;
  }

  const FormatArgument* NextArgument() { return used_ < arguments_.size() ? &arguments_[used_++] : nullptr; }

  template <typename T>
  static const T* As(const FormatArgument* argument) {
    return argument ? std::get_if<T>(&argument->value) : nullptr;
  }

  size_t ReadWidth() {
    if (Accept(u'*')) {
      const auto* width = As<uint64_t>(NextArgument());
      return width ? std::min<size_t>(static_cast<uint32_t>(*width), kMaxWidth) : 0;
    }
    size_t width = 0;
    while (NextIsOneOf(u"0123456789")) width = std::min<size_t>(width * 10 + (Take() - u'0'), kMaxWidth);
    return width;
  }

  // An unknown conversion character stays in the format, and so is printed as itself.
  void RunDirective() {
    const char16_t padding = Accept(u'0') ? u'0' : u' ';
    const size_t width = ReadWidth();
    const bool isLong = Accept(u'l');
    if (NextIsOneOf(u"dixX")) {
      const char16_t conversion = Take();
      const auto* number = As<uint64_t>(NextArgument());
      if (!number) return;
      const std::u16string digits = NumberText(*number, conversion, isLong);
      output_.append(width - std::min(width, digits.size()), padding).append(digits);
    } else if (!isLong && NextIsOneOf(u"sSacgGr")) {
      AppendUnpadded(Take(), NextArgument());
    }
  }

  void AppendUnpadded(char16_t conversion, const FormatArgument* argument) {
    const auto* number = As<uint64_t>(argument);
    switch (conversion) {
      case u'c':
        if (number) output_ += static_cast<char16_t>(*number);
        break;
      case u'r':
        if (number) output_ += StatusText(*number);
        break;
      case u'g':
      case u'G':
        if (auto* guid = As<Guid>(argument))
          output_ += conversion == u'G' ? UpperCased(GuidText(*guid)) : GuidText(*guid);
        break;
      default:
        if (auto* wide = As<std::u16string_view>(argument)) output_ += *wide;
        if (auto* narrow = As<std::string_view>(argument)) output_ += Widen(*narrow);
    }
  }

  std::u16string_view format_;
  std::span<const FormatArgument> arguments_;
  size_t used_ = 0;
  std::u16string output_;
};

}  // namespace

std::u16string FormatWideStringV(std::u16string_view format, std::initializer_list<FormatArgument> arguments) {
  return Formatter(format, arguments).Run();
}

}  // namespace engine
