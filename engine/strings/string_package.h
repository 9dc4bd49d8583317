// The strings of a package list, read from one export of it. The database finds each string that it is asked for by
// walking its package from the start, so a page of a thousand rows is far quicker to fill from a table of them all.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uefi/bytes.h"
#include "uefi/protocols/hii.h"

namespace engine {

// Where each string lies in an exported package list, which the table keeps. Texts are made only when asked for.
class StringTable {
 public:
  StringTable() = default;
  StringTable(Buffer list, std::vector<uint32_t> offsets) : list_(std::move(list)), offsets_(std::move(offsets)) {}
  // Over a list that outlives the table.
  StringTable(ByteSpan list, std::vector<uint32_t> offsets) : borrowed_(list), offsets_(std::move(offsets)) {}

  std::optional<std::u16string> Find(efi::StringId id) const;
  // A text that the table gives in place of the list's.
  void Put(efi::StringId id, std::u16string text) { put_[id] = std::move(text); }

 private:
  ByteSpan Bytes() const { return borrowed_.empty() ? list_.span() : borrowed_; }

  Buffer list_;
  ByteSpan borrowed_;
  std::vector<uint32_t> offsets_;  // By id. Zero where the table has no string.
  std::map<efi::StringId, std::u16string> put_;
};

// The package list of `handle`, as the database exports it.
Result<Buffer> ExportPackageList(efi::HiiHandle handle);

// The strings of `list` in `language`. Strings that the package keeps compressed are left out, and so is everything
// from a block that cannot be read: their readers ask the database for those.
StringTable ReadPackageStrings(Buffer list, std::string_view language);
StringTable ReadPackageStringsInPlace(ByteSpan list, std::string_view language);

}  // namespace engine
