# What this firmware calls itself.
set(BOARD_MODEL "TARSEL X100M-PRO EDGE" CACHE STRING "The motherboard's model name")
set(FIRMWARE_VERSION 4011 CACHE STRING "The firmware's version, in four digits")
set(FIRMWARE_DATE 04/19/2018 CACHE STRING "The firmware's release date, as month/day/year")

file(CONFIGURE OUTPUT ${GENERATED}/uefi/platform/identity.h CONTENT [[
// Generated from cmake/identity.cmake.
#pragma once

#include <string_view>

inline constexpr std::string_view kBoardModel = "@BOARD_MODEL@";
inline constexpr std::string_view kFirmwareVersion = "@FIRMWARE_VERSION@";
inline constexpr std::string_view kFirmwareDate = "@FIRMWARE_DATE@";
]] @ONLY)

file(CONFIGURE OUTPUT ${GENERATED}/identity.txt CONTENT "${BOARD_MODEL}\n${FIRMWARE_VERSION}\n${FIRMWARE_DATE}\n")
add_firmware_file(identity GUID 3B9D61C4-7E20-4A85-B1F3-D06C8A5E9247 SECTIONS raw=${GENERATED}/identity.txt
  DEPENDS ${GENERATED}/identity.txt)
