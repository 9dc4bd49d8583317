// The update index: a text that lists the server's firmware images for this board, each as three tagged lines.
//
//   <version>      4012
//   <release-date> 21/05/2018
//   <path>         \updates\images\4012.ZIP
#pragma once

#include <string>
#include <vector>

#include "uefi/bytes.h"

namespace netupdate {

struct IndexEntry {
  uint64_t version = 0;
  uint8_t yearsSince2000 = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  std::string romPath;  // The folder, with the separators of the index and none at its end.
  std::string name;
};

struct UpdateIndex {
  // The entry with the highest version, or null when there is none.
  const IndexEntry* Newest() const;

  std::vector<IndexEntry> entries;
};

inline constexpr size_t kMostIndexEntries = 20;

// Reads the first kMostIndexEntries complete entries and skips all else.
UpdateIndex AnalyzeIdx(ByteSpan text);

}  // namespace netupdate
