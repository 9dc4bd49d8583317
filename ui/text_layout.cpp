#include "ui/text_layout.h"

#include <iterator>

namespace ui {
namespace {

constexpr std::u16string_view kColorIntroducers[] = {u"\x1b[", u"\\x1b["};
constexpr unsigned kFirstColorCode = 30;
constexpr Color kCodeColors[] = {
    0xff000000, 0xffff0037, 0xff178918, 0xfffff100, 0xff5bebe5, 0xfff421cc, 0xff08e0e0, 0xff9e9e9e,
    0xff101010, 0xff1010ff, 0xff10ff10, 0xff10ffff, 0xffff1010, 0xffff10f0, 0xffffff10, 0xffffffff,
};

Color ColorOfCode(unsigned code) {
  const bool known = code >= kFirstColorCode && code < kFirstColorCode + std::size(kCodeColors);
  return kCodeColors[known ? code - kFirstColorCode : 0];
}

// The introducer, numbers between semicolons of which the last counts, and "m".
std::optional<TextToken> ReadColorCode(std::u16string_view text, size_t introducerLength) {
  constexpr unsigned kAnyLargeCode = 1000;
  std::optional<unsigned> code;
  bool inNumber = false;
  for (size_t index = introducerLength; index < text.size(); ++index) {
    const char16_t character = text[index];
    if (character == u'm') {
      return TextToken{.length = index + 1, .color = code ? std::optional(ColorOfCode(*code)) : std::nullopt};
    }
    const bool isDigit = character >= u'0' && character <= u'9';
    if (!isDigit && character != u';') break;
    if (isDigit) code = std::min((inNumber ? *code * 10 : 0) + (character - u'0'), kAnyLargeCode);
    inNumber = isDigit;
  }
  return std::nullopt;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

bool IsBlank(char32_t character) { return character >= 1 && character <= U' '; }

// Chinese and Japanese have no blanks: a line may end before any kana or ideograph, though not before punctuation.
bool StartsWord(char32_t character) {
  return (character >= U'ぁ' && character <= U'ヺ') || (character >= U'一' && character <= U'鿿');
}

int AdvanceOf(const TextToken& token, Font& font) {
  return token.IsDrawn() ? font.GetGlyph(token.character).advance : 0;
}

// The end of the blanks at `index`; a newline is the last of them.
size_t SkipBlanks(std::u16string_view text, size_t index) {
  while (index < text.size()) {
    const TextToken token = ReadTextToken(text, index);
    if (!IsBlank(token.character)) break;
    index += token.length;
    if (token.character == U'\n') break;
  }
  return index;
}

}  // namespace

TextToken ReadTextToken(std::u16string_view text, size_t index) {
  text.remove_prefix(index);
  const char16_t first = text.front();
  for (const std::u16string_view introducer : kColorIntroducers) {
    if (first != introducer.front() || !text.starts_with(introducer)) continue;
    if (const std::optional<TextToken> code = ReadColorCode(text, introducer.size())) return *code;
  }
  if (IsHighSurrogate(first) && text.size() > 1 && IsLowSurrogate(text[1])) {
    return {.length = 2, .character = static_cast<char32_t>(0x10000 + ((first & 0x3FF) << 10 | (text[1] & 0x3FF)))};
  }
  return {.character = first};
}

int MeasureText(std::u16string_view text, Font& font) {
  int width = 0;
  for (size_t index = 0; index < text.size();) {
    const TextToken token = ReadTextToken(text, index);
    width += AdvanceOf(token, font);
    index += token.length;
  }
  return width;
}

size_t FitByCharacters(std::u16string_view text, Font& font, int width) {
  size_t index = 0;
  int used = 0;
  while (index < text.size()) {
    const TextToken token = ReadTextToken(text, index);
    index += token.length;
    used += AdvanceOf(token, font);
    if (token.character == U'\n' || (token.IsDrawn() && used >= width)) break;
  }
  return index;
}

size_t FitByWords(std::u16string_view text, Font& font, int width) {
  size_t wordStart = 0;
  bool afterBlank = false;
  int used = 0;
  for (size_t index = 0; index < text.size();) {
    const TextToken token = ReadTextToken(text, index);
    if (token.character == U'\n') return index + token.length;
    const bool blank = IsBlank(token.character);
    if (!blank && used > 0 && (afterBlank || StartsWord(token.character))) wordStart = index;
    afterBlank = blank;

    const int usedBefore = std::exchange(used, used + AdvanceOf(token, font));
    if (used > width) {
      if (blank) return SkipBlanks(text, index);
      if (wordStart > 0) return wordStart;
      return usedBefore > 0 ? index : index + token.length;
    }
    index += token.length;
  }
  return text.size();
}

std::vector<TextLine> BreakLines(std::u16string_view text, Font& font, int width, Wrap wrap) {
  std::vector<TextLine> lines;
  for (size_t start = 0; width > 0 && start < text.size();) {
    std::u16string_view line = text.substr(start);
    line = line.substr(0, wrap == Wrap::Words ? FitByWords(line, font, width) : FitByCharacters(line, font, width));
    const size_t end = start + line.size();
    while (end < text.size() && line.ends_with(u' ')) line.remove_suffix(1);
    lines.push_back({start, end, MeasureText(line, font)});
    start = end;
  }
  return lines;
}

}  // namespace ui
