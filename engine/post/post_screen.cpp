#include "engine/post/post_screen.h"

#include "engine/base/engine_state.h"
#include "engine/graphics/boot_logo_table.h"
#include "engine/graphics/screen.h"
#include "engine/hooks/hooks.h"
#include "engine/post/console.h"
#include "engine/post/hot_keys.h"
#include "engine/post/logo.h"
#include "engine/post/progress_box.h"
#include "engine/strings/languages.h"
#include "engine/text/post_messages.h"
#include "engine/variables/variable_store.h"
#include "uefi/event.h"
#include "uefi/log.h"
#include "uefi/platform/console_control.h"
#include "uefi/platform/pointer.h"
#include "uefi/protocol.h"

namespace engine {
namespace {

constexpr Guid kConsoleProtocols[] = {efi::GraphicsOutput::kGuid, efi::ConsoleControl::kGuid,
                                      efi::SimpleTextInput::kGuid, efi::SimpleTextOutput::kGuid,
                                      efi::PointerProtocol::kGuid};

constexpr Milliseconds kBackgroundKeyPollPeriod = 500ms;

struct PostScreenState {
  std::vector<Event> arrivals;
  bool screenStarted = false;  // With console control; a screen that came up without it is started again.
  bool pollingStarted = false;
  bool pollingPaused = false;
  Event keyPollTimer;
};

PostScreenState& State() { return ModuleState<PostScreenState>(); }

bool LogoIsUp() { return Engine().graphicalPostActive && GraphicsOutputInterface(); }

void ShowTextInsteadOfLogo() {
  ClearLogoScreen();
  ShowTextPostScreen();
}

void InitPostScreen() {
  State().screenStarted = IsInstalled(efi::ConsoleControl::kGuid);
  BuildLanguageTable();
  Engine().graphicalPostActive = static_cast<uint8_t>(StoredPostDisplay());
  // While the logo is up, a larger console keeps its mode, with the text screen in its middle.
  if (SystemTable().conOut) {
    FitTextScreenToConsole({.narrowToSmallerMode = true, .switchFromLargerMode = !Engine().graphicalPostActive});
  }

  if (LogoIsUp()) {
    Engine().state = EngineState::GraphicalPost;
    SwitchConsoleToGraphics();
    RunHook(Hook::PostLogo, ShowPostLogoHook);
    AdvanceProgressBox();
    Log("logo shown");
  }
  if (SystemTable().conOut) {
    if (!LogoIsUp()) ShowTextInsteadOfLogo();
    RunHook(Hook::PostScreenReady);
  }
}

// The screen is the same afterwards as before, whatever prompts came up.
void AskForPowerOnPasswords() {
  const Result<DecodedImage> logoScreen = LogoIsUp() ? CopyWholeScreen() : Status::NotFound;
  if (!RunPostPasswordHook()) return;
  if (logoScreen) {
    SwitchConsoleToGraphics();
    PutBackScreen(*logoScreen);
  }
  if (SystemTable().conOut && !LogoIsUp()) {
    ForgetFlushedText();
    ShowTextInsteadOfLogo();
  }
}

void PollInBackground() {
  if (!State().pollingPaused) RunKeyPollHook();
}

void StartPostHotKeyPolling() {
  State().pollingStarted = true;
  LoadHotKeyOptions();
  AskForPowerOnPasswords();
  Event& timer = State().keyPollTimer = Event::Periodic(kBackgroundKeyPollPeriod, PollInBackground).ValueOr({});
  if (timer) timer.Signal();
}

void OnConsoleArrival() {
  const bool hasDisplay = SelectGraphicsOutput() != nullptr;
  if (Engine().state >= EngineState::SetupEntered) return;
  if (!hasDisplay || !IsInstalled(efi::ConsoleControl::kGuid) || !IsInstalled(efi::SimpleTextOutput::kGuid)) return;
  if (!State().screenStarted) InitPostScreen();
  if (!State().pollingStarted && SystemTable().conIn) StartPostHotKeyPolling();
}

}  // namespace

PostDisplay StoredPostDisplay() {
  Buffer record = ReadVariableByIndex(kPasswordVariable).ValueOr({});
  const bool whole = record.size() >= sizeof(PasswordRecord);
  const PostDisplay display = whole ? PostDisplay{record[offsetof(PasswordRecord, display)]} : PostDisplay::Text;
  Wipe(record.span());
  return display;
}

// Without the watch on Graphics Output there is no power-on screen at all, so only its failure counts; a console
// whose watch cannot be made is still taken up when another one arrives.
Status RegisterConsoleNotifications() {
  std::vector<Event> arrivals;
  for (const Guid& protocol : kConsoleProtocols) {
    Result<Event> arrival = Event::OnProtocol(protocol, OnConsoleArrival);
    if (!arrival && protocol == efi::GraphicsOutput::kGuid) return arrival.status();
    if (arrival) arrivals.push_back(std::move(*arrival));
  }
  State().arrivals = std::move(arrivals);
  State().arrivals.front().Signal();
  return Status::Success;
}

void EnsurePostScreenStarted() {
  SelectGraphicsOutput();
  if (!State().screenStarted) InitPostScreen();
  if (!State().pollingStarted) StartPostHotKeyPolling();
}

void StopPostKeyPolling() { State().keyPollTimer.Close(); }

ScopedValue<bool> PausePostKeyPolling() { return {State().pollingPaused, true}; }

void ClearLogoScreen() {
  ClearGraphicsScreen();
  RepublishBootLogoNotDisplayed();
}

}  // namespace engine
