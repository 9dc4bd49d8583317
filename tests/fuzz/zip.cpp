// The archive that the update server sends. Whatever member comes out must have a name that stays in the drive's root.
#include "netupdate/zip.h"

#include "tests/fuzz/shared_firmware.h"

namespace {

// As much as the update client accepts.
constexpr uint64_t kLargestMember = 64 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::UseSharedFirmware();
  const Result<netupdate::ZipMember> member = netupdate::UnzipFirstMember({data, size}, kLargestMember);
  if (member && (member->name.empty() || member->name.find_first_of(u"/\\:") != std::u16string::npos)) {
    __builtin_trap();
  }
  return 0;
}
