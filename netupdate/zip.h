// The first member of a ZIP archive, found through its local header. The rest of the archive is not looked at.
#pragma once

#include <string>

#include "uefi/services.h"

namespace netupdate {

inline constexpr size_t kLongestMemberName = 127;
// The most that the update client takes, as a download and as the member unzipped from it.
inline constexpr uint64_t kLargestUpdateFile = 64 << 20;

struct ZipMember {
  std::u16string name;  // Without any folder.
  PoolBuffer contents;
};

// InvalidParameter for a header that does not fit the archive or names no file, BadBufferSize for a member above the
// limit, CrcError for damaged data.
Result<ZipMember> UnzipFirstMember(ByteSpan archive, uint64_t sizeLimit);

}  // namespace netupdate
