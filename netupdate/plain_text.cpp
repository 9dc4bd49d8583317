#include "netupdate/plain_text.h"

#include <charconv>

namespace netupdate {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

}  // namespace

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == text.npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string_view TakeUntil(std::string_view& text, std::string_view separator) {
  const std::string_view taken = text.substr(0, text.find(separator));
  text.remove_prefix(std::min(text.size(), taken.size() + separator.size()));
  return taken;
}

std::optional<uint64_t> TakeDecimal(std::string_view& text) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) return std::nullopt;
  text.remove_prefix(end - text.data());
  return value;
}

std::optional<efi::Ipv4Address> ParseIpv4Text(std::string_view text) {
  text = Trimmed(text);
  text = text.substr(0, text.find_first_of(kBlanks));
  if (text.ends_with('.')) return std::nullopt;
  efi::Ipv4Address address;
  for (uint8_t& octet : address) {
    std::string_view digits = TakeUntil(text, ".");
    const auto value = TakeDecimal(digits);
    if (!value || *value > UINT8_MAX || !digits.empty()) return std::nullopt;
    octet = static_cast<uint8_t>(*value);
  }
  return text.empty() ? std::optional(address) : std::nullopt;
}

std::string Ipv4Text(const efi::Ipv4Address& address) {
  std::string text;
  for (const uint8_t octet : address) text += (text.empty() ? "" : ".") + std::to_string(octet);
  return text;
}

}  // namespace netupdate
