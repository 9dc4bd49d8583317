// The archive that the update server sends. Whatever member comes out must have a name that stays in the drive's root
// and fits the update client's file-name table.
#include "netupdate/zip.h"

#include "tests/fuzz/shared_firmware.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::UseSharedFirmware();
  const Result<netupdate::ZipMember> member = netupdate::UnzipFirstMember({data, size}, netupdate::kLargestUpdateFile);
  if (member && (member->name.empty() || member->name.size() > netupdate::kLongestMemberName ||
                 member->name.find_first_of(u"/\\:") != std::u16string::npos)) {
    __builtin_trap();
  }
  return 0;
}
