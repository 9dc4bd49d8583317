#include "forms/text/message_boxes.h"

#include <algorithm>
#include <span>

#include "engine/post/post_screen.h"
#include "engine/strings/hii_strings.h"
#include "forms/text/text_message_box.h"
#include "uefi/event.h"

namespace forms {
namespace {

// The boxes that stay up after the call that opened them.
struct OpenBoxes {
  std::vector<std::unique_ptr<TextMessageBox>> info;
  std::unique_ptr<TextMessageBox> timed;
  // The timer that is to close `timed`. Its caller holds it too, so it is never closed from here but by its own
  // notification.
  efi::Event timedBoxTimer = nullptr;
};

OpenBoxes& Open() { return ModuleState<OpenBoxes>(); }

constexpr uint64_t kTimerUnitsPerSecond = efi::kTimerUnitsPerMicrosecond * 1'000'000;

std::u16string TextOf(const char16_t* text) { return text ? text : u""; }

uint8_t RunTextMessageBox(TextMessageBox::Content content) {
  const auto pause = engine::PausePostKeyPolling();
  TextMessageBox box(std::move(content));
  for (;;) {
    if (const std::optional<uint8_t> answer = box.HandleKey(WaitForKey())) return *answer;
  }
}

Status Validate(const engine::ExtendedMessageBox& request) {
  if (!SystemTable().conOut) return Status::NotReady;
  const bool custom = ButtonKindOf(request.type) == efi::BoxType::Custom;
  if (!request.title || !request.message) return Status::InvalidParameter;
  if (!request.buttons && (custom || request.buttonCount != 0)) return Status::InvalidParameter;
  if (!request.hotKeys && request.hotKeyCount != 0) return Status::InvalidParameter;
  return custom && request.buttonCount > efi::kMaxCustomButtons ? Status::Unsupported : Status::Success;
}

TextMessageBox::Content ContentOf(const engine::ExtendedMessageBox& request) {
  TextMessageBox::Content content{.title = request.title,
                                  .message = request.message,
                                  .type = request.type,
                                  .color = static_cast<efi::BoxColor>(request.flags & ~efi::kBoxClearsScreen),
                                  .legend = TextOf(request.legend)};
  for (const efi::StringId id : std::span(request.buttons, std::min(request.buttonCount, efi::kMaxCustomButtons))) {
    content.customButtons.push_back(engine::GetHiiString(static_cast<Str>(id)));
  }
  return content;
}

// The pointer comes back from another driver, so it is looked up and not trusted.
TextMessageBox* FindInfoBox(void** handle) {
  for (const std::unique_ptr<TextMessageBox>& box : Open().info) {
    if (handle && box.get() == *handle) return box.get();
  }
  return nullptr;
}

Status OpenInfoBox(TextMessageBox::Content content, void** handle) {
  if (!handle) return Status::InvalidParameter;
  *handle = Open().info.emplace_back(std::make_unique<TextMessageBox>(std::move(content))).get();
  return Status::Success;
}

Status UpdateInfoBox(TextMessageBox* box, const char16_t* message, size_t percent, efi::HotKey* pressed) {
  if (!box) return Status::Unsupported;
  box->SetProgress(percent, message ? std::optional<std::u16string>(message) : std::nullopt);
  const std::optional<TextKey> key = ReadKeyWithTimeout();
  if (key && pressed) *pressed = {key->key.scanCode, key->key.unicodeChar, key->shiftState};
  return Status::Success;
}

Status CloseInfoBox(const TextMessageBox* box) {
  if (!box) return Status::Unsupported;
  std::erase_if(Open().info, [box](const auto& open) { return open.get() == box; });
  return Status::Success;
}

// A timer that was set for a box that has since been replaced closes only itself. A caller that closed the event
// before it fired keeps its box up, and the event is not touched again.
void EFIAPI CloseTextBoxOnTimer(efi::Event timer, void*) {
  if (timer == Open().timedBoxTimer) {
    Open().timed.reset();
    Open().timedBoxTimer = nullptr;
  }
  BootServices().CloseEvent(timer);
}

}  // namespace

uint8_t ShowMessageBoxFromTemplate(const engine::MessagePopupDescriptor& texts, efi::BoxType type) {
  return RunTextMessageBox({engine::GetHiiString(texts.title), engine::GetHiiString(texts.message), type});
}

Status ShowMessageBoxByTokens(const char16_t* title, const char16_t* message, efi::BoxType type, uint8_t* answer) {
  const uint8_t chosen = RunTextMessageBox({TextOf(title), TextOf(message), type});
  if (answer) *answer = chosen;
  return Status::Success;
}

Status RunExtendedMessageBox(const engine::ExtendedMessageBox& request, uint8_t* answer, efi::HotKey* pressed) {
  TRY(Validate(request));
  if (request.flags & efi::kBoxClearsScreen) engine::ClearTextScreen();
  const std::span hotKeys(request.hotKeys, request.hotKeyCount);

  const auto pause = engine::PausePostKeyPolling();
  TextMessageBox box(ContentOf(request));
  for (;;) {
    const TextKey key = WaitForKey();
    const std::optional<uint8_t> chosen = box.HandleKey(key);
    for (const efi::HotKey& hotKey : hotKeys) {
      if (!key.Matches(hotKey)) continue;
      if (pressed) *pressed = hotKey;
      return Status::Success;
    }
    if (hotKeys.empty() && ButtonKindOf(request.type) == efi::BoxType::NoButtons) return Status::Success;
    if (chosen) {
      if (answer) *answer = *chosen;
      return Status::Success;
    }
  }
}

Status RunInfoBox(efi::InfoBoxAction action, const char16_t* title, const char16_t* message, const char16_t* legend,
                  size_t percent, void** box, efi::HotKey* pressed) {
  switch (action) {
    case efi::InfoBoxAction::Open:
      return OpenInfoBox({.title = TextOf(title),
                          .message = TextOf(message),
                          .type = efi::BoxType::Progress,
                          .legend = TextOf(legend)},
                         box);
    case efi::InfoBoxAction::Update:
      return UpdateInfoBox(FindInfoBox(box), message, percent, pressed);
    case efi::InfoBoxAction::Close:
      return CloseInfoBox(FindInfoBox(box));
  }
  return Status::Success;
}

Status ShowTimedTextBox(const char16_t* title, const char16_t* message, size_t seconds, efi::Event* timer) {
  // The box before goes first, so that what it gives back of the screen does not cover the new one.
  Open().timed.reset();
  Open().timedBoxTimer = nullptr;
  efi::Event closer = nullptr;
  if (seconds != 0) {
    TRY(BootServices().CreateEvent(efi::kEventTimer | efi::kEventNotifySignal, efi::Tpl::Callback, CloseTextBoxOnTimer,
                                   nullptr, &closer));
  }
  Open().timed = std::make_unique<TextMessageBox>(TextMessageBox::Content{TextOf(title), TextOf(message)});
  if (!closer) return Status::Success;

  const uint64_t delay = std::min<uint64_t>(seconds, UINT32_MAX) * kTimerUnitsPerSecond;
  if (const Status armed = BootServices().SetTimer(closer, efi::TimerDelay::Relative, delay); Failed(armed)) {
    BootServices().CloseEvent(closer);
    Open().timed.reset();
    return armed;
  }
  Open().timedBoxTimer = closer;
  if (timer) *timer = closer;
  return Status::Success;
}

}  // namespace forms
