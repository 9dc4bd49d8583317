#include "engine/base/wide_string.h"

#include "uefi/bytes.h"

namespace engine {

std::u16string StripColorEscapes(std::u16string_view text) {
  std::u16string plain;
  while (!text.empty()) {
    if (text.starts_with(u"\x1b[") || text.starts_with(u"\\x1b[")) {
      const size_t end = text.find(u'm');
      if (end == text.npos) break;
      text.remove_prefix(end + 1);
    } else {
      plain += text.front();
      text.remove_prefix(1);
    }
  }
  return plain;
}

void WipeAndFreeWideString(std::u16string& secret) {
  secret.resize(secret.capacity());
  Wipe({reinterpret_cast<uint8_t*>(secret.data()), secret.size() * sizeof(char16_t)});
  std::u16string().swap(secret);
}

}  // namespace engine
