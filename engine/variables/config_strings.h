// HII configuration strings: the text in which a driver is asked for the values of its varstores, and given new ones.
#pragma once

#include <string>
#include <string_view>

#include "engine/variables/variable_index.h"
#include "uefi/device_path.h"

namespace engine {

// "GUID=...&NAME=...&PATH=...", with the device path of the driver whose formset owns the variable.
Result<std::u16string> BuildConfigHeaderForVariable(const forms::VariableRecord& variable);
// The two halves of it: the device path that the header names, and the header for that path.
Result<DevicePath> ConfigPathOfVariable(const forms::VariableRecord& variable);
std::u16string BuildConfigHeader(const forms::VariableRecord& variable, const DevicePath& path);

void AppendOffsetWidth(std::u16string& request, size_t offset, size_t width);

// Always `width` bytes. An answer with another block than the one asked for, or more bytes, is BufferTooSmall. A
// name/value variable has no offset.
Result<Buffer> ReadVariableByConfigRouting(VariableIndex index, size_t offset, size_t width);
Status WriteVariableByConfigRouting(VariableIndex index, ByteSpan value);

// Hands a whole configuration to the drivers that it names.
Status RouteConfiguration(const std::u16string& configuration);

// Copies each "OFFSET=...&WIDTH=...&VALUE=..." of the text to its place. A failure may leave earlier ones applied.
Status ApplyConfigBlocks(std::u16string_view text, MutableByteSpan storage);

}  // namespace engine
