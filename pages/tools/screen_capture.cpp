#include "pages/tools/screen_capture.h"

#include "engine/base/format.h"
#include "engine/strings/hii_strings.h"
#include "pages/dialogs/dialog_frame.h"
#include "pages/dialogs/message_box.h"
#include "pages/run_state.h"
#include "pages/screen_stack.h"
#include "pages/tools/volumes.h"
#include "uefi/log.h"
#include "uefi/scope.h"
#include "uefi/services.h"
#include "ui/redraw_manager.h"

namespace pages {
namespace {

struct ScreenCapture {
  bool busy = false;
};

struct BmpHeader {
  char signature[2] = {'B', 'M'};
  uint32_t fileSize = 0;
  uint32_t reserved = 0;
  uint32_t pixelOffset = 54;
  uint32_t informationSize = 40;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t planes = 1;
  uint16_t bitsPerPixel = 32;
  uint32_t compression = 0;
  uint32_t pixelBytes = 0;
  uint32_t resolutionAndPalette[4] = {};
} __attribute__((packed));
static_assert(sizeof(BmpHeader) == 54);

Result<Buffer> EncodeScreenBmp(const ui::Image& screen) {
  const ui::Size size = screen.GetSize();
  const size_t rowBytes = size.width * sizeof(uint32_t);
  const auto pixelBytes = static_cast<uint32_t>(rowBytes * size.height);
  Buffer file = TRY(Buffer::Allocate(sizeof(BmpHeader) + pixelBytes));
  const BmpHeader header{.fileSize = static_cast<uint32_t>(file.size()),
                         .width = size.width,
                         .height = size.height,
                         .pixelBytes = pixelBytes};
  size_t offset = CopyBytes(file, BytesOf(header));
  for (int row = size.height - 1; row >= 0; --row) {
    offset += CopyBytes(file.span().subspan(offset), ByteSpanAt(screen.Pixels() + row * size.width, rowBytes));
  }
  return file;
}

// The list counts the USB drives only, whereas a path has the number of the volume.
std::vector<std::u16string> UsbDisplayNames(std::span<const Volume> volumes) {
  std::vector<std::u16string> names;
  for (const Volume& volume : volumes) {
    names.push_back(engine::FormatWideString(u"fs%d:\\", names.size()));
    if (volume.megabytes) names.back() += engine::FormatWideString(u" [USB %d MB]", *volume.megabytes);
  }
  return names;
}

std::optional<Volume> ChooseCaptureTarget() {
  const ScopedValue busy(RunState<ScreenCapture>().busy, true);
  const std::vector<Volume> volumes = FindUsbFileSystems();
  if (volumes.empty()) {
    RunMessageBox({Str::CaptureFailed, Str::CaptureNoDrive});
    return std::nullopt;
  }
  std::optional<Volume> chosen;
  const PageTree popup = BuildListDialog({.title = Str::CaptureSelectDrive, .lines = UsbDisplayNames(volumes)});
  (*popup)[ListDialog::Row::List].record.onActivate = [&](const ui::WidgetEvent& event) {
    chosen = volumes[event.Number()];
    ClosePopup(*popup);
  };
  Log("capture popup shown: {} drives", volumes.size());
  RunModalPopup(*popup);
  return chosen;
}

std::u16string CaptureFileName() {
  const efi::Time now = CurrentTime().ValueOr({});
  return engine::FormatWideString(u"%02d%02d%02d%02d%02d%02d.BMP", now.year % 100, now.month, now.day, now.hour,
                                  now.minute, now.second);
}

MessageBoxTexts SaveCapture(const Folder& root, const Result<Buffer>& picture) {
  const std::u16string name = CaptureFileName();
  const WriteOutcome outcome = picture ? root.ReplaceFile(name, *picture) : WriteOutcome::CannotWrite;
  if (outcome == WriteOutcome::CannotCreate) return {Str::CaptureFailed, Str::DriveFormatUnsupported};
  if (outcome == WriteOutcome::CannotWrite) return {Str::CaptureFailed, Str::DriveFull};
  return {Str::CaptureSucceeded, engine::GetHiiString(Str::CaptureSavedIn) + u" " + root.Path() + name};
}

}  // namespace

void CaptureScreenHotKey() {
  if (RunState<ScreenCapture>().busy) return;
  const Result<Buffer> picture = EncodeScreenBmp(*ui::GetRedrawManager().GetScreenBitmap());
  const std::optional<Volume> target = ChooseCaptureTarget();
  if (!target) return;
  PaintNow();
  RunMessageBox(SaveCapture(Folder(*target), picture));
}

}  // namespace pages
