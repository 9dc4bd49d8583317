#include "board/screen_keyboard/key_layout.h"

#include <algorithm>
#include <string_view>

namespace board {
namespace {

using efi::ScanCode;

constexpr uint32_t kKeyPitch = 40;
constexpr uint32_t kRowPitch = 30;
constexpr uint32_t kGap = 4;

// Lays keys from left to right. Widths are in halves of a letter's key.
class LayoutBuilder {
 public:
  LayoutBuilder& Add(std::u16string_view label, efi::InputKey stroke, KeyRole role, uint32_t halves) {
    const uint32_t pitch = halves * kKeyPitch / 2;
    layout_.keys.push_back({std::u16string(label), stroke, role, x_, y_, pitch - kGap, kRowPitch - kGap});
    x_ += pitch;
    layout_.width = std::max(layout_.width, x_);
    layout_.height = y_ + kRowPitch;
    return *this;
  }

  LayoutBuilder& Characters(std::u16string_view characters, uint32_t halves = 2) {
    for (const char16_t& c : characters) Add({&c, 1}, {ScanCode::None, c}, KeyRole::Character, halves);
    return *this;
  }

  LayoutBuilder& Control(std::u16string_view label, char16_t character, uint32_t halves) {
    return Add(label, {ScanCode::None, character}, KeyRole::Control, halves);
  }

  LayoutBuilder& Control(std::u16string_view label, ScanCode code, uint32_t halves) {
    return Add(label, {code, 0}, KeyRole::Control, halves);
  }

  LayoutBuilder& NextRow() {
    x_ = kGap;
    y_ += kRowPitch;
    return *this;
  }

  KeyLayout Finish() { return std::move(layout_); }

 private:
  KeyLayout layout_;
  uint32_t x_ = kGap;
  uint32_t y_ = kGap;
};

}  // namespace

const ScreenKey* KeyLayout::FindKeyAt(uint32_t x, uint32_t y) const {
  const auto key = std::find_if(keys.begin(), keys.end(),
                                [&](const ScreenKey& key) { return x - key.x < key.width && y - key.y < key.height; });
  return key == keys.end() ? nullptr : &*key;
}

KeyLayout MakeNumericLayout() {
  LayoutBuilder keys;
  keys.Characters(u"789").Control(u"Back", efi::kCharBackspace, 3).NextRow();
  keys.Characters(u"456").Control(u"Esc", ScanCode::Escape, 3).NextRow();
  keys.Characters(u"123").Add(u"Hide", {}, KeyRole::Hide, 3).NextRow();
  keys.Characters(u"-0+").Control(u"Enter", efi::kCharCarriageReturn, 3);
  return keys.Finish();
}

KeyLayout MakeFullLayout(bool shifted) {
  LayoutBuilder keys;
  keys.Characters(shifted ? u"~!@#$%^&*()_+" : u"`1234567890-=").Control(u"Back", efi::kCharBackspace, 3).NextRow();
  keys.Control(u"Tab", efi::kCharTab, 3).Characters(shifted ? u"QWERTYUIOP{}|" : u"qwertyuiop[]\\").NextRow();
  keys.Control(u"Esc", ScanCode::Escape, 3).Characters(shifted ? u"ASDFGHJKL:\"" : u"asdfghjkl;'");
  keys.Control(u"Enter", efi::kCharCarriageReturn, 4).NextRow();
  keys.Add(u"Shift", {}, KeyRole::Shift, 4).Characters(shifted ? u"ZXCVBNM<>?" : u"zxcvbnm,./");
  keys.Control(u"↑", ScanCode::Up, 2).Add(u"Hide", {}, KeyRole::Hide, 3).NextRow();
  keys.Characters(u" ", 22).Control(u"←", ScanCode::Left, 2).Control(u"↓", ScanCode::Down, 2);
  keys.Control(u"→", ScanCode::Right, 3);
  return keys.Finish();
}

}  // namespace board
