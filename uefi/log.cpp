#include "uefi/log.h"

#include <algorithm>

#include "uefi/text.h"

LogArgument::LogArgument(std::u16string_view value) : text(ToUtf8(value)) {}

LogArgument::LogArgument(LogHex number) {
  for (; number.value != 0 || number.digits > 0; number.value >>= 4, --number.digits) {
    text.insert(text.begin(), "0123456789ABCDEF"[number.value & 0xF]);
  }
}

LogArgument::LogArgument(const Guid& value) {
  const auto hex = [](uint64_t number, int digits) { return LogArgument(LogHex{number, digits}).text; };
  text = hex(value.data1, 8) + '-' + hex(value.data2, 4) + '-' + hex(value.data3, 4);
  for (size_t i = 0; i < sizeof(value.data4); ++i) text += (i == 0 || i == 2 ? "-" : "") + hex(value.data4[i], 2);
}

LogArgument::LogArgument(Status value) {
  const std::string code = std::to_string(static_cast<uint64_t>(value) & ~kStatusErrorBit);
  text = value == Status::Success ? "success" : (Failed(value) ? "error " : "warning ") + code;
}

void LogLine(std::string_view format, std::initializer_list<LogArgument> arguments) {
  constexpr std::string_view kPlaceholder = "{}";
  std::string line;
  for (const LogArgument& argument : arguments) {
    const size_t position = format.find(kPlaceholder);
    if (position == std::string_view::npos) break;
    line.append(format.substr(0, position)).append(argument.text);
    format.remove_prefix(position + kPlaceholder.size());
  }
  line += format;
  // Text from outside must not start a line of its own or drive the terminal.
  const auto isControl = [](unsigned char character) { return character < ' '; };
  std::replace_if(line.begin(), line.end(), isControl, ' ');
  WriteDiagnostic(line + '\n');
}
