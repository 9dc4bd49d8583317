// Files that the launcher has given to the virtual machine, read through QEMU's firmware configuration device.
#pragma once

#include <string_view>

#include "uefi/bytes.h"

namespace board {

Result<Buffer> ReadLaunchFile(std::string_view name);

}  // namespace board
