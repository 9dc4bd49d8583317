// A whole fake firmware, on which the driver's real code runs in the host tests.
#pragma once

#include <functional>

#include "tests/firmware/clock.h"
#include "tests/firmware/display.h"
#include "tests/firmware/handles.h"
#include "tests/firmware/hii.h"
#include "tests/firmware/images.h"
#include "tests/firmware/keyboard.h"
#include "tests/firmware/pool.h"
#include "tests/firmware/registers.h"
#include "tests/firmware/text_console.h"
#include "tests/firmware/variables.h"

namespace fake {

// While one exists the code under test is attached to it; when it ends, all module state is dropped.
class Firmware : public Single<Firmware> {
 public:
  Firmware();
  ~Firmware();

  // Starts over with nothing but the non-volatile variables.
  void PowerCycle();

  // Whether a diagnostic line contains the text.
  bool Logged(std::string_view text) const;
  // Runs once, from inside the next diagnostic line that contains the text.
  void OnLog(std::string text, std::function<void()> action);
  void Record(std::string_view line);

  efi::BootServices bootServices{};
  efi::RuntimeServices runtimeServices{};
  efi::SystemTable system{{}, u"Fake firmware", 0, {}, {}, {}, {}, {}, {}, &runtimeServices, &bootServices, 0, {}};

  // Printed too when the environment has SHOW_LOG.
  std::vector<std::string> log;
  // ResetSystem records, runs onReset, and returns unless onReset leaves.
  std::vector<efi::ResetType> resets;
  std::function<void()> onReset;

  Pool pool{bootServices};
  Clock clock{bootServices, runtimeServices};
  Handles handles{system};
  Images images{system};
  Variables variables{runtimeServices};
  Registers registers;
  HiiDatabase hii;
  ConfigRouting routing;
  Keyboard keyboard{system};
  TextConsole console{system};
  Display display{system.consoleOutHandle};

 private:
  void ResetSystem(efi::ResetType type, Status, size_t, const void*) {
    resets.push_back(type);
    if (onReset) onReset();
  }
  Status CalculateCrc32(const void* data, size_t size, uint32_t* crc32);

  std::vector<std::pair<std::string, std::function<void()>>> logActions_;
};

// The contents of a file of the host, such as a generated resource.
Bytes ReadHostFile(const std::string& path);

}  // namespace fake
