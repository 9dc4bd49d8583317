// A typed password. Unlike a string it never moves in memory, so that wiping it leaves no copy behind.
#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

#include "uefi/bytes.h"

namespace engine {

class SecretText {
 public:
  // Text beyond the capacity is dropped.
  explicit SecretText(size_t capacity, std::u16string_view text = {}) : characters_(capacity + 1) {
    text.copy(characters_.data(), capacity);
  }
  SecretText(SecretText&&) = default;
  SecretText& operator=(SecretText&&) = delete;
  ~SecretText() { Wipe({reinterpret_cast<uint8_t*>(characters_.data()), characters_.size() * sizeof(char16_t)}); }

  size_t capacity() const { return characters_.size() - 1; }
  char16_t* data() { return characters_.data(); }
  const char16_t* c_str() const { return characters_.data(); }
  std::u16string_view view() const { return c_str(); }
  bool full() const { return view().size() == capacity(); }

  // The whole capacity, with the zeros behind the text.
  std::span<char16_t> field() { return {data(), capacity()}; }
  ByteSpan bytes() const { return ByteSpanAt(c_str(), capacity() * sizeof(char16_t)); }

  void Append(char16_t character) {
    if (!full()) characters_[view().size()] = character;
  }
  void RemoveLast() {
    if (!view().empty()) characters_[view().size() - 1] = 0;
  }
  void Clear() { std::fill(characters_.begin(), characters_.end(), 0); }

 private:
  std::vector<char16_t> characters_;
};

}  // namespace engine
