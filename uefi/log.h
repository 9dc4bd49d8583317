// Diagnostic lines: Log("option started: {}", description). They go to the platform's debug output, where the
// end-to-end tests wait for them. Never log a secret.
#pragma once

#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>

#include "uefi/guid.h"
#include "uefi/status.h"

// Supplied by what the code runs on: the image's runtime, or the tests' fake firmware. The text ends in a newline.
void WriteDiagnostic(std::string_view line);

// Prints a number as upper-case hexadecimal digits.
struct LogHex {
  uint64_t value;
  int digits = 1;
};

struct LogArgument {
  LogArgument(const char* value) : text(value) {}
  LogArgument(std::string_view value) : text(value) {}
  LogArgument(const std::string& value) : text(value) {}
  LogArgument(const char16_t* value) : LogArgument(std::u16string_view(value)) {}
  LogArgument(const std::u16string& value) : LogArgument(std::u16string_view(value)) {}
  LogArgument(std::u16string_view value);
  LogArgument(const Guid& value);
  LogArgument(Status value);
  LogArgument(LogHex value);

  template <std::integral T>
  LogArgument(T value) : text(std::to_string(value)) {}

  template <typename T>
  requires std::is_enum_v<T> LogArgument(T value) : LogArgument(static_cast<std::underlying_type_t<T>>(value)) {}

  std::string text;
};

void LogLine(std::string_view format, std::initializer_list<LogArgument> arguments);

template <typename... Arguments>
void Log(std::string_view format, const Arguments&... arguments) {
  LogLine(format, {LogArgument(arguments)...});
}
