#include "engine/post/logo.h"

#include "engine/graphics/boot_logo_table.h"
#include "engine/graphics/drawing.h"
#include "engine/graphics/screen.h"
#include "engine/post/boot_console.h"
#include "engine/post/post_screen.h"
#include "uefi/firmware_volume.h"
#include "uefi/platform/setup_variable.h"
#include "uefi/protocol.h"
#include "uefi/scope.h"

namespace engine {
namespace {

constexpr Guid kLogoFile = "7BB28B99-61BB-11D5-9A5D-0090273FC14D"_guid;
constexpr Guid kPromptPictureFile = "88EAB212-C64F-4DE0-B83C-0DBE614EEACC"_guid;

constexpr char16_t kPromptText[] = u"Please press DEL or F2 to enter UEFI BIOS setting";
constexpr int kPromptBottomMargin = 60;
constexpr efi::BltPixel kPromptColor{0x98, 0x98, 0x98, 0};

constexpr PixelSize kHighResolution{3840, 2160};

bool IsHighResolution() {
  const PixelSize screen = GetGraphicsResolution();
  return screen.width >= kHighResolution.width || screen.height >= kHighResolution.height;
}

uint8_t PromptSetting() { return ReadStored<efi::SetupVariable>().ValueOr({}).showSetupPrompt; }

Status DrawLogo(ByteSpan file) {
  const bool native = Logo().nativeMode = StoredPostDisplay() == PostDisplay::NativeLogo;
  if (native) SetModeFromEdidPreferredTiming();
  return DrawImageAt(file, {native ? efi::Placement::CenterTop : efi::Placement::Center}, FitScreen::Yes).status();
}

// Only the first picture of the screen may change its mode.
bool DrawBadges(efi::OemBadging& provider, FitScreen& fit) {
  bool allDrawn = true;
  for (uint32_t instance = 0;;) {
    uint32_t format = 0;
    PoolPtr<uint8_t> file;
    size_t size = 0, x = 0, y = 0;
    efi::Placement placement{};
    if (Failed(provider.GetImage(&provider, &instance, &format, Out(file), &size, &placement, &x, &y))) return allDrawn;
    const ImagePosition position{placement, static_cast<int64_t>(x), static_cast<int64_t>(y)};
    if (!DrawImageAt({file.get(), size}, position, std::exchange(fit, FitScreen::No))) allDrawn = false;
  }
}

// False when a picture could not be drawn.
bool DrawLogoAndBadges() {
  const ScopedValue drawing(Logo().drawing, true);
  Logo().area.reset();
  const Result<Buffer> logo = ReadFirmwareVolumeRawSection(kLogoFile);
  bool allDrawn = !logo || Succeeded(DrawLogo(*logo));
  FitScreen fit = logo ? FitScreen::No : FitScreen::Yes;
  for (efi::OemBadging* provider : LocateAll<efi::OemBadging>()) allDrawn &= DrawBadges(*provider, fit);
  return allDrawn;
}

}  // namespace

void ShowPostLogoHook() {
  LogoState& logo = Logo();
  if (DrawLogoAndBadges()) {
    if (logo.nativeMode && logo.area) PublishBootLogoTable(*logo.area);
    if (!IsHighResolution() && PromptSetting() == 1) {
      BootConsole().DrawPostTextAt(kPromptText, 0, kPromptBottomMargin, efi::Placement::CenterBottom, kPromptColor, {});
    }
  }
  logo.resolution = GetGraphicsResolution();
}

void ShowHighResolutionPromptImage() {
  if (!IsHighResolution() || PromptSetting() == 0) return;
  if (const Result<Buffer> picture = ReadFirmwareVolumeRawSection(kPromptPictureFile)) {
    Logo().nativeMode = false;
    // The prompt picture belongs to the logo's area, which a change of mode leaves on the screen.
    const ScopedValue drawing(Logo().drawing, true);
    (void)DrawImageAt(*picture, {efi::Placement::CenterBottom}, FitScreen::Yes);
  }
}

}  // namespace engine
