// Lends the screen and the pointer to a program that is started from within setup.
#pragma once

#include <cstdint>

namespace pages {

// It starts with an empty screen. When it ends, the graphics mode is set back and the whole interface is painted again.
class [[nodiscard]] ScreenLoan {
 public:
  ScreenLoan();
  ScreenLoan(const ScreenLoan&) = delete;
  ~ScreenLoan();

 private:
  uint32_t mode_;
};

}  // namespace pages
