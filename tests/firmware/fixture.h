// The base of every test that needs a firmware, and readable failure messages for the firmware's types.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/firmware/firmware.h"
#include "uefi/log.h"
#include "uefi/module_state.h"

inline void PrintTo(Status status, std::ostream* out) { *out << LogArgument(status).text; }
inline void PrintTo(const Guid& guid, std::ostream* out) { *out << LogArgument(guid).text; }

class FirmwareTest : public testing::Test {
 protected:
  // Module state may point into the members of a derived fixture, so it goes before they do.
  void TearDown() override { DropModuleStates(); }

  fake::Firmware firmware;
};
