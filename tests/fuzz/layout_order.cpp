// FPLayoutOrder, the order of the front page's tiles. It is read for the run of setup, and whatever it holds, a run in
// which the user moved no tile must leave it as it was.
#include "pages/front/front_page.h"
#include "pages/run_state.h"
#include "tests/firmware/firmware.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fake::Firmware firmware;
  const Bytes stored(data, data + size);
  firmware.variables.Put(pages::kFrontPageLayoutOrder, stored);
  if (Failed(pages::SaveFrontPageLayoutOrder()) || firmware.variables.Get(pages::kFrontPageLayoutOrder) != stored) {
    __builtin_trap();
  }
  pages::DropRunStates();
  return 0;
}
