// The first file of a ZIP archive, found through the local headers. Folders before it are passed over; the rest of the
// archive is not looked at.
#pragma once

#include <string>

#include "uefi/services.h"

namespace netupdate {

// The member's name must fit the update client's file-name table beside its leading backslash and its terminator.
inline constexpr size_t kLongestMemberName = 14;
inline constexpr std::u16string_view kImageExtension = u".CAP";
// The most that the update client takes, as a download and as the member unzipped from it.
inline constexpr uint64_t kLargestUpdateFile = 64 << 20;

struct ZipMember {
  std::u16string name;  // Without any folder.
  PoolBuffer contents;
};

// Over plain HTTP nothing but a firmware image is written to the user's drives: a script, a profile or a loader that a
// man in the middle named would be run or trusted later.
bool IsFirmwareImageName(std::u16string_view name);

// InvalidParameter for a header that does not fit the archive, for no file, and for a name that does not fit;
// BadBufferSize for a member above the limit, CrcError for damaged data.
Result<ZipMember> UnzipFirstMember(ByteSpan archive, uint64_t sizeLimit);

}  // namespace netupdate
