// The update server's index of firmware images.
#include "netupdate/update_index.h"

#include "tests/fuzz/shared_firmware.h"

// Parses the input as an index, traps if it holds more than kMostIndexEntries entries, and asks
// for the newest even of none.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::UseSharedFirmware();
  const netupdate::UpdateIndex index = netupdate::AnalyzeIdx({data, size});
  if (index.entries.size() > netupdate::kMostIndexEntries) __builtin_trap();
  (void)index.Newest();
  return 0;
}
