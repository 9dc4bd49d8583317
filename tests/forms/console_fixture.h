// A machine at the text power-on screen, with the driver's strings and the board's built-in tables.
#pragma once

#include <gmock/gmock.h>

#include "engine/text/text_drawing.h"
#include "forms/text/console_boxes.h"
#include "tests/firmware/fixture.h"

namespace forms {

class ConsoleTest : public FirmwareTest {
 protected:
  static constexpr efi::ScanCode kEscape = efi::ScanCode::Escape;

  ConsoleTest();

  // Again after a power cycle.
  static void StartEngine();

  // A new id among the driver's own strings.
  static efi::StringId AddString(std::u16string_view text);

  testing::AssertionResult Shows(std::u16string_view text) const;
  engine::TextPoint PositionOf(std::u16string_view text) const;
  uint8_t ColorsOf(std::u16string_view text) const;

  fake::Keyboard& keys = firmware.keyboard;
};

}  // namespace forms
