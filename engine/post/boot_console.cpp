#include "engine/post/boot_console.h"

#include <algorithm>

#include "engine/base/engine_state.h"
#include "engine/boot/boot_flow.h"
#include "engine/graphics/drawing.h"
#include "engine/graphics/screen.h"
#include "engine/post/post_screen.h"
#include "engine/post/progress_box.h"
#include "engine/text/post_messages.h"
#include "engine/text/text_boxes.h"
#include "uefi/protocol.h"
#include "uefi/protocols/hii_font.h"

namespace engine {
namespace {

Status RequireConsole() { return SystemTable().conOut ? Status::Success : Status::NotReady; }

Status EFIAPI RunBootFlow() { return RunPostSetupAndBoot(); }

Status WriteToMessageArea(const char16_t* text, PostTextMode mode) {
  if (!Engine().textPostServicesEnabled) return Status::Unsupported;
  TRY(RequireConsole());
  if (!text) return Status::InvalidParameter;
  WritePostText(text, mode);
  return Status::Success;
}

Status EFIAPI DisplayPostMessage(const char16_t* text) { return WriteToMessageArea(text, PostTextMode::Message); }

Status EFIAPI DisplayPostTextAtCursor(const char16_t* text, size_t mode) {
  if (mode != efi::BootConsoleServices::kTextAtCursorMode) return Status::Unsupported;
  return WriteToMessageArea(text, PostTextMode::AtCursor);
}

// The size of the text's first row. The font only tells by drawing, into a picture of its own.
Result<PixelSize> MeasurePostText(efi::HiiFont& font, const char16_t* text, const efi::FontDisplayInfo& style) {
  PoolPtr<efi::ImageOutput> picture;
  PoolPtr<efi::FontRowInfo> rows;
  size_t rowCount = 0;
  const Status status =
      font.StringToImage(&font, efi::HiiFont::kWrap, text, &style, Out(picture), 0, 0, Out(rows), &rowCount, nullptr);
  const PoolPtr<efi::BltPixel> pixels(picture ? picture->bitmap : nullptr);
  TRY(status);
  if (rowCount == 0) return Status::Unsupported;
  return PixelSize{static_cast<uint16_t>(rows->lineWidth), static_cast<uint16_t>(rows->lineHeight)};
}

Result<DecodedImage> RenderPostText(const char16_t* text, efi::BltPixel foreground, efi::BltPixel background) {
  auto* font = Locate<efi::HiiFont>();
  if (!font) return Status::Unsupported;
  efi::FontDisplayInfo style{};
  style.foreground = foreground;
  style.background = background;
  style.mask = style.kSystemFont | style.kSystemSize | style.kSystemStyle;

  DecodedImage image = TRY(DecodedImage::Allocate(TRY(MeasurePostText(*font, text, style))));
  efi::ImageOutput canvas{static_cast<uint16_t>(image.width()), static_cast<uint16_t>(image.height()), image.pixels()};
  efi::ImageOutput* target = &canvas;
  TRY(font->StringToImage(font, efi::HiiFont::kWrap, text, &style, &target, 0, 0, nullptr, nullptr, nullptr));
  return image;
}

Status EFIAPI DrawPostTextAt(const char16_t* text, int64_t x, int64_t y, efi::Placement placement,
                             efi::BltPixel foreground, efi::BltPixel background) {
  TRY(RequireConsole());
  if (!SelectGraphicsOutput() || !Engine().graphicalPostActive) return Status::Unsupported;
  if (!text) return Status::InvalidParameter;
  if (*text != 0) DrawImagePlaced(TRY(RenderPostText(text, foreground, background)), {placement, x, y});
  return Status::Success;
}

Status EFIAPI ShowMessageBox(const char16_t* title, const char16_t* message, efi::BoxType type, uint8_t* answer) {
  TRY(RequireConsole());
  if (auto* platform = ConnectBootConsoleOverride()) return platform->ShowMessageBox(title, message, type, answer);
  return Boxes().ShowMessageBoxByTokens(title, message, type, answer);
}

Status EFIAPI SwitchToTextPostScreen() {
  EngineStatus& engine = Engine();
  if (!engine.textPostServicesEnabled || !engine.graphicalPostActive || !SelectGraphicsOutput()) {
    return Status::Unsupported;
  }
  engine.graphicalPostActive = 0;
  ClearLogoScreen();
  MarkTextScreenDirty();
  FlushTextScreen();
  ShowTextPostScreen();
  return Status::Success;
}

Status EFIAPI SetPostCursorPosition(size_t column, size_t row) {
  const TextSize screen = TextScreenSize();
  if (column >= static_cast<size_t>(screen.columns) || row >= static_cast<size_t>(screen.rows))
    return Status::Unsupported;
  PostMessages().cursor = {.column = static_cast<int>(column), .row = static_cast<int>(row)};
  return Status::Success;
}

Status EFIAPI GetPostCursorPosition(size_t* column, size_t* row) {
  if (!column || !row) return Status::InvalidParameter;
  *column = std::min(PostMessages().cursor.column, TextScreenSize().columns - 1);
  *row = std::min(PostMessages().cursor.row, TextScreenSize().rows - 1);
  return Status::Success;
}

Status EFIAPI InitProgressBox(size_t x, size_t y, size_t width, size_t height, size_t steps) {
  if (auto* platform = ConnectBootConsoleOverride()) return platform->InitProgressBox(x, y, width, height, steps);
  return StartProgressBox(x, y, width, height, steps);
}

Status EFIAPI UpdateProgressBox() {
  if (auto* platform = ConnectBootConsoleOverride()) return platform->UpdateProgressBox();
  return AdvanceProgressBox();
}

uint32_t EFIAPI GetEngineState(uint64_t first, uint64_t second, uint64_t third, uint64_t fourth) {
  if (Engine().flags.overrideAnswersState == 1) {
    if (auto* platform = Locate<efi::BootConsoleOverride>())
      return platform->GetEngineState(first, second, third, fourth);
  }
  return static_cast<uint32_t>(Engine().state);
}

Status EFIAPI DisplayTextBox(const char16_t* title, const char16_t* message, size_t seconds, efi::Event* timer) {
  TRY(RequireConsole());
  if (auto* platform = ConnectBootConsoleOverride()) return platform->DisplayTextBox(title, message, seconds, timer);
  return Boxes().ShowTimedTextBox(title, message, seconds, timer);
}

Status EFIAPI SetPostTextAttribute(uint8_t attribute) {
  PostMessages().attribute = attribute;
  return Status::Success;
}

Status EFIAPI ShowPostMenu(efi::HiiHandle strings, efi::StringId title, efi::StringId help, efi::PostMenuItem* items,
                           uint16_t count, uint16_t* selection) {
  TRY(RequireConsole());
  if (Engine().state < EngineState::BootSelectionReady) return Status::NotReady;
  if (auto* platform = ConnectBootConsoleOverride()) {
    return platform->ShowPostMenu(strings, title, help, items, count, selection);
  }
  return Boxes().RunPostMenu(strings, title, help, items, count, selection);
}

Status EFIAPI ShowMessageBoxEx(const char16_t* title, const char16_t* message, const char16_t* legend, uint32_t flags,
                               efi::BoxType type, const efi::StringId* buttons, size_t buttonCount,
                               const efi::HotKey* hotKeys, size_t hotKeyCount, uint8_t* answer, efi::HotKey* pressed) {
  TRY(RequireConsole());
  if (auto* platform = ConnectBootConsoleOverride()) {
    return platform->ShowMessageBoxEx(title, message, legend, flags, type, buttons, buttonCount, hotKeys, hotKeyCount,
                                      answer, pressed);
  }
  const ExtendedMessageBox box{title, message, legend, flags, type, buttons, buttonCount, hotKeys, hotKeyCount};
  return Boxes().RunExtendedMessageBox(box, answer, pressed);
}

Status EFIAPI ShowInfoBox(efi::InfoBoxAction action, const char16_t* title, const char16_t* message,
                          const char16_t* legend, size_t percent, void** box, efi::HotKey* pressed) {
  TRY(RequireConsole());
  if (auto* platform = ConnectBootConsoleOverride()) {
    return platform->ShowInfoBox(action, title, message, legend, percent, box, pressed);
  }
  return Boxes().RunInfoBox(action, title, message, legend, percent, box, pressed);
}

Status EFIAPI GetPostTextAttribute(uint8_t* attribute) {
  if (!attribute) return Status::InvalidParameter;
  *attribute = PostMessages().attribute;
  return Status::Success;
}

Status EFIAPI ShowSelectionMenu(efi::HiiHandle strings, efi::StringId title, efi::InputFieldItem* fields,
                                uint16_t count, efi::InputValidator validator) {
  TRY(RequireConsole());
  if (auto* platform = ConnectBootConsoleOverride()) {
    return platform->ShowSelectionMenu(strings, title, fields, count, validator);
  }
  return Boxes().RunInputDialog(strings, title, fields, count, validator);
}

template <typename... Arguments>
Status EFIAPI DoNothing(Arguments...) {
  return Status::Success;
}

constexpr efi::BootConsoleServices kTextServices = {
    .RunPostSetupAndBoot = RunBootFlow,
    .DisplayPostMessage = DisplayPostMessage,
    .DisplayPostTextAtCursor = DisplayPostTextAtCursor,
    .DrawPostTextAt = DrawPostTextAt,
    .ShowMessageBox = ShowMessageBox,
    .SwitchToTextPostScreen = SwitchToTextPostScreen,
    .SetPostCursorPosition = SetPostCursorPosition,
    .GetPostCursorPosition = GetPostCursorPosition,
    .InitProgressBox = InitProgressBox,
    .UpdateProgressBox = UpdateProgressBox,
    .GetEngineState = GetEngineState,
    .DisplayTextBox = DisplayTextBox,
    .SetPostTextAttribute = SetPostTextAttribute,
    .ShowPostMenu = ShowPostMenu,
    .ShowMessageBoxEx = ShowMessageBoxEx,
    .ShowInfoBox = ShowInfoBox,
    .GetPostTextAttribute = GetPostTextAttribute,
    .ShowSelectionMenu = ShowSelectionMenu,
};

struct InstalledServices {
  efi::BootConsoleServices services = kTextServices;
};

}  // namespace

efi::BootConsoleServices& BootConsole() { return ModuleState<InstalledServices>().services; }

BootConsoleRedirection::BootConsoleRedirection(efi::MessageBoxService messageBox, efi::PostMenuService menu,
                                               efi::InfoBoxService infoBox) {
  efi::BootConsoleServices& services = BootConsole();
  services.ShowMessageBox = messageBox;
  services.InitProgressBox = DoNothing;
  services.UpdateProgressBox = DoNothing;
  services.ShowPostMenu = menu;
  services.ShowInfoBox = infoBox;
}

BootConsoleRedirection::~BootConsoleRedirection() { BootConsole() = kTextServices; }

}  // namespace engine
