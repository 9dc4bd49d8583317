// JPEG files: the markers that a caller checks first, and the decoder behind them.
#include "engine/graphics/jpeg.h"

#include "tests/fuzz/shared_firmware.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::UseSharedFirmware();
  const ByteSpan file(data, size);
  (void)engine::IsJpegFile(file);
  (void)engine::ParseJpegMarkers(file);
  (void)engine::DecodeJpegImage(file);
  return 0;
}
