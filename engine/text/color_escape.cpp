#include "engine/text/color_escape.h"

#include <algorithm>

namespace engine {
namespace {

constexpr std::u16string_view kIntroducer = u"\x1B[";
constexpr size_t kMaxFieldCharacters = 8;
constexpr size_t kMaxFields = 3;

constexpr uint8_t kAnsiForegroundBase = 30;
constexpr uint8_t kAnsiBackgroundBase = 40;
constexpr int kBrightShift = 3;
constexpr int kBackgroundShift = 4;

// The console counts its colours blue first, ANSI red first. An unknown code is black.
uint8_t ConsoleColor(uint8_t code, uint8_t base) {
  constexpr uint8_t kByAnsiColor[] = {0, 4, 2, 6, 1, 5, 3, 7};
  const size_t color = code - base;
  return color < std::size(kByAnsiColor) ? kByAnsiColor[color] : 0;
}

}  // namespace

CellAttribute ColorEscape::ApplyTo(CellAttribute attribute) const {
  unsigned result = attribute;
  if (background) result = (result & 0x0F) | ConsoleColor(*background, kAnsiBackgroundBase) << kBackgroundShift;
  if (foreground) result = (result & 0xF0) | ConsoleColor(*foreground, kAnsiForegroundBase);
  if (bright) result = (result & ~(1u << kBrightShift)) + (*bright << kBrightShift);
  return static_cast<CellAttribute>(result);
}

std::optional<ColorEscape> ParseColourEscape(std::u16string_view text) {
  if (!text.starts_with(kIntroducer)) return std::nullopt;
  const size_t end = text.substr(kIntroducer.size(), kMaxFieldCharacters + 1).find(u'm');
  if (end == text.npos) return std::nullopt;

  std::optional<uint8_t> fields[kMaxFields];
  size_t last = 0;
  for (const char16_t character : text.substr(kIntroducer.size(), end)) {
    if (character >= u'0' && character <= u'9') {
      fields[last] = static_cast<uint8_t>(fields[last].value_or(0) * 10 + (character - u'0'));
    } else if (character != u';' || ++last == kMaxFields) {
      return std::nullopt;
    }
  }
  return ColorEscape{.length = kIntroducer.size() + end + 1,
                     .bright = last > 0 ? fields[0] : std::nullopt,
                     .foreground = last > 1 ? fields[1] : std::nullopt,
                     .background = fields[last]};
}

}  // namespace engine
