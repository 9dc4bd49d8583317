#include "engine/boot/boot_flow.h"

#include <algorithm>

#include "engine/base/announce.h"
#include "engine/base/engine_state.h"
#include "engine/boot/boot_flow_table.h"
#include "engine/boot/boot_options.h"
#include "engine/boot/boot_order.h"
#include "engine/boot/post_prompt.h"
#include "engine/boot/setup_seams.h"
#include "engine/hooks/hooks.h"
#include "engine/post/post_screen.h"
#include "engine/security/passwords.h"
#include "engine/strings/languages.h"
#include "engine/variables/variables.h"
#include "uefi/event.h"
#include "uefi/log.h"
#include "uefi/platform/hardware.h"
#include "uefi/protocol.h"
#include "uefi/protocols/legacy_bios.h"
#include "uefi/scope.h"

namespace engine {
namespace {

constexpr Guid kTimeoutStartEvent = "1CBFC9B6-7F1E-4E9E-801F-FBCE4D92A76D"_guid;
constexpr Guid kTimeoutEndEvent = "CAD40D6E-C871-4398-910D-2D74EE94711A"_guid;
constexpr Guid kAfterSetupEvent = "03CCB061-CDA8-4C45-9609-ECDBCFD9E239"_guid;

constexpr uint16_t kDefaultTimeoutSeconds = 10;
constexpr uint16_t kNoTimeout = 0xFFFF;
constexpr uint16_t kLongestExactTimeoutSeconds = 6552;
constexpr Milliseconds kLongestTimeout = 0xFFFE * 100ms;

// Between two polls the processor sleeps.
constexpr Milliseconds kKeyPollPeriod = 10ms;

constexpr uint16_t kKeyboardStatusPort = 0x64;
constexpr uint8_t kKeyboardOutputFull = 0x01;
constexpr uint16_t kPostCodePort = 0x80;

// Nothing means for ever.
using Timeout = std::optional<Milliseconds>;

Timeout ReadTimeout() {
  const Buffer stored = ReadVariableByIndex(kTimeoutVariable).ValueOr({});
  const Result<uint16_t> value = ByteReader(stored).U16();
  if (!value) WriteVariableByIndex(kTimeoutVariable, BytesOf(kDefaultTimeoutSeconds));

  const uint16_t seconds = value.ValueOr(kDefaultTimeoutSeconds);
  if (seconds == kNoTimeout) return std::nullopt;
  return seconds > kLongestExactTimeoutSeconds ? kLongestTimeout : seconds * 1s;
}

// A fast boot has no timeout, so a key that is already on its way gets a second to arrive.
void AwaitHeldKeyOnFastBoot() {
  if (Flow().enterSetupRequested || StoredBootFlow() != BootFlow::FastBoot) return;
  const uint8_t keyboardStatus = Hardware::In(kKeyboardStatusPort);
  if ((keyboardStatus & kKeyboardOutputFull) == 0) return;
  {
    const Result<Event> poller = Event::Periodic(100ms, RunKeyPollHook);
    Hardware::Out(kPostCodePort, keyboardStatus);
    Stall(1s);
  }
  RunKeyPollHook();
}

void PrepareBootSelection() {
  if (ReadVariableAs<uint8_t>(kEnterPlimUpdate).ValueOr(kPlimUpdateDone) == kPlimUpdateRequested)
    Flow().value = BootFlow::FlashUpdate;
  RunHook(Hook::BootFlowStart);
  EnsurePostScreenStarted();
  if (!WorkingVariablesLoaded()) LoadWorkingVariables();
  StopPostKeyPolling();
  AwaitHeldKeyOnFastBoot();

  // Lets the pending notifications finish, so that the tables see what they bring.
  BootServices().RaiseTpl(efi::Tpl::HighLevel);
  BootServices().RestoreTpl(efi::Tpl::Application);

  BuildBootOptionTables();
  BuildLanguageTable();
  Forms().FormatVersionStrings();
  Engine().state = EngineState::BootSelectionReady;
}

// What another driver put into the variable holds over a key. False when a key has interrupted a fast boot.
bool ReconcileRequestWithVariable() {
  if (!Flow().RequestPending()) return true;
  BootFlowState& flow = Flow();
  const BootFlow stored = StoredBootFlow();
  if (stored == BootFlow::FastBoot && (flow.value != BootFlow::FastBoot || flow.enterSetupRequested)) return false;
  if (stored == BootFlow::Normal) {
    StoreBootFlow(flow.value);
  } else {
    flow.value = BootFlow::Normal;
  }
  return true;
}

void WaitOutTimeout(Timeout timeout) {
  Event deadline;
  if (timeout && *timeout > 0ms) deadline = Event::Deadline(*timeout).ValueOr({});
  Event pace = Event::Plain().ValueOr({});
  if (pace) pace.SetPeriodic(kKeyPollPeriod);

  SignalGuidEvent(kTimeoutStartEvent);
  Log("waiting for hot keys");
  while (timeout != 0ms && !Flow().RequestPending() && !(deadline && deadline.Check())) {
    if (pace) pace.Wait();
    RunKeyPollHook();
    RunHook(Hook::TimeoutLoop);
  }
  SignalGuidEvent(kTimeoutEndEvent);
}

// False when a fast boot cannot go on.
bool RunPowerOnWait() {
  Timeout timeout = ReadTimeout();
  RunKeyPollHook();
  if (!ReconcileRequestWithVariable()) return false;
  RunPlatformPostPrompt();

  const FlowVerdict verdict = RunBootFlowCheck();
  if (verdict == FlowVerdict::SkipTimeout) timeout = 0ms;
  if (verdict == FlowVerdict::StayInSetup) {
    Engine().flags.stayInSetup = true;
    timeout.reset();
  }

  BootFlowState& flow = Flow();
  if (flow.value != BootFlow::FastBoot) {
    flow.value = BootFlow::Normal;
  } else if (SystemAccessLevel() == AccessLevel::None && GetInstalledPasswords().user) {
    return false;
  }

  WaitOutTimeout(timeout);
  if (!Engine().flags.stayInSetup && flow.value != BootFlow::Normal) {
    StoreBootFlow(flow.value);
    RunBootFlowCheck();
  }
  return true;
}

Status EnterSetup() {
  if (SystemAccessLevel() == AccessLevel::User) {
    Flow().enterSetupRequested = false;
    return Status::Unsupported;
  }
  EngineStatus& engine = Engine();
  const ScopedValue textServices(engine.textPostServicesEnabled, false);
  const ScopedValue running(Flow().setupRunning, true);
  const bool popup = engine.state == EngineState::BootPopupRequested;
  if (!popup) engine.state = EngineState::SetupEntered;
  Log(popup ? "entering the boot menu" : "entering setup");
  if (efi::SimpleTextInput* in = SystemTable().conIn) in->Reset(in, false);

  const Status status = Forms().RunSetup();
  SignalGuidEvent(kAfterSetupEvent);
  return status;
}

void RepairShortPasswordRecord() {
  if (ReadVariableByIndex(kPasswordVariable).ValueOr({}).size() < sizeof(PasswordRecord))
    Forms().RepairPasswordRecord();
}

// The user level has no setup to fall back on, so the Legacy BIOS gets to try whatever it can find.
void TryAnyLegacyDevice() {
  if (auto* legacyBios = Locate<efi::LegacyBios>()) legacyBios->LegacyBoot(legacyBios, nullptr, 0, nullptr);
}

Status AlternateSetupAndBoot() {
  bool nowhereElseToGo = Engine().flags.stayInSetup;
  for (;; nowhereElseToGo = true) {
    const bool setupRan = (nowhereElseToGo || Flow().enterSetupRequested) && Succeeded(EnterSetup());
    if (!setupRan && nowhereElseToGo) ReportNoBootOption();
    if (Engine().flags.stayInSetup) continue;

    RepairShortPasswordRecord();
    Engine().state = EngineState::Booting;
    RunHook(Hook::BeforeBootAttempts);
    if (const std::optional<Status> handedBack = AttemptBoot()) return *handedBack;
    if (SystemAccessLevel() == AccessLevel::User) TryAnyLegacyDevice();
  }
}

}  // namespace

Status RunPostSetupAndBoot() {
  BootFlowState& flow = Flow();
  const ScopedValue nesting(flow.nesting, flow.nesting + 1);
  // Something that the flow started is asking for setup.
  if (flow.nesting > 1) return EnterSetup();

  PrepareBootSelection();
  const Status status = RunPowerOnWait() ? AlternateSetupAndBoot() : Status::Unsupported;
  flow.value = BootFlow::Normal;
  StoreBootFlow(BootFlow::Normal);
  return status;
}

}  // namespace engine
