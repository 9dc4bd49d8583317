// The entries of a boot menu. Each boot option is one entry, but a legacy option is one for each of its devices.
#pragma once

#include <optional>
#include <string>

#include "engine/boot/boot_options.h"

namespace engine {

// How entries are numbered. A menu must boot in the order in which it listed.
enum class EntryOrder { Table, BootOrder };

// Whether an entry counts as disabled by its option's attribute, or by the unsaved order lists.
enum class DisabledBy { Attribute, WorkingOrder };

struct BootEntry {
  BootOptionRecord* option = nullptr;
  size_t device = 0;  // The position among a legacy option's devices.
};

std::optional<BootEntry> FindBootEntry(size_t index, EntryOrder order);

// Hidden options count too.
uint16_t CountBootEntries();

// Nothing for a hidden option, or beyond the last entry.
std::optional<std::u16string> GetBootEntryName(size_t index, EntryOrder order);

bool IsBootEntryDisabled(size_t index, EntryOrder order, DisabledBy rule = DisabledBy::Attribute);

}  // namespace engine
